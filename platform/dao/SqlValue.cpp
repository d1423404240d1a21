#include "SqlValue.h"

#include "DatabaseImpl.h"
#include "LogRecord.h"
#include "SystemErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <cerrno>
#include <cmath>
#include <sqlcipher/sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace dao {

QByteArray SqlValue::quote(const QString &identifier)
{
    QByteArray s = identifier.toUtf8();
    s.replace('"', "\"\"");
    return '"' + s + '"';
}

QByteArray SqlValue::declaration(const FieldDef &f)
{
    switch (f.type) {
    case dbBoolean: return "BOOLEAN";
    case dbInteger: return "SMALLINT";
    case dbLong: return "INTEGER";
    case dbCurrency: return "CURRENCY";
    case dbSingle: return "FLOAT";
    case dbDouble: return "DOUBLE";
    case dbDate: return "DATETIME";
    case dbBinary: return "BINARY(" + QByteArray::number(f.size > 0 ? f.size : 255) + ")";
    case dbMemo: return "LONGTEXT COLLATE PTBR";
    case dbText:
    default: return "VARCHAR(" + QByteArray::number(f.size > 0 ? f.size : 255) + ") COLLATE PTBR";
    }
}

bool SqlValue::parseDeclaration(const QString &decl, int &type, int &size)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([A-Za-z]+)\\s*(?:\\(\\s*(\\d+)\\s*\\))?"));
    const auto m = re.match(decl);
    const QString name = m.captured(1).toUpper();
    size = 0;
    if (name == QLatin1String("VARCHAR") || name == QLatin1String("CHAR")) {
        type = dbText;
        size = m.captured(2).isEmpty() ? 255 : m.captured(2).toInt();
    } else if (name == QLatin1String("LONGTEXT") || name == QLatin1String("TEXT") || name == QLatin1String("MEMO")) {
        type = dbMemo;
    } else if (name == QLatin1String("BOOLEAN") || name == QLatin1String("BIT")) {
        type = dbBoolean;
    } else if (name == QLatin1String("SMALLINT")) {
        type = dbInteger;
    } else if (name == QLatin1String("INTEGER") || name == QLatin1String("INT")) {
        type = dbLong;
    } else if (name == QLatin1String("CURRENCY")) {
        type = dbCurrency;
    } else if (name == QLatin1String("FLOAT")) {
        type = dbSingle;
    } else if (name == QLatin1String("DOUBLE") || name == QLatin1String("REAL")) {
        type = dbDouble;
    } else if (name == QLatin1String("DATETIME")) {
        type = dbDate;
    } else if (name == QLatin1String("BINARY") || name == QLatin1String("BLOB")) {
        type = dbBinary;
        size = m.captured(2).isEmpty() ? 255 : m.captured(2).toInt();
    } else {
        type = dbMemo;
        return false;
    }
    return true;
}

namespace {

// Characters as the user sees them: a surrogate pair is one.
qsizetype characterCount(const QString &s)
{
    qsizetype n = s.size();
    for (QChar c : s)
        if (c.isHighSurrogate())
            --n;
    return n;
}

bool textIsNumber(const Variant &v)
{
    double d;
    return Variant::parseNumber(v.toString(), d);
}

} // namespace

