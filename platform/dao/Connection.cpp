#include "Connection.h"

#include "Collation.h"
#include "Database.h"
#include "FilePages.h"
#include "LogRecord.h"
#include "SqlValue.h"
#include "SystemErrors.h"

#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dao {

namespace {

// What keeps the engine from being given the file `path` with `key`, in `c`; false when nothing does.
bool refused(const QString &path, const QByteArray &key, Connection &c)
{
    // A read the system refused is told as the system's error: nothing of the file was judged.
    const auto unread = [&c](int error, const QString &file) {
        c.code = SQLITE_IOERR;
        c.systemError = error;
        c.refusedFile = file;
        c.readRefused = true;
        c.failedAt = Connection::Looked;
        return true;
    };
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        // A new file, or one the engine is not let open, which it tells itself; any other failure is a
        // look the system refused.
        const int error = errno;
        return Database::nothingToSee(error) ? false : unread(error, path);
    }
    if (!S_ISREG(st.st_mode) || st.st_size == 0) return false;   // what the engine tells apart itself
    // A file that nothing beside it holds saves for must hold every page its header counts.
    const bool log = Database::hasLog(path);
    const FirstPage first = readFirstPage(path, key, !log);
    if (first.readError) return unread(first.readError, first.readErrorFile);
    switch (first.outcome) {
    case FirstPage::Program:
        // The engine reads the first page from the log's last save that holds it, when one does.
        if (log) {
            const FilePages pages(path, key);
            const QString damage = pages.inLog(1) ? firstPageDamage(pages.page(1)) : QString();
            if (const int error = pages.readError()) return unread(error, pages.readErrorFile());
            if (!damage.isEmpty())
                c.damage = QStringLiteral("a primeira página, como o registro de gravações ao lado dele a guarda, não "
                                          "é a do programa: %1")
                               .arg(damage);
        }
        if (c.damage.isEmpty()) return false;
        break;
    case FirstPage::Damaged: c.damage = first.damage; break;
    case FirstPage::Unencrypted:
        if (key.isEmpty() && first.damage.isEmpty()) return false;
        c.damage = key.isEmpty() ? first.damage
                                 : QStringLiteral("o arquivo não é cifrado, como o programa grava o banco de dados");
        break;
    case FirstPage::NotRead: break;
    }
    c.code = c.damage.isEmpty() ? SQLITE_NOTADB : SQLITE_CORRUPT;
    c.failedAt = Connection::Looked;
    return true;
}

