// A report on part of the school reads only that part: the comparisons its selection begins with
// become the query's condition. What it prints is what a read of every row prints, for every kind
// of selection, and the people of one class are found through the class index.
#include "platform/dao/Cursor.h"
#include "platform/dao/SqlValue.h"
#include "platform/report/Controle.h"
#include "platform/report/ErroRelatorio.h"
#include "platform/report/Formula.h"
#include "platform/report/Modelo.h"
#include "platform/report/Motor.h"
#include "tests/reports/AmbienteRelatorio.h"

#include <QSet>

namespace {

using dao::Variant;

class SelecaoNaConsultaTest : public AmbienteRelatorio {
protected:
    // What a run leaves: the registration numbers printed, in their order, or the refusal's number.
    struct Resultado {
        QStringList numeros;
        int erro = 0;
        bool operator==(const Resultado &) const = default;
    };

    void pessoa(const char *numero, const char *nome, const Variant &turma, const Variant &nascimento = Variant::null())
    {
        db().execute(u("INSERT INTO pessoal (\"matrícula\", nome, turma, curso, nascimento) VALUES (?, ?, ?, ?, ?)"),
                     {u(numero), u(nome), turma, turma.isNull() ? Variant(u("")) : Variant::null(), nascimento});
        numeros << u(numero);
    }

    // The people list run as the launchers run it.
    Resultado relacao(const QString &selecao, const QList<Variant> &valores)
    {
        impressora->limpa();
        try {
            report::Controle c;
            c.setModelo(u("relação2.rpt"));
            c.setSelecao(selecao, valores);
            c.setDestino(report::Controle::Impressora);
            c.executa();
        } catch (const report::ErroRelatorio &e) {
            return {{}, e.number()};
        }
        Resultado r;
        for (const QString &t : impressora->textos())
            if (numeros.contains(t)) r.numeros << t;
        return r;
    }

    // The same selection evaluated on every row of the table, in the list's order.
    Resultado leituraCompleta(const QString &selecao, const QList<Variant> &valores)
    {
        Resultado r;
        try {
            report::Formula f = report::Formula::analisa(selecao, valores);
            const QList<report::NomeCampo> campos = f.campos();
            QStringList colunas{u("\"matrícula\"")};
            for (const report::NomeCampo &c : campos) colunas << QString::fromUtf8(dao::SqlValue::quote(c.campo));
            f.liga([&](const report::NomeCampo &c) { return int(campos.indexOf(c)) + 1; });
            dao::Cursor c(db(), u("SELECT ") + colunas.join(u(", ")) + u(" FROM pessoal ORDER BY turma, nome, rowid"));
            while (c.next())
                if (f.aceita(c.row())) r.numeros << c.row()[0].toString();
        } catch (const report::ErroRelatorio &e) {
            return {{}, e.number()};
        }
        return r;
    }

    report::Motor::Consulta consulta(const QString &selecao, const QList<Variant> &valores,
                                     const char *modelo = "relação2.rpt")
    {
        const report::Modelo m = report::Modelo::carrega(report::Controle::arquivoModelo(u(modelo)),
                                                         [](const QString &, const QString &) { return true; });
        return report::Motor(m, report::Formula::analisa(selecao, valores), {}).consulta(db());
    }

    QString plano(const report::Motor::Consulta &c)
    {
        QStringList linhas;
        for (const auto &l : db().select(u("EXPLAIN QUERY PLAN ") + c.sql, c.valores).rows)
            linhas << l.back().toString();
        return linhas.join(u("\n"));
    }

    QSet<QString> numeros;
};

}   // namespace

