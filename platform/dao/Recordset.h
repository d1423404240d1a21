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
    FieldRef(Recordset &rs, int column) : rs_(rs), col_(column) {}
    Variant value() const;
    operator Variant() const { return value(); }
    // Text read straight from the row where it can be (no Variant in between), as value().toString().
    QString toString() const;
    std::int64_t toLong() const;   // a whole-number field straight from the row too, as value().toLong()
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
    int col_ = -1;   // resolved already (a name given as a literal)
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
    // Afterwards the first row in the new order is the current row (EOF when the table is empty).
    // 3251 on a query recordset.
    void setIndex(const QString &name);   // 3800 when the table has no such index
    QString index() const;

    // Seek on the current index; op is "=", ">=", ">", "<=" or "<". "=" finds the first match in
    // index order; "<" and "<=" find the last key below. Sets NoMatch; without a match there is no
    // current row. 3019 without a current index, 3251 on a query recordset.
    void seek(const QString &op, const Variant &key);
    bool noMatch() const;

    // MoveFirst/MoveLast on no rows, MoveNext at EOF and MovePrevious at BOF raise 3021.
    // After any write (through this recordset, another one or a statement) a move goes on from the
    // current row's place as its key stands now; from the key it had, when the row is gone.
    // A query recordset steps over rows deleted since it was opened.
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    bool bof() const;
    bool eof() const;
    qint64 recordCount() const;           // exact (a query's rows deleted since it was opened do not count)
    // Whether there are more than `n` rows, as recordCount() counts them: a look-up of n + 1 rows,
    // where recordCount() reads them all (a second and more for a million rows read from the disk).
    bool hasMoreRowsThan(qint64 n) const;
    bool hasRows() const { return hasMoreRowsThan(0); }

    QStringList fieldNames() const;
    bool hasField(const QString &name) const;
    Variant value(const QString &field) const;          // 3265 unknown field, 3021 no current row
    // Needs AddNew/Edit (else 3020). Converts to the field's type: 3163 text or binary too long
    // (counted in characters), 3421 no conversion, 3349 out of range; a fraction into an Integer/Long
    // field rounds half to even, as the original engine did. Empty and Null store Null; "" stays "".
    // A Boolean field reads False where it holds nothing.
    void setValue(const QString &field, const Variant &v);
    FieldRef operator[](const QString &field) { return FieldRef(*this, field); }
    // A name written as UTF-8 text (a literal) is resolved when the field is taken, from what this
    // recordset has resolved before: no conversion, folding or look-up by name on every read.
    FieldRef operator[](const char *field) { return FieldRef(*this, column(field)); }
    int column(const char *field) const;                      // 3265 unknown field
    Variant valueAt(int column) const;                        // as value(), by column()
    QString textAt(int column) const;                         // as valueAt(column).toString()
    std::int64_t longAt(int column) const;                    // as valueAt(column).toLong()
    void setValueAt(int column, const Variant &v);            // as setValue(), by column()

    void addNew();
    void edit();                          // 3021 without a current row
    void update();                        // writes the buffer; after AddNew the current row stays where it was;
                                          // 3022 on a unique index, 3167 when the edited row was deleted
                                          // since Edit; after either the buffer stays for another try
    void cancelUpdate();
    void del();                           // deletes the current row; there is no current row afterwards
                                          // (MoveNext goes to the row after it).
    int editMode() const;

    struct Impl;
    explicit Recordset(std::shared_ptr<Impl> d) : d_(std::move(d)) {}
    Impl *impl() const { return d_.get(); }

private:
    std::shared_ptr<Impl> d_;
};

} // namespace dao
