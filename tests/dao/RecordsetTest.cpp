#include "DaoFixture.h"

#include <sqlcipher/sqlite3.h>

using namespace dao;

namespace {

class RecordsetTest : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        db().createTable("pessoal",
                         {{"matrícula", dbText, 11}, {"nome", dbText, 50}, {"nascimento", dbDate}, {"mensalidade", dbCurrency},
                          {"ativo", dbBoolean}, {"turma", dbInteger}, {"obs", dbMemo}},
                         {{"Primarykey", "matrícula"}, {"IndNome", "nome"}, {"IndNascimento", "nascimento"}});
    }

    void add(Recordset &rs, const QString &mat, const QString &nome, int turma = 0)
    {
        rs.addNew();
        rs["matrícula"] = mat;
        rs["nome"] = nome;
        rs["turma"] = turma;
        rs.update();
    }

    // The names in index order, from the first row on.
    static QStringList walk(Recordset &rs, const QString &field = "nome")
    {
        QStringList out;
        rs.moveFirst();
        while (!rs.eof()) {
            out << rs[field].toString();
            rs.moveNext();
        }
        return out;
    }
};

} // namespace

TEST_F(RecordsetTest, SeekFollowsPortugueseOrderWithoutCase)
{
    Recordset rs = db().openTable("PESSOAL");
    const QStringList names = {"Antonio Souza", "ângela maria", "João da Silva", "ANGELA MARIA", "joao batista", "João da Silva",
                               "Élida Ramos", "Eliane Costa", "Zélia Prado", "conceição lima", "Conceicao Alves"};
    for (int i = 0; i < names.size(); ++i)
        add(rs, QString::number(100 + i), names[i]);

    rs.setIndex("indnome");
    EXPECT_EQ(walk(rs), (QStringList{"ANGELA MARIA", "ângela maria", "Antonio Souza", "Conceicao Alves", "conceição lima",
                                     "Eliane Costa", "Élida Ramos", "joao batista", "João da Silva", "João da Silva",
                                     "Zélia Prado"}));

    // "=" finds the first namesake in index order (the one added first); the walk goes on to the other.
    rs.seek("=", "JOÃO DA SILVA");
    ASSERT_FALSE(rs.noMatch());
    EXPECT_EQ(rs["matrícula"].toString(), "102");
    rs.moveNext();
    EXPECT_EQ(rs["matrícula"].toString(), "105");
    rs.seek("=", "joao da silva");   // accents count
    EXPECT_TRUE(rs.noMatch());
    EXPECT_EQ(errorOf([&] { rs.value("nome"); }), errNoCurrentRecord);

    struct Case { const char *op; const char *key; const char *found; };
    const Case cases[] = {
        {">=", "angela", "ANGELA MARIA"}, {">", "ângela maria", "Antonio Souza"}, {"<=", "b", "Antonio Souza"},
        {"<", "ANGELA MARIA", nullptr},   {">=", "Zz", nullptr},                 {"=", "élida ramos", "Élida Ramos"},
        {"<", "zélia prado", "João da Silva"},
    };
    for (const Case &c : cases) {
        rs.seek(c.op, c.key);
        EXPECT_EQ(rs.noMatch(), c.found == nullptr) << c.op << c.key;
        if (c.found) {
            EXPECT_EQ(rs["nome"].toString(), QString::fromUtf8(c.found)) << c.op << c.key;
        }
    }
    rs.seek("<", "zélia prado");
    EXPECT_EQ(rs["matrícula"].toString(), "105");   // the last of the namesakes
    rs.movePrevious();
    EXPECT_EQ(rs["matrícula"].toString(), "102");

    rs.setIndex("");
    EXPECT_EQ(errorOf([&] { rs.seek("=", "x"); }), errNoCurrentIndex);
    EXPECT_EQ(walk(rs), names);   // table order is insertion order
}