// What keeps the engine from reading the table of objects of `path`, open on `db` with `key`, in
// words, as far as the program can tell; empty when it cannot. The engine reads each object's
// statement as it reads the table, and a statement it cannot take (one it cannot parse, a field whose
// value is computed, which it does not know) stops it; so does a page of the table past the pages the
// header counts. With the schema writable, the engine takes what it can of the table (at the second
// reading), and only the table's rows are read: nothing of them is run on the file.
QString unreadSchema(sqlite3 *db, const QString &path, const QByteArray &key)
{
    QList<SchemaEntry> entries;
    sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
    for (int i = 0; i < 2 && schemaEntries(db, &entries) != SQLITE_DONE; ++i) entries.clear();
    QStringList d;
    // Each statement taken in order by a database of its own in memory, as the engine takes them.
    sqlite3 *scratch = nullptr;
    if (sqlite3_open_v2(":memory:", &scratch, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
        PtBrCollation::registerOn(scratch);
        // A statement that would take long to run (a table made from a query) is cut short.
        int steps = 0;
        sqlite3_progress_handler(
            scratch, 1000, [](void *n) { return int(++*static_cast<int *>(n) > 1000); }, &steps);
        static const QRegularExpression computed(QStringLiteral("\\bAS\\s*\\("),
                                                 QRegularExpression::CaseInsensitiveOption);
        for (const SchemaEntry &e : std::as_const(entries)) {
            // An index the engine makes for a table's key has no statement; the tables of its own
            // (its statistics) have names no other may take.
            if (e.sql.isEmpty() || e.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) continue;
            const QString name = QStringLiteral("%1 \"%2\"")
                                     .arg(e.type == QLatin1String("index")     ? QStringLiteral("o índice")
                                          : e.type == QLatin1String("view")    ? QStringLiteral("a visão")
                                          : e.type == QLatin1String("trigger") ? QStringLiteral("o gatilho")
                                                                               : QStringLiteral("a tabela"),
                                          e.name);
            if (e.type == QLatin1String("table") && e.sql.contains(computed)) {
                d << QStringLiteral("%1 tem um campo calculado, que o programa não cria").arg(name);
                break;
            }
            const QByteArray sql = e.sql.toUtf8();
            sqlite3_stmt *st = nullptr;
            const bool taken =
                e.sql.left(7).compare(QLatin1String("create "), Qt::CaseInsensitive) == 0 &&
                sqlite3_prepare_v2(scratch, sql.constData(), int(sql.size()), &st, nullptr) == SQLITE_OK && st &&
                sqlite3_step(st) == SQLITE_DONE;
            sqlite3_finalize(st);
            if (!taken) {
                d << QStringLiteral("%1 tem uma definição que o mecanismo de banco de dados não entende").arg(name);
                break;
            }
        }
        sqlite3_close_v2(scratch);
    }
    const FilePages pages(path, key);
    const QStringList structure = structureDamage(pages, pages.count(), entries);
    // A page the disk would not give is no fault of the file's.
    if (!pages.readError()) d << structure;
    return d.join(QStringLiteral("; "));
}

// The log and its index, which the engine makes beside `path` at the first read of a file in the log's
// mode: those that are not there now. A look the system refused raises (Database::lookAt).
QStringList logFilesNotThere(const QString &path)
{
    QStringList r;
    for (const QString &side : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        struct stat st {};
        if (!Database::lookAt(path + side, st)) r << path + side;
    }
    return r;
}

// Of `made`, the log and its index beside `path` that were not there before a connection that failed was
// opened, those the engine left empty (a full disk let it make them and nothing more) are taken away:
// nothing of them is anyone's, and they would stand beside the file as if a log were there. Anything in
// them stays, and so does all while the index holds anything: a connection that uses the log has set
// the index up.
void removeEmptyMade(const QString &path, const QStringList &made)
{
    const auto empty = [](const QByteArray &name, bool &there) {
        struct stat st {};
        there = ::lstat(name.constData(), &st) == 0 || errno != ENOENT;
        return there && S_ISREG(st.st_mode) && st.st_size == 0 && st.st_uid == ::geteuid();
    };
    bool there = false;
    if (!empty(QFile::encodeName(path + QStringLiteral("-shm")), there) && there) return;
    for (const QString &file : made) {
        const QByteArray name = QFile::encodeName(file);
        if (empty(name, there)) ::unlink(name.constData());
    }
}

// Whether the engine's error `extended` is of the log's index (its making, its growth, its mapping).
bool indexError(int extended)
{
    return extended == SQLITE_IOERR_SHMOPEN || extended == SQLITE_IOERR_SHMSIZE || extended == SQLITE_IOERR_SHMMAP;
}

}   // namespace

int schemaEntries(sqlite3 *db, QList<SchemaEntry> *entries)
{
    sqlite3_stmt *st = nullptr;
    int rc =
        sqlite3_prepare_v2(db, "SELECT type, name, rootpage, sql FROM sqlite_master ORDER BY rowid", -1, &st, nullptr);
    const auto text = [&st](int column) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, column)),
                                 sqlite3_column_bytes(st, column));
    };
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            entries->append({text(0), text(1), sqlite3_column_int64(st, 2), text(3)});
    sqlite3_finalize(st);
    return rc;
}

