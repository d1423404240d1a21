// The engine's full check of a database file spread over several connections at once.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct sqlite3;

namespace dao {

// The layer over the program's files that `primeira` is to be opened through (openConnection), so
// that what its structure check reads tells the progress.
const char *camadaQueConta();

// What the check `verificacao` (a PRAGMA whose rows say "ok" or a problem each) finds on `db`: every
// row other than "ok", and the engine's message if the check could not run to its end.
QStringList problemas(sqlite3 *db, const char *verificacao = "PRAGMA integrity_check");

// What PRAGMA integrity_check finds in the file `arquivo`, found on `primeira` (a connection on it,
// opened with `senha` and its table list read) and on connections of its own opened the same way:
// the structure of every table and index checked on `primeira` (PRAGMA quick_check) while the
// others look each row up in every index of its table, count each index's entries and check its
// table's NOT NULL fields, as the full check does after its structure check. A file whose layout
// those look-ups cannot follow (a partial index, a table without rowids, an index they could not
// search) is checked by the engine's full check on `primeira` alone. Empty when it is whole; the
// check stops at the first problems found. `progresso` is told, on the calling thread, how far it has
// come in whole percents (1 to 99). A read, an opening or a look (of the file or of what lies beside
// it) that the system refuses on any of the connections, which the engine's own check takes for a page
// of the file that is not as it should be, stops the check and raises DaoError::readFailure, naming the
// file refused where it is known.
QStringList verificaEmParalelo(sqlite3 *primeira, const QString &arquivo, const QString &senha,
                               const std::function<void(int)> &progresso);

}   // namespace dao