TEST_F(RecordsetTest, MovesFollowBofEofRules)
{
    Recordset rs = db().openTable("pessoal");
    EXPECT_TRUE(rs.bof() && rs.eof());
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_EQ(errorOf([&] { rs.moveFirst(); }), errNoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.value("nome"); }), errNoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.value("sobrenome"); }), errItemNotFound);

    for (int i = 1; i <= 3; ++i)
        add(rs, QString::number(i), QString("N%1").arg(i));
    EXPECT_EQ(rs.recordCount(), 3);
    rs.setIndex("Primarykey");
    rs.moveLast();
    EXPECT_EQ(rs["matrícula"].toString(), "3");
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_FALSE(rs.bof());
    EXPECT_EQ(errorOf([&] { rs.value("nome"); }), errNoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.moveNext(); }), errNoCurrentRecord);
    rs.movePrevious();
    EXPECT_EQ(rs["matrícula"].toString(), "3");
    rs.moveFirst();
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(errorOf([&] { rs.movePrevious(); }), errNoCurrentRecord);
    rs.moveNext();
    EXPECT_EQ(rs["matrícula"].toString(), "1");

    // Copies share one cursor; a Recordset never set is "Nothing".
    Recordset copy = rs;
    copy.moveNext();
    EXPECT_EQ(rs["matrícula"].toString(), "2");
    Recordset nothing;
    EXPECT_EQ(errorOf([&] { nothing.moveFirst(); }), errObjectNotSet);
    EXPECT_EQ(errorOf([&] { nothing["nome"].toString(); }), errObjectNotSet);
    db().close();
    EXPECT_EQ(errorOf([&] { rs.moveFirst(); }), errObjectNotSet);
    EXPECT_FALSE(rs.isOpen());
}

TEST_F(RecordsetTest, AddNewUpdateAndDeleteKeepTheirPlace)
{
    Recordset rs = db().openTable("pessoal");
    rs.setIndex("Primarykey");
    for (const char *m : {"10", "20", "30"})
        add(rs, m, m);
    rs.seek("=", "20");
    add(rs, "15", "novo");
    EXPECT_EQ(rs["matrícula"].toString(), "20");   // still the row current before AddNew
    rs.movePrevious();
    EXPECT_EQ(rs["matrícula"].toString(), "15");   // the new row is in the index

    rs.addNew();
    rs["matrícula"] = "99";
    rs.cancelUpdate();
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(errorOf([&] { rs.update(); }), errUpdateWithoutEdit);
    EXPECT_EQ(errorOf([&] { rs["nome"] = "x"; }), errUpdateWithoutEdit);

    rs.edit();
    rs["matrícula"] = "35";   // the edited row moves to its new place and stays current
    rs.update();
    EXPECT_EQ(rs["matrícula"].toString(), "35");
    rs.movePrevious();
    EXPECT_EQ(rs["matrícula"].toString(), "30");

    rs.del();
    EXPECT_EQ(errorOf([&] { rs.value("nome"); }), errNoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.edit(); }), errNoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.del(); }), errNoCurrentRecord);
    rs.moveNext();
    EXPECT_EQ(rs["matrícula"].toString(), "35");
    EXPECT_EQ(walk(rs, "matrícula"), (QStringList{"10", "20", "35"}));
}

