#include "Statistics.h"

#include "Connection.h"
#include "DaoError.h"
#include "LogRecord.h"
#include "SqlValue.h"

#include <QList>
#include <QScopeGuard>
#include <chrono>
#include <functional>
#include <pthread.h>
#include <sqlcipher/sqlite3.h>

namespace dao {

namespace {

// One statement on a connection; raises DaoError on failure, an interruption included.
class Statement {
public:
    Statement(sqlite3 *db, const QByteArray &sql) : db_(db)
    {
        if (const int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st_, nullptr); rc != SQLITE_OK)
            SqlValue::raise(db, rc);
    }
    ~Statement() { sqlite3_finalize(st_); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Statement &bind(int i, const QString &text)
    {
        if (text.isNull()) {
            sqlite3_bind_null(st_, i);
        } else {
            const QByteArray b = text.toUtf8();
            sqlite3_bind_text(st_, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
        return *this;
    }
    bool next()
    {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) SqlValue::raise(db_, rc);
        return false;
    }
    void run()
    {
        while (next()) {
        }
    }
    qint64 integer(int c) const { return sqlite3_column_int64(st_, c); }
    bool isNull(int c) const { return sqlite3_column_type(st_, c) == SQLITE_NULL; }
    QString text(int c) const { return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st_, c))); }

private:
    sqlite3 *db_;
    sqlite3_stmt *st_ = nullptr;
};

// A row of sqlite_stat1: a null index for the row count of a table without indexes.
struct StatRow {
    QString table;
    QString index;
    QString stat;
};

// Raised between two statements once the refresh is to stop.
void checkStop(const std::atomic<bool> &stop)
{
    if (stop) throw DaoError::make(errGeneric, QStringLiteral("interrompido"));
}

