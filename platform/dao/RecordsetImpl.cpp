#include "RecordsetImpl.h"

#include "Collation.h"
#include "SqlValue.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <sqlcipher/sqlite3.h>

namespace dao {

namespace {

constexpr std::int64_t kMinRowid = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMaxRowid = std::numeric_limits<std::int64_t>::max();

bool forward(Recordset::Impl::Phase p)
{
    using I = Recordset::Impl;
    return p == I::FwdFrom || p == I::FwdAllKeys || p == I::NullFwd || p == I::RowFwd || p == I::SeekGe || p == I::SeekGt;
}

// The engine reads the bound key again on every later step of the walk, long after the key it came
// from (a Seek's argument, the remembered key that the next row replaces) is gone: it keeps a copy.
void bindKey(sqlite3_stmt *st, int at, const StoredKey &k)
{
    switch (k.storage) {
    case SQLITE_INTEGER: sqlite3_bind_int64(st, at, k.i); break;
    case SQLITE_FLOAT: sqlite3_bind_double(st, at, k.d); break;
    case SQLITE_TEXT: sqlite3_bind_text(st, at, k.bytes.constData(), int(k.bytes.size()), SQLITE_TRANSIENT); break;
    case SQLITE_BLOB: sqlite3_bind_blob(st, at, k.bytes.constData(), int(k.bytes.size()), SQLITE_TRANSIENT); break;
    default: sqlite3_bind_null(st, at); break;
    }
}

int storageClass(int t)
{
    switch (t) {
    case SQLITE_NULL: return 0;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return 1;
    case SQLITE_TEXT: return 2;
    default: return 3;
    }
}

} // namespace

Recordset::Impl::Impl(Database::Impl *d, std::shared_ptr<const TableSchema> s, bool table)
    : db(d), isTable(table), schema(std::move(s)), schemaGen(d->schemaGen)
{
    db->recordsets.push_back(this);
}

Recordset::Impl::~Impl()
{
    if (!db)
        return;
    releaseStatements(false);
    auto &list = db->recordsets;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// ---- bookkeeping ---------------------------------------------------------------------------

void Recordset::Impl::reopen()
{
    if (!open || !db || !db->db)
        throw DaoError::make(errObjectNotSet);
    if (schemaGen == db->schemaGen)
        return;
    // The layout changed (a field or index added or dropped): statements written for the old one go.
    releaseStatements(true);
    const QString indexName = indexNo >= 0 ? schema->indexes[size_t(indexNo)].name : QString();
    const QString keyField = indexNo >= 0 ? schema->columns[size_t(schema->indexes[size_t(indexNo)].column)].name : QString();
    const QString table = db->resolveTable(schema->name);
    if (table.isEmpty()) {
        open = false;
        throw DaoError::make(errTableNotFound, schema->name);
    }
    schema = db->schema(table);
    schemaGen = db->schemaGen;
    literalColumns.clear();
    indexNo = indexName.isEmpty() ? -1 : schema->index(indexName);
    // A rollback also lands here: the key remembered for a row that the rollback took away is all
    // that says where the walk was, so it stays while the index orders by the same field.
    if (indexNo < 0 || schema->columns[size_t(schema->indexes[size_t(indexNo)].column)].name != keyField)
        keyValid = false;
    cacheValid = false;
    editMode = 0;
}

int Recordset::Impl::columnOf(const QString &name) const
{
    const int c = schema->column(name);
    if (c < 0)
        throw DaoError::make(errItemNotFound, name);
    return c;
}

void Recordset::Impl::settleRowid()
{
    rowid = sqlite3_column_int64(cur, 0);
    rowidPending = false;
}

void Recordset::Impl::releaseStatements(bool finalize)
{
    if (rowidPending)
        settleRowid();
    for (sqlite3_stmt *&st : stmts) {
        if (!st)
            continue;
        if (finalize)
            sqlite3_finalize(st);
        else
            db->pool.release(st);
        st = nullptr;
    }
    cur = nullptr;
    onRow = false;
}

void Recordset::Impl::quiesce()
{
    leaveStatement();
}

void Recordset::Impl::detach()
{
    releaseStatements(true);
    db = nullptr;
    open = false;
}

// ---- stepping ------------------------------------------------------------------------------

sqlite3_stmt *Recordset::Impl::statement(Phase p)
{
    if (stmts[p])
        return stmts[p];
    const QByteArray sel = "SELECT rowid, * FROM " + schema->quoted;
    const QByteArray k = indexNo >= 0 ? schema->quotedColumns[size_t(schema->indexes[size_t(indexNo)].column)] : QByteArray();
    QByteArray sql;
    switch (p) {
    case FwdFrom: sql = sel + " WHERE " + k + " >= ?1 AND (" + k + " > ?1 OR rowid > ?2) ORDER BY " + k + ", rowid"; break;
    case FwdAllKeys: sql = sel + " WHERE " + k + " IS NOT NULL ORDER BY " + k + ", rowid"; break;
    case NullFwd: sql = sel + " WHERE " + k + " IS NULL AND rowid > ?2 ORDER BY rowid"; break;
    case BwdFrom: sql = sel + " WHERE " + k + " <= ?1 AND (" + k + " < ?1 OR rowid < ?2) ORDER BY " + k + " DESC, rowid DESC"; break;
    case BwdAllKeys: sql = sel + " WHERE " + k + " IS NOT NULL ORDER BY " + k + " DESC, rowid DESC"; break;
    case NullBwd: sql = sel + " WHERE " + k + " IS NULL AND rowid < ?2 ORDER BY rowid DESC"; break;
    case RowFwd: sql = sel + " WHERE rowid > ?2 ORDER BY rowid"; break;
    case RowBwd: sql = sel + " WHERE rowid < ?2 ORDER BY rowid DESC"; break;
    case SeekGe: sql = sel + " WHERE " + k + " >= ?1 ORDER BY " + k + ", rowid"; break;
    case SeekGt: sql = sel + " WHERE " + k + " > ?1 ORDER BY " + k + ", rowid"; break;
    case SeekLe: sql = sel + " WHERE " + k + " <= ?1 ORDER BY " + k + " DESC, rowid DESC"; break;
    case SeekLt: sql = sel + " WHERE " + k + " < ?1 ORDER BY " + k + " DESC, rowid DESC"; break;
    case PhaseCount: break;
    }
    stmts[p] = db->pool.acquire(sql);
    return stmts[p];
}

// Leaves the stepping statement, remembering the current row's key so that the walk can go on later.
void Recordset::Impl::leaveStatement()
{
    if (!cur)
        return;
    if (kind == Row && onRow && !keyValid && indexNo >= 0) {
        key = keyFromColumn(cur, schema->indexes[size_t(indexNo)].column + 1);
        keyValid = true;
    }
    if (rowidPending)
        settleRowid();
    sqlite3_reset(cur);
    cur = nullptr;
    onRow = false;
}

void Recordset::Impl::startPhase(Phase p, const StoredKey *k, std::int64_t fromRowid)
{
    leaveStatement();
    sqlite3_stmt *st = statement(p);
    sqlite3_reset(st);
    if (k)
        bindKey(st, 1, *k);
    sqlite3_bind_int64(st, 2, fromRowid);
    cur = st;
    curPhase = p;
}

bool Recordset::Impl::stepCur(bool chain, const DataVersion *known)
{
    // Stepping a read writes nothing: the count of changes read before it holds for the row it lands on.
    const DataVersion now = known ? *known : db->version();
    for (;;) {
        const int rc = sqlite3_step(cur);
        if (rc == SQLITE_ROW) {
            positioned(now);
            return true;
        }
        sqlite3_stmt *st = cur;
        sqlite3_reset(st);
        cur = nullptr;
        onRow = false;
        rowidPending = false;   // the walk left its last row: no move or edit starts from it any more
        if (rc != SQLITE_DONE)
            SqlValue::raise(db->db, rc);
        // Rows with a Null key sit before all others: walks cross between the two ranges here.
        if (chain && curPhase == NullFwd) {
            startPhase(FwdAllKeys, nullptr, 0);
        } else if (chain && (curPhase == BwdFrom || curPhase == BwdAllKeys || curPhase == SeekLe || curPhase == SeekLt)) {
            startPhase(NullBwd, nullptr, kMaxRowid);
        } else {
            return false;
        }
    }
}

void Recordset::Impl::positioned(const DataVersion &now)
{
    kind = Row;
    rowidPending = true;
    onRow = true;
    keyValid = false;
    cacheValid = false;
    deleted = false;
    bofFlag = eofFlag = false;
    stepVersion = now;
}

void Recordset::Impl::setEof()
{
    leaveStatement();
    kind = Eof;
    eofFlag = true;
    bofFlag = false;
    deleted = false;
}

void Recordset::Impl::setBof()
{
    leaveStatement();
    kind = Bof;
    bofFlag = true;
    eofFlag = false;
    deleted = false;
}

// The key a walk goes on from: the current row's key as stored now (a write through any recordset or
// statement may have moved the row), or, once the row is gone, the key it had when last seen.
void Recordset::Impl::ensureKey()
{
    if (indexNo < 0)
        return;
    const int col = schema->indexes[size_t(indexNo)].column;
    const DataVersion now = db->version();
    if (cur && onRow && now == stepVersion) {
        if (!keyValid) {
            key = keyFromColumn(cur, col + 1);
            keyValid = true;
        }
        return;
    }
    if (!deleted && ((keyValid && cacheValid && cacheVersion == now) || loadRow()))
        return;   // loadRow() took the key as stored
    if (keyValid)
        return;
    if (cur && onRow)
        key = keyFromColumn(cur, col + 1);
    else
        key = StoredKey{};   // the row vanished and its key was never read: go on from the Null range
    keyValid = true;
}

bool Recordset::Impl::loadRow()
{
    PooledStatement st(db->pool, "SELECT * FROM " + schema->quoted + " WHERE rowid = ?1");
    sqlite3_bind_int64(st, 1, currentRowid());
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        cacheValid = false;
        if (rc != SQLITE_DONE)
            SqlValue::raise(db->db, rc);
        return false;
    }
    const size_t n = schema->columns.size();
    cache.resize(n);
    for (size_t i = 0; i < n; ++i)
        cache[i] = SqlValue::column(st, int(i), schema->columns[i].type);
    cacheValid = true;
    cacheVersion = db->version();
    // The key exactly as stored: a value read back (a Single, a date) need not bind to the same bytes.
    if (indexNo >= 0) {
        key = keyFromColumn(st, schema->indexes[size_t(indexNo)].column);
        keyValid = true;
    }
    return true;
}

StoredKey Recordset::Impl::keyFromColumn(sqlite3_stmt *st, int col) const
{
    StoredKey k;
    k.storage = sqlite3_column_type(st, col);
    switch (k.storage) {
    case SQLITE_INTEGER: k.i = sqlite3_column_int64(st, col); break;
    case SQLITE_FLOAT: k.d = sqlite3_column_double(st, col); break;
    case SQLITE_TEXT:
        k.bytes = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, col)), sqlite3_column_bytes(st, col));
        break;
    case SQLITE_BLOB:
        k.bytes = QByteArray(static_cast<const char *>(sqlite3_column_blob(st, col)), sqlite3_column_bytes(st, col));
        break;
    default: break;
    }
    return k;
}

