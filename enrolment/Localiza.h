// The person finder's routines without a window: its list items and lists, and bringing an
// employee back from the archive.
#pragma once

#include <QString>
#include <QStringList>

namespace localiza {

// The items of the finder in name order: mode 1 everyone of the people table, mode 2 its
// students, mode 5 the archive.
QStringList ItensDoModo(int modo);

enum class Recuperacao { Recuperado, NaoAchado, JaCadastrado, NaoExcluido };
// Moves the archived employee `matricula` back into the people table, active, in one transaction:
// nothing is written unless the archive row is found twice and the people table does not hold the number.
Recuperacao RecuperaFuncionario(const QString &matricula);

} // namespace localiza