Connection openConnection(const QString &path, const QByteArray &key, int flags, const char *vfs)
{
    Connection c;
    if (refused(path, key, c)) return c;
    sqlite3 *db = nullptr;
    takeOpenRefusal();
    takeReadRefusal();
    const QStringList notThere = logFilesNotThere(path);
    const auto fail = [&](Connection::Step step, int code) {
        c.systemError = db ? sqlite3_system_errno(db) : 0;
        // The log's index, which the engine makes and grows at the first read, that the system would not
        // let it make or grow (a full disk): the file named is the index, not the database.
        if (db && indexError(sqlite3_extended_errcode(db))) c.refusedFile = path + QStringLiteral("-shm");
        // A file the system would not open (the database or its log): its own error, which the
        // engine's record may have lost to a later look at a file that is not there.
        if (const OpenRefusal refusal = takeOpenRefusal();
            refusal.error != 0 && (c.systemError == 0 || nothingThere(c.systemError) || c.systemError == refusal.error)) {
            c.systemError = refusal.error;
            c.refusedFile = refusal.file;
        }
        // A read the system refused on the way, whatever the engine made of it (a salt it could not read
        // is a key that opens nothing): nothing of the file was judged.
        if (const int refusal = takeReadRefusal()) {
            code = SQLITE_IOERR;
            c.systemError = refusal;
            c.readRefused = true;
            c.refusedFile.clear();
        }
        sqlite3_close_v2(db);
        removeEmptyMade(path, notThere);
        c.failedAt = step;
        c.code = code;
        return c;
    };
    useKeyForLogs(path, key);
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags | SQLITE_OPEN_NOMUTEX,
                             vfs ? vfs : recordingVfs());
    if (rc != SQLITE_OK) return fail(Connection::Opened, rc);
    if (!key.isEmpty() && (rc = sqlite3_key(db, key.constData(), int(key.size()))) != SQLITE_OK)
        return fail(Connection::Keyed, rc);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    PtBrCollation::registerOn(db);
    if ((rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        if ((rc & 0xff) == SQLITE_CORRUPT && !key.isEmpty()) c.damage = unreadSchema(db, path, key);
        return fail(Connection::Read, rc);
    }
    // A read the system refused that the engine went on past (taking what it could not read for what is
    // not there) judged nothing of the file either.
    if (const int refusal = takeReadRefusal()) {
        fail(Connection::Read, SQLITE_IOERR);
        c.systemError = refusal;
        c.readRefused = true;
        return c;
    }
    // The first read opened the log beside the file, where there is one. Asked for writing, a file (the
    // database or its log) that the system gave for reading only would fail every save to come: the
    // opening fails now, in the system's words.
    if ((flags & SQLITE_OPEN_READWRITE) != 0) {
        if (const OpenRefusal refusal = takeOpenRefusal(); refusal.error != 0) {
            fail(Connection::Opened, SQLITE_CANTOPEN);
            c.systemError = refusal.error;
            c.refusedFile = refusal.file;
            return c;
        }
    }
    // Every page read from the file is decrypted and checked: keep a school's working set in memory
    // (32 MiB at most) instead of the engine's 2 MiB default. One sync per save, and the log's restart
    // synced before anything goes into it.
    sqlite3_exec(db, "PRAGMA cache_size = -32768; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    c.db = db;
    return c;
}

bool Connection::refusedBySystem() const
{
    return readRefused || (failedAt == Opened && systemError != 0 && !Database::nothingToSee(systemError));
}

void raiseFailedOpening(const Connection &c, const QString &path)
{
    const int system = nothingThere(c.systemError) ? 0 : c.systemError;
    const QString refused = c.refusedFile.isEmpty() ? path : c.refusedFile;
    if (c.readRefused) throw DaoError::readFailure(refused, system ? system : EIO);
    if (c.failedAt == Connection::Opened && system != 0) throw DaoError::openingRefused(refused, system);
    SqlValue::raise(nullptr, c.code, path);
}

}   // namespace dao
