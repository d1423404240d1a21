// How every connection to the school's database file is opened: the program's own and those its
// threads open (the log's checkpoint, the planner statistics), so that no thread's connection can
// drift from the program's and stop its work without a word when a setting changes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct sqlite3;

namespace dao {

// How long a statement waits for another connection's lock before it reports the file busy (3045):
// long enough to outlast another save, short enough that a stuck lock is told, not suffered.
constexpr int kBusyTimeoutMs = 5000;

// What openConnection() got to.
struct Connection {
    enum Step { Looked, Opened, Keyed, Read };
    sqlite3 *db = nullptr;   // the connection once it has been read; null otherwise
    Step failedAt = Read;    // where it failed, when it did
    // The engine's code for that step (0 when the connection is ready). The look at the first page
    // gives SQLITE_NOTADB when the key does not decrypt it, SQLITE_CORRUPT when the file is damaged.
    int code = 0;
    int systemError = 0;     // what the system said of a file there (an errno), when it was asked
    QString refusedFile;     // the file whose opening the system refused (the database or its log), if known
    // The system refused a read of the file (or its log) on the way, the program's or the engine's,
    // whatever the engine made of it: nothing of the file was judged (`code` is SQLITE_IOERR).
    bool readRefused = false;
    // What the look found wrong with the file, in words; or, when the engine found the file damaged
    // as it read the table list, what keeps it from reading it, as far as the program can tell.
    QString damage;
    // The system refused the file on the way: a read, or an opening for a reason that is no "nothing
    // there" (Database::nothingToSee), as a disk error: nothing of the file was judged, and tried again
    // it may go through. raiseFailedOpening raises it as such.
    bool refusedBySystem() const;
};

// Opens `path` (an absolute path) with the engine's `flags` (the connection is used from one thread at
// a time) through the layer that records the log's header (recordingVfs), signed with `key`
// (useKeyForLogs), gives it `key` (none when empty), the wait
// for another connection's lock, the program's text order, its page cache and synchronous FULL, and
// reads the file's table list, which checks the key. Before the engine is given a file that holds
// anything, the program reads its first page itself (readFirstPage): a file whose first page the key
// does not decrypt, or whose header is not the one the program writes, or that is cut short of the
// pages its header counts while no log beside it holds saves, never reaches the engine (nor does an
// unencrypted file given a key, or an encrypted one given none); nor does one whose first page, as the
// engine would read it from the last save in the log beside it that holds it, is not the program's.
// A table list the engine finds damaged is told in `damage` as far as the program can tell why: a
// statement it cannot take (one it cannot parse, a field whose value is computed), an object on the
// table list's own first page, pages the header does not count. `vfs`, when given, is a
// layer of the caller's over recordingVfs() to open the files through (one that counts what a check
// reads). On failure the connection is closed again.
Connection openConnection(const QString &path, const QByteArray &key, int flags, const char *vfs = nullptr);

// Raises the error that tells why `c`, an opening of `path` that failed, failed: a read the system
// refused as DaoError::readFailure, the file the system would not open with its reason (3051, its
// systemError), anything else as the engine's code says (SqlValue::raise). What the look found wrong
// with the file (`damage`) is the caller's.
[[noreturn]] void raiseFailedOpening(const Connection &c, const QString &path);

struct SchemaEntry;
// Every object the table of objects of the database open on `db` lists, in the order they were
// made, appended to `entries`: the engine's code, SQLITE_DONE once they were all read.
int schemaEntries(sqlite3 *db, QList<SchemaEntry> *entries);

}   // namespace dao
