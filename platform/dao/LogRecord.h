// The record, beside a database file, of its write-ahead log: how the program knows a log found
// beside the file at a start for the file's own, on this file as it stands.
#pragma once

#include <QByteArray>
#include <QString>

namespace dao {

// A log's header: magic, version, page size, checkpoint sequence, two random salts, checksum. A log
// gets a new one each time it restarts, before any save goes into it.
constexpr qint64 kLogHeaderSize = 32;

// Beside `database`: where the record of its log is kept.
QString logRecordPath(const QString &database);

// Once the last connection to `database` has closed: its record goes when the log went with it, as
// nothing is left for the record to vouch for.
void forgetRecordWithoutLog(const QString &database);

// The engine's file layer that the program's connections open their files through: the engine's
// default one, except that when a log restarts on a file opened with a key (see useKeyForLogs), the
// file's first page gets a fresh mark and the log's new header, with that page as it then stands,
// goes on record beside the database file, signed with the key, all synced before the header itself
// is written. The record keeps the previous log's entry too, so a log that holds saves of the
// program's always has its entry on record, even when the process died between the record and the
// header.
const char *recordingVfs();

// The system's error for the last file the engine asked that layer to open on this thread and that
// the system would not open (0: none since the last call, which forgets it), and that file (the
// database, or its log). The engine keeps its own record of the system's last error, which a later call
// (a look at a file that is not there) may have replaced by the time it is asked.
struct OpenRefusal {
    int error = 0;
    QString file;
};
OpenRefusal takeOpenRefusal();
// The system's error for the last read of a file through that layer, on this thread, that the system
// refused (0: none since the last call, which forgets it). The engine makes a read it could not get into
// something else at times: the cipher's salt, which it could not read, into a key that opens nothing ("not
// a database"); the full check, into a page of the file that is not as it should be.
int takeReadRefusal();

// Before a connection opens `database` with `key` through recordingVfs: its logs are recorded and
// signed with a key derived from `key`. A file opened without a key gets no record (nor mark).
void useKeyForLogs(const QString &database, const QByteArray &key);

// What the log beside a database file is, judged on the file as it lies there.
enum class LogOrigin {
    Own,        // on record, signed with the file's key, and the file is the one the log began on
    Earlier,    // on record only as an earlier version of the program kept it, unsigned: it proves nothing
    Unproven,   // anything else: another school's, another copy's, bytes that are no log
};

// Whether the log beside `database` (opened with `key`) is provably its own: its header is on record
// under a signature only the key gives, and the file's first page is the one recorded when that log
// began (which carries a mark written as the log began, so that no earlier copy of the file carries
// it), or one the log itself holds (a checkpoint copies the log's pages into the file as they are),
// or the process died after marking the file for the next log, before that log's header went in
// (the log on the disk is then the one before, wholly in the file), or the file's own first page is
// one the key does not read and the log holds the page in its place (a checkpoint cut short while it
// wrote it). A record kept by an earlier version (the header alone, or unsigned entries) is Earlier
// when it names this log. A read the system refuses proves nothing either way: raised as
// DaoError::readFailure, naming the file refused. Only for a file nobody in this process has open.
LogOrigin logOrigin(const QString &database, const QByteArray &key);

// How many bytes at the end of each page of an encrypted file the cipher leaves unchecked: random
// filler the engine never reads, where the mark of a log's beginning goes (0 when the cipher leaves
// none, and then no mark is written).
int pageMarkSize();

}   // namespace dao
