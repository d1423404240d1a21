// Window geometry given in twips (15 twips = 1 pixel), colours given as &HBBGGRR&, and fonts
// given by name, size in points and weight, as the windows' layouts give them.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <QWidget>

namespace ui {

// Twips to pixels, rounded to the nearest pixel.
constexpr int twips(int t) { return t >= 0 ? (t + 7) / 15 : -((-t + 7) / 15); }

// Places `w` at left, top with width x height, all in twips.
void colocaTwips(QWidget *w, int left, int top, int width, int height);

// Makes a control of type W on `pai`, named as the window's layout names it (the objectName that
// tests and handlers find it by), and places it in twips.
template<class W>
W *cria(QWidget *pai, const QString &nome, int left, int top, int width, int height)
{
    auto *w = new W(pai);
    w->setObjectName(nome);
    colocaTwips(w, left, top, width, height);
    return w;
}

// Maximises a top-level window. It first takes the screen's available area as its own geometry, a
// fixed size lifted: where nothing maximises windows (no window manager) it would otherwise keep its
// design size and place, partly off a small screen.
void maximiza(QWidget *w);

// &HBBGGRR& to a colour: 0x0000FF is red. The system colours (&H80000000& + index, such as
// &H8000000F& for button faces) give the matching colour of the application's palette.
QColor corVB(quint32 bgr);

// A font by name and size in points (8.25, 9.75 ...), with the given weight and styles.
QFont fonteVB(const QString &nome, double tamanho, bool negrito = false, bool italico = false,
              bool sublinhado = false);

} // namespace ui