// A value already in the field's own type (as stored or as read), turned into what the engine holds.
StoredKey Recordset::Impl::keyFromValue(const Variant &v) const
{
    StoredKey k;
    if (v.isNull() || v.isEmpty() || indexNo < 0)
        return k;
    switch (schema->columns[size_t(schema->indexes[size_t(indexNo)].column)].type) {
    case dbText:
    case dbMemo: k.storage = SQLITE_TEXT; k.bytes = v.toString().toUtf8(); break;
    case dbBoolean: k.storage = SQLITE_INTEGER; k.i = v.toBool() ? 1 : 0; break;
    case dbInteger:
    case dbLong: k.storage = SQLITE_INTEGER; k.i = v.toLong(); break;
    case dbCurrency: k.storage = SQLITE_INTEGER; k.i = v.toCurrency().scaled; break;
    case dbSingle:
    case dbDouble: k.storage = SQLITE_FLOAT; k.d = v.toDouble(); break;
    case dbDate: k.storage = SQLITE_TEXT; k.bytes = SqlValue::isoDate(v.toDateTime()); break;
    case dbBinary: k.storage = SQLITE_BLOB; k.bytes = v.toByteArray(); break;
    }
    return k;
}

// Compares a stepped row's key with a sought key the way the index orders them.
int Recordset::Impl::compareKey(sqlite3_stmt *st, int col, const StoredKey &k) const
{
    const int t = sqlite3_column_type(st, col);
    const int ca = storageClass(t), cb = storageClass(k.storage);
    if (ca != cb)
        return ca < cb ? -1 : 1;
    switch (ca) {
    case 0: return 0;
    case 1:
        if (t == SQLITE_INTEGER && k.storage == SQLITE_INTEGER) {
            const std::int64_t a = sqlite3_column_int64(st, col);
            return a < k.i ? -1 : (a > k.i ? 1 : 0);
        } else {
            const double a = sqlite3_column_double(st, col);
            const double b = k.storage == SQLITE_INTEGER ? double(k.i) : k.d;
            return a < b ? -1 : (a > b ? 1 : 0);
        }
    case 2: {
        const char *a = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
        const int na = sqlite3_column_bytes(st, col);
        if (SqlValue::isTextType(schema->columns[size_t(col - 1)].type))
            return PtBrCollation::instance().compareUtf8(a, na, k.bytes.constData(), int(k.bytes.size()));
        const int c = std::memcmp(a, k.bytes.constData(), size_t(std::min<qsizetype>(na, k.bytes.size())));
        return c != 0 ? (c < 0 ? -1 : 1) : (na < k.bytes.size() ? -1 : (na > k.bytes.size() ? 1 : 0));
    }
    default: {
        const int na = sqlite3_column_bytes(st, col);
        const int c = std::memcmp(sqlite3_column_blob(st, col), k.bytes.constData(),
                                  size_t(std::min<qsizetype>(na, k.bytes.size())));
        return c != 0 ? (c < 0 ? -1 : 1) : (na < k.bytes.size() ? -1 : (na > k.bytes.size() ? 1 : 0));
    }
    }
}