TEST_F(RecordsetTest, WalksSurviveWritesAndRollbacks)
{
    Recordset rs = db().openTable("pessoal");
    QStringList expected;
    for (int i = 0; i < 60; ++i) {
        const QString m = QString("%1").arg(i, 3, 10, QChar('0'));
        add(rs, m, "n" + m, 1);
        expected << m;
    }
    rs.setIndex("Primarykey");
    Recordset other = db().openTable("pessoal");

    // Edit every row, write through another recordset and insert rows behind the walk.
    QStringList seen;
    rs.moveFirst();
    int n = 0;
    while (!rs.eof()) {
        seen << rs["matrícula"].toString();
        rs.edit();
        rs["turma"] = 2;
        rs.update();
        other.moveFirst();
        other.edit();
        other["obs"] = QString::number(n);
        other.update();
        if (n++ % 10 == 0)
            add(other, "!" + QString::number(n), "antes");   // sorts before every number
        rs.moveNext();
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM pessoal WHERE turma = 2").toLong(), 60);

    // A rollback in the middle of a walk: the walk goes on from where it was.
    rs.seek("=", "030");
    db().beginTrans();
    rs.edit();
    rs["nome"] = "desfeito";
    rs.update();
    rs.moveNext();
    add(other, "0305", "x");
    db().rollback();
    EXPECT_EQ(rs["matrícula"].toString(), "031");
    EXPECT_EQ(rs["nome"].toString(), "n031");
    rs.moveNext();
    EXPECT_EQ(rs["matrícula"].toString(), "032");
    rs.seek("=", "030");
    EXPECT_EQ(rs["nome"].toString(), "n030");

    // Deleting as we go.
    rs.moveFirst();
    while (!rs.eof()) {
        rs.del();
        rs.moveNext();
    }
    EXPECT_EQ(rs.recordCount(), 0);
}

TEST_F(RecordsetTest, ValuesAreStoredAsTheFieldTypeSays)
{
    Recordset rs = db().openTable("pessoal");
    rs.addNew();
    EXPECT_EQ(errorOf([&] { rs["matrícula"] = "123456789012"; }), errFieldTooSmall);
    rs["matrícula"] = "çããéêíóôúüÇ";   // eleven characters, more bytes
    EXPECT_EQ(errorOf([&] { rs["sobrenome"] = "x"; }), errItemNotFound);
    EXPECT_EQ(errorOf([&] { rs["turma"] = "abc"; }), errConversion);
    EXPECT_EQ(errorOf([&] { rs["turma"] = 40000; }), errNumericOverflow);
    rs["turma"] = 2.5;                          // rounds half to even, as the original engine did
    rs["ativo"] = "SIM";
    rs["nascimento"] = QDateTime(QDate(2009, 10, 18), QTime(0, 30, 15));
    rs["mensalidade"] = "1.234,5678";
    rs["nome"] = "";
    rs.update();

    rs.moveFirst();
    EXPECT_EQ(rs["matrícula"].toString(), "çããéêíóôúüÇ");
    EXPECT_EQ(rs["turma"].value().type(), Variant::Type::Long);
    EXPECT_EQ(rs["turma"].toLong(), 2);
    EXPECT_EQ(rs["ativo"].value().type(), Variant::Type::Boolean);
    EXPECT_TRUE(rs["ativo"].toBool());
    EXPECT_EQ(rs["nascimento"].toString(), "18/10/2009 00:30:15");
    EXPECT_EQ(rs["mensalidade"].toCurrency(), Currency{12345678});
    EXPECT_FALSE(rs["nome"].isNull());          // an empty text is not Null
    EXPECT_TRUE(rs["obs"].isNull());

    rs.edit();
    rs["nome"] = Variant::null();
    rs["turma"] = 3.5;
    rs.update();
    EXPECT_TRUE(rs["nome"].isNull());
    EXPECT_EQ(rs["turma"].toLong(), 4);
}

TEST_F(RecordsetTest, CurrencySumsAndDatesAreExact)
{
    Recordset rs = db().openTable("pessoal");
    for (int i = 0; i < 10; ++i) {
        rs.addNew();
        rs["matrícula"] = QString::number(i);
        rs["mensalidade"] = 0.1;
        rs["nascimento"] = QDateTime(QDate(2000, 1, 10 - i), QTime(i, 0));
        rs.update();
    }
    Currency total{};
    rs.moveFirst();
    while (!rs.eof()) {
        total.scaled += rs["mensalidade"].toCurrency().scaled;
        rs.moveNext();
    }
    EXPECT_EQ(total, Currency::fromUnits(1));
    EXPECT_EQ(Currency{db().scalar("SELECT sum(mensalidade) FROM pessoal").toLong()}, Currency::fromUnits(1));

    // Dates sort by date and time and keep the time of day.
    rs.setIndex("IndNascimento");
    rs.moveFirst();
    EXPECT_EQ(rs["nascimento"].toString(), "01/01/2000 09:00:00");
    rs.seek(">=", QDate(2000, 1, 5));
    EXPECT_EQ(rs["nascimento"].toDateTime(), QDateTime(QDate(2000, 1, 5), QTime(5, 0), Qt::UTC));
    rs.seek("=", QDateTime(QDate(2000, 1, 10), QTime(0, 0)));
    EXPECT_EQ(rs["matrícula"].toString(), "0");
}

TEST_F(RecordsetTest, UniqueIndexRaisesDuplicate)
{
    db().createIndex("pessoal", {"IndUnico", "obs", true});
    Recordset rs = db().openTable("pessoal");
    rs.addNew();
    rs["obs"] = "um";
    rs.update();
    rs.addNew();
    rs["obs"] = "UM";   // equal under the Portuguese order
    EXPECT_EQ(errorOf([&] { rs.update(); }), errDuplicate);
    EXPECT_EQ(rs.editMode(), Recordset::dbEditAdd);   // the buffer stays for another try
    rs["obs"] = "dois";
    rs.update();
    EXPECT_EQ(rs.recordCount(), 2);
}

TEST_F(RecordsetTest, QueryRecordsetsAreUpdatableWithoutIndex)
{
    Recordset t = db().openTable("pessoal");
    for (int i = 0; i < 6; ++i)
        add(t, QString::number(i), QString("N%1").arg(i), i % 2);
    Recordset q = db().openQuery("pessoal", "turma = ?", {1}, "\"matrícula\" DESC");
    EXPECT_FALSE(q.isTable());
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(walk(q, "matrícula"), (QStringList{"5", "3", "1"}));
    EXPECT_EQ(errorOf([&] { q.seek("=", "1"); }), errNotSupported);
    EXPECT_EQ(errorOf([&] { q.setIndex("Primarykey"); }), errNotSupported);

    q.moveFirst();
    q.edit();
    q["nome"] = "mudado";
    q.update();
    q.del();
    q.moveNext();
    EXPECT_EQ(q["matrícula"].toString(), "3");
    q.addNew();
    q["matrícula"] = "7";
    q["turma"] = 1;
    q.update();
    EXPECT_EQ(walk(q, "matrícula"), (QStringList{"3", "1", "7"}));
    EXPECT_EQ(db().count("pessoal"), 6);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM pessoal WHERE nome = ?", {"mudado"}).toLong(), 0);
}

TEST_F(RecordsetTest, SettingAnIndexStandsOnTheFirstRowOfItsOrder)
{
    Recordset rs = db().openTable("pessoal");
    rs.setIndex("Primarykey");
    EXPECT_TRUE(rs.eof());   // empty table: nowhere to stand
    add(rs, "A2020-00002", "Bruno");
    add(rs, "A2020-00001", "Carla");
    add(rs, "A2020-00003", "Ana");

    rs.setIndex("Primarykey");
    EXPECT_EQ(rs["nome"].toString(), "Carla");
    rs.setIndex("IndNome");
    EXPECT_EQ(rs["nome"].toString(), "Ana");
    rs.moveNext();
    EXPECT_EQ(rs["nome"].toString(), "Bruno");
}


TEST_F(RecordsetTest, WalksGoOnFromWhereTheCurrentRowIsNow)
{
    Recordset rs = db().openTable("pessoal");
    for (const char *nome : {"b", "c", "d"})
        add(rs, nome, nome);
    rs.setIndex("IndNome");
    Recordset other = db().openTable("pessoal");
    other.setIndex("Primarykey");

    // The current row's key changed through another recordset: the walk goes on from the row's new
    // place, as after its own Edit, instead of meeting the row again further on.
    QStringList seen;
    rs.moveFirst();
    while (!rs.eof() && seen.size() < 10) {
        seen << rs["matrícula"].toString();
        other.seek("=", rs["matrícula"].value());
        other.edit();
        other["nome"] = other["nome"].toString() + "x";   // "bx" still sorts before "c"
        other.update();
        rs.moveNext();
    }
    EXPECT_EQ(seen, (QStringList{"b", "c", "d"}));

    // A rollback took the current row away (it was added in the transaction): the walk goes on after
    // the key it had, not from the start.
    rs.setIndex("Primarykey");
    db().beginTrans();
    add(other, "c5", "novo");
    rs.seek("=", "c5");
    ASSERT_FALSE(rs.noMatch());
    db().rollback();
    EXPECT_EQ(errorOf([&] { rs.value("nome"); }), errRecordDeleted);
    rs.moveNext();
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs["matrícula"].toString(), "d");
}

