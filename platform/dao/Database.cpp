#include "Database.h"

#include "Connection.h"
#include "DatabaseImpl.h"
#include "FilePages.h"
#include "LogRecord.h"
#include "RecordsetImpl.h"
#include "SqlValue.h"
#include "SystemErrors.h"
#include "platform/ChaveDistribuida.h"
#include "platform/ui/Arquivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QSet>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace dao {

namespace {

// SQLCipher 3 writes 1024-byte pages; a file of whole pages that does not open with the key is taken
// for an encrypted database with another password, anything else for a file that is no database.
constexpr qint64 kCipherPageSize = Database::pageSize;

// The write-ahead log is copied into the file once the program has been idle this long, or at once
// when a commit leaves more pages than kCheckpointPages in it (64 MiB: only a run that never idles
// gets there). The engine's own threshold (1,000 pages) would put a large update's copy into its save.
// Either copy runs on a thread of its own (LogCheckpointer): a course rename's 2,000 pages and the
// file's sync would freeze the window for a quarter of a second.
constexpr int kIdleCheckpointMs = Database::idleCheckpointMs;
constexpr int kCheckpointPages = 65536;

// Whether the file `path` begins with the engine's unencrypted header. A read the system refuses tells
// nothing of it: raised.
bool hasPlainHeader(const QString &path)
{
    const FirstPage first = readFirstPage(path, {}, true);
    if (first.readError) throw DaoError::readFailure(first.readErrorFile, first.readError);
    return first.outcome == FirstPage::Unencrypted;
}

// The process-wide connection while it is open (Database::Impl::letGoOfReads, from any thread).
std::atomic<sqlite3 *> openInstance{nullptr};

int runSql(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

void bindAll(sqlite3_stmt *st, const QList<Variant> &params)
{
    const int expected = sqlite3_bind_parameter_count(st);
    if (expected != params.size())
        throw DaoError::make(errTooFewParameters, QString::number(expected));
    for (int i = 0; i < params.size(); ++i)
        SqlValue::bind(st, i + 1, params[i]);
}

bool isDefinition(const QString &sql)
{
    const QString s = sql.trimmed();
    return s.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive) || s.startsWith(QLatin1String("DROP"), Qt::CaseInsensitive)
        || s.startsWith(QLatin1String("ALTER"), Qt::CaseInsensitive);
}

} // namespace

// ---- Impl ----------------------------------------------------------------------------------

sqlite3 *Database::Impl::conn() const
{
    if (!db)
        throw DaoError::make(errObjectNotSet);
    return db;
}

DataVersion Database::Impl::version() const
{
    return {gen, sqlite3_total_changes(db)};
}

void Database::Impl::schemaChanged()
{
    ++gen;
    ++schemaGen;
    schemas_.clear();
    tablesValid_ = false;
    pool.clear();
}

void Database::Impl::quiesce()
{
    for (Recordset::Impl *rs : recordsets)
        rs->quiesce();
}

void Database::Impl::letGoOfReads(sqlite3 *db)
{
    if (db && db == openInstance.load()) instance().d_->quiesce();
}

bool Database::Impl::checkpoint(bool wait)
{
    if (!db)
        return true;
    // The engine refuses a second checkpoint at once rather than wait for the thread's to end.
    std::unique_lock<std::mutex> aside;
    if (checkpointer) aside = checkpointer->hold();
    // A pending read of a recordset would keep its pages in the log; each keeps its place.
    quiesce();
    if (!wait)
        sqlite3_busy_timeout(db, 0);
    int logged = 0, copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, &logged, &copied);
    if (!wait)
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return rc == SQLITE_OK;
}

int Database::Impl::walCommitted(void *self, sqlite3 *, const char *, int pages)
{
    auto *d = static_cast<Database::Impl *>(self);
    if (pages >= kCheckpointPages)
        d->checkpointer->request();   // the commit left no read pending
    else if (d->idleCheckpoint)
        d->idleCheckpoint->start();   // restarted by every save: runs once they pause
    return SQLITE_OK;
}

QStringList Database::Impl::readTableNames() const
{
    sqlite3_stmt *st = nullptr;
    const char *sql = "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid";
    int rc = sqlite3_prepare_v2(conn(), sql, -1, &st, nullptr);
    if (rc != SQLITE_OK)
        SqlValue::raise(db, rc);
    QStringList out;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        SqlValue::raise(db, rc);
    return out;
}

QString Database::Impl::resolveTable(const QString &name) const
{
    conn();
    if (!tablesValid_) {
        tables_ = readTableNames();
        tablesValid_ = true;
    }
    for (const QString &t : std::as_const(tables_))
        if (t == name)
            return t;
    for (const QString &t : std::as_const(tables_))
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return {};
}

std::shared_ptr<const TableSchema> Database::Impl::schema(const QString &name) const
{
    const QString key = TableSchema::fold(name);
    if (auto it = schemas_.constFind(key); it != schemas_.constEnd())
        return *it;
    const QString table = resolveTable(name);
    if (table.isEmpty())
        throw DaoError::make(errTableNotFound, name);
    auto s = TableSchema::load(db, table);
    schemas_.insert(key, s);
    return s;
}

void Database::Impl::exec(const QByteArray &sql)
{
    const int rc = runSql(conn(), sql.constData());
    if (rc != SQLITE_OK)
        SqlValue::raise(db, rc);
}

void Database::Impl::step(sqlite3_stmt *st)
{
    // A write outside a transaction must not start from a pending read either (see beginTrans).
    if (!sqlite3_stmt_readonly(st) && sqlite3_get_autocommit(db))
        quiesce();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        sqlite3_reset(st);
        SqlValue::raise(db, rc);
    }
}