// ---- moves ---------------------------------------------------------------------------------

bool Recordset::Impl::first()
{
    if (!isTable) {
        if (queryMoveTo(0, 1))
            return true;
        kind = Eof;   // no row left
        bofFlag = eofFlag = true;
        return false;
    }
    startPhase(indexNo < 0 ? RowFwd : NullFwd, nullptr, kMinRowid);
    if (stepCur(true))
        return true;
    kind = Eof;
    bofFlag = eofFlag = true;
    return false;
}

bool Recordset::Impl::last()
{
    if (!isTable) {
        if (queryMoveTo(qsizetype(qrows.size()) - 1, -1))
            return true;
        kind = Eof;
        bofFlag = eofFlag = true;
        return false;
    }
    startPhase(indexNo < 0 ? RowBwd : BwdAllKeys, nullptr, kMaxRowid);
    if (stepCur(true))
        return true;
    kind = Eof;
    bofFlag = eofFlag = true;
    return false;
}

// Stands on the row at `at`, or on the nearest one in the direction of `step` that still exists:
// rows deleted since the recordset was opened (through another recordset, a statement, a rollback)
// leave it instead of becoming a current row that cannot be read.
bool Recordset::Impl::queryMoveTo(qsizetype at, int step)
{
    for (;;) {
        if (at < 0) {
            qi = -1;
            setBof();
            return false;
        }
        if (at >= qsizetype(qrows.size())) {
            qi = qsizetype(qrows.size());
            setEof();
            return false;
        }
        qi = at;
        rowid = qrows[size_t(at)];
        rowidPending = false;
        if (loadRow())
            break;
        qrows.erase(qrows.begin() + at);
        if (step < 0)
            --at;
    }
    kind = Row;
    deleted = false;
    bofFlag = eofFlag = false;
    return true;
}