TEST_F(RecordsetTest, WalkOnASingleIndexEditingEachRowMeetsEachRowOnce)
{
    db().createTable("notas", {{"nota", dbSingle}, {"vista", dbLong}}, {{"IndNota", "nota"}});
    Recordset rs = db().openTable("notas");
    for (double nota : {0.1, 0.7, 2.3}) {
        rs.addNew();
        rs["nota"] = nota;   // held as a float: read back, 0.1 is not the double that was stored
        rs.update();
    }
    rs.setIndex("IndNota");
    int visits = 0;
    rs.moveFirst();
    while (!rs.eof() && visits < 10) {
        ++visits;
        rs.edit();
        rs["vista"] = rs["vista"].toLong() + 1;
        rs.update();
        rs.moveNext();
    }
    EXPECT_EQ(visits, 3);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM notas WHERE vista = 1").toLong(), 3);
}

TEST_F(RecordsetTest, RowsDeletedUnderneathAreNeverReportedAsWritten)
{
    Recordset rs = db().openTable("pessoal");
    add(rs, "1", "Ana");
    add(rs, "2", "Bia");
    rs.moveFirst();
    rs.edit();
    rs["nome"] = "Alterada";
    db().execute("DELETE FROM pessoal WHERE \"matrícula\" = ?", {"1"});
    EXPECT_EQ(errorOf([&] { rs.update(); }), errRecordDeleted);
    EXPECT_EQ(rs.editMode(), Recordset::dbEditInProgress);
    EXPECT_EQ(db().count("pessoal"), 1);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM pessoal WHERE nome = ?", {"Alterada"}).toLong(), 0);
    rs.cancelUpdate();
    rs.moveNext();
    EXPECT_EQ(rs["nome"].toString(), "Bia");
}

