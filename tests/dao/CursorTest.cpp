// The forward cursor: typed values as select() reads them, one row at a time, and its errors.
#include "DaoFixture.h"

#include "platform/dao/Cursor.h"

using namespace dao;

using CursorTest = DaoFixture;

TEST_F(CursorTest, WalksTypedRowsAsSelectReadsThem)
{
    db().createTable("pessoal", {{"matrícula", dbText, 11}, {"nascimento", dbDate, 0}, {"valor", dbCurrency, 0}});
    db().execute("INSERT INTO pessoal VALUES (?, ?, ?)", {"A2", QDate(2012, 2, 29), Currency::fromUnits(7)});
    db().execute("INSERT INTO pessoal VALUES (?, ?, ?)", {"a1", Variant::null(), Variant::null()});
    db().execute("INSERT INTO pessoal VALUES (?, ?, ?)", {"F1", QDate(2000, 1, 1), Currency::fromDouble(0.5)});

    // The comparison with "F" leaves "F1" out, and the order puts "a1" first. The computed length
    // column checks values that no table field declares.
    const QString sql = QStringLiteral("SELECT \"matrícula\", nascimento, valor, length(\"matrícula\") AS n FROM pessoal "
                                       "WHERE \"matrícula\" < ? ORDER BY \"matrícula\"");
    // select() reads every row at once and serves as the reference that the cursor, read row by
    // row, must match.
    const QueryResult todas = db().select(sql, {"F"});
    Cursor c(db(), sql, {"F"});
    EXPECT_EQ(c.columns(), (QStringList{QStringLiteral("matrícula"), "nascimento", "valor", "n"}));
    size_t i = 0;
    while (c.next()) {
        ASSERT_LT(i, todas.rows.size());
        for (size_t k = 0; k < 4; ++k) {
            // Both the type and the value must agree for each of the four columns, including the
            // nulls of row "a1".
            EXPECT_EQ(c.row()[k].type(), todas.rows[i][k].type()) << i << "," << k;
            EXPECT_TRUE(c.row()[k] == todas.rows[i][k]) << i << "," << k;
        }
        ++i;
    }
    EXPECT_EQ(i, 2u);   // case does not count: "a1" before "A2", "F1" left out
    // After next() returns false, row() still holds the last row read.
    EXPECT_EQ(c.row()[0].toString(), QStringLiteral("A2"));
    EXPECT_TRUE(todas.rows[0][1].isNull());
    EXPECT_FALSE(c.next());
}

TEST_F(CursorTest, BadQueriesRaiseTheirNumbers)
{
    db().createTable("t", {{"a", dbLong, 0}});
    // The constructor itself raises the error: one placeholder with no value bound.
    EXPECT_EQ(errorOf([&] { Cursor c(db(), "SELECT a FROM t WHERE a = ?"); }), errTooFewParameters);
    EXPECT_NE(errorOf([&] { Cursor c(db(), "SELECT nada FROM t"); }), 0);
    db().close();
    // Once the database is closed, even a query without a table fails with errObjectNotSet.
    EXPECT_EQ(errorOf([&] { Cursor c(db(), "SELECT 1"); }), errObjectNotSet);
}