// Drops the rows of a query recordset that no longer exist, keeping its place.
void Recordset::Impl::queryPrune()
{
    PooledStatement st(db->pool, "SELECT 1 FROM " + schema->quoted + " WHERE rowid = ?1");
    for (qsizetype i = 0; i < qsizetype(qrows.size());) {
        sqlite3_bind_int64(st, 1, qrows[size_t(i)]);
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc == SQLITE_ROW) {
            ++i;
            continue;
        }
        if (rc != SQLITE_DONE)
            SqlValue::raise(db->db, rc);
        qrows.erase(qrows.begin() + i);
        if (i < qi)
            --qi;
        else if (i == qi && kind == Row)
            deleted = true;   // the current row is gone: MoveNext goes to the one after it
    }
}

void Recordset::Impl::moveFirst()
{
    ensureOpen();
    clearEdit();
    if (!first())
        throw DaoError::make(errNoCurrentRecord);
}

void Recordset::Impl::moveLast()
{
    ensureOpen();
    clearEdit();
    if (!last())
        throw DaoError::make(errNoCurrentRecord);
}

void Recordset::Impl::moveNext()
{
    ensureOpen();
    clearEdit();
    switch (kind) {
    case None:
    case Eof: throw DaoError::make(errNoCurrentRecord);
    case Bof: first(); return;
    case Row: break;
    }
    if (!isTable) {
        queryMoveTo(deleted ? qi : qi + 1, 1);
        return;
    }
    const DataVersion now = db->version();
    if (!(cur && onRow && forward(curPhase) && now == stepVersion)) {
        // Something was written since the last step: find the place again from (key, rowid).
        ensureKey();
        if (indexNo < 0)
            startPhase(RowFwd, nullptr, currentRowid());
        else if (key.storage == SQLITE_NULL)
            startPhase(NullFwd, nullptr, currentRowid());
        else
            startPhase(FwdFrom, &key, currentRowid());
    }
    if (!stepCur(true, &now))
        setEof();
}