TEST_F(RecordsetTest, QueryRecordsetsLeaveRowsDeletedElsewhere)
{
    Recordset t = db().openTable("pessoal");
    for (int i = 1; i <= 5; ++i)
        add(t, QString::number(i), QString("N%1").arg(i), 1);
    Recordset q = db().openQuery("pessoal", "turma = ?", {1});
    EXPECT_EQ(q["matrícula"].toString(), "1");

    // Deleted by a statement, by another recordset, and by a rollback of the query's own AddNew.
    db().execute("DELETE FROM pessoal WHERE \"matrícula\" IN ('2', '5')");
    t.moveFirst();
    t.moveNext();
    ASSERT_EQ(t["matrícula"].toString(), "3");
    t.del();
    db().beginTrans();
    q.addNew();
    q["matrícula"] = "6";
    q.update();
    db().rollback();

    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(walk(q, "matrícula"), (QStringList{"1", "4"}));
    q.moveLast();
    EXPECT_EQ(q["matrícula"].toString(), "4");
    q.movePrevious();
    EXPECT_EQ(q["matrícula"].toString(), "1");

    // The current row deleted elsewhere: no row to read, and the walk goes on to the next one.
    db().execute("DELETE FROM pessoal WHERE \"matrícula\" = '1'");
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(errorOf([&] { q.value("nome"); }), errNoCurrentRecord);
    q.moveNext();
    EXPECT_EQ(q["matrícula"].toString(), "4");

    db().execute("DELETE FROM pessoal");
    EXPECT_EQ(errorOf([&] { q.moveFirst(); }), errNoCurrentRecord);
    EXPECT_TRUE(q.bof() && q.eof());
}

