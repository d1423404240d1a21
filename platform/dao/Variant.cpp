/*
 * Implements Variant's loose conversions and equality, and Currency's exact money arithmetic.
 * Numeric text goes through normaliseNumber into a plain "-123.45[eN]" form, which both
 * Variant::parseNumber and Currency::parse then read. Dates convert to and from OLE day numbers
 * counted from kOleEpoch, with the time as a fraction of a day. Rounding to whole numbers is half
 * to even throughout. operator== picks a comparison by type pair in a fixed order: Null, Empty,
 * numeric pairs, number against text, dates, texts, then binary.
 */
#include "Variant.h"

#include <QRegularExpression>
#include <QtNumeric>
#include <cmath>
#include <limits>

namespace dao {

namespace {

// Day 0 of the OLE count: 2.5 is 1 January 1900 at noon.
const QDate kOleEpoch(1899, 12, 30);

// Brings a number written the Brazilian or the plain way to "-123.45" form. A lone "." is a decimal
// point ("1234.56", as code writes numbers); with a "," present the dots are thousands separators.
bool normaliseNumber(const QString &text, QString &out)
{
    QString s = text.trimmed();
    bool negative = false;
    // A minus may stand before or after the currency sign ("-R$ 5", "R$ -5"). A second minus after
    // the first is left in the text and fails the final pattern.
    if (s.startsWith(u'-')) { negative = true; s = s.mid(1).trimmed(); }
    else if (s.startsWith(u'+')) s = s.mid(1).trimmed();
    if (s.startsWith(QLatin1String("R$"))) s = s.mid(2).trimmed();
    if (!negative && s.startsWith(u'-')) { negative = true; s = s.mid(1).trimmed(); }
    if (s.isEmpty())
        return false;

    QString exponent;
    // The exponent is split off first, so the mantissa checks never see the 'e': "1,5e3" becomes
    // mantissa "1,5" and exponent "3".
    const qsizetype e = s.indexOf(u'e', 0, Qt::CaseInsensitive);
    if (e >= 0) {
        exponent = s.mid(e + 1);
        s.truncate(e);
        static const QRegularExpression expRe(QStringLiteral("^[+-]?\\d+$"));
        if (!expRe.match(exponent).hasMatch())
            return false;
    }
    const qsizetype comma = s.indexOf(u',');
    if (comma >= 0) {
        // Once a comma is present, a second comma or any dot after it rejects the text: "1,234.5"
        // is no number.
        if (s.indexOf(u',', comma + 1) >= 0 || s.indexOf(u'.', comma) >= 0)
            return false;
        QString intPart = s.left(comma);
        if (intPart.contains(u'.')) {
            // Dots before the comma must group thousands: "1.234,56" becomes "1234.56", while
            // "12.34,5" is rejected.
            static const QRegularExpression groups(QStringLiteral("^\\d{1,3}(\\.\\d{3})+$"));
            if (!groups.match(intPart).hasMatch())
                return false;
            intPart.remove(u'.');
        }
        s = intPart + u'.' + s.mid(comma + 1);
    } else if (s.count(u'.') > 1) {
        static const QRegularExpression groups(QStringLiteral("^\\d{1,3}(\\.\\d{3})+$"));
        if (!groups.match(s).hasMatch())
            return false;
        s.remove(u'.');
    }
    // Accepts "5." and ".5", but not "." alone or any leftover sign or letter.
    static const QRegularExpression plain(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!plain.match(s).hasMatch())
        return false;
    out = (negative ? QStringLiteral("-") : QString()) + s;
    if (!exponent.isEmpty())
        out += u'e' + exponent;
    return true;
}

double oleFromDateTime(const QDateTime &d)
{
    const double days = double(kOleEpoch.daysTo(d.date()));
    // Noon adds 0.5. Before the epoch the day count is negative and the time still adds: 29
    // December 1899 06:00 gives -1 + 0.25 = -0.75, which dateTimeFromOle reads back by flooring.
    return days + d.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime dateTimeFromOle(double v)
{
    // Non-finite values and magnitudes past 3e6 days give an invalid QDateTime.
    if (!std::isfinite(v) || std::fabs(v) > 3e6)
        return {};
    const double days = std::floor(v);
    // Rounded to the whole second; a fraction that rounds to 86400 carries into the next day
    // through addSecs.
    const qint64 secs = std::llround((v - days) * 86400.0);
    QDateTime d(kOleEpoch.addDays(qint64(days)), QTime(0, 0), Qt::UTC);
    return d.addSecs(secs);
}

std::int64_t roundHalfEven(double v)
{
    if (!std::isfinite(v))
        return 0;
    // Clamped before the cast, because converting a double outside the int64 range is undefined
    // behaviour; 9.2e18 lies just under 2^63.
    if (v >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    // 2.5 gives 2 and 3.5 gives 4.
    return std::int64_t(std::nearbyint(v));   // default rounding mode: to nearest, ties to even
}

QDateTime parseDateText(const QString &text)
{
    const QString s = text.trimmed();
    static const QRegularExpression br(QStringLiteral(
        "^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    static const QRegularExpression iso(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?$"));
    int y, m, d;
    QRegularExpressionMatch mt = br.match(s);
    if (mt.hasMatch()) {
        d = mt.captured(1).toInt();
        m = mt.captured(2).toInt();
        y = mt.captured(3).toInt();
        // "05/03/29" falls in 2029 and "05/03/30" in 1930.
        if (mt.captured(3).size() == 2)
            y += y < 30 ? 2000 : 1900;   // the two-digit window VB used
    } else {
        mt = iso.match(s);
        if (!mt.hasMatch())
            return {};
        y = mt.captured(1).toInt();
        m = mt.captured(2).toInt();
        d = mt.captured(3).toInt();
    }
    const QDate date(y, m, d);
    // Time groups that did not match capture nothing and read as 0, so a bare date is midnight.
    // ISO fractions of a second are matched but dropped.
    const QTime time(mt.captured(4).toInt(), mt.captured(5).toInt(), mt.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

QString formatDouble(double d)
{
    if (std::isnan(d))
        return QStringLiteral("NaN");
    // Keeps 15 significant digits, then switches to the comma and capital E: 1234.5 gives "1234,5"
    // and 1e20 gives "1E+20".
    QString s = QString::number(d, 'g', 15);
    s.replace(u'.', u',');
    s.replace(u'e', u'E');
    return s;
}

} // namespace

// ---- Currency -------------------------------------------------------------------------------

bool Currency::fromUnits(std::int64_t units, Currency &out)
{
    std::int64_t s = 0;
    // The product overflows int64 past about 9.22e14 units.
    if (qMulOverflow(units, std::int64_t(10000), &s)) return false;
    out.scaled = s;
    return true;
}

Currency Currency::fromUnits(std::int64_t units)
{
    // Preset to the extreme of the sign, so when the exact conversion fails the result is already
    // clamped; otherwise fromUnits overwrites it.
    Currency c{units < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max()};
    fromUnits(units, c);
    return c;
}

Currency Currency::fromDouble(double v)
{
    return {roundHalfEven(v * 10000.0)};
}

bool Currency::parse(const QString &text, Currency &out)
{
    QString s;
    if (!normaliseNumber(text, s))
        return false;
    // The 9e14 bound keeps v * 10000 well inside int64 before rounding.
    if (s.contains(u'e')) {   // rare: go through a double
        bool ok = false;
        const double v = s.toDouble(&ok);
        if (!ok || std::fabs(v) > 9e14)
            return false;
        out = fromDouble(v);
        return true;
    }
    // Exact: digits into a scaled integer, extra decimals rounded half to even.
    bool negative = s.startsWith(u'-');
    if (negative)
        s = s.mid(1);
    const qsizetype dot = s.indexOf(u'.');
    const QString intPart = dot < 0 ? s : s.left(dot);
    QString frac = dot < 0 ? QString() : s.mid(dot + 1);
    // At most 14 integer digits keeps units * 10000 under 10^18, inside int64. An empty integer
    // part (".5") counts as 0.
    if (intPart.size() > 14)
        return false;
    std::int64_t units = intPart.isEmpty() ? 0 : intPart.toLongLong();
    std::int64_t scaled = units * 10000;
    // The fraction is padded or cut to four digits: "5" gives 5000, "123456" gives 1234.
    const QString four = (frac + QStringLiteral("0000")).left(4);
    scaled += four.toLongLong();
    if (frac.size() > 4) {
        const QString rest = frac.mid(4);
        const int first = rest[0].digitValue();
        const bool more = rest.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]")));
        // Half to even on the dropped digits: "0,12345" stays 1234 (even); "0,12355" goes from
        // 1235 to 1236; "0,123451" goes up to 1235 because a later digit is non-zero.
        if (first > 5 || (first == 5 && (more || (scaled % 2) != 0)))
            ++scaled;
    }
    out.scaled = negative ? -scaled : scaled;
    return true;
}

QString Currency::toString() const
{
    const bool negative = scaled < 0;
    // The magnitude is taken in unsigned arithmetic, so the smallest int64 negates without
    // overflow.
    const std::uint64_t a = negative ? std::uint64_t(0) - std::uint64_t(scaled) : std::uint64_t(scaled);
    QString s = QString::number(a / 10000);
    std::uint64_t frac = a % 10000;
    if (frac) {
        // Padded to four digits, then trailing zeros are dropped: scaled 12500 gives "1,25", and
        // scaled 5 gives "0,0005".
        QString f = QString::number(frac).rightJustified(4, u'0');
        while (f.endsWith(u'0'))
            f.chop(1);
        s += u',' + f;
    }
    return negative ? u'-' + s : s;
}

// ---- Variant --------------------------------------------------------------------------------

Variant::Type Variant::type() const
{
    // The entries must follow the order of v_'s alternatives, since index() picks the entry.
    static constexpr Type types[] = {Type::Empty, Type::Null, Type::Boolean, Type::Long, Type::Currency,
                                     Type::Double, Type::Date, Type::Text, Type::Binary};
    return types[v_.index()];
}

bool Variant::isNumeric() const
{
    const Type t = type();
    return t == Type::Boolean || t == Type::Long || t == Type::Currency || t == Type::Double;
}

bool Variant::parseNumber(const QString &text, double &out)
{
    QString s;
    if (!normaliseNumber(text, s))
        return false;
    bool ok = false;
    out = s.toDouble(&ok);
    return ok;
}

QString Variant::toString() const
{
    switch (type()) {
    case Type::Empty:
    case Type::Null: return {};
    // The same words that toBool accepts, so a Boolean survives a round trip through text.
    case Type::Boolean: return std::get<bool>(v_) ? QStringLiteral("Verdadeiro") : QStringLiteral("Falso");
    case Type::Long: return QString::number(std::get<std::int64_t>(v_));
    case Type::Currency: return std::get<Currency>(v_).toString();
    case Type::Double: return formatDouble(std::get<double>(v_));
    case Type::Date: {
        const QDateTime &d = std::get<QDateTime>(v_);
        if (!d.isValid())
            return {};
        QString s = d.date().toString(QStringLiteral("dd/MM/yyyy"));
        // The time is shown only when it is not midnight.
        if (d.time() != QTime(0, 0))
            s += u' ' + d.time().toString(QStringLiteral("hh:mm:ss"));
        return s;
    }
    case Type::Text: return std::get<QString>(v_);
    case Type::Binary: return QString::fromUtf8(std::get<QByteArray>(v_));
    }
    return {};
}

std::int64_t Variant::toLong() const
{
    switch (type()) {
    case Type::Boolean: return std::get<bool>(v_) ? -1 : 0;   // VB's True is -1
    case Type::Long: return std::get<std::int64_t>(v_);
    case Type::Currency: {
        const std::int64_t s = std::get<Currency>(v_).scaled;
        // C++ division truncates toward zero, so the remainder carries the sign. 25000 (2.5) gives
        // 2, 35000 gives 4, -25000 stays -2, and -35000 gives -4.
        std::int64_t q = s / 10000, r = s % 10000;
        if (r > 5000 || (r == 5000 && (q % 2) != 0)) ++q;
        else if (r < -5000 || (r == -5000 && (q % 2) != 0)) --q;
        return q;
    }
    case Type::Double: return roundHalfEven(std::get<double>(v_));
    // Goes through the OLE day number, so noon on day 2 (2.5) rounds to 2.
    case Type::Date: return roundHalfEven(toDouble());
    case Type::Text: {
        double d;
        // Text that is no number gives 0.
        return parseNumber(std::get<QString>(v_), d) ? roundHalfEven(d) : 0;
    }
    default: return 0;
    }
}

double Variant::toDouble() const
{
    switch (type()) {
    case Type::Boolean: return std::get<bool>(v_) ? -1.0 : 0.0;
    case Type::Long: return double(std::get<std::int64_t>(v_));
    case Type::Currency: return std::get<Currency>(v_).toDouble();
    case Type::Double: return std::get<double>(v_);
    case Type::Date: {
        const QDateTime &d = std::get<QDateTime>(v_);
        return d.isValid() ? oleFromDateTime(d) : 0.0;
    }
    case Type::Text: {
        double d;
        return parseNumber(std::get<QString>(v_), d) ? d : 0.0;
    }
    default: return 0.0;
    }
}

Currency Variant::toCurrency() const
{
    switch (type()) {
    case Type::Boolean: return Currency::fromUnits(std::get<bool>(v_) ? -1 : 0);
    case Type::Long: return Currency::fromUnits(std::get<std::int64_t>(v_));
    case Type::Currency: return std::get<Currency>(v_);
    case Type::Double: return Currency::fromDouble(std::get<double>(v_));
    case Type::Date: return Currency::fromDouble(toDouble());
    case Type::Text: {
        Currency c;
        // Text that is no number gives a zero amount.
        return Currency::parse(std::get<QString>(v_), c) ? c : Currency{};
    }
    default: return {};
    }
}

std::optional<Currency> Variant::toExactCurrency() const
{
    // Only a Long can lie past what a Currency holds; the other types go through toCurrency, which
    // clamps or rounds.
    if (type() != Type::Long) return toCurrency();
    Currency c;
    if (!Currency::fromUnits(std::get<std::int64_t>(v_), c)) return std::nullopt;
    return c;
}

bool Variant::toBool() const
{
    switch (type()) {
    case Type::Boolean: return std::get<bool>(v_);
    case Type::Long: return std::get<std::int64_t>(v_) != 0;
    case Type::Currency: return std::get<Currency>(v_).scaled != 0;
    case Type::Double: return std::get<double>(v_) != 0.0;
    case Type::Text: {
        // Trimmed and upper-cased first, so " sim " and "s" count as true. Anything else is true
        // only as a non-zero number, so "NAO" is false.
        const QString s = std::get<QString>(v_).trimmed().toUpper();
        if (s == QLatin1String("SIM") || s == QLatin1String("S") || s == QLatin1String("TRUE")
            || s == QLatin1String("VERDADEIRO"))
            return true;
        double d;
        return parseNumber(s, d) && d != 0.0;
    }
    default: return false;
    }
}

QDateTime Variant::toDateTime() const
{
    switch (type()) {
    case Type::Date: return std::get<QDateTime>(v_);
    case Type::Text: return parseDateText(std::get<QString>(v_));
    case Type::Long:
    case Type::Currency:
    case Type::Double: return dateTimeFromOle(toDouble());
    // Boolean, Binary, Empty and Null give an invalid date.
    default: return {};
    }
}

QByteArray Variant::toByteArray() const
{
    if (type() == Type::Binary)
        return std::get<QByteArray>(v_);
    return toString().toUtf8();
}

bool operator==(const Variant &a, const Variant &b)
{
    using T = Variant::Type;
    const T ta = a.type(), tb = b.type();
    // Tested before Empty, so Null never equals Empty.
    if (ta == T::Null || tb == T::Null)
        return ta == tb;
    // Empty == "" and Empty == 0.0 hold, while Empty against a Date is false.
    if (ta == T::Empty || tb == T::Empty) {
        const Variant &o = ta == T::Empty ? b : a;
        switch (o.type()) {
        case T::Empty: return true;
        case T::Text: return o.toString().isEmpty();
        case T::Boolean:
        case T::Long:
        case T::Currency:
        case T::Double: return o.toDouble() == 0.0;
        case T::Binary: return o.toByteArray().isEmpty();
        default: return false;
        }
    }
    if (a.isNumeric() && b.isNumeric()) {
        // Any Double puts the comparison in double. Currency against Long goes through
        // toExactCurrency, so a Long too large for money equals no Currency.
        if (ta == T::Double || tb == T::Double)
            return a.toDouble() == b.toDouble();
        if (ta == T::Currency || tb == T::Currency) {
            const std::optional<Currency> x = a.toExactCurrency(), y = b.toExactCurrency();
            return x && y && *x == *y;
        }
        // Boolean against Long: true equals -1.
        return a.toLong() == b.toLong();
    }
    if ((a.isNumeric() && tb == T::Text) || (ta == T::Text && b.isNumeric())) {
        const Variant &num = a.isNumeric() ? a : b;
        const Variant &txt = a.isNumeric() ? b : a;
        Currency c;
        // A non-Double number and money-shaped text compare exactly: Long 3 equals "3,0000" (both
        // 30000 scaled). Other text falls back to comparing doubles.
        if (num.type() != T::Double && Currency::parse(txt.toString(), c)) return num.toExactCurrency() == c;
        double d;
        return Variant::parseNumber(txt.toString(), d) && d == num.toDouble();
    }
    if (ta == T::Date || tb == T::Date) {
        // Either side may be text or a number, converted as toDateTime does: Double 2.0 equals the
        // date 1 January 1900. Only the date and the time of day are compared.
        const QDateTime da = a.toDateTime(), db = b.toDateTime();
        if (!da.isValid() || !db.isValid())
            return false;
        return da.date() == db.date() && da.time() == db.time();
    }
    if (ta == T::Text && tb == T::Text)
        return std::get<QString>(a.v_) == std::get<QString>(b.v_);
    // Binary against text compares the bytes with the text's UTF-8 form.
    if (ta == T::Binary || tb == T::Binary)
        return a.toByteArray() == b.toByteArray();
    return false;
}

} // namespace dao