void Recordset::Impl::movePrevious()
{
    ensureOpen();
    clearEdit();
    switch (kind) {
    case None:
    case Bof: throw DaoError::make(errNoCurrentRecord);
    case Eof: last(); return;
    case Row: break;
    }
    if (!isTable) {
        queryMoveTo(qi - 1, -1);
        return;
    }
    const DataVersion now = db->version();
    if (!(cur && onRow && !forward(curPhase) && now == stepVersion)) {
        ensureKey();
        if (indexNo < 0)
            startPhase(RowBwd, nullptr, currentRowid());
        else if (key.storage == SQLITE_NULL)
            startPhase(NullBwd, nullptr, currentRowid());
        else
            startPhase(BwdFrom, &key, currentRowid());
    }
    if (!stepCur(true, &now))
        setBof();
}

void Recordset::Impl::setIndex(const QString &name)
{
    ensureOpen();
    clearEdit();
    if (!isTable) {
        if (name.isEmpty())
            return;
        throw DaoError::make(errNotSupported);
    }
    const int n = name.isEmpty() ? -1 : schema->index(name);
    if (!name.isEmpty() && n < 0)
        throw DaoError::make(errIndexNotFound, name);
    releaseStatements(false);
    indexNo = n;
    kind = None;
    keyValid = false;
    deleted = false;
    noMatch = false;
    bofFlag = eofFlag = false;
    // As a freshly opened table: the first row of the new order is the current one.
    first();
}

