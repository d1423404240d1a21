#include "LogRecord.h"

#include "DaoError.h"
#include "FileLayer.h"
#include "FilePages.h"
#include "FileStart.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <openssl/evp.h>
#include <sqlcipher/sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace dao {

namespace {

const char *const kRecordSuffix = "-walid";

// The record holds two entries, each a log's header, the digest of the database file's first page
// when that log began, and the header of the log it replaced, signed. A log's restart writes the
// entry the log's current header is not in, so the current one stands whole whatever happens to the
// write, and a log found at a start is the file's own with either entry. The entries lie in
// separate sectors of the disk.
constexpr qint64 kEntrySpacing = 512;
constexpr char kEntryMagic[8] = {'k', 'v', 'd', 'w', 'a', 'l', 'i', '2'};
constexpr int kDigestSize = 32;   // SHA-256, and its keyed form
constexpr qint64 kEntrySize = qint64(sizeof kEntryMagic) + 2 * kLogHeaderSize + 2 * kDigestSize;
constexpr qint64 kRecordSize = kEntrySpacing + kEntrySize;

// What the versions before kept: first the log's header alone (32 bytes), then unsigned entries of
// the header and the page's digest, checked by a plain digest of their bytes.
constexpr char kEarlierMagic[8] = {'k', 'v', 'd', 'w', 'a', 'l', 'i', 'd'};
constexpr qint64 kEarlierEntrySize = qint64(sizeof kEarlierMagic) + kLogHeaderSize + 2 * kDigestSize;

// The signing key is stretched from the database's key as the cipher stretches its own, so that the
// record is no quicker a way to try passwords than the file.
constexpr int kKeyRounds = 64000;
constexpr char kKeySalt[] = "korvandile: registro do log de gravações";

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

// The key that signs the records of a file opened with `key`, stretched once per key in the process.
QByteArray signingKey(const QByteArray &key)
{
    static std::mutex mutex;
    static std::map<QByteArray, QByteArray> stretched;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = stretched.find(key);
    if (it == stretched.end()) {
        QByteArray out(kDigestSize, '\0');
        PKCS5_PBKDF2_HMAC(key.constData(), int(key.size()), reinterpret_cast<const unsigned char *>(kKeySalt),
                          int(sizeof kKeySalt - 1), kKeyRounds, EVP_sha256(), kDigestSize,
                          reinterpret_cast<unsigned char *>(out.data()));
        it = stretched.emplace(key, out).first;
    }
    return it->second;
}

// The files whose logs are recorded, by the name the engine opens them under, with their signing key.
std::mutex keysMutex;
std::map<std::string, QByteArray> &keys()
{
    static std::map<std::string, QByteArray> k;
    return k;
}

QByteArray keyFor(const char *database)
{
    std::lock_guard<std::mutex> lock(keysMutex);
    const auto it = keys().find(database);
    return it == keys().end() ? QByteArray() : it->second;
}

struct Entry {
    QByteArray header;      // the log's header
    QByteArray firstPage;   // the digest of the database file's first page when that log began
    QByteArray previous;    // the header of the log on the disk when this one began (zeros: none)
};

QByteArray sign(const QByteArray &bytes, const QByteArray &key)
{
    return QMessageAuthenticationCode::hash(bytes, key, QCryptographicHash::Sha256);
}

QByteArray encode(const Entry &e, const QByteArray &key)
{
    QByteArray b(kEntryMagic, sizeof kEntryMagic);
    b += e.header;
    b += e.firstPage;
    b += e.previous.size() == kLogHeaderSize ? e.previous : QByteArray(kLogHeaderSize, '\0');
    b += sign(b, key);
    return b;
}

// The two entries of a record's bytes that `key` signed; an entry that is missing or not signed so
// is left empty.
std::array<Entry, 2> decode(const QByteArray &record, const QByteArray &key)
{
    std::array<Entry, 2> out;
    const QByteArray magic = QByteArray::fromRawData(kEntryMagic, sizeof kEntryMagic);
    for (int i = 0; i < 2; ++i) {
        const QByteArray b = record.mid(i * kEntrySpacing, kEntrySize);
        if (b.size() != kEntrySize || !b.startsWith(magic) ||
            sign(b.left(kEntrySize - kDigestSize), key) != b.right(kDigestSize))
            continue;
        qsizetype at = sizeof kEntryMagic;
        out[size_t(i)].header = b.mid(at, kLogHeaderSize);
        out[size_t(i)].firstPage = b.mid(at += kLogHeaderSize, kDigestSize);
        out[size_t(i)].previous = b.mid(at += kDigestSize, kLogHeaderSize);
    }
    return out;
}

// Whether a record as an earlier version kept it names the log with `header`.
bool earlierRecordNames(const QByteArray &record, const QByteArray &header)
{
    if (record.size() == kLogHeaderSize) return record == header;
    const QByteArray magic = QByteArray::fromRawData(kEarlierMagic, sizeof kEarlierMagic);
    for (int i = 0; i < 2; ++i) {
        const QByteArray b = record.mid(i * kEntrySpacing, kEarlierEntrySize);
        if (b.size() == kEarlierEntrySize && b.startsWith(magic) &&
            digest(b.left(kEarlierEntrySize - kDigestSize)) == b.right(kDigestSize) &&
            b.mid(sizeof kEarlierMagic, kLogHeaderSize) == header)
            return true;
    }
    return false;
}

// Files are opened through whatever layer is the engine's default when they open.
sqlite3_vfs *lower() { return sqlite3_vfs_find(nullptr); }

// Opens the database file `database` through the engine's own layer: closing a second descriptor of
// ours would drop the locks the process's connections hold on the file, which the engine's layer keeps.
sqlite3_file *openDatabaseFile(const QByteArray &database, int flags)
{
    sqlite3_file *f = nullptr;
    // A database's name is followed by its parameters, none here.
    const QByteArray name = database + QByteArray(2, '\0');
    int outFlags = 0;
    return openBeneath(lower(), name.constData(), &f, flags | SQLITE_OPEN_MAIN_DB, &outFlags) == SQLITE_OK ? f
                                                                                                           : nullptr;
}

// The first `pageSize` bytes of the database file (fewer when it is shorter). False when it cannot
// be read; then `error`, when given, gets the system's error where the system refused it.
bool readFirstPage(const QByteArray &database, int pageSize, QByteArray *page, int *error = nullptr)
{
    errno = 0;
    sqlite3_file *f = openDatabaseFile(database, SQLITE_OPEN_READONLY);
    if (!f) {
        if (error && !nothingThere(errno)) *error = errno ? errno : EIO;
        return false;
    }
    sqlite3_int64 size = 0;
    bool ok = f->pMethods->xFileSize(f, &size) == SQLITE_OK;
    if (ok) {
        page->resize(qsizetype(std::min<sqlite3_int64>(size, pageSize)));
        ok = page->isEmpty() || readWhole(f, page->data(), int(page->size()), 0) == SQLITE_OK;
    }
    if (!ok && error) *error = errno ? errno : EIO;
    closeBeneath(f);
    return ok;
}

// Writes `mark` at `offset` of the database file, on disk before it returns.
bool writeMark(const QByteArray &database, qint64 offset, const QByteArray &mark)
{
    sqlite3_file *f = openDatabaseFile(database, SQLITE_OPEN_READWRITE);
    if (!f) return false;
    const bool ok = f->pMethods->xWrite(f, mark.constData(), int(mark.size()), offset) == SQLITE_OK &&
                    f->pMethods->xSync(f, SQLITE_SYNC_NORMAL) == SQLITE_OK;
    closeBeneath(f);
    return ok;
}

// Writes `entry` into the record at `path`, signed with `key`, in the place of the entry whose header
// is not `current`, on disk before it returns.
bool writeRecord(const char *path, const Entry &entry, const QByteArray &current, const QByteArray &key)
{
    // A read of the record the system refuses tells nothing of which entry is the current log's: nothing
    // is written over either.
    int error = 0;
    const auto entries = decode(readFileStart(path, kRecordSize, &error), key);
    if (error) return false;
    const int slot = !current.isEmpty() && entries[0].header == current ? 1 : 0;
    struct stat st {};
    const bool existed = ::lstat(path, &st) == 0;
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(path, flags, 0600);
    // A link in its place is replaced by the record, its target untouched.
    if (fd < 0 && errno == ELOOP && ::unlink(path) == 0) fd = ::open(path, flags, 0600);
    if (fd < 0) return false;
    const QByteArray bytes = encode(entry, key);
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

// The log restarts with `header`. The file's first page gets a fresh mark, so that no copy of the
// file taken before carries that page; the record gets the header with the page as it stands with
// the mark, before the mark goes into the file, and the mark is on the disk before the log's header.
// (Between the mark and the header, the log on the disk is the one before, wholly in the file: the
// entry names it as the one it replaced.)
bool recordRestart(File *p, const char *header)
{
    const QByteArray key = keyFor(p->database);
    if (key.isEmpty()) return true;
    const QByteArray next(header, kLogHeaderSize);
    // The header of the log on the disk, if it has one. A read of it the system refuses tells nothing of
    // which entry of the record stays: the restart is refused, nothing written.
    QByteArray current(kLogHeaderSize, '\0');
    const int read = readWhole(p->real, current.data(), kLogHeaderSize, 0);
    if (read != SQLITE_OK && read != SQLITE_IOERR_SHORT_READ) return false;
    if (read != SQLITE_OK || logPageSize(current) == 0) current.clear();
    const int pageSize = logPageSize(next);
    QByteArray page;
    if (!readFirstPage(p->database, pageSize, &page)) return false;
    const int markSize = page.size() == pageSize ? pageMarkSize() : 0;
    QByteArray mark(markSize, '\0');
    if (markSize > 0) {
        for (char &c : mark) c = char(QRandomGenerator::system()->bounded(256));
        page.replace(pageSize - markSize, markSize, mark);
    }
    if (!writeRecord(p->record, {next, digest(page), current}, current, key)) return false;
    return markSize == 0 || writeMark(p->database, pageSize - markSize, mark);
}

int fileWrite(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset)
{
    auto *p = reinterpret_cast<File *>(f);
    if (p->record && offset == 0 && amount >= kLogHeaderSize && !recordRestart(p, static_cast<const char *>(buffer)))
        return SQLITE_IOERR_WRITE;
    return p->real->pMethods->xWrite(p->real, buffer, amount, offset);
}

thread_local int openRefusal = 0;
thread_local std::string openRefusalName;

// The system refused the opening of `name` (errno `error`).
void refuseOpening(const char *name, int error)
{
    openRefusal = error;
    openRefusalName = name ? name : "";
}

// The system's own opening of a file, as the engine's layer calls it, and the same noting what the system
// refused: a file the engine makes (the log, the log's index) that a full disk refuses is then tried for
// reading only, and the system's answer to that (the file is not there) would hide why it was not made.
// A file that is not there, where none is to be made, is no refusal.
using SystemOpen = int (*)(const char *, int, int);
SystemOpen systemOpen = nullptr;

int openNotingRefusal(const char *name, int flags, int mode)
{
    const int fd = systemOpen(name, flags, mode);
    if (fd < 0 && ((flags & O_CREAT) != 0 || !nothingThere(errno))) {
        const int error = errno;
        refuseOpening(name, error);
        errno = error;
    }
    return fd;
}

void noteEngineRefusals()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs *system = sqlite3_vfs_find("unix");
        if (!system || system->iVersion < 3 || !system->xSetSystemCall) return;
        systemOpen = reinterpret_cast<SystemOpen>(system->xGetSystemCall(system, "open"));
        if (systemOpen)
            system->xSetSystemCall(system, "open", reinterpret_cast<sqlite3_syscall_ptr>(openNotingRefusal));
    });
}