SchemaChange::SchemaChange(Database::Impl &d) : d_(d)
{
    d_.quiesce();   // a table with a pending read cannot be dropped or altered
    d_.exec("SAVEPOINT kvd_definicao");
}

SchemaChange::~SchemaChange()
{
    if (!done_) {
        runSql(d_.db, "ROLLBACK TO kvd_definicao");
        runSql(d_.db, "RELEASE kvd_definicao");
    }
    d_.schemaChanged();
}

void SchemaChange::commit()
{
    d_.exec("RELEASE kvd_definicao");
    done_ = true;
}

int QueryResult::column(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void roda(const Longe &longe, const std::function<void()> &parte)
{
    if (longe)
        longe(parte);
    else
        parte();
}

// ---- Database ------------------------------------------------------------------------------

Database::Database() : d_(std::make_unique<Impl>()) {}

Database::~Database()
{
    close();
}

Database &Database::instance()
{
    // Never destroyed: program-wide recordsets may outlive any static, and the engine closes cleanly
    // enough at exit (an unfinished transaction is rolled back from its journal at the next open).
    static Database *db = new Database;
    return *db;
}

void Database::open(const QString &path, const QString &password, bool create)
{
    openFile(path, password, create, false);
}

void Database::openReadOnly(const QString &path, const QString &password) { openFile(path, password, false, true); }

void Database::openFile(const QString &path, const QString &password, bool create, bool readOnly)
{
    Impl &d = *d_;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (d.db) {
        if (absolute == d.path)
            return;
        throw DaoError::make(errFileInUse, d.path);
    }
    const QFileInfo info(absolute);
    const bool existed = info.exists();
    if ((!create && !existed) || info.isDir())
        throw DaoError::make(errCannotOpenFile, absolute);

    // A school's data is its user's alone, from its first byte: the engine would make the file
    // readable by everyone. It opens the empty file made here.
    if (!existed) {
        const int fd = ui::criaArquivoPrivado(absolute);
        if (fd < 0) throw DaoError::make(errCannotOpenFile, absolute);
        ::close(fd);
    }
    // The connection is used from the thread that opened it only (other threads open their own).
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | (create ? SQLITE_OPEN_CREATE : 0);
    const Connection c = openConnection(absolute, password.toUtf8(), flags);
    if (!existed && c.failedAt == Connection::Opened) QFile::remove(absolute);
    auto fail = [&](int number) {
        sqlite3_close_v2(c.db);
        throw DaoError::make(number, absolute);
    };
    const int rc = c.code & 0xff;
    // Why the file (or one beside it: its log, its log's index) could not be opened, as the system said
    // it, where it did, naming the file it refused where that is known; the engine's own words otherwise
    // (a file that is not there among them).
    auto failOpening = [&](int sys) {
        // The engine keeps the system's last error, which may be of an earlier look (at a file not there).
        if (nothingThere(sys)) sys = 0;
        if (rc == SQLITE_IOERR && sys == 0) sys = EIO;
        if (sys == 0) fail(errCannotOpenFile);
        sqlite3_close_v2(c.db);
        throw DaoError::openingRefused(c.refusedFile.isEmpty() ? absolute : c.refusedFile, sys);
    };
    if (!c.db) {
        if (!c.damage.isEmpty()) throw DaoError::make(errDamagedDatabase, absolute, c.damage);
        if (c.readRefused) throw DaoError::readFailure(c.refusedFile.isEmpty() ? absolute : c.refusedFile,
                                                       c.systemError ? c.systemError : EIO);
        if (c.failedAt == Connection::Opened) failOpening(c.systemError);
        if (c.failedAt == Connection::Keyed) fail(errGeneric);
        if (rc == SQLITE_NOTADB) {
            if (hasPlainHeader(absolute) || (info.size() >= kCipherPageSize && info.size() % kCipherPageSize == 0))
                fail(errNotValidPassword);
            fail(errNotADatabase);
        }
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) fail(errFileInUse);
        if (rc == SQLITE_CANTOPEN || rc == SQLITE_PERM || rc == SQLITE_IOERR) failOpening(c.systemError);
        fail(errNotADatabase);
    }
    sqlite3 *db = c.db;
    // Given for reading only where the system refused nothing (a refused opening for writing failed the
    // connection, in the system's words).
    if (!readOnly && sqlite3_db_readonly(db, "main") == 1) fail(errCannotOpenFile);

    d.db = db;
    openInstance = db;
    d.path = absolute;
    d.key = password.toUtf8();
    d.transLevel = 0;
    d.readOnly = readOnly;
    d.pool.setConnection(db);
    d.schemaChanged();
}

