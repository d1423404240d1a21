// SqlValue: how each field type is declared in SQL, bound into statements and read back.
#pragma once

#include "Database.h"

#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace dao {

// Storage per type: Text/Memo as TEXT (collated PTBR), Boolean 0/1, Integer/Long as integers,
// Currency as an integer in 1/10000 units, Single/Double as REAL, Date as "yyyy-MM-dd HH:mm:ss" text,
// Binary as BLOB. The declared type names carry the type code and size, so PRAGMA table_info gives
// them back.
class SqlValue {
public:
    static QByteArray quote(const QString &identifier);        // "name" with quotes doubled
    static QByteArray declaration(const FieldDef &f);          // e.g. VARCHAR(11) COLLATE PTBR
    static bool parseDeclaration(const QString &decl, int &type, int &size);
    static bool isTextType(int type) { return type == dbText || type == dbMemo; }

    // Converts a value for storage in the field; raises 3163 (too long), 3421 (no conversion),
    // 3349 (overflow). Empty and Null give Null.
    static Variant toField(const FieldDef &f, const Variant &v);

    // Binds a value the way the field types store it (Currency scaled, dates as ISO text, Empty as Null).
    static void bind(sqlite3_stmt *st, int index, const Variant &v);
    // Reads a column of a known field type.
    static Variant column(sqlite3_stmt *st, int col, int fieldType);
    // Reads a column of a free query: by its declared type when it is a table column, else by storage.
    static Variant columnUntyped(sqlite3_stmt *st, int col);

    static QByteArray isoDate(const QDateTime &d);
    static QDateTime parseIsoDate(const char *s, int n);

    [[noreturn]] static void raise(sqlite3 *db, int rc, const QString &what = {});
};

} // namespace dao