Variant SqlValue::toField(const FieldDef &f, const Variant &v)
{
    using T = Variant::Type;
    if (v.isNull() || v.isEmpty())
        return Variant::null();
    const T t = v.type();
    switch (f.type) {
    case dbText: {
        QString s = v.toString();
        const int limit = f.size > 0 ? f.size : 255;
        if (s.size() > limit && characterCount(s) > limit)
            throw DaoError::make(errFieldTooSmall, f.name);
        return s;
    }
    case dbMemo: return v.toString();
    case dbBoolean:
        if (t == T::Text) {
            const QString s = v.toString().trimmed().toUpper();
            static const QStringList words = {QStringLiteral("SIM"), QStringLiteral("S"), QStringLiteral("TRUE"),
                                              QStringLiteral("VERDADEIRO"), QStringLiteral("NÃO"), QStringLiteral("NAO"),
                                              QStringLiteral("N"), QStringLiteral("FALSE"), QStringLiteral("FALSO")};
            if (!words.contains(s) && !textIsNumber(v))
                throw DaoError::make(errConversion, f.name);
        }
        return v.toBool();
    case dbInteger:
    case dbLong: {
        if (t == T::Text && !textIsNumber(v))
            throw DaoError::make(errConversion, f.name);
        if (t == T::Date || t == T::Binary)
            throw DaoError::make(errConversion, f.name);
        const double d = v.toDouble();
        if (!std::isfinite(d) || std::fabs(d) > 9e18)
            throw DaoError::make(errNumericOverflow, f.name);
        const std::int64_t n = v.toLong();   // fractions round half to even, as Jet did
        const std::int64_t lo = f.type == dbInteger ? -32768 : -2147483648LL;
        const std::int64_t hi = f.type == dbInteger ? 32767 : 2147483647LL;
        if (n < lo || n > hi)
            throw DaoError::make(errNumericOverflow, f.name);
        return Variant(n);
    }
    case dbCurrency: {
        if (t == T::Text) {
            Currency c;
            if (!Currency::parse(v.toString(), c))
                throw DaoError::make(errConversion, f.name);
            return c;
        }
        if (t == T::Binary || t == T::Date)
            throw DaoError::make(errConversion, f.name);
        if (t == T::Double && std::fabs(v.toDouble()) > 9.2e14)
            throw DaoError::make(errNumericOverflow, f.name);
        return v.toCurrency();
    }
    case dbSingle:
    case dbDouble: {
        if ((t == T::Text && !textIsNumber(v)) || t == T::Binary)
            throw DaoError::make(errConversion, f.name);
        double d = v.toDouble();
        if (f.type == dbSingle)
            d = double(float(d));
        return d;
    }
    case dbDate: {
        const QDateTime d = v.toDateTime();
        if (!d.isValid())
            throw DaoError::make(errConversion, f.name);
        return QDateTime(d.date(), QTime(d.time().hour(), d.time().minute(), d.time().second()), Qt::UTC);
    }
    case dbBinary: {
        QByteArray b = v.toByteArray();
        if (f.size > 0 && b.size() > f.size)
            throw DaoError::make(errFieldTooSmall, f.name);
        return b;
    }
    }
    return v;
}

QByteArray SqlValue::isoDate(const QDateTime &d)
{
    const QDate dt = d.date();
    const QTime tm = d.time();
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", dt.year(), dt.month(), dt.day(),
                                tm.hour(), tm.minute(), tm.second());
    return QByteArray(buf, n);
}

QDateTime SqlValue::parseIsoDate(const char *s, int n)
{
    auto num = [s](int at, int len) {
        int v = 0;
        for (int i = 0; i < len; ++i) {
            const char c = s[at + i];
            if (c < '0' || c > '9')
                return -1;
            v = v * 10 + (c - '0');
        }
        return v;
    };
    if (n >= 10 && s[4] == '-' && s[7] == '-') {
        const QDate date(num(0, 4), num(5, 2), num(8, 2));
        QTime time(0, 0);
        if (n >= 19 && (s[10] == ' ' || s[10] == 'T'))
            time = QTime(num(11, 2), num(14, 2), num(17, 2));
        if (date.isValid() && time.isValid())
            return QDateTime(date, time, Qt::UTC);
    }
    // Anything else (a date typed into a free query, say) goes through the loose parser.
    return Variant(QString::fromUtf8(s, n)).toDateTime();
}

