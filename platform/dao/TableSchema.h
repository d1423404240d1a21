// TableSchema: one table's columns and indexes as read from the file, with lookups that ignore case.
#pragma once

#include "Database.h"

#include <QByteArray>
#include <QHash>
#include <memory>
#include <vector>

struct sqlite3;

namespace dao {

struct IndexInfo {
    QString name;       // short name, as the program gives it ("Primarykey")
    QString sqlName;    // name in the file: "<table>.<name>"
    int column = -1;    // position of its field in the table
    bool unique = false;
};

class TableSchema {
public:
    // Reads the layout of `table` (its name exactly as stored).
    static std::shared_ptr<const TableSchema> load(sqlite3 *db, const QString &table);

    QString name;
    QByteArray quoted;                  // "name", ready for SQL
    std::vector<FieldDef> columns;
    std::vector<QByteArray> quotedColumns;
    std::vector<IndexInfo> indexes;

    int column(const QString &name) const;   // -1 when missing; case-insensitive, accents count
    int index(const QString &name) const;    // -1 when missing

    static QString fold(const QString &s) { return s.toCaseFolded(); }

private:
    QHash<QString, int> exact_;
    QHash<QString, int> folded_;
};

} // namespace dao