bool stale(sqlite3 *db, const QStringList &watched, const std::atomic<bool> &stop)
{
    for (const QString &table : watched) {
        checkStop(stop);
        const std::optional<qint64> before = statisticsRowCount(db, table);
        if (!before) return true;
        Statement exists(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
        exists.bind(1, table).next();
        if (exists.integer(0) == 0) continue;
        Statement count(db, "SELECT count(*) FROM " + SqlValue::quote(table));
        count.next();
        const qint64 now = count.integer(0);
        if (now * 4 > *before * 5 || now * 4 < *before * 3) return true;
    }
    return false;
}

// The rows ANALYZE would write, each index read in order by the engine as ANALYZE reads it, but in
// reads of their own that take no lock a save needs: its number of entries, then for each prefix of
// its key the average number of entries that share a value, (entries + distinct - 1) / distinct, the
// values compared as the index compares them. An index on expressions, or of part of its table, is
// left in `later` for the engine's own ANALYZE.
QList<StatRow> compute(sqlite3 *db, const std::atomic<bool> &stop, QStringList *later)
{
    QStringList tables;
    {
        Statement st(db,
                     "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
        while (st.next()) tables << st.text(0);
    }
    QList<StatRow> rows;
    for (const QString &table : tables) {
        const QByteArray quotedTable = SqlValue::quote(table);
        QList<QPair<QString, bool>> indexes;   // name, partial
        {
            Statement st(db, "PRAGMA index_list(" + quotedTable + ")");
            while (st.next()) indexes.append({st.text(1), st.integer(4) != 0});
        }
        bool counted = false;   // a whole index gives the table's row count
        for (const auto &[index, partial] : indexes) {
            checkStop(stop);
            counted = counted || !partial;
            QList<QByteArray> terms;   // the key's columns, each in its index's order
            bool expression = false;
            {
                Statement st(db, "PRAGMA index_xinfo(" + SqlValue::quote(index) + ")");
                while (st.next()) {
                    if (st.integer(5) == 0) continue;   // the rowid after the key
                    if (st.integer(1) == -2)
                        expression = true;
                    else
                        terms << SqlValue::quote(st.text(2)) + " COLLATE " + SqlValue::quote(st.text(4));
                }
            }
            if (partial || expression || terms.isEmpty()) {
                later->append(index);
                continue;
            }
            const QByteArray from = " FROM " + quotedTable + " INDEXED BY " + SqlValue::quote(index) + " GROUP BY ";
            Statement first(db, "SELECT sum(n), count(*) FROM (SELECT count(*) AS n" + from + terms[0] + ")");
            first.next();
            if (first.isNull(0)) continue;   // an empty index has no row
            const qint64 entries = first.integer(0);
            QString stat = QString::number(entries);
            auto average = [&](qint64 distinct) {
                stat += u' ' + QString::number((entries + distinct - 1) / distinct);
            };
            average(first.integer(1));
            for (qsizetype k = 2; k <= terms.size(); ++k) {
                checkStop(stop);
                Statement next(db, "SELECT count(*) FROM (SELECT 1" + from + terms.mid(0, k).join(", ") + ")");
                next.next();
                average(next.integer(0));
            }
            rows.append({table, index, stat});
        }
        if (!counted) {
            checkStop(stop);
            Statement count(db, "SELECT count(*) FROM " + quotedTable);
            count.next();
            if (count.integer(0) > 0) rows.append({table, QString(), QString::number(count.integer(0))});
        }
    }
    return rows;
}

// Replaces the statistics in one save. The table is made anew, so that every connection reads its
// layout again, and with it the statistics, at its next statement. `begun` runs once the save holds
// its lock.
void write(sqlite3 *db, const QList<StatRow> &rows, const QStringList &later, const std::function<void()> &begun)
{
    Statement(db, "BEGIN IMMEDIATE").run();
    try {
        begun();
        Statement(db, "DROP TABLE IF EXISTS sqlite_stat1").run();
        Statement(db, "ANALYZE sqlite_master").run();   // makes the empty table
        for (const StatRow &r : rows) {
            Statement insert(db, "INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES (?, ?, ?)");
            insert.bind(1, r.table).bind(2, r.index).bind(3, r.stat).run();
        }
        for (const QString &index : later) Statement(db, "ANALYZE " + SqlValue::quote(index)).run();
        Statement(db, "COMMIT").run();
    } catch (const DaoError &) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

}   // namespace

std::optional<qint64> statisticsRowCount(sqlite3 *db, const QString &table)
{
    Statement exists(db, "SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'");
    exists.next();
    if (exists.integer(0) == 0) return std::nullopt;
    // The first number of a table's statistics is its row count.
    Statement st(db, "SELECT stat FROM sqlite_stat1 WHERE tbl = ? AND stat IS NOT NULL LIMIT 1");
    return st.bind(1, table).next() ? st.text(0).section(u' ', 0, 0).toLongLong() : 0;
}

void dropStatistics(const QString &path, const QString &key)
{
    const Connection c = openConnection(path, key.toUtf8(), SQLITE_OPEN_READWRITE);
    if (!c.db) raiseFailedOpening(c, path);
    auto closes = qScopeGuard([&] { sqlite3_close_v2(c.db); });
    QList<QByteArray> tables;
    {
        Statement st(c.db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'sqlite\\_stat_' "
                           "ESCAPE '\\'");
        while (st.next()) tables << SqlValue::quote(st.text(0));
    }
    if (tables.isEmpty()) return;
    Statement(c.db, "BEGIN IMMEDIATE").run();
    try {
        for (const QByteArray &table : std::as_const(tables)) Statement(c.db, "DROP TABLE " + table).run();
        Statement(c.db, "COMMIT").run();
    } catch (const DaoError &) {
        sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    {
        // The file is moved without what lies beside it: the save goes into it now.
        Statement copied(c.db, "PRAGMA wal_checkpoint(TRUNCATE)");
        if (copied.next() && copied.integer(0) != 0) SqlValue::raise(c.db, SQLITE_BUSY, path);
    }
    closes.dismiss();
    sqlite3_close_v2(c.db);
    forgetRecordWithoutLog(path);
}

namespace {
std::atomic<int> unjoined{0};
}   // namespace

StatisticsRefresher::StatisticsRefresher(const QString &path, const QByteArray &key, const QStringList &watched)
        : thread_(&StatisticsRefresher::run, this, path, key, watched)
{
    ++unjoined;
}

StatisticsRefresher::~StatisticsRefresher()
{
    stop_ = true;
    {
        // An interruption that comes between two statements is forgotten by the next: again until it ends.
        std::unique_lock<std::mutex> lock(mutex_);
        while (!finished_) {
            if (db_ && !writing_) sqlite3_interrupt(db_);
            ended_.wait_for(lock, std::chrono::milliseconds(10));
        }
    }
    thread_.join();
    --unjoined;
}

int StatisticsRefresher::threads() { return unjoined; }

void StatisticsRefresher::wait()
{
    std::unique_lock<std::mutex> lock(mutex_);
    ended_.wait(lock, [this] { return finished_; });
}

bool StatisticsRefresher::finished() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return finished_;
}

bool StatisticsRefresher::stopping() const { return stop_ && !writing_; }

namespace {

// Waits for another connection's lock as the program's connections do, unless the refresh is to stop
// and may still be: an interruption does not end the engine's wait for a lock.
int waitUnlessStopped(void *refresher, int attempt)
{
    if (static_cast<const StatisticsRefresher *>(refresher)->stopping()) return 0;
    constexpr int kStepMs = 10;
    if (attempt * kStepMs >= kBusyTimeoutMs) return 0;
    sqlite3_sleep(kStepMs);
    return 1;
}

}   // namespace

void StatisticsRefresher::run(const QString &path, const QByteArray &key, const QStringList &watched)
{
    // Named for whoever looks at the process (a debugger, top): work that nobody waits for.
    pthread_setname_np(pthread_self(), "kvd-fundo-estat");
    sqlite3 *db = nullptr;
    try {
        // A look or a read beside the file that the system refused, on the way to the opening too, leaves
        // the statistics to the next refresh: the start's own look tells the user when the disk refuses.
        db = openConnection(path, key, SQLITE_OPEN_READWRITE).db;
        if (db) {
            sqlite3_busy_handler(db, waitUnlessStopped, this);
            // Each index is read in order, once per prefix of its key: a cache the size of the program's
            // (32 MiB) would only fill with pages read once, and a start would keep that memory after.
            sqlite3_exec(db, "PRAGMA cache_size = -2048", nullptr, nullptr, nullptr);
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            db_ = db;
        }
        if (db && stale(db, watched, stop_)) {
            QStringList later;
            const QList<StatRow> rows = compute(db, stop_, &later);
            // The wait for the lock stops like the reads; once the save holds it, nothing interrupts
            // the connection: the save runs whole, or fails on its own and is rolled back whole.
            write(db, rows, later, [this] {
                std::lock_guard<std::mutex> lock(mutex_);
                checkStop(stop_);
                writing_ = true;
            });
        }
    } catch (const DaoError &) {
        // Stopped, or the file could not be read or written: the statistics stay as they were.
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        db_ = nullptr;
        finished_ = true;
    }
    sqlite3_close_v2(db);
    ended_.notify_all();
}

}   // namespace dao
