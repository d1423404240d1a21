// Database::Impl: the connection's state shared with recordsets (schemas, statement pool, data version).
#pragma once

#include "Database.h"
#include "LogCheckpointer.h"
#include "StatementPool.h"
#include "Statistics.h"
#include "TableSchema.h"

#include <QHash>
#include <memory>

class QTimer;
#include <vector>

namespace dao {

// What a recordset compares to know whether the rows may have changed since it last stepped: the
// layer's own counter (bumped on every write, rollback and definition change) and the engine's count
// of changed rows (which also sees writes made straight through handle()).
struct DataVersion {
    quint64 gen = 0;
    int changes = 0;
    bool operator==(const DataVersion &) const = default;
};

struct Database::Impl {
    sqlite3 *db = nullptr;
    QString path;
    int transLevel = 0;
    quint64 gen = 1;
    quint64 schemaGen = 1;
    StatementPool pool;
    std::vector<Recordset::Impl *> recordsets;   // every live recordset on this connection
    bool wal = false;
    bool readOnly = false;
    std::unique_ptr<QTimer> idleCheckpoint;       // created with the log, when an event loop can run it
    std::unique_ptr<LogCheckpointer> checkpointer;   // created with the log: empties it off this thread
    std::unique_ptr<StatisticsRefresher> statistics;   // the last refresh of the planner statistics
    QByteArray key;                                  // the password the file was opened with, for it
    int lockLook = -1;   // a descriptor of the open file through which openElsewhere looks, kept until the close

    sqlite3 *conn() const;                        // raises 91 when closed
    DataVersion version() const;
    void dataChanged() { ++gen; }
    void schemaChanged();                         // forget schemas and prepared statements
    void quiesce();                               // reset every recordset's pending read
    // A statement of `db` failed on the disk (a read the system refused): when `db` is the process-wide
    // connection, every recordset's pending read is let go (quiesce), each keeping its place. While one
    // is pending the engine holds on to what it read and to the error with it: every later read of
    // the connection failed ("SQL logic error") until all were let go. Any thread may call it with its
    // own connection, which it leaves alone.
    static void letGoOfReads(sqlite3 *db);
    bool checkpoint(bool wait);                   // TRUNCATE; without waiting for other connections' reads
    static int walCommitted(void *self, sqlite3 *db, const char *name, int pages);
    [[noreturn]] void commitFailed(int rc);   // raises the failed COMMIT's error, after settling the log

    QStringList readTableNames() const;                               // from the file, raises on failure
    QString resolveTable(const QString &name) const;                  // empty when missing
    std::shared_ptr<const TableSchema> schema(const QString &name) const;   // raises 3078

    void exec(const QByteArray &sql);             // one statement without parameters
    bool hasMoreRowsThan(const QByteArray &quotedTable, qint64 n);   // a look-up of n + 1 rows
    void step(sqlite3_stmt *st);                  // runs to the end, raises on failure

private:
    mutable QHash<QString, std::shared_ptr<const TableSchema>> schemas_;   // by folded name
    mutable QStringList tables_;
    mutable bool tablesValid_ = false;
};

// A group of definition changes that lands whole or not at all, inside or outside a transaction.
class SchemaChange {
public:
    explicit SchemaChange(Database::Impl &d);
    ~SchemaChange();
    void commit();

private:
    Database::Impl &d_;
    bool done_ = false;
};

} // namespace dao
