/*
 * Turns the windows' layout values into the toolkit's: twips into pixel geometry, &HBBGGRR& and
 * system colour indexes into colours, and point sizes with styles into fonts. It also maximises a
 * window where no window manager would.
 */
#include "Geometria.h"

#include <QApplication>
#include <QLayout>
#include <QPalette>
#include <QScreen>
#include <QWidget>

namespace ui {

void colocaTwips(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(twips(left), twips(top), twips(width), twips(height));
}

void maximiza(QWidget *w)
{
    if (const QScreen *tela = w->screen()) {
        // Nor may its controls' minimum sizes (the status bar's panels, a long menu bar) push it
        // past the screen's edge: they are squeezed instead.
        if (w->layout())
            w->layout()->setSizeConstraint(QLayout::SetNoConstraint);
        // With both limits lifted, setGeometry can take exactly the available area, whether larger
        // or smaller than the design size.
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        w->setGeometry(tela->availableGeometry());
    }
    // The state is set even when no screen is known, so that a window manager, where there is one,
    // still maximises it.
    w->setWindowState(Qt::WindowMaximized);
}

QColor corVB(quint32 bgr)
{
    // The high bit marks a system colour whose low byte is the index: &H8000000F& gives the
    // palette's Button colour, as any unlisted index does.
    if (bgr & 0x80000000u) {
        const QPalette p = QApplication::palette();
        switch (bgr & 0xffu) {
        case 0x05: return p.color(QPalette::Base);              // window background
        case 0x08: return p.color(QPalette::Text);              // window text
        case 0x0d: return p.color(QPalette::Highlight);
        case 0x0e: return p.color(QPalette::HighlightedText);
        case 0x10: return p.color(QPalette::Dark);              // button shadow
        case 0x11: return p.color(QPalette::Disabled, QPalette::Text);
        case 0x12: return p.color(QPalette::ButtonText);
        case 0x14: return p.color(QPalette::Light);             // 3-D highlight
        case 0x17: return p.color(QPalette::ToolTipText);
        case 0x18: return p.color(QPalette::ToolTipBase);
        case 0x0f:                                             // button face
        default: return p.color(QPalette::Button);
        }
    }
    // Otherwise the bytes are read in reverse order: 0x0000FF gives red 255, green 0, blue 0.
    return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

QFont fonteVB(const QString &nome, double tamanho, bool negrito, bool italico, bool sublinhado)
{
    QFont f(nome);
    f.setPointSizeF(tamanho);
    f.setBold(negrito);
    f.setItalic(italico);
    f.setUnderline(sublinhado);
    return f;
}

} // namespace ui