thread_local int readRefusal = 0;

// A read the system refused (not one past the end of a file, which the engine asks for and takes as
// zeros) is noted for takeReadRefusal: the engine may make something else of it.
int fileRead(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset)
{
    errno = 0;
    const int rc = readWhole(real(f), buffer, amount, offset);
    if ((rc & 0xff) == SQLITE_IOERR && rc != SQLITE_IOERR_SHORT_READ) readRefusal = errno ? errno : EIO;
    return rc;
}

const sqlite3_io_methods methods = FileLayer<real>::methods(fileClose, fileWrite, nullptr, fileRead);

int vfsOpen(sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *outFlags)
{
    auto *p = reinterpret_cast<File *>(f);
    p->base.pMethods = nullptr;
    p->record = nullptr;
    p->database = nullptr;
    errno = 0;
    if (const int rc = openBeneath(lower(), name, &p->real, flags, outFlags); rc != SQLITE_OK) {
        // The engine's last try may have been for reading only, of a file that is not there: the refusal
        // of its making is what was noted.
        if (errno != 0 && !nothingThere(errno)) refuseOpening(name, errno);
        return rc;
    }
    // Asked for writing and given the file for reading only: the system refused the first opening (the
    // engine tries the second itself).
    if ((flags & SQLITE_OPEN_READWRITE) && outFlags && (*outFlags & SQLITE_OPEN_READONLY) && errno != 0)
        refuseOpening(name, errno);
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
// A read the system refuses gives `error` its error.
bool logHoldsFirstPage(const QByteArray &log, const QByteArray &header, const QByteArray &page, int &error)
{
    const int pageSize = logPageSize(header);
    if (pageSize == 0 || page.size() != pageSize) return false;
    const int fd = openForLook(log, &error);
    if (fd < 0) return false;
    bool found = false;
    QByteArray frame(kFrameHeaderSize + pageSize, '\0');
    for (qint64 at = kLogHeaderSize; !found; at += frame.size()) {
        if (readAt(fd, frame, at, &error) != frame.size()) break;
        if (std::memcmp(frame.constData() + 8, header.constData() + 16, 8) != 0) break;
        found = bigEndian32(frame.constData()) == 1 &&
                std::memcmp(frame.constData() + kFrameHeaderSize, page.constData(), size_t(pageSize)) == 0;
    }
    ::close(fd);
    return found;
}

}   // namespace

