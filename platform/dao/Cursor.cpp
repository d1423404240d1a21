/*
 * Keeps one prepared statement on the connection of `db` for the life of the cursor. The
 * constructor prepares the statement, checks the number of placeholders against `params`, binds
 * the values and records each column's name and declared field type. next() goes through step()
 * and then converts the whole row using those recorded types. step() on its own leaves row() as it
 * was, so utf8() and integer() can read straight from the statement. fim_ is set once the
 * statement reports SQLITE_DONE, and every later call returns false without stepping it again.
 */
#include "Cursor.h"

#include "DatabaseImpl.h"
#include "SqlValue.h"

#include <sqlcipher/sqlite3.h>

namespace dao {

Cursor::Cursor(Database &db, const QString &sql, const QList<Variant> &params)
{
    db_ = db.impl().conn();
    const QByteArray texto = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db_, texto.constData(), int(texto.size()), &st_, nullptr);
    // A constructor that throws never runs the destructor, so the statement is finalized here
    // before raising.
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st_);
        st_ = nullptr;
        SqlValue::raise(db_, rc);
    }
    const int esperados = sqlite3_bind_parameter_count(st_);
    // For "WHERE a = ? AND b = ?" given one value, esperados is 2, and the error reads "Eram
    // esperados 2."
    if (esperados != params.size()) {
        sqlite3_finalize(st_);
        st_ = nullptr;
        throw DaoError::make(errTooFewParameters, QString::number(esperados));
    }
    for (int i = 0; i < params.size(); ++i)
        SqlValue::bind(st_, i + 1, params[i]);
    const int n = sqlite3_column_count(st_);
    // A table column's declared type is read once, not at every row.
    tipos_.assign(size_t(n), -1);
    for (int i = 0; i < n; ++i) {
        columns_ << QString::fromUtf8(sqlite3_column_name(st_, i));
        int tipo, tamanho;
        // A computed column has no declared type, so its entry stays -1 and next() converts it
        // without a field type.
        if (const char *decl = sqlite3_column_decltype(st_, i))
            if (SqlValue::parseDeclaration(QString::fromUtf8(decl), tipo, tamanho))
                tipos_[size_t(i)] = tipo;
    }
    row_.resize(size_t(n));
}

Cursor::~Cursor() { sqlite3_finalize(st_); }

bool Cursor::step()
{
    // Once fim_ is set, the statement is never stepped again, so calls past the last row keep
    // returning false.
    if (fim_)
        return false;
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_DONE) {
        fim_ = true;
        return false;
    }
    if (rc != SQLITE_ROW)
        SqlValue::raise(db_, rc);
    return true;
}

QByteArrayView Cursor::utf8(int column) const
{
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st_, column));
    // sqlite3_column_text gives null for Null, which makes a null view of length 0. Otherwise the
    // byte count is taken after the text, so it measures the UTF-8 form.
    return QByteArrayView(t, t ? sqlite3_column_bytes(st_, column) : 0);
}

qint64 Cursor::integer(int column) const { return sqlite3_column_int64(st_, column); }

bool Cursor::next()
{
    if (!step())
        return false;
    for (int i = 0; i < int(row_.size()); ++i) {
        const int tipo = tipos_[size_t(i)];
        // Typed columns are checked for Null first, so a Null stays Variant::null() and is never
        // converted to the field's type.
        if (tipo < 0)
            row_[size_t(i)] = SqlValue::columnUntyped(st_, i);
        else if (sqlite3_column_type(st_, i) == SQLITE_NULL)
            row_[size_t(i)] = Variant::null();
        else
            row_[size_t(i)] = SqlValue::column(st_, i, tipo);
    }
    return true;
}

} // namespace dao
