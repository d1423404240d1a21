// Whether a database file is the school's: the check made before a file is trusted as escola.mdb.
#pragma once

#include "platform/dao/Database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace schema {

// The tables every school's database has held from the start: the ones no creator makes.
const QStringList &tabelasDaEscola();

enum class EstadoBanco {
    DaEscola,     // every table of tabelasDaEscola() is there (and the file is whole, when checked)
    Danificado,   // the engine's integrity check finds a fault, or the file cannot be read
    Estranho,     // a database, but not a school's: a table of tabelasDaEscola() is missing
};

// Examines the database open on `db`. With `integridade` the engine's integrity check runs first:
// it reads the whole file, so it is for a file about to replace the school's (a restore), not for
// every start. Without it, an error reading the file's table list is raised to the caller.
EstadoBanco examinaBanco(dao::Database &db, bool integridade);

// Opens `arquivo` on `db`, ready for the program's saves, when it holds the school's tables; otherwise
// leaves the connection closed. Until the file is known to be the school's nothing is written into
// it: a log of saves beside it is read without the right to write, so that it is played into the
// file only once the file has passed the check. A file that does not open raises DaoError, the
// connection closed.
bool abreSeDaEscola(dao::Database &db, const QString &arquivo, const QString &senha);

// Before another file takes the place of the database file `arquivo` (nobody may have it open):
// what the engine keeps beside it (the log of saves not yet in the file, the undo of a half-written
// save) belongs to that file and would be played into the new one at its first opening. A school's
// database is opened with `senha` and closed cleanly, which rolls back or copies its own log in. A
// log that is not provably its own, or that a missing, empty, foreign or damaged file cannot take,
// is put aside under a dated name, never removed; what else remains is removed. Gives what was put
// aside, for the user to be told. Raises 3045, nothing touched, while another program has it open.
QList<dao::Database::SideFile> assentaArquivosLaterais(const QString &arquivo, const QString &senha,
                                                       const QDateTime &agora);

} // namespace schema
