#include "Aparencia.h"

#include "Geometria.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QTextEdit>

namespace ui {

namespace {

// The windows were laid out for these fonts, which a Linux desktop does not have. The usual
// fallback, DejaVu, is wider and cuts captions and values; free fonts with the same character
// widths (Debian's fonts-liberation2, and fonts-liberation for the narrow face) keep them inside
// their controls. "MS Sans Serif", the windows' default, has no metric twin: Liberation Sans, with
// the widths of Arial, is the closest.
struct Substituta {
    const char *nome;
    const char *livre;
};
constexpr Substituta substitutas[] = {
    {"MS Sans Serif", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Times New Roman", "Liberation Serif"},
    {"MS Serif", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
};

bool eCaixa(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QTextEdit *>(w) ||
           qobject_cast<const QPlainTextEdit *>(w);
}

// The windows paint their boxes' background and text in their own colours, which a palette gives
// to every state at once: a disabled box then looked like one that takes typing. Where a box's
// disabled colours are its enabled ones, the platform's disabled colours take their place.
void mostraDesabilitada(QWidget *w)
{
    if (w->property("kvd_tinta_fixa").toBool())
        return;
    QPalette p = w->palette();
    const QPalette padrao = QApplication::palette(w);
    bool muda = false;
    for (QPalette::ColorRole papel : {QPalette::Base, QPalette::Text, QPalette::ButtonText, QPalette::Button}) {
        const QColor desabilitada = padrao.color(QPalette::Disabled, papel);
        if (p.color(QPalette::Disabled, papel) == p.color(QPalette::Active, papel) &&
            p.color(QPalette::Disabled, papel) != desabilitada) {
            p.setColor(QPalette::Disabled, papel, desabilitada);
            muda = true;
        }
    }
    if (muda)
        w->setPalette(p);
}

// Keeps a box's disabled look through the palettes set on it later.
class VigiaPaleta : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::PaletteChange)
            mostraDesabilitada(static_cast<QWidget *>(o));
        return false;
    }
};

// The box the keyboard is in, or comes back to with its window: the one its window's focus stands
// on (a drop-down's box through its list).
bool temOTeclado(const QLineEdit *caixa)
{
    const QWidget *dono = caixa;
    while (dono->focusProxy()) dono = dono->focusProxy();
    return caixa->hasFocus() || dono == caixa->window()->focusWidget();
}

// A text the program puts into a box shows from its start, as the windows always showed it: Qt
// leaves the caret at its end, and a text longer than the box showed only its end; the same text
// put back, or the user's own once saved and shown again, kept the end the typing left in view.
// So does the box the user is in when the program fills it (a completion, a name looked up). What
// the user types or pastes (Qt marks the box modified) keeps its caret while the user is in the
// box. The boxes of the date and number fields keep their own caret: it names the part the arrows
// change.
class VigiaInicio : public QObject {
public:
    using QObject::QObject;

    static void vigia(QWidget *w)
    {
        auto *caixa = qobject_cast<QLineEdit *>(w);
        if (!caixa || qobject_cast<QAbstractSpinBox *>(caixa->parentWidget()) ||
            caixa->property("kvd_do_inicio").toBool())
            return;
        caixa->setProperty("kvd_do_inicio", true);
        QObject::connect(caixa, &QLineEdit::textChanged, caixa, [caixa] {
            if (!caixa->isModified()) mostraDoInicio(caixa);
        });
        static VigiaInicio vigia;
        caixa->installEventFilter(&vigia);
        if (!caixa->isModified() && !temOTeclado(caixa)) caixa->setCursorPosition(0);
    }

protected:
    // A box the user has left, drawn with a text that is not the user's unsaved typing: from its
    // start, however the caret came to stand elsewhere.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            auto *caixa = static_cast<QLineEdit *>(o);
            if (!caixa->isModified() && caixa->cursorPosition() != 0 && !temOTeclado(caixa))
                caixa->setCursorPosition(0);
        }
        return false;
    }
};

// A caption as shown (each "&" that marks an access key dropped, "&&" as one "&") and where its
// access key falls in it (-1 without one).
struct Legenda {
    QString mostrada;
    int tecla = -1;
};

Legenda legendaDe(const QString &texto)
{
    Legenda l;
    for (int i = 0; i < texto.size(); ++i) {
        if (texto[i] == u'&' && i + 1 < texto.size()) {
            ++i;
            if (texto[i] != u'&' && l.tecla < 0) l.tecla = int(l.mostrada.size());
        }
        l.mostrada += texto[i];
    }
    return l;
}