void Database::close()
{
    Impl &d = *d_;
    if (!d.db)
        return;
    // Their connections go first: the log and its index are removed by the file's last connection,
    // and a read under way would keep the log from being emptied. A refresh of the statistics under
    // way is stopped, not waited for (seconds on a large school, and a quit or a restore would hang
    // the window meanwhile): it writes nothing, and the next start takes them again. Only its last
    // short save, once begun, is waited for.
    d.statistics.reset();
    d.checkpointer.reset();
    // Outside a transaction only: an open one is rolled back by the close, and its pages with it. A
    // connection that only reads writes nothing, and the engine leaves its log beside the file. A
    // connection that cannot read the file now (the system refused to make the log's index, say) is not
    // asked to copy the log: the engine's copy would run on what it could not set up. The log then stays
    // beside the file, the file's own, for the next opening.
    if (d.transLevel == 0 && !d.readOnly &&
        sqlite3_exec(d.db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK)
        d.checkpoint(true);
    d.idleCheckpoint.reset();
    const bool sealed = d.wal && !d.readOnly;
    d.wal = false;
    for (Recordset::Impl *rs : d.recordsets)
        rs->detach();
    d.recordsets.clear();
    d.pool.clear();
    openInstance = nullptr;
    sqlite3_close_v2(d.db);   // an open transaction is rolled back
    // Only now: closing it drops this process's locks on the file.
    if (d.lockLook >= 0) ::close(std::exchange(d.lockLook, -1));
    // With the log gone there is nothing left for its record to vouch for; the file, as the program
    // leaves it, is sealed.
    if (!d.readOnly) forgetRecordWithoutLog(d.path);
    if (sealed) sealClosed(d.path);
    d.db = nullptr;
    d.path.clear();
    d.key.clear();
    d.transLevel = 0;
    d.readOnly = false;
    d.schemaChanged();
    d.pool.setConnection(nullptr);
}

void Database::close(const Longe &longe)
{
    Impl &d = *d_;
    if (!d.db) return;
    // A pending read of a recordset would keep the pages after it in the log.
    d.quiesce();
    std::unique_ptr<StatisticsRefresher> statistics = std::move(d.statistics);
    LogCheckpointer *checkpointer = d.transLevel == 0 ? d.checkpointer.get() : nullptr;
    roda(longe, [&] {
        statistics.reset();
        if (checkpointer) checkpointer->checkpointAndWait();
    });
    close();
}

bool Database::useWriteAheadLog()
{
    Impl &d = *d_;
    d.conn();
    if (d.wal)
        return true;
    if (d.transLevel > 0)
        return false;
    d.quiesce();
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(d.db, "PRAGMA journal_mode = WAL", -1, &st, nullptr);
    QByteArray mode;
    if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW)
        mode = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))).toLower();
    sqlite3_finalize(st);
    if (mode != "wal") return false;
    d.wal = true;
    // Replaces the engine's automatic checkpoint.
    stopsBackgroundWorkAtExit();
    d.checkpointer = std::make_unique<LogCheckpointer>(d.path, d.key);
    sqlite3_wal_hook(d.db, &Impl::walCommitted, &d);
    if (QCoreApplication::instance()) {
        d.idleCheckpoint = std::make_unique<QTimer>();
        d.idleCheckpoint->setSingleShot(true);
        d.idleCheckpoint->setInterval(kIdleCheckpointMs);
        QObject::connect(d.idleCheckpoint.get(), &QTimer::timeout, [&d] {
            // A save in progress (a message box inside it) is waited for.
            if (d.transLevel > 0) {
                d.idleCheckpoint->start();
            } else {
                d.quiesce();   // a pending read of a recordset would keep the pages after it in the log
                d.checkpointer->request();
            }
        });
    }
    return true;
}

bool Database::writeAheadLog() const { return d_->wal; }

bool Database::checkpoint()
{
    Impl &d = *d_;
    d.conn();
    if (d.transLevel > 0)
        return false;
    return d.checkpoint(true);
}

bool Database::checkpoint(const Longe &longe, int *systemError)
{
    Impl &d = *d_;
    d.conn();
    if (systemError) *systemError = 0;
    if (d.transLevel > 0) return false;
    d.quiesce();
    // A refresh of the statistics under way reads every index on a connection of its own, and no log is
    // emptied under a reader: it is stopped, writing nothing (the next start takes them again).
    std::unique_ptr<StatisticsRefresher> statistics = std::move(d.statistics);
    LogCheckpointer *checkpointer = d.checkpointer.get();
    roda(longe, [&] {
        statistics.reset();
        if (checkpointer) checkpointer->checkpointAndWait();
    });
    const bool copied = d.checkpoint(true);
    if (copied && !hasLog(d.path)) return true;
    // A read of the log or the file that the system refused is no log that cannot go in: told as the
    // refusal it is.
    if (const int rc = sqlite3_extended_errcode(d.db);
        !copied && (rc == SQLITE_IOERR_READ || rc == SQLITE_IOERR_SHORT_READ))
        throw DaoError::readFailure(d.path, sqlite3_system_errno(d.db) ? sqlite3_system_errno(d.db) : EIO);
    if (systemError) {
        const int rc = sqlite3_errcode(d.db) & 0xff;
        *systemError = rc == SQLITE_FULL    ? ENOSPC
                       : rc == SQLITE_IOERR ? (sqlite3_system_errno(d.db) ? sqlite3_system_errno(d.db) : EIO)
                                            : 0;
    }
    return false;
}

void Database::analyze()
{
    Impl &d = *d_;
    d.conn();
    if (d.transLevel > 0)
        return;
    d.quiesce();
    d.exec("ANALYZE");
    d.dataChanged();
}

void Database::stopsBackgroundWorkAtExit()
{
    // A process that ends while the work behind the user's back runs (a return from main, exit) runs its
    // exit handlers with that work's thread inside the engine, and the encryption library's handler frees
    // what its key derivation and decryption are using. The work is stopped first, as a close stops it:
    // handlers run last registered first, and this one comes after the library's, which registered itself
    // at the connection's first key, before any of that work starts.
    static const bool registered = std::atexit([] {
        Impl &d = *instance().d_;
        d.statistics.reset();
        d.checkpointer.reset();
    }) == 0;
    Q_UNUSED(registered);
}

