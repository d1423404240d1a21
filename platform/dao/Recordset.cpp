/*
 * Forwards each Recordset call to the shared implementation, after need() has checked that the
 * handle is set. Most reads call ensureOpen first, so they act on the table's current layout.
 * FieldRef reads and writes through a column number when column() resolved one, and through the
 * field's name otherwise. column() keeps each name it resolves, so later reads of the same name
 * skip the look-up.
 */
#include "Recordset.h"

#include "RecordsetImpl.h"

#include <cstring>

namespace dao {

namespace {

// Every member except isOpen and close comes through here, so a default-constructed Recordset
// raises errObjectNotSet instead of dereferencing null.
Recordset::Impl &need(const std::shared_ptr<Recordset::Impl> &d)
{
    if (!d)
        throw DaoError::make(errObjectNotSet);   // a Recordset that was never set ("Nothing")
    return *d;
}

} // namespace

// col_ stays -1 for a FieldRef made from a QString, so the name is looked up on each use; columnOf
// raises errItemNotFound for an unknown one.
Variant FieldRef::value() const { return col_ >= 0 ? rs_.valueAt(col_) : rs_.value(name_); }

QString FieldRef::toString() const { return col_ >= 0 ? rs_.textAt(col_) : rs_.value(name_).toString(); }

std::int64_t FieldRef::toLong() const { return col_ >= 0 ? rs_.longAt(col_) : rs_.value(name_).toLong(); }

FieldRef &FieldRef::operator=(const Variant &v)
{
    if (col_ >= 0)
        rs_.setValueAt(col_, v);
    else
        rs_.setValue(name_, v);
    return *this;
}

Recordset::Recordset() = default;

// Never throws: a null handle, a closed recordset, or a database whose engine connection is gone
// all read as false.
bool Recordset::isOpen() const { return d_ && d_->open && d_->db && d_->db->db; }

// Statements go back to the database's pool rather than being finalized, and only while the
// recordset is still attached to a database.
void Recordset::close()
{
    if (d_ && d_->db)
        d_->releaseStatements(false);
    if (d_)
        d_->open = false;
}

QString Recordset::tableName() const
{
    auto &d = need(d_);
    d.ensureOpen();
    return d.schema->name;
}

bool Recordset::isTable() const { return need(d_).isTable; }

void Recordset::setIndex(const QString &name) { need(d_).setIndex(name); }

QString Recordset::index() const
{
    auto &d = need(d_);
    d.ensureOpen();
    // indexNo -1 means table (insertion) order, reported as an empty name.
    return d.indexNo >= 0 ? d.schema->indexes[size_t(d.indexNo)].name : QString();
}

void Recordset::seek(const QString &op, const Variant &key) { need(d_).seek(op, key); }
bool Recordset::noMatch() const { return need(d_).noMatch; }
void Recordset::moveFirst() { need(d_).moveFirst(); }
void Recordset::moveLast() { need(d_).moveLast(); }
void Recordset::moveNext() { need(d_).moveNext(); }
void Recordset::movePrevious() { need(d_).movePrevious(); }

bool Recordset::bof() const
{
    auto &d = need(d_);
    d.ensureOpen();
    return d.bofFlag;
}

bool Recordset::eof() const
{
    auto &d = need(d_);
    d.ensureOpen();
    return d.eofFlag;
}

qint64 Recordset::recordCount() const { return need(d_).recordCount(); }

bool Recordset::hasMoreRowsThan(qint64 n) const { return need(d_).hasMoreRowsThan(n); }

QStringList Recordset::fieldNames() const
{
    auto &d = need(d_);
    d.ensureOpen();
    QStringList out;
    for (const FieldDef &f : d.schema->columns)
        out << f.name;
    return out;
}

bool Recordset::hasField(const QString &name) const
{
    auto &d = need(d_);
    d.ensureOpen();
    return d.schema->column(name) >= 0;
}

Variant Recordset::value(const QString &field) const
{
    auto &d = need(d_);
    d.ensureOpen();
    return d.value(d.columnOf(field));
}

int Recordset::column(const char *field) const
{
    auto &d = need(d_);
    d.ensureOpen();
    for (const auto &[nome, col] : d.literalColumns)
        if (nome.constData()[0] == *field && std::strcmp(nome.constData(), field) == 0)   // most names differ at once
            return col;
    // columnOf throws before anything is cached, so an unknown name is never stored; reopen clears
    // these entries when the layout changes.
    const int col = d.columnOf(QString::fromUtf8(field));
    // Stored by content, not by pointer, so equal literals at different addresses find the same
    // entry.
    d.literalColumns.emplace_back(QByteArray(field), col);
    return col;
}

Variant Recordset::valueAt(int column) const
{
    auto &d = need(d_);
    d.ensureOpen();
    return d.value(column);
}

QString Recordset::textAt(int column) const
{
    auto &d = need(d_);
    d.ensureOpen();
    return d.text(column);
}

std::int64_t Recordset::longAt(int column) const
{
    auto &d = need(d_);
    d.ensureOpen();
    return d.integer(column);
}

void Recordset::setValueAt(int column, const Variant &v)
{
    auto &d = need(d_);
    d.ensureOpen();
    d.setValue(column, v);
}

void Recordset::setValue(const QString &field, const Variant &v)
{
    auto &d = need(d_);
    d.ensureOpen();
    d.setValue(d.columnOf(field), v);
}

void Recordset::addNew() { need(d_).addNew(); }
void Recordset::edit() { need(d_).edit(); }
void Recordset::update() { need(d_).update(); }
void Recordset::cancelUpdate() { need(d_).cancelUpdate(); }
void Recordset::del() { need(d_).del(); }
int Recordset::editMode() const { return need(d_).editMode; }

} // namespace dao