TEST_F(SelecaoNaConsultaTest, ImprimeOQueALeituraDeTodasAsLinhasImprime)
{
    // Classes that differ by case, by a trailing blank, by an accent; none; empty. Birth dates kept
    // as the program writes them (with and without a time of day), as a number (the day count the
    // program reads: 40242 is 05/03/2010, half a day more), none.
    {
        dao::Transacao t;
        pessoa("A0000000001", "ANA", u("1A"), u("2010-03-05 14:30:00"));
        pessoa("A0000000002", "JOÃO", u("1a"), u("2010-03-04 23:59:59"));
        pessoa("A0000000003", "JOAO", u("1A "), u("2010-03-06 00:00:00"));
        pessoa("A0000000004", "josé", u("1Á"), u("2010-03-05"));
        pessoa("A0000000005", "ÂNGELA", Variant::null(), Variant::null());
        pessoa("A0000000006", "BRUNO", u(""), u("2010-03-05 00:00:00"));
        pessoa("F0000000001", "CARLA", u("1A"), u("2011-01-01 00:00:00"));
        pessoa("A0000000007", "ÉRICA", u("2B"), u("2010-03-05 08:00:00"));
        pessoa("A0000000008", "DIEGO", u("1A"), Variant::null());
        pessoa("B0000000001", "ANA", u("1A"), u("2009-12-31 10:00:00"));
        t.commit();
    }
    db().execute(u("UPDATE pessoal SET nascimento = 40242.5 WHERE \"matrícula\" = 'A0000000008'"));
    db().execute(u("UPDATE pessoal SET nascimento = 40000 WHERE \"matrícula\" = 'F0000000001'"));

    struct Caso {
        const char *selecao;
        QList<Variant> valores;
        bool condicao;   // whether the query gets a condition
    };
    const QDate dia(2010, 3, 5);
    const QList<Caso> casos = {
        // Whole selections the query tests.
        {"{pessoal.turma}>= ?1and {pessoal.turma}<=?1", {u("1a")}, true},
        {"{pessoal.turma} = ?1", {u("1Á")}, true},
        {"{pessoal.turma} = ?1", {u("1A ")}, true},
        {"{pessoal.turma} = \"\"", {}, true},
        {"\"1A\" = {pessoal.turma}", {}, true},
        {"{pessoal.matrícula}>= ?1and {pessoal.matrícula}<=?2", {u("A"), u("B")}, true},
        {"{pessoal.nome} < \"JOAO\"", {}, true},
        {"{pessoal.nome} >= \"joão\" and {pessoal.nome} <= \"JOSÉ\"", {}, true},
        {"{pessoal.nome} > \"ANA\" and {pessoal.turma} = \"1A\"", {}, true},
        {"{pessoal.nascimento} >= Date(2010,3,5) and {pessoal.nascimento} <= Date(2010,3,5)", {}, true},
        {"{pessoal.nascimento} = ?1", {dia}, true},
        {"{pessoal.nascimento} = ?1", {QDateTime(dia, QTime(14, 30), Qt::UTC)}, true},
        {"{pessoal.nascimento} > Date(2010,3,4)", {}, true},
        {"{pessoal.nascimento} < Date(2010,3,6)", {}, true},
        {"Date(2010,3,5) >= {pessoal.nascimento} and {pessoal.turma} >= \"1\"", {}, true},
        // Their start only.
        {"{pessoal.turma} = ?1 and left({pessoal.nome},1) = \"J\"", {u("1A")}, true},
        {"{pessoal.turma} = ?1 and ({pessoal.nome} = \"ANA\" or {pessoal.nome} = \"joao\")", {u("1A")}, true},
        {"{pessoal.turma} = \"1A\" and {pessoal.nome} <> \"ANA\" and {pessoal.nascimento} > Date(2010,1,1)", {}, true},
        {"({pessoal.turma} = \"1A\" and {pessoal.nascimento} <= Date(2010,3,5)) and month({pessoal.nascimento}) = 3",
         {},
         true},
        // Nothing the query can test first.
        {"{pessoal.nome} = \"ANA\" or {pessoal.turma} = \"2B\"", {}, false},
        {"{pessoal.turma} <> \"1A\"", {}, false},
        {"day({pessoal.nascimento}) = 5 and {pessoal.turma} = \"1A\"", {}, false},
        {"{pessoal.turma} = ?1", {Variant::null()}, false},
        {"{pessoal.ativo} = 0 and {pessoal.turma} = \"1A\"", {}, false},
        {"{pessoal.turma} = {pessoal.curso}", {}, false},
        {"", {}, false},
        // Refusals come as they come on every row, and only where they come then.
        {"{pessoal.turma} = 5", {}, false},
        {"{pessoal.nome} = 5 and {pessoal.turma} = \"ZZ\"", {}, false},
        {"{pessoal.turma} = \"ZZ\" and {pessoal.nome} = 5", {}, true},
        {"{pessoal.turma} = \"1A\" and {pessoal.nome} = 5", {}, true},
        {"{pessoal.turma} = \"ZZ\" and {pessoal.nome}", {}, true},
        {"{pessoal.nascimento} >= Date(2010,2,30)", {}, false},
        {"{pessoal.nascimento} >= ?1", {u("2010-03-05")}, false},
        {"{pessoal.nascimento} >= Date(2010,3,5) and {pessoal.nome} + 1 = 2", {}, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.selecao);
        const Resultado esperado = leituraCompleta(u(c.selecao), c.valores);
        const Resultado obtido = relacao(u(c.selecao), c.valores);
        EXPECT_EQ(obtido.numeros, esperado.numeros);
        EXPECT_EQ(obtido.erro, esperado.erro);
        if (esperado.erro == 0) {
            EXPECT_EQ(consulta(u(c.selecao), c.valores).sql.contains(u(" WHERE ")), c.condicao);
        }
    }
    // The cases do what they say: the class, the day, the refusal.
    EXPECT_EQ(relacao(u("{pessoal.turma} = \"1a\""), {}).numeros,
              (QStringList{u("A0000000001"), u("B0000000001"), u("F0000000001"), u("A0000000008"), u("A0000000002")}));
    EXPECT_EQ(relacao(u("{pessoal.nascimento} = ?1"), {dia}).numeros,
              (QStringList{u("A0000000006"), u("A0000000001"), u("A0000000008"), u("A0000000004"), u("A0000000007")}));
    EXPECT_EQ(relacao(u("{pessoal.turma} = \"1A\" and {pessoal.nome} = 5"), {}).erro, report::errFormula);
    // A selection that is no formula is refused before anything is read.
    EXPECT_EQ(relacao(u("not ({pessoal.turma} = \"1A\")"), {}).erro, report::errFormula);
}

