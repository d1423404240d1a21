#include "LogRecord.h"

#include "FileLayer.h"
#include "FileStart.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dao {

namespace {

const char *const kRecordSuffix = "-walid";

// The record holds two entries, each a log's header and the digest of the database file's first page
// when that log began. A log's restart writes the entry the log's current header is not in, so the
// current one stands whole whatever happens to the write, and a log found at a start is the file's
// own with either entry. The entries lie in separate sectors of the disk.
constexpr qint64 kEntrySpacing = 512;
constexpr char kEntryMagic[8] = {'k', 'v', 'd', 'w', 'a', 'l', 'i', 'd'};
constexpr int kDigestSize = 32;   // SHA-256
constexpr qint64 kEntrySize = qint64(sizeof kEntryMagic) + kLogHeaderSize + 2 * kDigestSize;
constexpr qint64 kRecordSize = kEntrySpacing + kEntrySize;

// The engine's log: header, then frames of a 24-byte frame header and a page each.
constexpr qint64 kFrameHeaderSize = 24;

QByteArray digest(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

quint32 bigEndian32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | quint32(u[3]);
}

// The page size a log's header gives; 0 when `header` is not a log's header.
int logPageSize(const QByteArray &header)
{
    if (header.size() < kLogHeaderSize) return 0;
    const quint32 magic = bigEndian32(header.constData());
    const quint32 size = bigEndian32(header.constData() + 8);
    if ((magic & 0xFFFFFFFEu) != 0x377F0682u || size < 512 || size > 65536 || (size & (size - 1)) != 0) return 0;
    return int(size);
}

struct Entry {
    QByteArray header;      // the log's header
    QByteArray firstPage;   // the digest of the database file's first page when that log began
};

QByteArray encode(const Entry &e)
{
    QByteArray b(kEntryMagic, sizeof kEntryMagic);
    b += e.header;
    b += e.firstPage;
    b += digest(b);
    return b;
}

// The two entries of a record's bytes; an entry that is missing or does not check is left empty.
std::array<Entry, 2> decode(const QByteArray &record)
{
    std::array<Entry, 2> out;
    for (int i = 0; i < 2; ++i) {
        const QByteArray b = record.mid(i * kEntrySpacing, kEntrySize);
        if (b.size() != kEntrySize || !b.startsWith(QByteArray::fromRawData(kEntryMagic, sizeof kEntryMagic)) ||
            digest(b.left(kEntrySize - kDigestSize)) != b.right(kDigestSize))
            continue;
        out[size_t(i)] = {b.mid(sizeof kEntryMagic, kLogHeaderSize),
                          b.mid(qsizetype(sizeof kEntryMagic) + kLogHeaderSize, kDigestSize)};
    }
    return out;
}

// Files are opened through whatever layer is the engine's default when they open.
sqlite3_vfs *lower() { return sqlite3_vfs_find(nullptr); }

// The first `pageSize` bytes of the database file (fewer when it is shorter), read through the
// engine's own layer: closing a second descriptor of ours would drop the locks the process's
// connections hold on the file, which the engine's layer keeps. False when it cannot be read.
bool readFirstPage(const QByteArray &database, int pageSize, QByteArray *page)
{
    sqlite3_file *f = nullptr;
    // A database's name is followed by its parameters, none here.
    const QByteArray name = database + QByteArray(2, '\0');
    int outFlags = 0;
    if (openBeneath(lower(), name.constData(), &f, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &outFlags) != SQLITE_OK)
        return false;
    sqlite3_int64 size = 0;
    bool ok = f->pMethods->xFileSize(f, &size) == SQLITE_OK;
    if (ok) {
        page->resize(qsizetype(std::min<sqlite3_int64>(size, pageSize)));
        ok = page->isEmpty() || f->pMethods->xRead(f, page->data(), int(page->size()), 0) == SQLITE_OK;
    }
    closeBeneath(f);
    return ok;
}

// Writes `entry` into the record at `path`, in the place of the entry whose header is not
// `current`, on disk before it returns.
bool writeRecord(const char *path, const Entry &entry, const QByteArray &current)
{
    const auto entries = decode(readFileStart(path, kRecordSize));
    const int slot = !current.isEmpty() && entries[0].header == current ? 1 : 0;
    struct stat st {};
    const bool existed = ::lstat(path, &st) == 0;
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(path, flags, 0600);
    // A link in its place is replaced by the record, its target untouched.
    if (fd < 0 && errno == ELOOP && ::unlink(path) == 0) fd = ::open(path, flags, 0600);
    if (fd < 0) return false;
    const QByteArray bytes = encode(entry);
    const bool ok = ::pwrite(fd, bytes.constData(), size_t(bytes.size()), slot * kEntrySpacing) == bytes.size() &&
                    ::fdatasync(fd) == 0;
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

struct File {
    sqlite3_file base;
    sqlite3_file *real;   // the lower layer's file, allocated at its size
    char *record;         // a log's: where its record is kept; null for any other file
    char *database;       // a log's: its database file
};

sqlite3_file *real(sqlite3_file *f) { return reinterpret_cast<File *>(f)->real; }

int fileClose(sqlite3_file *f)
{
    auto *p = reinterpret_cast<File *>(f);
    const int rc = closeBeneath(p->real);
    sqlite3_free(p->record);
    sqlite3_free(p->database);
    p->record = nullptr;
    p->database = nullptr;
    return rc;
}

// The log restarts with `header`: the record gets it, with the database file's first page as it
// stands now, before the log does.
bool recordRestart(File *p, const char *header)
{
    const QByteArray next(header, kLogHeaderSize);
    QByteArray current(kLogHeaderSize, '\0');
    if (p->real->pMethods->xRead(p->real, current.data(), kLogHeaderSize, 0) != SQLITE_OK) current.clear();
    QByteArray page;
    if (!readFirstPage(p->database, logPageSize(next), &page)) return false;
    return writeRecord(p->record, {next, digest(page)}, current);
}

int fileWrite(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset)
{
    auto *p = reinterpret_cast<File *>(f);
    if (p->record && offset == 0 && amount >= kLogHeaderSize && !recordRestart(p, static_cast<const char *>(buffer)))
        return SQLITE_IOERR_WRITE;
    return p->real->pMethods->xWrite(p->real, buffer, amount, offset);
}

const sqlite3_io_methods methods = FileLayer<real>::methods(fileClose, fileWrite, nullptr);

int vfsOpen(sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *outFlags)
{
    auto *p = reinterpret_cast<File *>(f);
    p->base.pMethods = nullptr;
    p->record = nullptr;
    p->database = nullptr;
    if (const int rc = openBeneath(lower(), name, &p->real, flags, outFlags); rc != SQLITE_OK) return rc;
    const size_t length = name ? std::strlen(name) : 0;
    if ((flags & SQLITE_OPEN_WAL) && length > 4 && std::strcmp(name + length - 4, "-wal") == 0) {
        p->database = sqlite3_mprintf("%.*s", int(length - 4), name);
        p->record = sqlite3_mprintf("%s%s", p->database, kRecordSuffix);
    }
    p->base.pMethods = &methods;
    return SQLITE_OK;
}

// Whether the log `log` (header `header`) holds a frame of the first page whose bytes are `page`.
// A frame belongs to the log while it carries the header's salts; the first that does not ends it.
bool logHoldsFirstPage(const QByteArray &log, const QByteArray &header, const QByteArray &page)
{
    const int pageSize = logPageSize(header);
    if (pageSize == 0 || page.size() != pageSize) return false;
    const int fd = ::open(log.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    bool found = false;
    QByteArray frame(kFrameHeaderSize + pageSize, '\0');
    for (qint64 at = kLogHeaderSize; !found; at += frame.size()) {
        if (::pread(fd, frame.data(), size_t(frame.size()), at) != frame.size()) break;
        if (std::memcmp(frame.constData() + 8, header.constData() + 16, 8) != 0) break;
        found = bigEndian32(frame.constData()) == 1 &&
                std::memcmp(frame.constData() + kFrameHeaderSize, page.constData(), size_t(pageSize)) == 0;
    }
    ::close(fd);
    return found;
}

}   // namespace

QString logRecordPath(const QString &database) { return database + QLatin1String(kRecordSuffix); }

const char *recordingVfs() { return registerLayer<vfsOpen>("korvandile", int(sizeof(File))); }

bool logIsOwn(const QString &database)
{
    const QByteArray file = QFile::encodeName(database);
    const QByteArray log = file + "-wal";
    const QByteArray header = readFileStart(log, kLogHeaderSize);
    const int pageSize = logPageSize(header);
    QByteArray page;
    if (pageSize == 0 || !readFirstPage(file, pageSize, &page)) return false;
    const QByteArray pageDigest = digest(page);
    for (const Entry &e : decode(readFileStart(QFile::encodeName(logRecordPath(database)), kRecordSize))) {
        if (e.header != header) continue;
        // The first page as it was when the log began, or as a checkpoint copied it from the log since.
        if (e.firstPage == pageDigest || logHoldsFirstPage(log, header, page)) return true;
    }
    return false;
}

}   // namespace dao