void Database::refreshStatistics(const QStringList &watched, bool wait)
{
    Impl &d = *d_;
    d.conn();
    if (d.readOnly) return;
    if (!d.statistics || d.statistics->finished()) {
        stopsBackgroundWorkAtExit();
        d.statistics = std::make_unique<StatisticsRefresher>(d.path, d.key, watched);
    }
    if (!wait) return;
    d.statistics->wait();
    // A pending read of a recordset would keep this connection on the file as it was before them.
    d.quiesce();
}

std::optional<qint64> Database::analyzedRows(const QString &table) { return statisticsRowCount(d_->conn(), table); }

bool Database::isOpen() const { return d_->db != nullptr; }
QString Database::path() const { return d_->path; }
QString Database::key() const { return QString::fromUtf8(d_->key); }
sqlite3 *Database::handle() const { return d_->db; }

bool Database::isPlainDatabase(const QString &path)
{
    if (!hasPlainHeader(path))
        return false;
    // The connection reads the file's table list as it opens: no key, so only a plain file passes. A
    // read or an opening the system refused on the way tells nothing of the file: raised as such.
    const Connection c = openConnection(path, {}, SQLITE_OPEN_READONLY);
    if (!c.db) {
        if (c.refusedBySystem()) raiseFailedOpening(c, path);
        if (const int refusal = takeReadRefusal()) throw DaoError::readFailure(path, refusal);
        return false;
    }
    sqlite3_close_v2(c.db);
    return true;
}

bool Database::encryptPlainFile(const QString &path, const QString &password)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    return !password.isEmpty() && isPlainDatabase(absolute) && rewriteUnderKey(absolute, QString(), password);
}

namespace {

// What kept a file from being written anew, in words for the user: the engine's failure `rc` on `db`.
QString whyEngineFailed(sqlite3 *db, int rc)
{
    const int primary = rc & 0xff;
    if (primary == SQLITE_FULL) return QStringLiteral("não há espaço no disco para a cópia do banco de dados");
    const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    if (primary == SQLITE_IOERR) return QStringLiteral("erro de leitura ou gravação no disco (%1)").arg(message);
    return QStringLiteral("erro do banco de dados (%1)").arg(message);
}

// The same for a failed call of the system, from errno.
QString whySystemFailed(int error, const QString &file)
{
    if (diskFull(error)) return QStringLiteral("não há espaço no disco para a cópia do banco de dados");
    return QStringLiteral("o sistema não deixou gravar %1: %2").arg(file, ui::motivoDoSistema(error));
}

} // namespace

