// The database key the program ships with, the same in every installation: a file under it is readable
// by anyone with the source. It opens only what was already under it (a school installed before keys of
// its own, an older backup); nothing is ever put under it.
#pragma once

#include <QString>

inline QString chaveDistribuida() { return QStringLiteral("5827405128372051"); }

// Why a file now under `atual` ("" for none: a file without a password, or one not made yet) may not be
// written under `nova`: "" when it may. The one check of every step that writes a school's file under a
// key, whatever its caller decided: nothing goes under the key the program ships with that is not under
// it already.
inline QString recusaDaChaveDistribuida(const QString &nova, const QString &atual)
{
    if (nova != chaveDistribuida() || atual == nova) return {};
    return QStringLiteral("a chave com que o programa é distribuído, a mesma em todas as instalações, não guarda "
                          "escola nenhuma");
}
