// A forward-only walk over the rows of a query, one row in memory at a time: for reports over the
// whole school, where Database::select would hold every row.
#pragma once

#include "Database.h"

#include <QByteArrayView>
#include <QStringList>
#include <vector>

struct sqlite3_stmt;

namespace dao {

//     Cursor c(db, "SELECT \"nome\" FROM \"pessoal\" WHERE \"turma\" = ?", {turma});
//     while (c.next()) use(c.row()[0]);
//
// `sql` is program text with ? placeholders, as for select(); values are read back the same way.
// The cursor holds a statement of its own until it is destroyed; errors raise DaoError.
class Cursor {
public:
    Cursor(Database &db, const QString &sql, const QList<Variant> &params = {});
    ~Cursor();
    Cursor(const Cursor &) = delete;
    Cursor &operator=(const Cursor &) = delete;

    const QStringList &columns() const { return columns_; }
    // Steps to the next row; false past the last one.
    bool next();
    const std::vector<Variant> &row() const { return row_; }

    // For a walk over many rows that reads a few columns as the engine holds them: steps without
    // filling row(), which then stays as it was. The readings are valid until the next step.
    bool step();
    QByteArrayView utf8(int column) const;   // the column's text; a null view for Null
    qint64 integer(int column) const;

private:
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *st_ = nullptr;
    QStringList columns_;
    std::vector<Variant> row_;
    std::vector<int> tipos_;   // per column: its field type, or -1 for a computed column
    bool fim_ = false;
};

} // namespace dao
