// Text from a literal: the sources are UTF-8 and the program's texts carry accents, so every literal
// that becomes a QString is read as UTF-8 through this one helper.
#pragma once

#include <QString>

inline QString n(const char *s) { return QString::fromUtf8(s); }