// Whether there are more than n rows, asked of a table recordset, a query recordset or the table by
// name, is what their count says; on a table it is a look-up of n + 1 rows, which reads a page or two
// of the file where the count reads every page of an index.
TEST_F(RecordsetTest, MoreRowsThanIsALookUpNotACount)
{
    Recordset t = db().openTable("pessoal");
    Recordset q = db().openQuery("pessoal", "turma = ?", {1});
    auto confere = [&](const char *quando) {
        SCOPED_TRACE(quando);
        const qint64 tabela = t.recordCount(), consulta = q.recordCount();
        for (qint64 n : {-1, 0, 1, 2, 3, 4}) {
            EXPECT_EQ(t.hasMoreRowsThan(n), tabela > n) << n;
            EXPECT_EQ(db().hasMoreRowsThan("pessoal", n), tabela > n) << n;
            EXPECT_EQ(q.hasMoreRowsThan(n), consulta > n) << n;
        }
        EXPECT_EQ(t.hasRows(), tabela > 0);
        EXPECT_EQ(db().hasRows("PESSOAL"), tabela > 0);
        EXPECT_EQ(q.hasRows(), consulta > 0);
    };
    confere("vazia");
    add(t, "1", "N1", 1);
    confere("uma linha");
    add(t, "2", "N2", 2);
    add(q, "3", "N3", 1);
    add(t, "4", "N4", 1);
    confere("quatro linhas");
    db().execute("DELETE FROM pessoal WHERE \"matrícula\" = '1'");
    t.moveFirst();
    t.del();
    confere("duas apagadas");
    EXPECT_EQ(errorOf([&] { db().hasRows("ninguem"); }), errTableNotFound);

    // 20,000 rows, then a connection whose cache holds none of their pages.
    db().beginTrans();
    for (int i = 0; i < 20000; ++i) add(t, QString("A%1").arg(i, 6, 10, QLatin1Char('0')), QString("NOME %1").arg(i));
    db().commitTrans();
    t.close();
    q.close();
    db().close();
    db().open(file(), password);
    Recordset r = db().openTable("pessoal");
    auto paginasLidas = [&](auto &&pergunta) {
        int antes = 0, depois = 0, maximo = 0;
        sqlite3_db_release_memory(db().handle());
        sqlite3_db_status(db().handle(), SQLITE_DBSTATUS_CACHE_MISS, &antes, &maximo, 0);
        pergunta();
        sqlite3_db_status(db().handle(), SQLITE_DBSTATUS_CACHE_MISS, &depois, &maximo, 0);
        return depois - antes;
    };
    bool temLinhas = false, maisDeNove = false;
    qint64 contadas = 0;
    const int porTemLinhas = paginasLidas([&] { temLinhas = r.hasRows(); });
    const int porMaisDeNove = paginasLidas([&] { maisDeNove = db().hasMoreRowsThan("pessoal", 9); });
    const int porContagem = paginasLidas([&] { contadas = r.recordCount(); });
    EXPECT_TRUE(temLinhas);
    EXPECT_TRUE(maisDeNove);
    EXPECT_EQ(contadas, 20002);
    EXPECT_LE(porTemLinhas, 4);
    EXPECT_LE(porMaisDeNove, 4);
    EXPECT_GT(porContagem, 50);
}

// A field named by a literal is resolved once per recordset; a layout change that moves the columns
// resolves it again, and an unknown name is still 3265.
TEST_F(RecordsetTest, LiteralFieldNamesFollowLayoutChanges)
{
    db().createTable("t", {{"a", dbLong}, {"b", dbText, 10}, {"c", dbLong}});
    db().execute("INSERT INTO t VALUES (1, 'um', 10)");
    Recordset rs = db().openTable("t");
    EXPECT_EQ(rs["b"].toString(), "um");
    EXPECT_EQ(rs["c"].toLong(), 10);
    EXPECT_EQ(rs["B"].toString(), "um");   // names compare without case, as everywhere
    db().dropField("t", "a");
    EXPECT_EQ(rs["b"].toString(), "um");
    EXPECT_EQ(rs["c"].toLong(), 10);
    rs.edit();
    rs["c"] = 11;
    rs.update();
    EXPECT_EQ(db().scalar("SELECT c FROM t"), Variant(qint64(11)));
    EXPECT_EQ(errorOf([&] { rs["a"].toLong(); }), errItemNotFound);
    EXPECT_EQ(errorOf([&] { Recordset().operator[]("b"); }), errObjectNotSet);
}