void Recordset::Impl::seek(const QString &opText, const Variant &sought)
{
    ensureOpen();
    clearEdit();
    if (!isTable)
        throw DaoError::make(errNotSupported);
    if (indexNo < 0)
        throw DaoError::make(errNoCurrentIndex);
    const QString op = opText.trimmed();
    Phase p;
    if (op == QLatin1String("=") || op == QLatin1String(">=")) p = SeekGe;
    else if (op == QLatin1String(">")) p = SeekGt;
    else if (op == QLatin1String("<=")) p = SeekLe;
    else if (op == QLatin1String("<")) p = SeekLt;
    else throw DaoError::make(errGeneric, QStringLiteral("comparação inválida em Seek: ") + op);

    const int col = schema->indexes[size_t(indexNo)].column;
    const FieldDef &f = schema->columns[size_t(col)];
    // A sought text longer than the field simply finds nothing; other types convert as a write would.
    const StoredKey k = keyFromValue(SqlValue::isTextType(f.type) ? (sought.isNull() ? sought : Variant(sought.toString()))
                                                                 : SqlValue::toField(f, sought));
    leaveStatement();
    noMatch = true;
    kind = None;
    deleted = false;
    if (k.storage == SQLITE_NULL)
        return;
    startPhase(p, &k, 0);
    bool found = stepCur(false);
    if (found && op == QLatin1String("=") && compareKey(cur, col + 1, k) != 0)
        found = false;
    if (found) {
        noMatch = false;
    } else {
        leaveStatement();
        kind = None;
    }
}

qint64 Recordset::Impl::recordCount()
{
    ensureOpen();
    const DataVersion v = db->version();
    if (countCache >= 0 && countVersion == v)
        return countCache;
    if (!isTable) {
        queryPrune();
        countCache = qint64(qrows.size());
        countVersion = v;
        return countCache;
    }
    PooledStatement st(db->pool, "SELECT count(*) FROM " + schema->quoted);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW)
        SqlValue::raise(db->db, rc);
    countCache = sqlite3_column_int64(st, 0);
    countVersion = v;
    return countCache;
}

bool Recordset::Impl::hasMoreRowsThan(qint64 n)
{
    ensureOpen();
    if (!isTable || (countCache >= 0 && countVersion == db->version())) return recordCount() > n;
    return db->hasMoreRowsThan(schema->quoted, n);
}

// ---- values and edits ----------------------------------------------------------------------

Variant Recordset::Impl::value(int col)
{
    if (editMode == Recordset::dbEditAdd || (editMode == Recordset::dbEditInProgress && dirty[size_t(col)]))
        return buffer[size_t(col)];
    if (kind != Row || deleted)
        throw DaoError::make(errNoCurrentRecord);
    if (cur && onRow && db->version() == stepVersion)
        return SqlValue::column(cur, col + 1, schema->columns[size_t(col)].type);
    if (!(cacheValid && cacheVersion == db->version()) && !loadRow())
        throw DaoError::make(errRecordDeleted);
    return cache[size_t(col)];
}

bool Recordset::Impl::readsFromStep() const
{
    return editMode == 0 && kind == Row && !deleted && cur && onRow && db->version() == stepVersion;
}

QString Recordset::Impl::text(int col)
{
    if (SqlValue::isTextType(schema->columns[size_t(col)].type) && readsFromStep()) {
        // The engine gives no text for a Null (and "" for an empty text): no separate look at the type.
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(cur, col + 1));
        if (!p)
            return {};
        return QString::fromUtf8(p, sqlite3_column_bytes(cur, col + 1));
    }
    return value(col).toString();
}

std::int64_t Recordset::Impl::integer(int col)
{
    const int type = schema->columns[size_t(col)].type;
    if ((type == dbLong || type == dbInteger) && readsFromStep()) {
        switch (sqlite3_column_type(cur, col + 1)) {
        case SQLITE_INTEGER: return sqlite3_column_int64(cur, col + 1);
        case SQLITE_NULL: return 0;
        default: break;   // a fraction or a text written around the layer: converted as the value is
        }
    }
    return value(col).toLong();
}

