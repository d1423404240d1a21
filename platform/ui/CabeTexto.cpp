#include "platform/ui/CabeTexto.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

namespace ui {

int larguraParaTexto(const QWidget *w)
{
    if (auto *c = qobject_cast<const QComboBox *>(w)) {
        QStyleOptionComboBox o;
        o.initFrom(c);
        o.editable = c->isEditable();
        o.frame = c->hasFrame();
        o.subControls = QStyle::SC_All;
        return c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c).width() - 4 - 1;
    }
    auto *t = qobject_cast<const QLineEdit *>(w);
    if (!t)
        return w->width();
    QStyleOptionFrame o;
    o.initFrom(t);
    o.rect = t->rect();
    o.lineWidth = t->hasFrame() ? t->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, t) : 0;
    o.midLineWidth = 0;
    o.state |= QStyle::State_Sunken;
    o.features = QStyleOptionFrame::None;
    const QRect area = t->style()->subElementRect(QStyle::SE_LineEditContents, &o, t).marginsRemoved(t->textMargins());
    return area.width() - 4 - 1;
}

QFont faceQueCabe(QFont f, double largura, const std::function<double(const QFont &)> &precisa)
{
    const double antes = precisa(f);
    if (antes <= largura || antes <= 0) return f;
    // The stretch the widths call for, then narrower a step at a time where hinting rounds up.
    for (int estica = std::max(50, int(100 * largura / antes)); estica >= 50; --estica) {
        f.setStretch(estica);
        if (precisa(f) <= largura) break;
    }
    // Past half the width a face is hard to read: a smaller size then, rather than a cut text.
    while (precisa(f) > largura && f.pointSizeF() > 4.5) f.setPointSizeF(f.pointSizeF() - 0.5);
    return f;
}

void estreitaParaCaber(QWidget *w, const QStringList &textos)
{
    const QFont antes = w->font();
    const QFont f = faceQueCabe(antes, larguraParaTexto(w), [&textos](const QFont &face) {
        const QFontMetrics fm(face);
        int r = 0;
        for (const QString &t : textos) r = std::max(r, fm.horizontalAdvance(t));
        return double(r);
    });
    if (f == antes) return;
    w->setFont(f);
    // An editable list's text box keeps a face of its own.
    if (auto *c = qobject_cast<QComboBox *>(w); c && c->lineEdit())
        c->lineEdit()->setFont(f);
}

QStringList quebraEmLinhas(const QString &texto, double largura, const std::function<double(const QString &)> &mede,
                           qsizetype maximo)
{
    // A line's width grows by each word: measuring the whole line again for every word made a long
    // text cost the square of its length. What a word adds is measured with the word before it,
    // so that a kerning across the blank ("A" after a blank, say) counts as in the line drawn
    // whole: each word is measured twice, alone and after its neighbour.
    QStringList linhas;
    const QStringView t(texto);
    qsizetype inicio = 0, fim = 0;   // the current line in `texto`; blanks that begin it are left out
    double ocupa = 0;                // its width
    QString anterior;                // its last word, and that word's width
    double larguraAnterior = 0;
    for (qsizetype de = 0; de <= t.size();) {
        qsizetype ate = t.indexOf(u' ', de);
        if (ate < 0) ate = t.size();
        const QString palavra = t.mid(de, ate - de).toString();
        const double sozinha = mede(palavra);
        if (fim == inicio) {
            inicio = de;
            ocupa = sozinha;
        } else if (const double acrescimo = mede(anterior + u' ' + palavra) - larguraAnterior;
                   ocupa + acrescimo > largura) {
            linhas << t.mid(inicio, fim - inicio).toString();
            if (linhas.size() > maximo) return linhas;
            inicio = de;
            ocupa = sozinha;
        } else {
            ocupa += acrescimo;
        }
        fim = ate;
        anterior = palavra;
        larguraAnterior = sozinha;
        de = ate + 1;
    }
    linhas << t.mid(inicio, fim - inicio).toString();
    return linhas;
}

void cabeNoRotulo(QLabel *rotulo)
{
    const QString texto = rotulo->text();
    const QRectF area = rotulo->contentsRect();
    QFont f = rotulo->font();
    const double proprio = f.pointSizeF(), minimo = qMin(6.0, proprio);
    if (texto.isEmpty() || proprio <= 0) return;
    // Whether `texto` broken at blanks within the width gives lines that each fit and are no more
    // than `maximo`.
    auto emLinhas = [&](const QFontMetricsF &fm, int maximo) {
        const auto mede = [&fm](const QString &s) { return fm.horizontalAdvance(s); };
        const QStringList linhas = quebraEmLinhas(texto, area.width(), mede, maximo);
        for (const QString &l : linhas)
            if (mede(l) > area.width()) return false;
        return linhas.size() <= maximo;
    };
    for (const bool variasLinhas : {false, true})
        for (double tamanho = proprio; tamanho >= minimo - 1e-9; tamanho -= 0.25) {
            f.setPointSizeF(tamanho);
            const QFontMetricsF fm(f);
            if (!emLinhas(fm, variasLinhas ? int(area.height() / fm.lineSpacing()) : 1)) continue;
            rotulo->setFont(f);
            rotulo->setWordWrap(variasLinhas);
            return;
        }
    f.setPointSizeF(minimo);
    rotulo->setFont(f);
    rotulo->setText(QFontMetricsF(f).elidedText(texto, Qt::ElideRight, area.width()));
}

} // namespace ui