// Data from outside may keep a date as text in another form ("05/03/2010", with blanks around it),
// or as a binary value, which the reading of every row reads as that day: a report on a day or a
// period prints those rows too. A text that reads as no day is no date for either reading.
TEST_F(SelecaoNaConsultaTest, DatasGuardadasEmOutraFormaChegamAoTesteDeCadaLinha)
{
    {
        dao::Transacao t;
        pessoa("A0000000001", "ANA", u("1A"), u("2010-03-05 14:30:00"));
        pessoa("A0000000002", "BIA", u("1A"));
        pessoa("A0000000003", "CAIO", u("1A"));
        pessoa("A0000000004", "DORA", u("1A"));
        pessoa("A0000000005", "EVA", u("1A"));
        pessoa("A0000000006", "FABIO", u("1A"));
        pessoa("A0000000007", "GIL", u("1A"));
        pessoa("A0000000008", "HUGO", u("1A"));
        pessoa("A0000000009", "IVO", u("1A"), u("2009-12-31 10:00:00"));
        pessoa("A0000000010", "JOANA", u("1A"));
        pessoa("A0000000011", "LIA", u("1A"));
        t.commit();
    }
    const struct {
        const char *numero;
        Variant guardada;   // as outside data left it, past the program's own writing
    } outras[] = {
        {"A0000000002", u("05/03/2010")},
        {"A0000000003", u(" 2010-03-05")},
        {"A0000000004", u("5/3/2010 10:00")},
        {"A0000000005", u("\u00A005/03/2010")},
        {"A0000000006", u("abc")},
        {"A0000000007", u("2011-02-30")},
        {"A0000000008", u("2010-3-5")},
        {"A0000000010", QByteArray("\0\1", 2)},
        {"A0000000011", u("31/12/2009")},
    };
    for (const auto &o : outras)
        db().execute(u("UPDATE pessoal SET nascimento = ? WHERE \"matrícula\" = ?"), {o.guardada, u(o.numero)});

    const QDate dia(2010, 3, 5);
    const struct {
        const char *selecao;
        QList<Variant> valores;
    } casos[] = {
        {"{pessoal.nascimento} = ?1", {dia}},
        {"{pessoal.nascimento} >= Date(2010,3,1) and {pessoal.nascimento} <= Date(2010,3,31)", {}},
        {"{pessoal.nascimento} > Date(2010,3,4)", {}},
        {"{pessoal.nascimento} < Date(2010,1,1)", {}},
        {"{pessoal.nascimento} <= Date(1900,1,1)", {}},
        {"{pessoal.nascimento} <> Date(2010,3,5)", {}},
        {"{pessoal.turma} = \"1A\" and {pessoal.nascimento} >= Date(2009,12,31)", {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.selecao);
        const Resultado esperado = leituraCompleta(u(c.selecao), c.valores);
        const Resultado obtido = relacao(u(c.selecao), c.valores);
        EXPECT_EQ(obtido.numeros.join(u(" ")).toStdString(), esperado.numeros.join(u(" ")).toStdString());
        EXPECT_EQ(obtido.erro, esperado.erro);
    }
    // The day of the program's form, of "05/03/2010", with a blank before, in the short form, with a
    // wide blank before; not "abc", "2011-02-30" or "2010-3-5".
    EXPECT_EQ(relacao(u("{pessoal.nascimento} = ?1"), {dia}).numeros.join(u(" ")).toStdString(),
              "A0000000001 A0000000002 A0000000003 A0000000004 A0000000005");
    EXPECT_EQ(relacao(u("{pessoal.nascimento} < Date(2010,1,1)"), {}).numeros.join(u(" ")).toStdString(),
              "A0000000009 A0000000010 A0000000011");
}

TEST_F(SelecaoNaConsultaTest, UmaTurmaEUmPeriodoSaoLidosPorSeusIndices)
{
    {
        dao::Transacao t;
        for (int i = 0; i < 3000; ++i)
            db().execute(
                u("INSERT INTO pessoal (\"matrícula\", nome, turma) VALUES (?, ?, ?)"),
                {u("A2024-%1").arg(i, 5, 10, QLatin1Char('0')), u("PESSOA %1").arg(i % 700), u("T%1").arg(i % 30)});
        for (int i = 0; i < 3000; ++i)
            db().execute(u("INSERT INTO caixa (data, nome) VALUES (?, ?)"), {QDate(2020, 1, 1).addDays(i), u("X")});
        t.commit();
    }
    db().analyze();

    const QString turma = plano(consulta(u("{pessoal.turma}>= ?1and {pessoal.turma}<=?1"), {u("T3")}));
    EXPECT_TRUE(turma.contains(u("USING INDEX pessoal_turma "))) << turma.toStdString();
    const QString periodo =
        plano(consulta(u("{caixa.data} >= Date(2024,3,1) and {caixa.data} <= Date(2024,3,31)"), {}, "caixa.rpt"));
    EXPECT_TRUE(periodo.contains(u("INDEX caixa.Primarykey"))) << periodo.toStdString();
    EXPECT_FALSE(periodo.contains(u("SCAN"))) << periodo.toStdString();
}
