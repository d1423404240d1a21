// What the engine keeps beside a database file, looked at before the file is opened: whether each is
// the file's own, whether the program can write it, and whether another program has the file open.
#include "Database.h"

#include "DatabaseImpl.h"
#include "FilePages.h"
#include "FileStart.h"
#include "LogRecord.h"

#include "platform/ui/Arquivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dao {

namespace {

const QString kLog = QStringLiteral("-wal");
const QString kIndex = QStringLiteral("-shm");
const QString kJournal = QStringLiteral("-journal");
const QString kRecord = logRecordPath(QString());   // the log's record

QByteArray encoded(const QString &file) { return QFile::encodeName(file); }

bool lstatOf(const QString &file, struct stat *st) { return Database::lookAt(file, *st); }

bool isLink(const QString &file)
{
    struct stat st {};
    return lstatOf(file, &st) && S_ISLNK(st.st_mode);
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

// A descriptor of `database` to look at its locks through; -1 when there is no such file. An opening
// the system refused (a disk error) is no file nobody has open: it raises DaoError::readFailure.
int openForLocks(const QString &database)
{
    const int fd = ::open(encoded(database).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && !nothingThere(errno)) throw DaoError::readFailure(database, errno);
    return fd;
}

// The same look at `database`, through a descriptor of its own. Only for a file nobody in this
// process has open: closing the descriptor drops every lock this process holds on the file. A file that
// is not there is nobody's; one the system would not open raises DaoError::readFailure, never taken for
// a file nobody has open.
bool lockedByAnotherProcess(const QString &database)
{
    const int fd = openForLocks(database);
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

// Whether the file is provably still in rollback mode (a new file before its first switch to the
// log, a file written by an older version): it is empty, or its first page, read with `password`,
// names no log. A file that the password does not read proves nothing.
bool inRollbackMode(const QString &database, const QString &password)
{
    if (plainSize(database) == 0) return true;
    const FirstPage first = readFirstPage(database, password.toUtf8(), false);
    if (first.readError) throw DaoError::readFailure(first.readErrorFile, first.readError);
    return first.outcome != FirstPage::NotRead && !first.logMode;
}

// Whether the first page of `database`, as the engine will read it with `password` (from the log's
// last save that holds it, when one does), is the program's: the engine's library trusts the header
// of a first page it has decrypted.
bool firstPageOfLogIsProgram(const QString &database, const QString &password)
{
    const FilePages pages(database, password.toUtf8());
    const bool program = !pages.inLog(1) || firstPageDamage(pages.page(1)).isEmpty();
    if (const int error = pages.readError()) throw DaoError::readFailure(pages.readErrorFile(), error);
    return program;
}

bool isLinkOrPlain(const QString &file)
{
    struct stat st {};
    return lstatOf(file, &st) && (S_ISLNK(st.st_mode) || (S_ISREG(st.st_mode) && st.st_size > 0));
}

}   // namespace

bool Database::nothingToSee(int error)
{
    return nothingThere(error) || error == EACCES || error == EPERM || error == ELOOP || error == ENAMETOOLONG;
}

bool Database::lookAt(const QString &path, struct stat &st, bool follow)
{
    const QByteArray name = encoded(path);
    if ((follow ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) == 0) return true;
    const int error = errno;
    if (nothingToSee(error)) return false;
    throw DaoError::readFailure(path, error);
}

bool Database::hasLog(const QString &path) { return plainSize(path + kLog) > 0; }

bool Database::openElsewhere(const QString &path)
{
    // The program's connection holds the engine's locks on its file, and closing any descriptor of
    // that file would drop them all (the system keeps a process's locks by file, not by descriptor):
    // another program could then take the file for unused and empty its log under the connection.
    // The look at that file goes through a descriptor kept until the connection closes.
    Impl &d = *instance().d_;
    if (!d.db || !sameFile(path, d.path)) return lockedByAnotherProcess(path);
    if (d.lockLook < 0) d.lockLook = openForLocks(d.path);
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

Database::FileKey Database::fileKey(const QString &path, const QStringList &keys)
{
    FileKey r;
    const bool alone = !hasLog(path);
    const FirstPage plain = readFirstPage(path, {}, alone);
    if (plain.readError) throw DaoError::readFailure(plain.readErrorFile, plain.readError);
    if (plain.outcome == FirstPage::Unencrypted) {
        r.outcome = FileKey::Unencrypted;
        r.damage = plain.damage;
        return r;
    }
    for (int i = 0; i < keys.size(); ++i) {
        if (keys[i].isEmpty()) continue;
        const FirstPage first = readFirstPage(path, keys[i].toUtf8(), alone);
        if (first.readError) throw DaoError::readFailure(first.readErrorFile, first.readError);
        if (first.outcome == FirstPage::NotRead) continue;
        r.outcome = first.outcome == FirstPage::Program ? FileKey::Whole : FileKey::Damaged;
        r.key = i;
        r.damage = first.damage;
        break;
    }
    return r;
}

void Database::removeSideFiles(const QString &path)
{
    for (const QString &side : {kLog, kIndex, kJournal, kRecord}) QFile::remove(path + side);
}

namespace {

// The engine's name for the super-journal of a save across several files on the file `name`: that name,
// "-mj", six hex digits, a 9 and two more.
constexpr qsizetype kSuperJournalTail = 12;
bool isSuperJournalOf(const QString &entry, const QString &name)
{
    static const QRegularExpression tail(
        QRegularExpression::anchoredPattern(QStringLiteral("-mj[0-9A-F]{6}9[0-9A-F]{2}")));
    return entry.size() == name.size() + kSuperJournalTail &&
           entry.left(name.size()).compare(name, Qt::CaseInsensitive) == 0 &&
           tail.match(entry.mid(name.size())).hasMatch();
}

// The one removal of a super-journal of the file `name`: whatever its caller decided, nothing but an entry
// of `folder` by that name, a plain file of this user, goes. A look the system refused raises.
void removeSuperJournal(const QString &folder, const QString &entry, const QString &name)
{
    const QString path = QDir(folder).filePath(entry);
    struct stat st {};
    if (!isSuperJournalOf(entry, name) || !Database::lookAt(path, st) || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid())
        return;
    ::unlink(encoded(path).constData());
}

}   // namespace

void Database::removeSuperJournals(const QString &path)
{
    const QFileInfo file(path);
    const QString folder = file.absolutePath(), name = file.fileName();
    QStringList entries;
    try {
        entries = ui::nomesNaPasta(folder);
    } catch (const DaoError &) {
        return;
    }
    for (const QString &entry : std::as_const(entries)) {
        if (!isSuperJournalOf(entry, name)) continue;
        try {
            struct stat st {};
            if (lookAt(QDir(folder).filePath(entry.chopped(kSuperJournalTail) + kJournal), st)) continue;
            removeSuperJournal(folder, entry, name);
        } catch (const DaoError &) {
            // A look the system refused: it stays.
        }
    }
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
        // A read the disk refused proves nothing either way: told as the disk's error, nothing put aside.
        const LogOrigin origin = logOrigin(path, password.toUtf8());
        if (origin == LogOrigin::Earlier)
            out.append({kLog, Database::SideFile::EarlierLog});
        else if (origin != LogOrigin::Own || !firstPageOfLogIsProgram(path, password))
            out.append({kLog, Database::SideFile::ForeignLog});
        else if (anyLog)
            out.append({kLog, Database::SideFile::UnsettledLog});
    }
    // The undo of a save cut short, which the engine would play into the file at its first read (unless
    // its first byte is zero: a journal ended, which the engine leaves alone). The program's files are
    // in log mode from their first opening: a file still in rollback mode has its own, and one in log
    // mode only the undo of that first opening's switch to the log (a kill or a power cut after the
    // switch wrote the file's first page, before it ended), which puts back that page alone. The switch
    // is made with no log beside the file.
    int journalError = 0;
    const bool journal = plainSize(path + kJournal) > 0 &&
                         readFileStart(encoded(path + kJournal), 1, &journalError) != QByteArray(1, '\0');
    if (journalError) throw DaoError::readFailure(path + kJournal, journalError);
    if (journal && !inRollbackMode(path, password) &&
        (Database::hasLog(path) || !undoesSwitchToLog(path, password.toUtf8())))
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
        const QString to = ui::nomeLivre(from + u'.' + stamp);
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