namespace {

// The database open on `db` exported whole into the empty file `temp`, encrypted under `newKey` (a file
// without a key yet is written this way): its tables and indexes made anew, its version number, and
// checked that every table came over whole. False with `reason` when not.
bool exportUnderKey(sqlite3 *db, const QString &temp, const QString &newKey, QString &reason)
{
    // Each step goes on only while every one before it went well; the first failure is what is told.
    auto step = [&](int rc) {
        if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        if (reason.isEmpty()) reason = whyEngineFailed(db, rc);
        return false;
    };
    bool ok = true;
    {
        sqlite3_stmt *st = nullptr;
        ok = step(sqlite3_prepare_v2(db, "ATTACH DATABASE ?1 AS cifrado KEY ?2", -1, &st, nullptr));
        if (ok) {
            const QByteArray file = QFile::encodeName(temp), key = newKey.toUtf8();
            sqlite3_bind_text(st, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, key.constData(), int(key.size()), SQLITE_TRANSIENT);
            ok = step(sqlite3_step(st));
        }
        sqlite3_finalize(st);
    }
    // The copy is a new file, which takes the original's place only once whole and synced: its undo is
    // kept in memory. A save across two files that both keep their undo on the disk would also write
    // the engine's super-journal beside the school's file (its name, "-mj" and nine hex digits), readable
    // by everyone, which a kill in the middle leaves there.
    ok = ok && step(runSql(db, "PRAGMA cifrado.journal_mode = MEMORY"));
    ok = ok && step(runSql(db, "BEGIN IMMEDIATE"));   // nobody writes the file meanwhile
    ok = ok && step(runSql(db, "SELECT sqlcipher_export('cifrado')"));
    if (ok) {
        // Copy the file's version number too, then check that every table came over whole.
        sqlite3_stmt *st = nullptr;
        int version = 0;
        if (sqlite3_prepare_v2(db, "PRAGMA main.user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            version = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        ok = step(runSql(db, QByteArray("PRAGMA cifrado.user_version = " + QByteArray::number(version)).constData()));

        QStringList tables;
        st = nullptr;
        if (ok && sqlite3_prepare_v2(db, "SELECT name FROM main.sqlite_master WHERE type = 'table'", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        for (const QString &t : tables) {
            const QByteArray q = SqlValue::quote(t);
            const QByteArray sql = "SELECT (SELECT count(*) FROM main." + q + ") = (SELECT count(*) FROM cifrado." + q + ")";
            st = nullptr;
            ok = ok && step(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr)) && step(sqlite3_step(st));
            if (ok && sqlite3_column_int(st, 0) != 1) {
                ok = false;
                reason = QStringLiteral("a cópia do banco de dados não saiu inteira");
            }
            sqlite3_finalize(st);
        }
    }
    // The transaction spans both files: committing writes the copy (the original is only read).
    if (ok)
        ok = step(runSql(db, "COMMIT"));
    if (!ok)
        runSql(db, "ROLLBACK");
    // A file in log mode is put in its place in log mode: switching it there afterwards would write
    // its first page with a journal beside it, which a kill would leave looking like another file's.
    if (ok) {
        sqlite3_stmt *st = nullptr;
        const bool logMode = sqlite3_prepare_v2(db, "PRAGMA main.journal_mode", -1, &st, nullptr) == SQLITE_OK &&
                             sqlite3_step(st) == SQLITE_ROW &&
                             qstricmp(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "wal") == 0;
        sqlite3_finalize(st);
        ok = !logMode || step(runSql(db, "PRAGMA cifrado.journal_mode = WAL"));
    }
    ok = step(runSql(db, "DETACH DATABASE cifrado")) && ok;
    return ok;
}

// The encrypted database open on `db` copied into the empty file `temp` page by page through the
// engine's backup, each page read under its key and written under `newKey`: the same pages (its version
// number and log mode with them), in a fraction of the time an export takes to build every index anew.
// False with `reason` when not.
bool copyPagesUnderKey(sqlite3 *db, const QString &temp, const QString &newKey, QString &reason)
{
    const Connection copy = openConnection(temp, newKey.toUtf8(), SQLITE_OPEN_READWRITE);
    if (!copy.db) {
        reason = whyEngineFailed(nullptr, copy.code);
        return false;
    }
    // A new file, which takes the original's place only once whole and synced: no journal meanwhile.
    runSql(copy.db, "PRAGMA journal_mode = OFF");
    int rc = SQLITE_NOMEM;
    if (sqlite3_backup *b = sqlite3_backup_init(copy.db, "main", db, "main")) {
        rc = sqlite3_backup_step(b, -1);
        sqlite3_backup_finish(b);
    } else {
        rc = sqlite3_errcode(copy.db);
    }
    if (rc != SQLITE_DONE) reason = whyEngineFailed(copy.db, rc);
    if (sqlite3_close(copy.db) != SQLITE_OK) {
        if (rc == SQLITE_DONE) reason = QStringLiteral("a cópia do banco de dados não pôde ser fechada");
        sqlite3_close_v2(copy.db);
        return false;
    }
    return rc == SQLITE_DONE;
}

}   // namespace

bool Database::rewriteUnderKey(const QString &path, const QString &oldKey, const QString &newKey, QString *why,
                               int *folderSyncError)
{
    QString reason;
    auto fail = [&](const QString &r) {
        if (why) *why = r;
        return false;
    };
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Whatever a caller decided, no file goes under the key the program ships with, which anyone with the
    // source reads, unless it is under that key already.
    if (const QString recusa = recusaDaChaveDistribuida(newKey, oldKey); !recusa.isEmpty()) return fail(recusa);
    if (newKey.isEmpty() || (instance().isOpen() && instance().path() == absolute))
        return fail(QStringLiteral("o banco de dados está aberto"));
    const QString temp = absolute + QStringLiteral(".cifrando");
    const QString tempName = QFileInfo(temp).fileName();
    QFile::remove(temp);
    QFile::remove(temp + QStringLiteral("-journal"));   // what a copy cut short left
    if (QFileInfo(temp).isDir())
        return fail(QStringLiteral("há uma pasta chamada %1 ao lado do banco de dados, no lugar em que o programa "
                                   "grava a cópia; mova ou renomeie essa pasta")
                        .arg(tempName));
    {
        // The file is opened without the right to create files, and an attached file inherits
        // that: make the empty copy here, for its owner alone before a byte of the school is in it.
        // It takes the original's place and keeps who may read it, never more than its owner.
        const int fd = ui::criaArquivoPrivado(temp);
        if (fd < 0) return fail(whySystemFailed(errno, tempName));
        struct stat original {};
        if (::stat(QFile::encodeName(absolute).constData(), &original) == 0)
            ::fchmod(fd, original.st_mode & (S_IRUSR | S_IWUSR));
        ::close(fd);
    }

    // Opened as every connection, with the program's text order: the copied indexes are collated PTBR.
    const Connection c = openConnection(absolute, oldKey.toUtf8(), SQLITE_OPEN_READWRITE);
    sqlite3 *db = c.db;
    if (!db) {
        QFile::remove(temp);
        if (c.refusedBySystem()) raiseFailedOpening(c, absolute);
        if (!c.damage.isEmpty()) return fail(QStringLiteral("o banco de dados está danificado: %1").arg(c.damage));
        return fail((c.code & 0xff) == SQLITE_NOTADB ? QStringLiteral("o banco de dados não abre com a chave anterior")
                                                     : whyEngineFailed(nullptr, c.code));
    }
    // An encrypted file goes to its new key page by page; one without a key is exported.
    bool ok = oldKey.isEmpty() ? exportUnderKey(db, temp, newKey, reason) : copyPagesUnderKey(db, temp, newKey, reason);
    // sqlite3_close() frees the handle when it succeeds: only a refused close may be retried.
    if (sqlite3_close(db) != SQLITE_OK) {
        if (ok) reason = QStringLiteral("o banco de dados não pôde ser fechado depois da cópia");
        ok = false;
        sqlite3_close_v2(db);
    }
    if (!ok) {
        QFile::remove(temp);
        // A page of the file the system would not give: nothing of the file was judged.
        if (const int refusal = takeReadRefusal()) throw DaoError::readFailure(absolute, refusal);
        return fail(reason);
    }
    // The copy is complete and on disk before it takes the original's place in one rename.
    if (const int error = ui::sincronizaNoDisco(temp)) {
        QFile::remove(temp);
        return fail(whySystemFailed(error, tempName));
    }
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(absolute).constData()) != 0) {
        const int error = errno;
        QFile::remove(temp);
        return fail(whySystemFailed(error, QFileInfo(absolute).fileName()));
    }
    // Until the folder is on the disk, a power cut may bring the file under the old key back: the move
    // is not done. Nor can it be undone: the file in its place is the copy.
    if (const int error = ui::sincronizaNoDisco(QFileInfo(absolute).absolutePath())) {
        if (folderSyncError) *folderSyncError = error;
        return fail(QStringLiteral("o arquivo já foi gravado com a nova chave, mas a gravação da pasta %1 no disco não "
                                   "foi confirmada: %2; se o computador for desligado, ele pode voltar a ser o de "
                                   "antes")
                        .arg(QFileInfo(absolute).absolutePath(), ui::motivoDoSistema(error)));
    }
    return true;
}

// ---- transactions --------------------------------------------------------------------------

void Database::beginTrans()
{
    Impl &d = *d_;
    d.conn();
    if (d.transLevel == 0) {
        // The write lock is taken at once, waiting for another connection's save: a deferred BEGIN
        // reads first and then cannot wait for the lock (two savers would deadlock, one failing at
        // once). A pending read of a recordset would hold the file the same way: leave them first.
        d.quiesce();
        d.exec("BEGIN IMMEDIATE");
    }
    ++d.transLevel;
}

void Database::commitTrans()
{
    Impl &d = *d_;
    d.conn();
    if (d.transLevel == 0)
        throw DaoError::make(errNoTransaction);
    if (d.transLevel == 1) {
        // A pending read would keep the file held after the commit, and another connection could
        // not commit until this one moved again. Writes make every recordset seek again anyway.
        d.quiesce();
        if (const int rc = runSql(d.db, "COMMIT"); rc != SQLITE_OK) d.commitFailed(rc);
    }
    --d.transLevel;
}

void Database::Impl::commitFailed(int rc)
{
    std::optional<DaoError> error;
    try {
        SqlValue::raise(db, rc);
    } catch (const DaoError &e) {
        error = e;
    }
    // Still open (the file was busy): the caller's rollback ends it.
    if (!sqlite3_get_autocommit(db)) throw *error;
    // The engine undid the save, yet what it wrote of it before the disk failed may lie whole in the
    // log, where the next start would find it and play it in. Emptying the log into the file leaves
    // on the disk exactly what is read now, and the caller can say so.
    transLevel = 0;
    quiesce();
    schemaChanged();
    const bool settled = checkpoint(true);
    throw DaoError(error->number(),
                   error->description() +
                       (settled ? QStringLiteral(" Nada desta gravação ficou no banco de dados.")
                                : QStringLiteral(" Não foi possível conferir o que ficou gravado no banco de dados.")));
}

void Database::rollback()
{
    Impl &d = *d_;
    d.conn();
    if (d.transLevel == 0)
        throw DaoError::make(errNoTransaction);
    d.quiesce();   // the engine would abort pending reads anyway; this keeps the recordsets' places
    d.transLevel = 0;
    if (!sqlite3_get_autocommit(d.db))
        d.exec("ROLLBACK");
    // Definitions made inside the transaction are undone too: forget what was read of the layout.
    d.schemaChanged();
}

int Database::transactionLevel() const { return d_->transLevel; }

// ---- definitions ---------------------------------------------------------------------------

bool Database::tableExists(const QString &table) const
{
    return !d_->resolveTable(table).isEmpty();
}

QStringList Database::tableNames() const
{
    return d_->readTableNames();
}

namespace {

QByteArray indexSql(const TableSchema &s, const QString &name, const QString &field, bool unique)
{
    return QByteArray(unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + SqlValue::quote(s.name + u'.' + name) + " ON "
        + s.quoted + " (" + SqlValue::quote(field) + ")";
}

} // namespace

void Database::createTable(const QString &table, const QList<FieldDef> &fields, const QList<IndexDef> &indexes)
{
    Impl &d = *d_;
    d.conn();
    if (!d.resolveTable(table).isEmpty())
        throw DaoError::make(errTableExists, table);
    if (fields.isEmpty())
        throw DaoError::make(errGeneric, QStringLiteral("a tabela '%1' não tem campos").arg(table));
    QSet<QString> seen;
    for (const FieldDef &f : fields) {
        const QString folded = TableSchema::fold(f.name);
        if (seen.contains(folded)) throw DaoError::make(errFieldExists, f.name, table);
        seen.insert(folded);
    }
    {
        SchemaChange change(d);
        d.exec(tableStatement(table, fields).toUtf8());
        change.commit();
    }
    try {
        for (const IndexDef &ix : indexes)
            createIndex(table, ix);
    } catch (...) {
        // A table is made whole or not at all.
        try { dropTable(table); } catch (...) {}
        throw;
    }
}

QString Database::tableStatement(const QString &table, const QList<FieldDef> &fields)
{
    QByteArray sql = "CREATE TABLE " + SqlValue::quote(table) + " (";
    for (qsizetype i = 0; i < fields.size(); ++i)
        sql += (i ? ", " : "") + SqlValue::quote(fields[i].name) + ' ' + SqlValue::declaration(fields[i]);
    return QString::fromUtf8(sql + ')');
}

void Database::dropTable(const QString &table)
{
    Impl &d = *d_;
    const auto s = d.schema(table);
    SchemaChange change(d);
    d.exec("DROP TABLE " + s->quoted);
    change.commit();
}

QList<FieldDef> Database::fields(const QString &table) const
{
    const auto s = d_->schema(table);
    return QList<FieldDef>(s->columns.begin(), s->columns.end());
}

bool Database::fieldExists(const QString &table, const QString &field) const
{
    return d_->schema(table)->column(field) >= 0;
}

void Database::addField(const QString &table, const FieldDef &field)
{
    Impl &d = *d_;
    const auto s = d.schema(table);
    if (s->column(field.name) >= 0)
        throw DaoError::make(errFieldExists, field.name, s->name);
    SchemaChange change(d);
    d.exec("ALTER TABLE " + s->quoted + " ADD COLUMN " + SqlValue::quote(field.name) + ' ' + SqlValue::declaration(field));
    change.commit();
}

void Database::widenField(const QString &table, const FieldDef &field)
{
    Impl &d = *d_;
    const auto s = d.schema(table);
    const int c = s->column(field.name);
    if (c < 0) throw DaoError::make(errItemNotFound, field.name);
    const FieldDef antes = s->columns[size_t(c)];
    auto recusa = [&](const QString &porque) {
        return DaoError(
            errGeneric,
            QStringLiteral("O campo '%1' da tabela '%2' não pode ser alargado: %3").arg(antes.name, s->name, porque));
    };
    if (antes.type != dbText || field.type != dbText || field.size < antes.size)
        throw recusa(QStringLiteral("só um texto ganha tamanho"));
    if (field.size == antes.size) return;

    // The engine keeps a text the same whatever size its column declares: only the declaration in
    // the table's stored definition changes, the way the engine's own documentation gives for a
    // change that touches nothing stored. Copying the table instead would rewrite every row and
    // index of a table that may hold a million.
    const QByteArray declarado = s->quotedColumns[size_t(c)] + " VARCHAR(";
    const QByteArray de = declarado + QByteArray::number(antes.size) + ')';
    const QByteArray para = declarado + QByteArray::number(field.size) + ')';
    SchemaChange change(d);
    QByteArray definicao;
    {
        sqlite3_stmt *st = nullptr;
        const int rc = sqlite3_prepare_v2(d.conn(), "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1",
                                          -1, &st, nullptr);
        if (rc != SQLITE_OK) SqlValue::raise(d.db, rc);
        const QByteArray nome = s->name.toUtf8();
        sqlite3_bind_text(st, 1, nome.constData(), int(nome.size()), SQLITE_TRANSIENT);
        const int passo = sqlite3_step(st);
        if (passo == SQLITE_ROW)
            definicao =
                QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
        sqlite3_finalize(st);
        if (passo != SQLITE_ROW && passo != SQLITE_DONE) SqlValue::raise(d.db, passo);
    }
    // Exactly once, as a whole declaration (after the opening parenthesis, a comma or a blank): a
    // definition made some other way is left alone.
    qsizetype onde = -1;
    int vezes = 0;
    for (qsizetype i = definicao.indexOf(de); i >= 0; i = definicao.indexOf(de, i + 1))
        if (i > 0 && (definicao[i - 1] == '(' || definicao[i - 1] == ',' || definicao[i - 1] == ' ')) {
            onde = i;
            ++vezes;
        }
    if (vezes != 1) throw recusa(QStringLiteral("a definição da tabela não o declara como o programa"));
    definicao.replace(onde, de.size(), para);

    const int versao = [&] {
        sqlite3_stmt *st = nullptr;
        int v = -1;
        if (sqlite3_prepare_v2(d.db, "PRAGMA schema_version", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return v;
    }();
    if (versao < 0) SqlValue::raise(d.db, sqlite3_errcode(d.db));
    d.exec("PRAGMA writable_schema = ON");
    try {
        sqlite3_stmt *st = nullptr;
        const int rc = sqlite3_prepare_v2(d.db, "UPDATE sqlite_master SET sql = ?1 WHERE type = 'table' AND name = ?2",
                                          -1, &st, nullptr);
        if (rc != SQLITE_OK) SqlValue::raise(d.db, rc);
        const QByteArray nome = s->name.toUtf8();
        sqlite3_bind_text(st, 1, definicao.constData(), int(definicao.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, nome.constData(), int(nome.size()), SQLITE_TRANSIENT);
        try {
            d.step(st);
        } catch (...) {
            sqlite3_finalize(st);
            throw;
        }
        sqlite3_finalize(st);
        // The new version makes other connections read the definitions again; this one keeps what
        // it parsed until a rollback tells it that a definition changed, which an empty savepoint
        // rolled back gives without undoing anything.
        d.exec("PRAGMA schema_version = " + QByteArray::number(versao + 1));
        d.exec("SAVEPOINT kvd_rele_definicoes");
        d.exec("ROLLBACK TO kvd_rele_definicoes");
        d.exec("RELEASE kvd_rele_definicoes");
    } catch (...) {
        runSql(d.db, "PRAGMA writable_schema = OFF");
        throw;
    }
    d.exec("PRAGMA writable_schema = OFF");
    change.commit();
}

void Database::dropField(const QString &table, const QString &field)
{
    Impl &d = *d_;
    const auto s = d.schema(table);
    const int gone = s->column(field);
    if (gone < 0)
        throw DaoError::make(errItemNotFound, field);
    if (s->columns.size() == 1)
        throw DaoError::make(errGeneric, QStringLiteral("a tabela '%1' ficaria sem campos").arg(s->name));

    // The engine cannot drop a column: build the table again without it, keeping every row (and its
    // rowid, which is the table's order), the other columns' types and the indexes on other fields.
    QList<FieldDef> kept;
    QByteArray names;
    for (size_t i = 0; i < s->columns.size(); ++i) {
        if (int(i) == gone)
            continue;
        kept.append(s->columns[i]);
        names += (names.isEmpty() ? "" : ", ") + s->quotedColumns[i];
    }
    const QString rebuilt = s->name + QStringLiteral("_kvd_reconstrucao");
    const QByteArray temp = SqlValue::quote(rebuilt);
    SchemaChange change(d);
    d.exec(tableStatement(rebuilt, kept).toUtf8());
    d.exec("INSERT INTO " + temp + " (rowid, " + names + ") SELECT rowid, " + names + " FROM " + s->quoted);
    d.exec("DROP TABLE " + s->quoted);
    d.exec("ALTER TABLE " + temp + " RENAME TO " + s->quoted);
    for (const IndexInfo &ix : s->indexes)
        if (ix.column != gone)
            d.exec(indexSql(*s, ix.name, s->columns[size_t(ix.column)].name, ix.unique));
    change.commit();
}

void Database::createIndex(const QString &table, const IndexDef &index)
{
    Impl &d = *d_;
    const auto s = d.schema(table);
    const int col = s->column(index.field);
    if (col < 0)
        throw DaoError::make(errItemNotFound, index.field);
    if (s->index(index.name) >= 0)
        throw DaoError::make(errIndexExists, index.name);
    SchemaChange change(d);
    d.exec(indexSql(*s, index.name, s->columns[size_t(col)].name, index.unique));
    change.commit();
}

void Database::dropIndex(const QString &table, const QString &index)
{
    Impl &d = *d_;
    const auto s = d.schema(table);
    const int n = s->index(index);
    if (n < 0)
        throw DaoError::make(errIndexNotFound, index);
    SchemaChange change(d);
    d.exec("DROP INDEX " + SqlValue::quote(s->indexes[size_t(n)].sqlName));
    change.commit();
}

QList<IndexDef> Database::indexes(const QString &table) const
{
    const auto s = d_->schema(table);
    QList<IndexDef> out;
    for (const IndexInfo &ix : s->indexes)
        out.append(IndexDef{ix.name, s->columns[size_t(ix.column)].name, ix.unique});
    return out;
}

// ---- recordsets ----------------------------------------------------------------------------

Recordset Database::openTable(const QString &table)
{
    Impl &d = *d_;
    auto rs = std::make_shared<Recordset::Impl>(&d, d.schema(table), true);
    rs->first();
    return Recordset(rs);
}

Recordset Database::openQuery(const QString &table, const QString &where, const QList<Variant> &params, const QString &orderBy)
{
    Impl &d = *d_;
    auto rs = std::make_shared<Recordset::Impl>(&d, d.schema(table), false);
    QByteArray sql = "SELECT rowid FROM " + rs->schema->quoted;
    if (!where.trimmed().isEmpty())
        sql += " WHERE " + where.toUtf8();
    sql += " ORDER BY " + (orderBy.trimmed().isEmpty() ? QByteArray("rowid") : orderBy.toUtf8());
    PooledStatement st(d.pool, sql);
    bindAll(st, params);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        rs->qrows.push_back(sqlite3_column_int64(st, 0));
    if (rc != SQLITE_DONE)
        SqlValue::raise(d.db, rc);
    rs->first();
    return Recordset(rs);
}

// ---- statements ----------------------------------------------------------------------------

void Database::execute(const QString &sql, const QList<Variant> &params)
{
    Impl &d = *d_;
    d.conn();
    const bool definition = isDefinition(sql);
    if (definition)
        d.quiesce();
    {
        PooledStatement st(d.pool, sql.toUtf8());
        bindAll(st, params);
        const bool writes = !sqlite3_stmt_readonly(st);
        d.step(st);
        if (writes)
            d.dataChanged();
    }
    if (definition)
        d.schemaChanged();
}

Variant Database::scalar(const QString &sql, const QList<Variant> &params)
{
    Impl &d = *d_;
    d.conn();
    PooledStatement st(d.pool, sql.toUtf8());
    bindAll(st, params);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        return SqlValue::columnUntyped(st, 0);
    if (rc != SQLITE_DONE)
        SqlValue::raise(d.db, rc);
    return {};
}

QueryResult Database::select(const QString &sql, const QList<Variant> &params)
{
    Impl &d = *d_;
    d.conn();
    PooledStatement st(d.pool, sql.toUtf8());
    bindAll(st, params);
    QueryResult r;
    const int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i)
        r.columns << QString::fromUtf8(sqlite3_column_name(st, i));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<Variant> row;
        row.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            row.push_back(SqlValue::columnUntyped(st, i));
        r.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        SqlValue::raise(d.db, rc);
    return r;
}

qint64 Database::count(const QString &table)
{
    Impl &d = *d_;
    const auto s = d.schema(table);
    PooledStatement st(d.pool, "SELECT count(*) FROM " + s->quoted);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW)
        SqlValue::raise(d.db, rc);
    return sqlite3_column_int64(st, 0);
}

bool Database::hasMoreRowsThan(const QString &table, qint64 n)
{
    Impl &d = *d_;
    return d.hasMoreRowsThan(d.schema(table)->quoted, n);
}

bool Database::Impl::hasMoreRowsThan(const QByteArray &quotedTable, qint64 n)
{
    if (n < 0) return true;
    // In the table's own order: the first rows' pages are the ones a table recordset's opening reads
    // (the file's cache has them), where the engine would walk its narrowest index, which nothing else
    // may have read since the start and a large school's disk then gives a page at a time.
    PooledStatement st(pool, "SELECT 1 FROM " + quotedTable + " NOT INDEXED LIMIT 1 OFFSET ?");
    sqlite3_bind_int64(st, 1, n);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) SqlValue::raise(db, rc);
    return rc == SQLITE_ROW;
}

} // namespace dao