void SqlValue::bind(sqlite3_stmt *st, int index, const Variant &v)
{
    switch (v.type()) {
    case Variant::Type::Empty:
    case Variant::Type::Null: sqlite3_bind_null(st, index); break;
    case Variant::Type::Boolean: sqlite3_bind_int(st, index, v.toBool() ? 1 : 0); break;
    case Variant::Type::Long: sqlite3_bind_int64(st, index, v.toLong()); break;
    case Variant::Type::Currency: sqlite3_bind_int64(st, index, v.toCurrency().scaled); break;
    case Variant::Type::Double: sqlite3_bind_double(st, index, v.toDouble()); break;
    case Variant::Type::Date: {
        const QDateTime d = v.toDateTime();
        if (!d.isValid()) {
            sqlite3_bind_null(st, index);
            break;
        }
        const QByteArray iso = isoDate(d);
        sqlite3_bind_text(st, index, iso.constData(), int(iso.size()), SQLITE_TRANSIENT);
        break;
    }
    case Variant::Type::Text: {
        const QByteArray u = v.toString().toUtf8();
        sqlite3_bind_text(st, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        break;
    }
    case Variant::Type::Binary: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

Variant SqlValue::column(sqlite3_stmt *st, int col, int fieldType)
{
    const int storage = sqlite3_column_type(st, col);
    if (storage == SQLITE_NULL)
        return fieldType == dbBoolean ? Variant(false) : Variant::null();   // a Yes/No field is never Null
    switch (fieldType) {
    case dbText:
    case dbMemo: {
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
        return QString::fromUtf8(p, sqlite3_column_bytes(st, col));
    }
    case dbBoolean: return sqlite3_column_int64(st, col) != 0;
    case dbInteger:
    case dbLong:
        if (storage == SQLITE_FLOAT)
            return Variant(sqlite3_column_double(st, col)).toLong();
        return Variant(std::int64_t(sqlite3_column_int64(st, col)));
    case dbCurrency:
        if (storage == SQLITE_INTEGER)
            return Currency{sqlite3_column_int64(st, col)};
        if (storage == SQLITE_FLOAT)
            return Currency{std::int64_t(std::llround(sqlite3_column_double(st, col)))};
        return Variant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, col)))).toCurrency();
    case dbSingle: {
        // Show a Single as the seven digits it holds, not as the double nearest to the float.
        const float f = float(sqlite3_column_double(st, col));
        return QString::number(f, 'g', 7).toDouble();
    }
    case dbDouble: return sqlite3_column_double(st, col);
    case dbDate: {
        if (storage == SQLITE_TEXT)
            return parseIsoDate(reinterpret_cast<const char *>(sqlite3_column_text(st, col)), sqlite3_column_bytes(st, col));
        return Variant(sqlite3_column_double(st, col)).toDateTime();
    }
    case dbBinary: {
        const void *p = sqlite3_column_blob(st, col);
        return QByteArray(static_cast<const char *>(p), sqlite3_column_bytes(st, col));
    }
    }
    return Variant::null();
}

namespace {

struct DeclaredType {
    int type = 0;
    int size = 0;
    bool known = false;
};

// Queries read the same few declarations over and over (every column of every row): parse each
// one once per process instead of once per value.
const DeclaredType &declaredType(const char *decl)
{
    thread_local QHash<QByteArray, DeclaredType> cache;
    const QByteArray key = QByteArray::fromRawData(decl, qstrlen(decl));
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) {
        DeclaredType d;
        d.known = SqlValue::parseDeclaration(QString::fromUtf8(decl), d.type, d.size);
        it = cache.insert(QByteArray(decl), d);
    }
    return *it;
}

} // namespace

Variant SqlValue::columnUntyped(sqlite3_stmt *st, int col)
{
    if (const char *decl = sqlite3_column_decltype(st, col)) {
        const DeclaredType &d = declaredType(decl);
        const int type = d.type;
        if (d.known) {
            if (sqlite3_column_type(st, col) == SQLITE_NULL)
                return Variant::null();
            return column(st, col, type);
        }
    }
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER: return Variant(std::int64_t(sqlite3_column_int64(st, col)));
    case SQLITE_FLOAT: return sqlite3_column_double(st, col);
    case SQLITE_TEXT: return column(st, col, dbMemo);
    case SQLITE_BLOB: return column(st, col, dbBinary);
    default: return Variant::null();
    }
}

namespace {

// The file or its folder (where the engine makes its journal) cannot be written by this user.
bool writeProtected(const QString &file)
{
    const QByteArray f = QFile::encodeName(file);
    const QByteArray dir = QFile::encodeName(QFileInfo(file).absolutePath());
    return (::access(f.constData(), F_OK) == 0 && ::access(f.constData(), W_OK) != 0) || ::access(dir.constData(), W_OK) != 0;
}

// No block left on the file's disk for this user.
bool noRoomLeft(const QString &file)
{
    struct statvfs vfs {};
    return ::statvfs(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), &vfs) == 0 && vfs.f_bavail == 0;
}

} // namespace