// Text read straight from the row must say what the field's value says, whatever stands between the
// step and the read: an edit buffer, a write through a statement or the bare connection, a Null.
TEST_F(RecordsetTest, TextReadsAgreeWithTheValueRead)
{
    Recordset rs = db().openTable("pessoal");
    add(rs, "1", "Ana", 3);
    add(rs, "2", "", 4);
    db().execute("INSERT INTO pessoal (\"matrícula\", nome) VALUES ('3', NULL)");
    db().execute("INSERT INTO pessoal (\"matrícula\", nome) VALUES ('4', 1234)");   // a number in a text field
    rs.setIndex("Primarykey");

    const auto same = [&](const char *field, const QString &expected) {
        EXPECT_EQ(rs[field].toString(), expected) << field;
        EXPECT_EQ(rs[field].toString().isNull(), rs.value(QString::fromUtf8(field)).toString().isNull()) << field;
        EXPECT_EQ(rs[field].toString(), rs.value(QString::fromUtf8(field)).toString()) << field;
    };
    same("nome", "Ana");
    same("turma", "3");
    rs.moveNext();
    same("nome", "");
    rs.moveNext();
    same("nome", QString());
    rs.moveNext();
    same("nome", "1234");

    rs.moveFirst();
    rs.edit();
    same("nome", "Ana");   // Edit with the field untouched: the stored value
    rs["nome"] = "Bia";
    same("nome", "Bia");   // the buffer
    rs.cancelUpdate();
    same("nome", "Ana");
    // Written through the bare connection while the walk stands on the row, then through a statement.
    ASSERT_EQ(sqlite3_exec(db().handle(), "UPDATE pessoal SET nome = 'Dora' WHERE \"matrícula\" = '1'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    same("nome", "Dora");
    db().execute("UPDATE pessoal SET nome = 'Carla' WHERE \"matrícula\" = '1'");
    same("nome", "Carla");
    rs.addNew();
    same("nome", QString());
    rs.cancelUpdate();
    db().execute("DELETE FROM pessoal WHERE \"matrícula\" = '1'");
    EXPECT_EQ(errorOf([&] { rs["nome"].toString(); }), errRecordDeleted);
    rs.moveNext();
    same("matrícula", "2");
}

// Whole numbers read straight from the row agree with the value read, also for what a statement
// stored around the field's type.
TEST_F(RecordsetTest, WholeNumberReadsAgreeWithTheValueRead)
{
    Recordset rs = db().openTable("pessoal");
    db().execute("INSERT INTO pessoal (\"matrícula\", turma) VALUES ('1', 7), ('2', NULL), ('3', 2.5), ('4', '12'), ('5', 'x')");
    rs.setIndex("Primarykey");
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        EXPECT_EQ(rs["turma"].toLong(), rs.value("turma").toLong()) << rs["matrícula"].toString().toStdString();
    rs.moveFirst();
    EXPECT_EQ(rs["turma"].toLong(), 7);
    ASSERT_EQ(sqlite3_exec(db().handle(), "UPDATE pessoal SET turma = 11 WHERE \"matrícula\" = '1'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(rs["turma"].toLong(), 11);
    rs.edit();
    rs["turma"] = 9;
    EXPECT_EQ(rs["turma"].toLong(), 9);
    rs.update();
    EXPECT_EQ(rs["turma"].toLong(), 9);
}

// A walk goes on from its row when the layout changes under it (the stepping statements go).
TEST_F(RecordsetTest, WalksGoOnAcrossLayoutChanges)
{
    Recordset rs = db().openTable("pessoal");
    for (const char *m : {"a", "b", "c", "d"})
        add(rs, m, m);
    rs.setIndex("Primarykey");
    QStringList seen;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        seen << rs["matrícula"].toString();
        if (seen.size() == 2)
            db().addField("pessoal", {"extra", dbLong});
    }
    EXPECT_EQ(seen, (QStringList{"a", "b", "c", "d"}));
    rs.setIndex("");
    seen.clear();
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        seen << rs["nome"].toString();
        if (seen.size() == 3)
            db().dropField("pessoal", "extra");
    }
    EXPECT_EQ(seen, (QStringList{"a", "b", "c", "d"}));
}