QString logRecordPath(const QString &database) { return database + QLatin1String(kRecordSuffix); }

void forgetRecordWithoutLog(const QString &database)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(database + QLatin1String("-wal")).constData(), &st) != 0)
        QFile::remove(logRecordPath(database));
}

const char *recordingVfs()
{
    noteEngineRefusals();
    return registerLayer<vfsOpen>("korvandile", int(sizeof(File)));
}

OpenRefusal takeOpenRefusal()
{
    OpenRefusal r{std::exchange(openRefusal, 0), QFile::decodeName(QByteArray::fromStdString(openRefusalName))};
    openRefusalName.clear();
    return r;
}

int takeReadRefusal() { return std::exchange(readRefusal, 0); }

void useKeyForLogs(const QString &database, const QByteArray &key)
{
    const std::string name = QFile::encodeName(database).toStdString();
    const QByteArray signing = key.isEmpty() ? QByteArray() : signingKey(key);
    std::lock_guard<std::mutex> lock(keysMutex);
    if (signing.isEmpty())
        keys().erase(name);
    else
        keys()[name] = signing;
}

int pageMarkSize()
{
    // The cipher's third version fills the 48 bytes it keeps at the end of each page with random bytes,
    // then writes the page's 16-byte vector and 20-byte check over their start: 12 stay filler.
    static const int size = [] {
        sqlite3 *db = nullptr;
        int hmac = 0;
        QByteArray version;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_key(db, "k", 1) == SQLITE_OK) {
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                version = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
            sqlite3_finalize(st);
            st = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA cipher_use_hmac", -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                hmac = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
        }
        sqlite3_close_v2(db);
        return version.startsWith("3.") && hmac == 1 ? 12 : 0;
    }();
    return size;
}

