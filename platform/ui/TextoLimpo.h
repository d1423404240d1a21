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

// The value of a masked box (a date, a CEP, a CPF, a CNPJ, a phone) as printouts and files carry it.
// A masked box stores its literals and a "_" in each place not typed yet: a value with no letter or
// digit was never typed and is empty; one without letters loses the "_" of the places left. Any
// other text stays as it is. Only for values typed through a mask: every other text prints as it
// is kept, "-", "..." and "2024_01" included.
QString valorImpresso(const QString &s);

} // namespace ui