void SqlValue::raise(sqlite3 *db, int rc, const QString &what)
{
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const int primary = rc & 0xff;
    // What the engine read before the disk refused stays with it (and fails every later read) while any
    // read of the connection is pending.
    if (primary == SQLITE_IOERR) Database::Impl::letGoOfReads(db);
    if (primary == SQLITE_CONSTRAINT && (msg.contains(QLatin1String("UNIQUE")) || rc == SQLITE_CONSTRAINT_UNIQUE))
        throw DaoError::make(errDuplicate);
    // A file error names the database file: the user has to find it to free its disk or unprotect it.
    QString file = what;
    if (file.isEmpty() && db) {
        const char *name = sqlite3_db_filename(db, "main");
        file = name ? QString::fromUtf8(name) : QString();
    }
    // Why the engine could not use the file: a journal that cannot be made in a write-protected
    // folder comes back as "cannot open", a full disk as an I/O error. What the system said is not
    // always kept, so the file, its folder and the disk are looked at too.
    // The log or its index, which the engine makes beside the database at the first statement needing
    // them, and which the system would not open (a disk error, a full disk): its own error and name, as the
    // engine's file layer noted them, which the engine's record loses to its try for reading only (a file
    // that is not there). A protected folder or disk is told as such below.
    if (primary == SQLITE_CANTOPEN && !file.isEmpty()) {
        const OpenRefusal refusal = takeOpenRefusal();
        if (refusal.error != 0 && !nothingThere(refusal.error) && refusal.error != EACCES && refusal.error != EPERM &&
            refusal.error != EROFS && (refusal.file == file + QStringLiteral("-wal") || refusal.file == file + QStringLiteral("-shm")))
            throw DaoError::openingRefused(refusal.file, refusal.error);
    }
    const bool isFileError = primary == SQLITE_FULL || primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN
        || primary == SQLITE_PERM || primary == SQLITE_IOERR;
    const int sys = isFileError && db ? sqlite3_system_errno(db) : 0;
    // A read the system refused says nothing of the file, nor of its disk's room or rights: told as the
    // system's refusal, whatever else the disk shows.
    const int extended = primary == SQLITE_IOERR && rc == SQLITE_IOERR && db ? sqlite3_extended_errcode(db) : rc;
    if (extended == SQLITE_IOERR_READ || extended == SQLITE_IOERR_SHORT_READ)
        throw DaoError::readFailure(file, sys ? sys : EIO);
    if (isFileError) {
        if (primary == SQLITE_FULL || diskFull(sys) || sys == EFBIG || (!file.isEmpty() && noRoomLeft(file)))
            throw DaoError::make(errDiskFull, file).withSystemError(sys);
        if (primary == SQLITE_READONLY || sys == EACCES || sys == EPERM || sys == EROFS || (!file.isEmpty() && writeProtected(file)))
            throw DaoError::make(errReadOnly, file).withSystemError(sys);
        if (primary == SQLITE_IOERR)
            throw DaoError::make(errDiskIo, file).withSystemError(sys);
    }
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw DaoError::make(errFileInUse, file.isEmpty() ? msg : file);
    if (primary == SQLITE_NOTADB)
        throw DaoError::make(errNotADatabase, file);
    // Pages that do not hold together as the engine reads them: the file is damaged, whatever was asked.
    if (primary == SQLITE_CORRUPT)
        throw DaoError::make(errDamagedDatabase, file,
                             QStringLiteral("o mecanismo de banco de dados achou nele páginas que não estão como "
                                            "deviam estar"));
    if (primary == SQLITE_CANTOPEN || primary == SQLITE_PERM)
        throw DaoError::make(errCannotOpenFile, file).withSystemError(sys);
    if (msg.startsWith(QLatin1String("no such table")))
        throw DaoError::make(errTableNotFound, msg.mid(msg.indexOf(u':') + 1).trimmed());
    if (msg.startsWith(QLatin1String("no such column")))
        throw DaoError::make(errItemNotFound, msg.mid(msg.indexOf(u':') + 1).trimmed());
    throw DaoError::make(errGeneric, msg);
}

} // namespace dao
