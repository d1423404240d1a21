// A loosely typed value, as the program's fields and program-wide variables hold them.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>
#include <variant>

namespace dao {

// Money with four decimals, kept exactly as a scaled integer (1 unit = 1/10000).
struct Currency {
    std::int64_t scaled = 0;

    // Whole units; past what a Currency holds, the nearest amount it holds (as fromDouble).
    static Currency fromUnits(std::int64_t units);
    // Whole units exactly: false, `out` untouched, past what a Currency holds.
    static bool fromUnits(std::int64_t units, Currency &out);
    static Currency fromDouble(double v);
    // Accepts "1.234,56", "1234,56", "1234.56", "R$ 12,50"; false when the text is no number.
    static bool parse(const QString &text, Currency &out);
    double toDouble() const { return double(scaled) / 10000.0; }
    // Plain form with "," as the decimal separator and as many decimals as needed (at least none).
    QString toString() const;
    auto operator<=>(const Currency &) const = default;
};

class Variant {
public:
    enum class Type { Empty, Null, Boolean, Long, Currency, Double, Date, Text, Binary };

    Variant() = default;                       // Empty: equals "" and 0
    Variant(bool b) : v_(b) {}
    Variant(int i) : v_(std::int64_t(i)) {}
    Variant(long i) : v_(std::int64_t(i)) {}
    Variant(long long i) : v_(std::int64_t(i)) {}
    Variant(double d) : v_(d) {}
    Variant(Currency c) : v_(c) {}
    Variant(const QDateTime &d) : v_(d) {}
    // Dates are naive (no time zone): kept with Qt::UTC so that no DST rule can move a midnight.
    Variant(const QDate &d) : v_(QDateTime(d, QTime(0, 0), Qt::UTC)) {}
    Variant(const QString &s) : v_(s) {}
    Variant(const char *s) : v_(QString::fromUtf8(s)) {}
    Variant(const QByteArray &b) : v_(b) {}

    static Variant null() { Variant v; v.v_ = NullTag{}; return v; }

    Type type() const;
    bool isEmpty() const { return std::holds_alternative<std::monostate>(v_); }
    bool isNull() const { return std::holds_alternative<NullTag>(v_); }
    bool isNumeric() const;          // Boolean, Long, Currency or Double
    bool isText() const { return std::holds_alternative<QString>(v_); }

    // Conversions in the loose sense: Empty and Null give "", 0, false, an invalid date.
    QString toString() const;        // numbers with "," as decimal separator, dates "dd/MM/yyyy[ hh:mm:ss]"
    std::int64_t toLong() const;     // text is parsed; fractions round half to even
    double toDouble() const;
    Currency toCurrency() const;   // a whole number past what money holds: the nearest amount it holds
    // As toCurrency, but nothing for a whole number past what money holds, which no amount equals.
    std::optional<Currency> toExactCurrency() const;
    bool toBool() const;             // numbers: non-zero; text: "SIM"/"S"/"TRUE"/"VERDADEIRO" or a non-zero number
    QDateTime toDateTime() const;    // text "dd/MM/yyyy [hh:mm[:ss]]" or ISO
    QByteArray toByteArray() const;

    // Loose equality: Empty equals "" and 0; numbers compare by value whatever their type;
    // a number and a numeric text compare as numbers; texts compare exactly (with case).
    // Null equals only Null.
    friend bool operator==(const Variant &a, const Variant &b);

    // Parses a number written the Brazilian way ("1.234,56", "12,5") or plainly ("1234.56");
    // false when the text is no number.
    static bool parseNumber(const QString &text, double &out);

private:
    struct NullTag { bool operator==(const NullTag &) const { return true; } };
    std::variant<std::monostate, NullTag, bool, std::int64_t, Currency, double, QDateTime, QString, QByteArray> v_;
};

} // namespace dao
