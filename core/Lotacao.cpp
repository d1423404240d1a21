#include "core/Lotacao.h"

#include "platform/dao/Database.h"

void moveLotacao(const QString &turma, int delta)
{
    // One statement: a count that is empty reads as 0, and no writer can take it below 0 (a class
    // whose count was already wrong stays at 0 rather than going negative).
    dao::Database::instance().execute(
        QString::fromUtf8("UPDATE \"turmas\" SET \"totaldealuno\" = MAX(0, COALESCE(\"totaldealuno\", 0) + ?) "
                          "WHERE \"Turma\" = ?"),
        {delta, turma.trimmed()});
}