void Recordset::Impl::setValue(int col, const Variant &v)
{
    if (editMode == 0)
        throw DaoError::make(errUpdateWithoutEdit);
    buffer[size_t(col)] = SqlValue::toField(schema->columns[size_t(col)], v);
    dirty[size_t(col)] = 1;
}

void Recordset::Impl::addNew()
{
    ensureOpen();
    editMode = Recordset::dbEditAdd;
    buffer.assign(schema->columns.size(), Variant::null());
    dirty.assign(schema->columns.size(), 0);
}

void Recordset::Impl::edit()
{
    ensureOpen();
    if (kind != Row || deleted)
        throw DaoError::make(errNoCurrentRecord);
    if (!(cacheValid && cacheVersion == db->version()) && !(cur && onRow && db->version() == stepVersion) && !loadRow())
        throw DaoError::make(errRecordDeleted);
    editMode = Recordset::dbEditInProgress;
    buffer.assign(schema->columns.size(), Variant::null());
    dirty.assign(schema->columns.size(), 0);
}

void Recordset::Impl::update()
{
    ensureOpen();
    if (editMode == 0)
        throw DaoError::make(errUpdateWithoutEdit);
    std::vector<int> cols;
    for (size_t i = 0; i < dirty.size(); ++i)
        if (dirty[i])
            cols.push_back(int(i));
    if (editMode == Recordset::dbEditAdd) {
        QByteArray sql = "INSERT INTO " + schema->quoted;
        if (cols.empty()) {
            sql += " DEFAULT VALUES";
        } else {
            QByteArray names, marks;
            for (int c : cols) {
                names += (names.isEmpty() ? "" : ", ") + schema->quotedColumns[size_t(c)];
                marks += marks.isEmpty() ? "?" : ", ?";
            }
            sql += " (" + names + ") VALUES (" + marks + ")";
        }
        PooledStatement st(db->pool, sql);
        int at = 1;
        for (int c : cols)
            SqlValue::bind(st, at++, buffer[size_t(c)]);
        db->step(st);
        db->dataChanged();
        if (!isTable)
            qrows.push_back(sqlite3_last_insert_rowid(db->db));
    } else {
        if (kind != Row || deleted)
            throw DaoError::make(errNoCurrentRecord);
        if (!cols.empty()) {
            QByteArray sql = "UPDATE " + schema->quoted + " SET ";
            bool firstCol = true;
            for (int c : cols) {
                sql += (firstCol ? "" : ", ") + schema->quotedColumns[size_t(c)] + " = ?";
                firstCol = false;
            }
            sql += " WHERE rowid = ?";
            PooledStatement st(db->pool, sql);
            int at = 1;
            for (int c : cols)
                SqlValue::bind(st, at++, buffer[size_t(c)]);
            sqlite3_bind_int64(st, at, currentRowid());
            db->step(st);
            db->dataChanged();
            // The row was deleted since Edit (through another recordset or a statement): nothing was
            // written, and saying so is the caller's only way to know. The buffer stays, as for 3022.
            if (sqlite3_changes(db->db) == 0)
                throw DaoError::make(errRecordDeleted);
            // The row stays current, at the place its (maybe new) key gives it.
            if (onRow)
                leaveStatement();
            keyValid = false;
            cacheValid = false;
        }
    }
    editMode = 0;
}

void Recordset::Impl::cancelUpdate()
{
    ensureOpen();
    if (editMode == 0)
        throw DaoError::make(errUpdateWithoutEdit);
    editMode = 0;
}

void Recordset::Impl::del()
{
    ensureOpen();
    if (kind != Row || deleted)
        throw DaoError::make(errNoCurrentRecord);
    clearEdit();
    ensureKey();
    PooledStatement st(db->pool, "DELETE FROM " + schema->quoted + " WHERE rowid = ?1");
    sqlite3_bind_int64(st, 1, currentRowid());
    db->step(st);
    db->dataChanged();
    deleted = true;
    cacheValid = false;
    if (!isTable && qi >= 0 && qi < qsizetype(qrows.size()))
        qrows.erase(qrows.begin() + qi);
}

} // namespace dao
