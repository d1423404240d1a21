// Recordset::Impl: the cursor behind a Recordset: position, stepping statements, row cache, edit buffer.
#pragma once

#include "DatabaseImpl.h"
#include "Recordset.h"

#include <QByteArray>
#include <array>
#include <vector>

struct sqlite3_stmt;

namespace dao {

// An index key as the engine stores it, kept to find the position again after other writes.
struct StoredKey {
    int storage = 5;          // SQLITE_NULL
    std::int64_t i = 0;
    double d = 0;
    QByteArray bytes;         // text (UTF-8) or blob
};

// A table recordset walks its index with one stepping statement and keeps stepping it while the
// connection's data is unchanged; after any write it seeks again from (key, rowid). Rows with a Null
// key come first in index order, as they did in the original engine.
struct Recordset::Impl {
    enum Kind { None, Bof, Row, Eof };
    // SeekGe..SeekLt start a Seek: the same order as FwdFrom/BwdFrom, without the rowid term that
    // would compare every row's key once more on the way.
    enum Phase { FwdFrom, FwdAllKeys, NullFwd, BwdFrom, BwdAllKeys, NullBwd, RowFwd, RowBwd,
                 SeekGe, SeekGt, SeekLe, SeekLt, PhaseCount };

    Impl(Database::Impl *db, std::shared_ptr<const TableSchema> schema, bool isTable);
    ~Impl();

    Database::Impl *db;                 // null once the connection is closed
    bool isTable;
    bool open = true;
    std::shared_ptr<const TableSchema> schema;
    quint64 schemaGen;
    int indexNo = -1;                   // into schema->indexes; -1 = table order

    std::array<sqlite3_stmt *, PhaseCount> stmts{};
    sqlite3_stmt *cur = nullptr;
    Phase curPhase = RowFwd;
    bool onRow = false;                 // cur is positioned on the current row
    DataVersion stepVersion;

    Kind kind = None;
    bool bofFlag = false, eofFlag = false, deleted = false, noMatch = false;
    std::int64_t rowid = 0;             // read from cur only when needed (rowidPending): a walk needs none
    bool rowidPending = false;          // cur is on the current row and rowid not read from it yet
    std::int64_t currentRowid()
    {
        if (rowidPending)
            settleRowid();
        return rowid;
    }
    void settleRowid();
    StoredKey key;
    bool keyValid = false;

    std::vector<Variant> cache;
    bool cacheValid = false;
    DataVersion cacheVersion;

    // Query recordsets: the matching rowids, fixed at open (plus rows added through it, less rows that
    // turned out to be deleted).
    std::vector<std::int64_t> qrows;
    qsizetype qi = 0;

    int editMode = 0;
    std::vector<Variant> buffer;
    std::vector<char> dirty;

    qint64 countCache = -1;
    DataVersion countVersion;

    // --- used by Recordset
    // 91 when closed; reloads the layout after definition changes. Checked on every read, so the
    // usual case (open, layout unchanged) costs no call.
    void ensureOpen()
    {
        if (!(open && db && db->db && schemaGen == db->schemaGen)) [[unlikely]]
            reopen();
    }
    void reopen();
    int columnOf(const QString &name) const;   // 3265 when missing
    // Names given as UTF-8 literals and their columns in the current layout (emptied when it changes).
    std::vector<std::pair<QByteArray, int>> literalColumns;
    void setIndex(const QString &name);
    void seek(const QString &op, const Variant &key);
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    qint64 recordCount();
    bool hasMoreRowsThan(qint64 n);
    Variant value(int col);
    QString text(int col);              // value(col).toString(), without the Variant on a text field
    std::int64_t integer(int col);      // value(col).toLong(), without the Variant on an Integer/Long field
    bool readsFromStep() const;         // the stepping statement stands on the current row as it is now
    void setValue(int col, const Variant &v);
    void addNew();
    void edit();
    void update();
    void cancelUpdate();
    void del();

    // --- used by Database
    void quiesce();                     // reset the pending read, keeping the position
    void detach();                      // connection closing: drop every statement

    // --- cursor machinery
    bool first();
    bool last();
    void releaseStatements(bool finalize);
    sqlite3_stmt *statement(Phase p);
    void startPhase(Phase p, const StoredKey *k, std::int64_t fromRowid);
    // `now`: the connection's version, when the caller has just read it (a walk reads it once a row).
    bool stepCur(bool chain, const DataVersion *now = nullptr);
    void positioned(const DataVersion &now);
    void ensureKey();
    void leaveStatement();
    bool loadRow();
    void setEof();
    void setBof();
    void clearEdit() { editMode = 0; }
    StoredKey keyFromColumn(sqlite3_stmt *st, int col) const;
    StoredKey keyFromValue(const Variant &v) const;
    int compareKey(sqlite3_stmt *st, int col, const StoredKey &k) const;
    bool queryMoveTo(qsizetype at, int step);
    void queryPrune();
};

} // namespace dao
