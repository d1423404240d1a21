// A copy of the open database taken while other programs may be writing to it, and the engine's
// integrity check.
#pragma once

#include <QString>
#include <QStringList>

namespace dao {

class Database;

// Copies the database open on `db` into the new file `destino` as it stood at one moment, with every
// save up to then and never a mix of before and after someone's save. When the log can be emptied
// into the file at once, the file is copied as it lies on disk while the engine keeps every writer
// out: the same key and the same pages, nothing decrypted and encrypted again. Otherwise (another
// program reading or saving) the engine's online backup copies it page by page, in one step under a
// read lock, encrypting the copy with `senha`, which must be the key `db` was opened with. Raises
// DaoError: 3045 while `db` has a transaction of its own open or another program keeps the file
// locked for long, 3051 when `destino` cannot be written, 91 when `db` is closed.
void copiaOnline(Database &db, const QString &destino, const QString &senha);

// PRAGMA integrity_check on the database open on `db`: the problems found, empty when it is whole.
// A file too damaged to be read at all gives the engine's error as its one problem.
QStringList verificaIntegridade(Database &db);

// The same check on the database file `arquivo`, opened with `senha` on a connection of its own, so
// that it may run on another thread; a file that does not open gives that as its one problem.
QStringList verificaIntegridade(const QString &arquivo, const QString &senha);

// The check of a copy (PRAGMA quick_check), as the one above: every page read once and the structure
// of every table and index checked, which is what a torn or damaged copy breaks, without comparing
// each index with its table again (the full check sorts them all, and takes three times as long).
QStringList verificaEstrutura(const QString &arquivo, const QString &senha);

} // namespace dao
