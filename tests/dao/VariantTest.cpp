/*
 * Tests the conversions and comparisons of Variant and Currency. Equality is loose: an empty value
 * equals blank text and zero, and text is read as a number or date before comparing. Currency
 * holds an exact count of ten-thousandths in `scaled`, parsed from Brazilian text and rounded half
 * to even. Whole numbers too large for that count compare unequal to any amount and convert to the
 * extreme of their sign. Booleans and dates are read from several text forms.
 */
#include "platform/dao/Variant.h"

#include <gtest/gtest.h>
#include <limits>

using dao::Currency;
using dao::Variant;

TEST(Variant, EmptyNullAndLooseEquality)
{
    EXPECT_TRUE(Variant() == Variant(""));
    EXPECT_TRUE(Variant() == Variant(0));
    EXPECT_TRUE(Variant() == Variant(0.0));
    EXPECT_FALSE(Variant() == Variant("0,1"));
    // An empty Variant and null are different values: null equals only another null, yet still
    // reads as empty text and as zero.
    EXPECT_FALSE(Variant() == Variant::null());
    EXPECT_TRUE(Variant::null() == Variant::null());
    EXPECT_FALSE(Variant::null() == Variant(""));
    EXPECT_TRUE(Variant::null().toString().isEmpty());
    EXPECT_EQ(Variant::null().toLong(), 0);

    EXPECT_TRUE(Variant("12") == Variant(12));
    EXPECT_TRUE(Variant(12.5) == Variant("12,5"));
    // `scaled` counts ten-thousandths, so 125000 is 12,5 and matches "12,50".
    EXPECT_TRUE(Variant(Currency{125000}) == Variant("12,50"));
    EXPECT_TRUE(Variant(3) == Variant(Currency::fromUnits(3)));
    EXPECT_FALSE(Variant("abc") == Variant(0));
    EXPECT_FALSE(Variant("ana") == Variant("ANA"));   // texts compare exactly
    EXPECT_TRUE(Variant(QDate(2020, 2, 29)) == Variant("29/02/2020"));
}

TEST(Variant, TextFormsAreBrazilian)
{
    EXPECT_EQ(Variant(12.5).toString(), "12,5");
    EXPECT_EQ(Variant(3.0).toString(), "3");
    EXPECT_EQ(Variant(0.1 + 0.2).toString(), "0,3");
    // Trailing zeros of the fraction are dropped: -5000 ten-thousandths prints as -0,5, not
    // -0,5000.
    EXPECT_EQ(Variant(Currency{-5000}).toString(), "-0,5");
    EXPECT_EQ(Variant(Currency{12345678}).toString(), "1234,5678");
    EXPECT_EQ(Variant(QDate(2011, 1, 14)).toString(), "14/01/2011");
    EXPECT_EQ(Variant(QDateTime(QDate(2011, 1, 14), QTime(7, 5, 9))).toString(), "14/01/2011 07:05:09");
    EXPECT_EQ(Variant(true).toString(), "Verdadeiro");
}

TEST(Variant, NumbersFromText)
{
    // `scaled` is the expected result in ten-thousandths: "0,00015" is 1,5 of them and rounds to
    // 2, and "0,00005" is 0,5 and rounds to 0. Dots read as thousands separators in "1.234.567", a
    // lone dot in "1234.56" reads as the decimal point, and "12.34,5" fails because its group is
    // not three digits.
    struct Case { const char *text; bool ok; std::int64_t scaled; };
    const Case cases[] = {
        {"1.234,56", true, 12345600}, {"12,5", true, 125000},     {"R$ 3,00", true, 30000},
        {"1234.56", true, 12345600},  {"-R$ 0,01", true, -100},    {"0,00005", true, 0},   // half to even
        {"0,00015", true, 2},         {"1.234.567", true, 12345670000}, {"abc", false, 0},
        {"", false, 0},               {"1,2,3", false, 0},          {"12.34,5", false, 0},
    };
    for (const Case &c : cases) {
        // Starts at -1 so that a successful parse must have written the value.
        Currency out{-1};
        EXPECT_EQ(Currency::parse(QString::fromUtf8(c.text), out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out.scaled, c.scaled) << c.text;
        }
    }
    // Fractions into whole numbers round half to even, as the original engine did.
    EXPECT_EQ(Variant(2.5).toLong(), 2);
    EXPECT_EQ(Variant(3.5).toLong(), 4);
    EXPECT_EQ(Variant("-2,5").toLong(), -2);
    EXPECT_EQ(Variant(Currency{25000}).toLong(), 2);
    // True converts to -1, not 1.
    EXPECT_EQ(Variant(true).toLong(), -1);
}

