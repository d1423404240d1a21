#include "LogRecord.h"

#include "FileLayer.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dao {

namespace {

const char *const kRecordSuffix = "-walid";

// Files are opened through whatever layer is the engine's default when they open.
sqlite3_vfs *lower() { return sqlite3_vfs_find(nullptr); }

struct File {
    sqlite3_file base;
    sqlite3_file *real;   // the lower layer's file, allocated at its size
    char *record;         // a log's: where its header is recorded; null for any other file
};

sqlite3_file *real(sqlite3_file *f) { return reinterpret_cast<File *>(f)->real; }

// Writes `header` as the record at `path`, on disk before it returns.
bool writeRecord(const char *path, const void *header)
{
    struct stat st {};
    const bool existed = ::lstat(path, &st) == 0;
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(path, flags, 0600);
    // A link in its place is replaced by the record, its target untouched.
    if (fd < 0 && errno == ELOOP && ::unlink(path) == 0) fd = ::open(path, flags, 0600);
    if (fd < 0) return false;
    const bool ok = ::pwrite(fd, header, size_t(kLogHeaderSize), 0) == kLogHeaderSize && ::fdatasync(fd) == 0;
    ::close(fd);
    if (ok && !existed) {
        const int dir = ::open(QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath()).constData(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return ok;
}

int fileClose(sqlite3_file *f)
{
    auto *p = reinterpret_cast<File *>(f);
    const int rc = p->real->pMethods->xClose(p->real);
    sqlite3_free(p->real);
    sqlite3_free(p->record);
    p->real = nullptr;
    p->record = nullptr;
    return rc;
}

int fileWrite(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset)
{
    auto *p = reinterpret_cast<File *>(f);
    // The log restarts: its new header is on record before it is in the log.
    if (p->record && offset == 0 && amount >= kLogHeaderSize && !writeRecord(p->record, buffer))
        return SQLITE_IOERR_WRITE;
    return p->real->pMethods->xWrite(p->real, buffer, amount, offset);
}

const sqlite3_io_methods methods = FileLayer<real>::methods(fileClose, fileWrite, nullptr);

int vfsOpen(sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *outFlags)
{
    auto *p = reinterpret_cast<File *>(f);
    p->base.pMethods = nullptr;
    p->record = nullptr;
    if (const int rc = openBeneath(lower(), name, &p->real, flags, outFlags); rc != SQLITE_OK) return rc;
    const size_t length = name ? std::strlen(name) : 0;
    if ((flags & SQLITE_OPEN_WAL) && length > 4 && std::strcmp(name + length - 4, "-wal") == 0)
        p->record = sqlite3_mprintf("%.*s%s", int(length - 4), name, kRecordSuffix);
    p->base.pMethods = &methods;
    return SQLITE_OK;
}

}   // namespace

QString logRecordPath(const QString &database) { return database + QLatin1String(kRecordSuffix); }

const char *recordingVfs() { return registerLayer<vfsOpen>("korvandile", int(sizeof(File))); }

}   // namespace dao
