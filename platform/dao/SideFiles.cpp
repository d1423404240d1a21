// What the engine keeps beside a database file, looked at before the file is opened: whether each is
// the file's own, whether the program can write it, and whether another program has the file open.
#include "Database.h"

#include "DatabaseImpl.h"
#include "FileStart.h"
#include "LogRecord.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dao {

namespace {

const QString kLog = QStringLiteral("-wal");
const QString kIndex = QStringLiteral("-shm");
const QString kJournal = QStringLiteral("-journal");
const QString kRecord = logRecordPath(QString());   // the log's record

QByteArray encoded(const QString &file) { return QFile::encodeName(file); }

bool lstatOf(const QString &file, struct stat *st) { return ::lstat(encoded(file).constData(), st) == 0; }

bool isLink(const QString &file)
{
    struct stat st {};
    return lstatOf(file, &st) && S_ISLNK(st.st_mode);
}

bool lexists(const QString &file)
{
    struct stat st {};
    return lstatOf(file, &st);
}

// The size of a plain file (not a link, not a folder); -1 for anything else.
qint64 plainSize(const QString &file)
{
    struct stat st {};
    return lstatOf(file, &st) && S_ISREG(st.st_mode) ? qint64(st.st_size) : -1;
}

// The engine locks a byte range of the database file far past its pages: every connection in log
// mode holds a share of it for as long as it is open, and a connection in the middle of a save in
// rollback mode holds it too. A lock there held by another process means that process has the file
// open. (The look through `fd`, a descriptor of the file: this process's own locks never stand in its
// way.)
bool lockedByAnotherProcess(int fd)
{
    constexpr off_t kLockBytes = 0x40000000;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kLockBytes;
    lock.l_len = 512;
    return ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// The same look at `database`, through a descriptor of its own. Only for a file nobody in this
// process has open: closing the descriptor drops every lock this process holds on the file.
bool lockedByAnotherProcess(const QString &database)
{
    const int fd = ::open(encoded(database).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = lockedByAnotherProcess(fd);
    ::close(fd);
    return held;
}

// Whether the two paths lead to one file.
bool sameFile(const QString &a, const QString &b)
{
    struct stat sa {};
    struct stat sb {};
    return ::stat(encoded(a).constData(), &sa) == 0 && ::stat(encoded(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// A layer that shows the engine the database file alone: every other file is missing and cannot be
// opened. It notes whether the engine asked for a log, which it does only for a file in log mode.
struct Probe {
    static sqlite3_vfs *lower() { return sqlite3_vfs_find("unix"); }
    static thread_local bool logAsked;
    static int open(sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *outFlags)
    {
        if (!(flags & SQLITE_OPEN_MAIN_DB)) {
            if (flags & SQLITE_OPEN_WAL) logAsked = true;
            f->pMethods = nullptr;
            return SQLITE_CANTOPEN;
        }
        return lower()->xOpen(lower(), name, f, flags, outFlags);
    }
    static int access(sqlite3_vfs *, const char *, int, int *result)
    {
        *result = 0;
        return SQLITE_OK;
    }
    // The engine removes the log beside a file of no pages: the look never removes anything.
    static int remove(sqlite3_vfs *, const char *, int) { return SQLITE_IOERR_DELETE_NOENT; }
    static const char *name()
    {
        static sqlite3_vfs vfs{};
        static std::once_flag registered;
        std::call_once(registered, [] {
            vfs = *lower();
            vfs.pNext = nullptr;
            vfs.zName = "korvandile-sondagem";
            vfs.xOpen = open;
            vfs.xAccess = access;
            vfs.xDelete = remove;
            sqlite3_vfs_register(&vfs, 0);
        });
        return vfs.zName;
    }
};
thread_local bool Probe::logAsked = false;

// What the engine makes of the database file alone, read with `password` without seeing anything
// beside it: whether the key reads its first page (a file of another password, or no database, does
// not open), and whether it then asked for the log, which it does only for a file in log mode. A file
// whose first page the key reads is the key's, whatever is wrong past that page (pages cut off, or
// damaged so that the table list cannot be read): that is damage, which the key cannot be blamed for.
struct Look {
    bool keyReads = false;
    bool inLogMode = false;
};

Look lookAt(const QString &database, const QString &password)
{
    // A file without a password reads whatever the key.
    const QByteArray start = readFileStart(encoded(database), 20);
    if (start.startsWith(QByteArray("SQLite format 3\0", 16)))
        return {true, start.size() == 20 && start[18] == 2 && start[19] == 2};
    sqlite3 *db = nullptr;
    Probe::logAsked = false;
    bool ok = sqlite3_open_v2(encoded(database).constData(), &db, SQLITE_OPEN_READONLY, Probe::name()) == SQLITE_OK;
    const QByteArray key = password.toUtf8();
    int rc = SQLITE_ERROR;
    if (ok && (key.isEmpty() || sqlite3_key(db, key.constData(), int(key.size())) == SQLITE_OK))
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    // A first page that does not decrypt into a database's header is "not a database"; one that does,
    // with the pages its header counts missing or unreadable, is "malformed".
    const bool firstPageRead = rc == SQLITE_OK || (rc & 0xff) == SQLITE_CORRUPT;
    return {firstPageRead || Probe::logAsked, Probe::logAsked};
}

// Whether the file is provably still in rollback mode (a new file before its first switch to the
// log, a file written by an older version). A file that does not open with the password proves
// nothing.
bool inRollbackMode(const QString &database, const QString &password)
{
    const QByteArray start = readFileStart(encoded(database), 20);
    if (start.startsWith(QByteArray("SQLite format 3\0", 16)))
        return start.size() == 20 && start[18] == 1 && start[19] == 1;
    const Look look = lookAt(database, password);
    return look.keyReads && !look.inLogMode;
}

bool isLinkOrPlain(const QString &file)
{
    struct stat st {};
    return lstatOf(file, &st) && (S_ISLNK(st.st_mode) || (S_ISREG(st.st_mode) && st.st_size > 0));
}

}   // namespace

bool Database::hasLog(const QString &path) { return plainSize(path + kLog) > 0; }

bool Database::openElsewhere(const QString &path)
{
    // The program's connection holds the engine's locks on its file, and closing any descriptor of
    // that file would drop them all (the system keeps a process's locks by file, not by descriptor):
    // another program could then take the file for unused and empty its log under the connection.
    // The look at that file goes through a descriptor kept until the connection closes.
    Impl &d = *instance().d_;
    if (!d.db || !sameFile(path, d.path)) return lockedByAnotherProcess(path);
    if (d.lockLook < 0) d.lockLook = ::open(encoded(d.path).constData(), O_RDONLY | O_CLOEXEC);
    return d.lockLook >= 0 && lockedByAnotherProcess(d.lockLook);
}

void Database::refuseIfOpenElsewhere(const QString &path)
{
    if (openElsewhere(path))
        throw DaoError(
            errFileInUse,
            QStringLiteral("Outro programa está com o arquivo '%1' aberto: feche-o e tente de novo.").arg(path));
}

bool Database::hasSideFiles(const QString &path)
{
    for (const QString &side : {kLog, kJournal, kIndex, kRecord})
        if (isLinkOrPlain(path + side)) return true;
    return false;
}

int Database::keyThatReads(const QString &path, const QStringList &keys)
{
    for (int i = 0; i < keys.size(); ++i)
        if (lookAt(path, keys[i]).keyReads) return i;
    return -1;
}

void Database::removeSideFiles(const QString &path)
{
    for (const QString &side : {kLog, kIndex, kJournal, kRecord}) QFile::remove(path + side);
}

QList<Database::UnusableSideFile> Database::unusableSideFiles(const QString &path)
{
    QList<UnusableSideFile> out;
    for (const QString &side : {kLog, kIndex, kRecord, kJournal}) {
        const QString file = path + side;
        struct stat st {};
        if (!lstatOf(file, &st)) continue;
        if (S_ISDIR(st.st_mode))
            out.append({UnusableSideFile::Folder, QFileInfo(file).fileName()});
        // A journal the engine cannot write is for the look at what lies beside the file: the program's
        // file in log mode never writes one.
        else if (S_ISREG(st.st_mode) && side != kJournal &&
                 ::faccessat(AT_FDCWD, encoded(file).constData(), W_OK, AT_EACCESS) != 0)
            out.append({UnusableSideFile::NotWritable, QFileInfo(file).fileName()});
    }
    return out;
}

namespace {

// What lies beside `path` and is not to be used, by its suffix, with why.
QList<QPair<QString, Database::SideFile::Kind>> judgeSideFiles(const QString &path, const QString &password,
                                                               bool anyLog)
{
    QList<QPair<QString, Database::SideFile::Kind>> out;
    for (const QString &side : {kLog, kIndex, kJournal, kRecord})
        if (isLink(path + side)) out.append({side, Database::SideFile::Link});
    if (Database::hasLog(path)) {
        const LogOrigin origin = logOrigin(path, password.toUtf8());
        if (origin == LogOrigin::Earlier)
            out.append({kLog, Database::SideFile::EarlierLog});
        else if (origin != LogOrigin::Own)
            out.append({kLog, Database::SideFile::ForeignLog});
        else if (anyLog)
            out.append({kLog, Database::SideFile::UnsettledLog});
    }
    // The undo of a save cut short, which the engine would play into the file at its first read (unless
    // its first byte is zero: a journal ended, which the engine leaves alone). The program's files are
    // in log mode from their first opening, so a journal beside one is never its own; only a file
    // still in rollback mode has one.
    if (plainSize(path + kJournal) > 0 && readFileStart(encoded(path + kJournal), 1) != QByteArray(1, '\0') &&
        !inRollbackMode(path, password))
        out.append({kJournal, Database::SideFile::ForeignLog});
    return out;
}

}   // namespace

QList<Database::SideFile> Database::unprovenSideFiles(const QString &path, const QString &password)
{
    QList<SideFile> out;
    for (const auto &[side, kind] : judgeSideFiles(path, password, false))
        out.append({kind, QFileInfo(path + side).fileName(), QString()});
    return out;
}

QList<Database::SideFile> Database::setAsideSideFiles(const QString &path, const QString &password,
                                                      const QDateTime &when, bool anyLog)
{
    QList<SideFile> out;
    // What lies beside a file another program has open is that program's, in use: never moved.
    if (lockedByAnotherProcess(path)) return out;
    const QString stamp = when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    for (const auto &[side, kind] : judgeSideFiles(path, password, anyLog)) {
        const QString from = path + side;
        QString to = from + u'.' + stamp;
        for (int n = 2; lexists(to); ++n) to = from + u'.' + stamp + u'-' + QString::number(n);
        // Renaming a link moves the link, never what it points at.
        if (::rename(encoded(from).constData(), encoded(to).constData()) != 0)
            throw DaoError::make(errCannotOpenFile, from);
        // Whatever it holds (another school's rows, saves of this one) is the user's alone, as the file.
        if (kind != SideFile::Link) ::chmod(encoded(to).constData(), 0600);
        out.append({kind, QFileInfo(from).fileName(), to});
    }
    return out;
}

}   // namespace dao
