// Shared machinery of the creators and upgrade steps (internal to the schema library).
#pragma once

#include "platform/dao/Database.h"
#include "schema/Layouts.h"

#include <QString>
#include <functional>

namespace schema::passos {

dao::Database &banco();

// What a step does with a probe error other than "column missing": the text shown before the
// error number, or an empty text for silence.
struct TextosErro {
    QString erro3380 = QStringLiteral("O erro é -> ");
    QString erro91 = QStringLiteral("O erro é -> ");
    QString outro = QStringLiteral("Não programado. O erro é -> ");
};

enum class Sonda { Presente, Falta, Desiste };

// Probes `coluna` of `tabela`: present, missing, or a probe error that has been dealt with
// (3078 and 3021 in silence, the others with the step's texts). A read or an opening the system refused
// (DaoError::refusedBySystem) is raised: it says nothing of the file.
Sonda sonda(const QString &tabela, const QString &coluna, const TextosErro &textos);

// Runs `mudanca` as one transaction. A storage error rolls everything back, is shown to the user
// and ends the program: the file stays as it was and nothing goes on with a half-known schema. One the
// system made (a read or an opening refused) is raised instead, everything rolled back.
void altera(const std::function<void()> &mudanca);

// After a committed change: hourglass, the restart message with the information icon, and the end
// of the program. Does not return.
[[noreturn]] void pedeReinicio(const QString &mensagem);

// Appends the columns that `tabela` lacks, in order; existing ones are left as they are.
void adicionaFaltantes(const QString &tabela, const QList<dao::FieldDef> &colunas);

// Walks every row of `tabela` and sets `para` from `de` through `converte`.
void copiaValores(const QString &tabela, const QString &de, const QString &para,
                  const std::function<dao::Variant(const dao::Variant &)> &converte = {});

// Gives a column a new type or size, keeping every row's value: the column is rebuilt at the
// end of the table, and the indexes on it are made again.
void recriaColuna(const QString &tabela, const dao::FieldDef &nova,
                  const std::function<dao::Variant(const dao::Variant &)> &converte = {});

// The layout's table created in one transaction.
void criaTabela(const TabelaLayout &layout);

} // namespace schema::passos
