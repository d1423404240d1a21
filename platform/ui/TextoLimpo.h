// Control characters (line and paragraph breaks, tabs, NUL, the C1 set) inside a one-line text end
// up in fixed-width files and single-line printouts, where they break the layout: a name with a line
// break splits a bank record in two. Texts the user types, pastes or imports go through this rule.
#pragma once

#include <QString>

namespace ui {

// True for C0 (U+0000-U+001F), DEL, C1 (U+0080-U+009F) and the line and paragraph separators.
bool ehControle(char32_t c);

// `s` with every control character turned into one blank, so that widths stay as they were.
QString semControles(const QString &s);

} // namespace ui
