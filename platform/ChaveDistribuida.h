// The database key the program ships with, the same in every installation: a file under it is readable
// by anyone with the source. It opens only what was already under it (a school installed before keys of
// its own, an older backup); nothing is ever put under it.
#pragma once

#include <QString>

inline QString chaveDistribuida() { return QStringLiteral("5827405128372051"); }