TEST(Variant, CurrencyIsExact)
{
    Currency sum{};
    // Each "0,1" adds exactly 1000 ten-thousandths, so 1000 of them make 1000000, which is 100
    // units, with no drift.
    for (int i = 0; i < 1000; ++i)
        sum.scaled += Variant("0,1").toCurrency().scaled;
    EXPECT_EQ(sum, Currency::fromUnits(100));
    // Added as doubles, 0.1 and 0.2 do not make exactly 0.3; each rounds to whole ten-thousandths
    // first, so their sum does.
    EXPECT_EQ(Currency{Variant(0.1).toCurrency().scaled + Variant(0.2).toCurrency().scaled}, Variant("0,3").toCurrency());
    EXPECT_EQ(Currency::fromDouble(1234.5678).scaled, 12345678);
    EXPECT_EQ(Currency::fromDouble(2.5).toString(), "2,5");
}

// A whole number past what money holds (its ten-thousandths past 64 bits) is no amount: it equals
// none, and converted it gives the largest amount of its sign, never its ten-thousandths wrapped round.
// 1.844.674.407.370.956 units wrapped are 0,8384; 10^15, -844.674.407.370.955,1616.
TEST(Variant, WholeNumbersPastMoneyAreNoAmount)
{
    const Variant alem(1844674407370956LL);
    EXPECT_FALSE(alem == Variant(Currency{8384}));
    EXPECT_FALSE(Variant(Currency{8384}) == alem);
    EXPECT_FALSE(alem == Variant("0,8384"));
    EXPECT_TRUE(alem == Variant("1844674407370956"));   // as numbers still
    EXPECT_FALSE(alem.toExactCurrency().has_value());
    EXPECT_EQ(alem.toCurrency().scaled, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Variant(-1000000000000000LL).toCurrency().scaled, std::numeric_limits<std::int64_t>::min());
    // The largest whole amounts still are.
    EXPECT_TRUE(Variant(922337203685477LL) == Variant(Currency{9223372036854770000LL}));
    // 922337203685477 units are 9223372036854770000 ten-thousandths, just under the 64-bit limit
    // of 9223372036854775807.
    EXPECT_TRUE(Variant(-922337203685477LL) == Variant("-922337203685477"));
    EXPECT_EQ(Variant(-922337203685477LL).toExactCurrency(), Currency{-9223372036854770000LL});
}

TEST(Variant, BooleansAndDates)
{
    // "-1" counts as true, like the value that true converts to.
    for (const char *yes : {"SIM", "s", "True", "verdadeiro", "1", "-1"})
        EXPECT_TRUE(Variant(yes).toBool()) << yes;
    for (const char *no : {"NÃO", "n", "", "0", "x"})
        EXPECT_FALSE(Variant(no).toBool()) << no;
    EXPECT_EQ(Variant("05/03/2021 14:30").toDateTime(), QDateTime(QDate(2021, 3, 5), QTime(14, 30), Qt::UTC));
    EXPECT_EQ(Variant("2021-03-05 14:30:10").toDateTime().time(), QTime(14, 30, 10));
    // A two-digit year of 99 is taken as 1999.
    EXPECT_EQ(Variant("05/03/99").toDateTime().date(), QDate(1999, 3, 5));
    // An impossible day such as 31 February gives an invalid date instead of rolling over into
    // March.
    EXPECT_FALSE(Variant("31/02/2021").toDateTime().isValid());
}
