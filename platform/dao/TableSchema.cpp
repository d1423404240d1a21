/*
 * Reads one table's layout from the open file through three catalogue queries and one more per
 * index. Each query runs through a small Query wrapper that finalizes its statement at scope exit
 * and raises through SqlValue on any engine error other than the end of rows. load fills the
 * columns and two name-to-position maps, one exact and one case-folded, then keeps only indexes
 * whose file name starts with the table's name and a dot and whose first column resolves. column()
 * tries the exact map before the folded one.
 */
#include "TableSchema.h"

#include "SqlValue.h"

#include <algorithm>
#include <sqlcipher/sqlite3.h>

namespace dao {

namespace {

// Owns one prepared statement: a failed prepare throws from the constructor, and the destructor
// finalizes the statement when the scope ends.
struct Query {
    sqlite3 *db;
    sqlite3_stmt *st = nullptr;
    Query(sqlite3 *db, const QByteArray &sql) : db(db)
    {
        const int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
        if (rc != SQLITE_OK)
            SqlValue::raise(db, rc);
    }
    ~Query() { sqlite3_finalize(st); }
    // A locked file must not read as "no more columns" or "no indexes": a layout read short would be
    // kept for the whole run.
    bool next()
    {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            SqlValue::raise(db, rc);
        return false;
    }
    QString text(int c) const
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    }
};

} // namespace

std::shared_ptr<const TableSchema> TableSchema::load(sqlite3 *db, const QString &table)
{
    auto s = std::make_shared<TableSchema>();
    s->name = table;
    s->quoted = SqlValue::quote(table);
    {
        Query q(db, "PRAGMA table_info(" + s->quoted + ")");
        while (q.next()) {
            FieldDef f;
            f.name = q.text(1);
            SqlValue::parseDeclaration(q.text(2), f.type, f.size);
            // Both maps point at the position the field is about to take. Two names that fold
            // alike leave the later one in the folded map, while the exact map still finds each.
            const int at = int(s->columns.size());
            s->exact_.insert(f.name, at);
            s->folded_.insert(fold(f.name), at);
            s->quotedColumns.push_back(SqlValue::quote(f.name));
            s->columns.push_back(f);
        }
    }
    // Our indexes carry the table's name in front ("pessoal.Primarykey"); others are not ours to show.
    const QString prefix = table + u'.';
    QHash<QString, bool> unique;
    {
        Query q(db, "PRAGMA index_list(" + s->quoted + ")");
        while (q.next())
            unique.insert(q.text(1), sqlite3_column_int(q.st, 2) != 0);
    }
    // In the order they were made, which is the order the program gave them.
    std::vector<IndexInfo> found;
    {
        Query q(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 ORDER BY rowid");
        const QByteArray t = table.toUtf8();
        sqlite3_bind_text(q.st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        while (q.next()) {
            IndexInfo ix;
            ix.sqlName = q.text(0);
            // For table "pessoal", "Pessoal.Primarykey" passes whatever its case and is shown as
            // "Primarykey".
            if (!ix.sqlName.startsWith(prefix, Qt::CaseInsensitive))
                continue;
            ix.name = ix.sqlName.mid(prefix.size());
            // An index that index_list did not list reads as not unique.
            ix.unique = unique.value(ix.sqlName);
            found.push_back(ix);
        }
    }
    for (IndexInfo &ix : found) {
        Query info(db, "PRAGMA index_info(" + SqlValue::quote(ix.sqlName) + ")");
        // Only the index's first column is looked up; when that name is no column of this table,
        // column stays -1 and the index is left out.
        if (info.next())
            ix.column = s->column(info.text(2));
        if (ix.column >= 0)
            s->indexes.push_back(ix);
    }
    return s;
}

int TableSchema::column(const QString &name) const
{
    auto it = exact_.constFind(name);
    if (it != exact_.constEnd())
        return *it;
    auto f = folded_.constFind(fold(name));
    return f == folded_.constEnd() ? -1 : *f;
}

int TableSchema::index(const QString &name) const
{
    for (size_t i = 0; i < indexes.size(); ++i)
        if (indexes[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace dao
