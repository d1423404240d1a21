// Control characters (line and paragraph breaks, tabs, NUL, the C1 set) inside a one-line text end
// up in fixed-width files and single-line printouts, where they break the layout: a name with a line
// break splits a bank record in two. Invisible format characters (direction marks and overrides,
// zero-width spaces and joiners, the soft hyphen) show nothing in the box and turn a printed name
// around or apart: a pasted "ANA SILVA" inside a right-to-left override prints as "AVLIS ANA".
// Texts the user types, pastes or imports go through this rule.
#pragma once

#include <QString>

namespace ui {

// True for C0 (U+0000-U+001F), DEL, C1 (U+0080-U+009F) and the line and paragraph separators.
bool ehControle(char32_t c);

// True for the characters Unicode classes as format characters (category Cf): nearly all take no
// room on the screen and only steer how the letters around them show.
bool ehInvisivel(char32_t c);

// `s` with every control character turned into one blank (where the text broke, a blank keeps the
// words apart) and every invisible format character taken out (the text reads as it showed), as
// is half of a character cut in two (a surrogate without its pair), in composed form (NFC: a letter
// and its accent one character wherever Unicode has one).
QString semControles(const QString &s);

// True when `s` holds a letter or a digit: a name made only of blanks, signs or emoji (which the
// printouts' fonts do not draw) prints as an empty line, and is no name.
bool temLetraOuDigito(const QString &s);

// The longest start of `s` that takes at most `lugares` places (UTF-16 units, as the boxes count
// them) and ends between two characters as the reader sees them: a letter keeps its combining
// accents and a symbol outside the basic plane its two halves, or they stay out together.
QString inicioQueCabe(const QString &s, qsizetype lugares);

// The value of a masked box (a date, a CEP, a CPF, a CNPJ, a phone) as printouts and files carry it.
// A masked box stores its literals and a "_" in each place not typed yet: a value with no letter or
// digit was never typed and is empty; one without letters loses the "_" of the places left. Any
// other text stays as it is. Only for values typed through a mask: every other text prints as it
// is kept, "-", "..." and "2024_01" included.
QString valorImpresso(const QString &s);

} // namespace ui
