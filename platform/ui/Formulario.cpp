#include "Formulario.h"

#include "RegistroFormularios.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace ui {

Formulario::Formulario(QWidget *parent) : QDialog(parent) {}

void Formulario::Show()
{
    show();
    raise();
    activateWindow();
}

void Formulario::ShowModal()
{
    exec();
}

void Formulario::Hide() { hide(); }

bool Formulario::event(QEvent *e)
{
    const bool r = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return r;
}

void Formulario::closeEvent(QCloseEvent *e)
{
    // Only the user's close box unloads; done()/close() from code keep the window loaded.
    if (e->spontaneous()) {
        e->accept();
        RegistroFormularios::descarrega(this);
        return;
    }
    QDialog::closeEvent(e);
}

void Formulario::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->ignore();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace ui
