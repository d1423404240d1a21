#include "grades/CaixaNota.h"

#include "grades/Medias.h"
#include "platform/ui/Teclado.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace notas {

void proximoCampoDepois(QWidget *w)
{
    QTimer::singleShot(0, w, [w] { ui::Teclado::proximoCampo(w); });
}

void saiDaCaixaAtual(QWidget *janela)
{
    if (QWidget *f = janela->focusWidget()) f->clearFocus();
}

bool trataEventoCaixaNota(QLineEdit *caixa, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            proximoCampoDepois(caixa);
            return true;
        }
        // Moving keys and Tab are no typed characters: they never reach the filter.
        if (!ui::Teclado::digita(k)) return false;
        const int codigo = k->key() == Qt::Key_Backspace ? 8 : k->text().at(0).unicode();
        const int fica = filtraTeclaNota(codigo);
        if (fica == 0) return true;
        if (fica != codigo) {
            caixa->insert(QString(QChar(fica)));
            return true;
        }
        return false;
    }
    if (e->type() == QEvent::FocusOut) {
        // Another window coming to the front or the box's own menu is no leaving of the box.
        const auto motivo = static_cast<QFocusEvent *>(e)->reason();
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason) {
            const QString novo = normalizaNota(caixa->text());
            if (novo != caixa->text()) caixa->setText(novo);
        }
    }
    return false;
}

} // namespace notas