LogOrigin logOrigin(const QString &database, const QByteArray &key)
{
    const QByteArray file = QFile::encodeName(database);
    const QByteArray log = file + "-wal";
    int error = 0;
    // A read the system refuses proves nothing either way: raised, naming the file it refused.
    const auto raiseRefusal = [&error](const QString &path) {
        if (error) throw DaoError::readFailure(path, error);
    };
    const QByteArray header = readFileStart(log, kLogHeaderSize, &error);
    raiseRefusal(QFile::decodeName(log));
    const int pageSize = logPageSize(header);
    if (pageSize == 0) return LogOrigin::Unproven;
    QByteArray page;
    const bool pageRead = readFirstPage(file, pageSize, &page, &error);
    raiseRefusal(database);
    if (!pageRead) return LogOrigin::Unproven;
    const QByteArray pageDigest = digest(page);
    const QString recordPath = logRecordPath(database);
    const QByteArray record = readFileStart(QFile::encodeName(recordPath), kRecordSize, &error);
    raiseRefusal(recordPath);
    if (!key.isEmpty()) {
        bool onRecord = false;
        for (const Entry &e : decode(record, signingKey(key))) {
            // The first page as it was when the log began, or as a checkpoint copied it from the log since.
            if (e.header == header && e.firstPage == pageDigest) return LogOrigin::Own;
            if (e.header == header) {
                const bool held = logHoldsFirstPage(log, header, page, error);
                raiseRefusal(QFile::decodeName(log));
                if (held) return LogOrigin::Own;
            }
            // Marked for the log after this one, whose header never went in.
            if (e.previous == header && e.firstPage == pageDigest) return LogOrigin::Own;
            onRecord |= e.header == header;
        }
        // A checkpoint cut short while it wrote the first page (a power cut: half of it new) left the
        // file's own copy unread by the key: the log, on record, holds the page the engine reads in its place.
        if (onRecord) {
            const FirstPage first = readFirstPage(database, key, false);
            if (first.readError) throw DaoError::readFailure(first.readErrorFile, first.readError);
            if (first.fromLog && first.outcome == FirstPage::Program) return LogOrigin::Own;
        }
    }
    return earlierRecordNames(record, header) ? LogOrigin::Earlier : LogOrigin::Unproven;
}

}   // namespace dao