// Password boxes show "*", as the windows always did, not the platform's round dot.
class EstiloPrograma : public QProxyStyle {
public:
    void polish(QWidget *w) override
    {
        QProxyStyle::polish(w);
        VigiaInicio::vigia(w);
        if (eCaixa(w)) {
            static VigiaPaleta vigia;
            mostraDesabilitada(w);
            w->removeEventFilter(&vigia);
            w->installEventFilter(&vigia);
        }
        // A list's rows (the person lists: a padded name, then the number) are cut at their end,
        // never in the middle, which a combo box's list does by default.
        if (auto *cb = qobject_cast<QComboBox *>(w))
            cb->view()->setTextElideMode(Qt::ElideRight);
    }
    using QProxyStyle::polish;

    // The line under an access key falls across the tail of a letter that reaches below the line
    // (the "j" of "A&juda" hid it whole): under such a letter the line goes below the tail.
    void drawItemText(QPainter *p, const QRect &r, int flags, const QPalette &pal, bool enabled, const QString &texto,
                      QPalette::ColorRole papel) const override
    {
        const QFontMetrics fm = p->fontMetrics();
        const Legenda l = legendaDe(texto);
        const bool umaLinha = !(flags & Qt::TextWordWrap) && !texto.contains(u'\n');
        if (!(flags & Qt::TextShowMnemonic) || !umaLinha || l.tecla < 0 ||
            fm.boundingRect(l.mostrada[l.tecla]).bottom() < fm.underlinePos()) {
            QProxyStyle::drawItemText(p, r, flags, pal, enabled, texto, papel);
            return;
        }
        QProxyStyle::drawItemText(p, r, (flags & ~Qt::TextShowMnemonic) | Qt::TextHideMnemonic, pal, enabled, texto,
                                  papel);
        const QChar letra = l.mostrada[l.tecla];
        const QRect tinta = fm.boundingRect(letra);
        const QRect caixa = itemTextRect(fm, r, flags, enabled, texto);
        const int x = caixa.left() + fm.horizontalAdvance(l.mostrada.left(l.tecla));
        const int linhaBase = caixa.top() + fm.ascent();
        // A pixel apart from the tail (the ink may run a row past its box), inside the room the
        // control gives its caption.
        const int fundo =
            p->hasClipping() ? std::max(r.bottom(), p->clipBoundingRect().toAlignedRect().bottom()) : r.bottom();
        const int y = std::min(linhaBase + tinta.bottom() + 3, fundo);
        const int esquerda = x + std::min(0, tinta.left());
        const int direita = x + std::max(fm.horizontalAdvance(letra), tinta.right() + 1);
        const QColor cor = papel == QPalette::NoRole ? p->pen().color() : pal.color(papel);
        p->fillRect(QRect(esquerda, y, direita - esquerda, fm.lineWidth()), cor);
    }

    int styleHint(StyleHint hint, const QStyleOption *opcao, const QWidget *widget,
                  QStyleHintReturn *retorno) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return u'*';
        return QProxyStyle::styleHint(hint, opcao, widget, retorno);
    }
};

} // namespace

void mantemTinta(QWidget *caixa) { caixa->setProperty("kvd_tinta_fixa", true); }

void mostraDoInicio(QLineEdit *caixa)
{
    // (what a mask shows is what the caret walks)
    const int n = int(caixa->displayText().size());
    if (n > 0 && caixa->selectionLength() == n)
        caixa->setSelection(n, -n);
    else
        caixa->setCursorPosition(0);
    // The view keeps the scroll a longer text gave it until a paint finds the caret out of it: drawn
    // once now with the caret at the start, the box starts at the first letter, whatever moves the
    // caret next within what shows (a completion puts it after the letters typed).
    if (caixa->isVisible() && temOTeclado(caixa)) {
        QImage folha(1, 1, QImage::Format_ARGB32_Premultiplied);
        caixa->render(&folha, QPoint(), QRegion(0, 0, 1, 1));
    }
}

void mostraGravadas(QWidget *janela)
{
    for (QLineEdit *caixa : janela->findChildren<QLineEdit *>()) {
        if (!caixa->isModified() || !caixa->property("kvd_do_inicio").toBool()) continue;
        caixa->setModified(false);
        mostraDoInicio(caixa);
    }
}

void PreparaAparencia()
{
    for (const Substituta &s : substitutas)
        QFont::insertSubstitution(QLatin1String(s.nome), QLatin1String(s.livre));
    QApplication::setStyle(new EstiloPrograma);
    // A control whose layout names no font has the windows' default one.
    QApplication::setFont(fonteVB(QStringLiteral("MS Sans Serif"), 8.25));
}

} // namespace ui
