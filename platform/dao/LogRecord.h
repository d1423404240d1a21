// The record, beside a database file, of its write-ahead log: how the program knows a log found
// beside the file at a start for the file's own, on this file as it stands.
#pragma once

#include <QString>

namespace dao {

// A log's header: magic, version, page size, checkpoint sequence, two random salts, checksum. A log
// gets a new one each time it restarts, before any save goes into it.
constexpr qint64 kLogHeaderSize = 32;

// Beside `database`: where the record of its log is kept.
QString logRecordPath(const QString &database);

// The engine's file layer that the program's connections open their files through: the engine's
// default one, except that when a log restarts, its new header and the database file's first page
// as it stands then are recorded beside the database file, and synced, before the header itself is
// written. The record keeps the previous log's entry too, so a log that holds saves of the program's
// always has its entry on record, even when the process died between the record and the header.
const char *recordingVfs();

// Whether the log beside `database` is provably its own, on the file as it lies there: its header is
// on record, and the file's first page is the one recorded when that log began, or one the log itself
// holds (a checkpoint copies the log's pages into the file as they are). Each encrypted file's first
// page carries its own salt and a fresh random value each time it is written, so another school's
// file, a file of another password, and an older copy of this one all differ there. False for a
// record left by an earlier version of the program (the header alone, which proves nothing of the
// file). Only for a file nobody in this process has open.
bool logIsOwn(const QString &database);

}   // namespace dao
