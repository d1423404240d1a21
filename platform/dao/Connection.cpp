#include "Connection.h"

#include "Collation.h"
#include "Database.h"
#include "FilePages.h"
#include "LogRecord.h"

#include <QFile>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>

namespace dao {

namespace {

// What keeps the engine from being given the file `path` with `key`, in `c`; false when nothing does.
bool refused(const QString &path, const QByteArray &key, Connection &c)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0)
        return false;   // a new file, or what the engine tells apart itself
    // A file that nothing beside it holds saves for must hold every page its header counts.
    const bool log = Database::hasLog(path);
    const FirstPage first = readFirstPage(path, key, !log);
    switch (first.outcome) {
    case FirstPage::Program:
        // The engine reads the first page from the log's last save that holds it, when one does.
        if (log) {
            const FilePages pages(path, key);
            if (const QString damage = pages.inLog(1) ? firstPageDamage(pages.page(1)) : QString(); !damage.isEmpty())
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
    const auto fail = [&](Connection::Step step, int code) {
        c.systemError = db ? sqlite3_system_errno(db) : 0;
        sqlite3_close_v2(db);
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
    if ((rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(Connection::Read, rc);
    // Every page read from the file is decrypted and checked: keep a school's working set in memory
    // (32 MiB at most) instead of the engine's 2 MiB default. One sync per save, and the log's restart
    // synced before anything goes into it.
    sqlite3_exec(db, "PRAGMA cache_size = -32768; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    c.db = db;
    return c;
}

}   // namespace dao
