// How every connection to the school's database file is opened: the program's own and those its
// threads open (the log's checkpoint, the planner statistics), so that no thread's connection can
// drift from the program's and stop its work without a word when a setting changes.
#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace dao {

// How long a statement waits for another connection's lock before it reports the file busy (3045):
// long enough to outlast another save, short enough that a stuck lock is told, not suffered.
constexpr int kBusyTimeoutMs = 5000;

// What openConnection() got to.
struct Connection {
    enum Step { Opened, Keyed, Read };
    sqlite3 *db = nullptr;   // the connection once it has been read; null otherwise
    Step failedAt = Read;    // where it failed, when it did
    int code = 0;            // the engine's code for that step (0 when the connection is ready)
    int systemError = 0;     // what the system said of a file there (an errno), when it was asked
};

// Opens `path` (an absolute path) with the engine's `flags` (the connection is used from one thread at
// a time) through the layer that records the log's header (recordingVfs), signed with `key`
// (useKeyForLogs), gives it `key` (none when empty), the wait
// for another connection's lock, the program's text order, its page cache and synchronous FULL, and
// reads the file's table list, which checks the key. `cipher`, when given, is run once the key is
// given and before anything is read: the cipher settings of a file written another way (another page
// size). `vfs`, when given, is a layer of the caller's over recordingVfs() to open the files through
// (one that counts what a check reads). On failure the connection is closed again.
Connection openConnection(const QString &path, const QByteArray &key, int flags, const QByteArray &cipher = {},
                          const char *vfs = nullptr);

}   // namespace dao
