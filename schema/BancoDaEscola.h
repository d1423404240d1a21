// Whether a database file is the school's: the check made before a file is trusted as escola.mdb.
#pragma once

#include <QString>
#include <QStringList>

namespace dao {
class Database;
}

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

// Before another file takes the place of the database file `arquivo` (nobody may have it open):
// what the engine keeps beside it (the log of saves not yet in the file, the undo of a half-written
// save) belongs to that file and would be played into the new one at its first opening. A school's
// database is opened with `senha` and closed cleanly, which rolls back or copies them in; whatever
// remains beside a missing, empty, foreign or damaged file is removed.
void assentaArquivosLaterais(const QString &arquivo, const QString &senha);

} // namespace schema
