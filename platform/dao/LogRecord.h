// The record, beside a database file, of its write-ahead log's header: how the program knows a log
// found beside the file at a start for the file's own.
#pragma once

#include <QString>

namespace dao {

// A log's header: magic, version, page size, checkpoint sequence, two random salts, checksum. A log
// gets a new one each time it restarts, before any save goes into it.
constexpr qint64 kLogHeaderSize = 32;

// Beside `database`: where the header of its log is recorded.
QString logRecordPath(const QString &database);

// The engine's file layer that the program's connections open their files through: the engine's
// default one, except that a log's new header is recorded beside the database file, and synced,
// before the header itself is written. So a log that holds saves of the program's always has its
// header on record, and a log found beside the file is the file's own exactly when the two agree.
const char *recordingVfs();

}   // namespace dao
