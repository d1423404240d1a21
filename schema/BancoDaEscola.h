// Whether a database file is the school's: the check made before a file is trusted as escola.mdb.
#pragma once

#include "platform/dao/Database.h"

namespace dao {
struct EsquemaDoArquivo;
}

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace schema {

// The tables every school's database has held from the start: the ones no creator makes.
const QStringList &tabelasDaEscola();

enum class EstadoBanco {
    DaEscola,   // every table of tabelasDaEscola() is there, and nothing but the program's
    Estranho,   // a database, but not a school's: a table of tabelasDaEscola() is missing
    Alterado,   // the school's tables, but with something no version of the program makes
};

// Examines a file's layout (dao::leEsquema: of the file open at a start, or of a file about to take
// the school's place, read apart so that it needs no connection and may run on another thread), as
// every start and every restore do. Its schema must be the program's own, as the layouts give it or
// as an older version left it for the upgrade steps to take: only the program's tables, each defined
// as the program defines it (its fields of their types, and no constraint, default or text order of
// another's), their indexes and the indexes the program adds, and no trigger or view (the program
// makes none, and a trigger would run at the next save). What else it finds goes into `diferencas`,
// in words, and the file is Alterado. (The engine's full check of the file, which reads all of it,
// is dao::verificaIntegridade's.)
EstadoBanco examinaEsquema(const dao::EsquemaDoArquivo &esquema, QStringList *diferencas = nullptr);
// The differences examinaEsquema found, in one text: the first three, and how many more there are.
QString resumoDasDiferencas(const QStringList &diferencas);

// Opens `arquivo` on `db`, ready for the program's saves, when it is the school's; otherwise leaves
// the connection closed. Until the file is known to be the school's nothing is written into it: a
// log of saves beside it is read without the right to write, so that it is played into the file
// only once the file has passed the check. A file without the school's tables gives false. A file
// the school could not use raises DaoError errDamagedDatabase, saying what is wrong: one whose
// header is not the program's (the engine never given it), whose schema is not the program's own
// (examinaEsquema: a trigger, a view, an index on an expression, a table another program made), or
// whose structure, as far as dao::olhaEstrutura sees it, is broken (two tables on one page, a page
// of a table that is also another's or free, a chain of free pages that loops or leads out of the
// file). Damage that only a read of every page finds is left to the restore's full check. Nothing is
// written into such a file or beside it. A file that does not open raises DaoError too, the
// connection closed. With `doPrograma` (the file is the one the program itself last wrote: it sealed it
// at its close, or the log beside it is provably its own), its structure is the engine's to keep whole,
// and only its schema is looked at.
bool abreSeDaEscola(dao::Database &db, const QString &arquivo, const QString &senha, bool doPrograma = false);
// The same look on `arquivo` read with `senha` (with the log beside it, which must be the file's own),
// the file opened as above and closed again: whether it is a school's that the program may use.
// Nothing is written into it or beside it; what the look finds raises as above.
bool escolaQueAbre(dao::Database &db, const QString &arquivo, const QString &senha);

// Before another file takes the place of the database file `arquivo` (nobody may have it open):
// what the engine keeps beside it (the log of saves not yet in the file, the undo of a half-written
// save) belongs to that file and would be played into the new one at its first opening. A school's
// database is opened with `senha` and closed cleanly, which rolls back or copies its own log in. A
// log that is not provably its own, or that a missing, empty, foreign or damaged file cannot take,
// is put aside under a dated name, never removed; what else remains is removed. Gives what was put
// aside, for the user to be told. Raises 3045, nothing touched, while another program has it open, and
// a read, an opening or a look of the file or what lies beside it that the system refused
// (dao::DaoError::refusedBySystem), nothing put aside for it.
// With `naoEntrou`, the file's own log that could not go into it (a full disk) is left where it lies,
// nothing else removed, and `naoEntrou` gets why as the system says it (an errno; 0 when it went in).
QList<dao::Database::SideFile> assentaArquivosLaterais(const QString &arquivo, const QString &senha,
                                                       const QDateTime &agora, int *naoEntrou = nullptr);

} // namespace schema
