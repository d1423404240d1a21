// A cursor over one table (or one table's query rows) with an index, Seek, moves and edits.
#pragma once

#include "Variant.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace dao {

class Recordset;

// What rs["name"] gives: reads convert like a Variant, assignment writes into the edit buffer.
class FieldRef {
public:
    FieldRef(Recordset &rs, QString name) : rs_(rs), name_(std::move(name)) {}
    Variant value() const;
    operator Variant() const { return value(); }
    QString toString() const { return value().toString(); }
    std::int64_t toLong() const { return value().toLong(); }
    double toDouble() const { return value().toDouble(); }
    Currency toCurrency() const { return value().toCurrency(); }
    bool toBool() const { return value().toBool(); }
    QDateTime toDateTime() const { return value().toDateTime(); }
    bool isNull() const { return value().isNull(); }
    FieldRef &operator=(const Variant &v);
    FieldRef &operator=(const FieldRef &other) { return *this = other.value(); }

private:
    Recordset &rs_;
    QString name_;
};

// Copies share one cursor (like an object reference); a default-constructed Recordset is "Nothing"
// and raises error 91 on use.
class Recordset {
public:
    enum EditMode { dbEditNone = 0, dbEditInProgress = 1, dbEditAdd = 2 };

    Recordset();
    bool isOpen() const;
    void close();
    QString tableName() const;
    bool isTable() const;                 // false for a query recordset

    // Current index by name (case-insensitive); empty name = table order (insertion order).
    void setIndex(const QString &name);   // 3800 when the table has no such index
    QString index() const;

    // Seek on the current index; op is "=", ">=", ">", "<=" or "<". "=" finds the first match in
    // index order. Sets NoMatch; without a match there is no current row.
    void seek(const QString &op, const Variant &key);
    bool noMatch() const;

    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    bool bof() const;
    bool eof() const;
    qint64 recordCount() const;           // exact

    QStringList fieldNames() const;
    bool hasField(const QString &name) const;
    Variant value(const QString &field) const;          // 3265 unknown field, 3021 no current row
    void setValue(const QString &field, const Variant &v); // needs AddNew/Edit; 3163 text too long
    FieldRef operator[](const QString &field) { return FieldRef(*this, field); }

    void addNew();
    void edit();                          // 3021 without a current row
    void update();                        // writes the buffer; after AddNew the current row stays where it was
    void cancelUpdate();
    void del();                           // deletes the current row; there is no current row afterwards
    int editMode() const;

    struct Impl;
    explicit Recordset(std::shared_ptr<Impl> d) : d_(std::move(d)) {}
    Impl *impl() const { return d_.get(); }

private:
    std::shared_ptr<Impl> d_;
};

} // namespace dao
