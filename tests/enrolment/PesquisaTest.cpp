// The search grid's query against rows: prefix and wildcards, class text, date range and
// incomplete dates, order and direction, the archive, rows read a block at a time, and the count's
// text.
#include "FixtureMatricula.h"

#include "enrolment/Pesquisa.h"

using namespace pesquisa;

namespace {

// Every test starts from five people rows and two archive rows seeded in SetUp. The row under
// A2024-00009 has a blank name and never appears in any result, so blank names are left out.
class ConsultaPesquisa : public FixtureMatricula {
protected:
    void SetUp() override
    {
        // The base SetUp runs first because the inserts below need the database it opens.
        FixtureMatricula::SetUp();
        gente(u("A2024-00001"), u("ANA MARIA"), u("T1"), QDate(1990, 3, 15), u("7"));
        gente(u("A2024-00002"), u("MARCOS"), u("13B"), QDate(1990, 3, 16));
        gente(u("A2024-00003"), u("MARTA"), u("A3"), QDate(1985, 1, 1));
        gente(u("F2024-00001"), u("BRUNO"), u("3A"), QDate(2000, 5, 5));
        gente(u("A2024-00009"), u(" "), u("T1"), QDate(2000, 5, 5));
        insere(u("morto"), {{u("Matrícula"), u("A2010-00001")}, {u("Nome"), u("ZÉ")}, {u("turma"), u("T1")},
                            {u("Nascimento"), QDate(2001, 1, 2)}});
        // This archive row has no class and no birth date, and the archive search below returns
        // only ZÉ.
        insere(u("morto"), {{u("Matrícula"), u("A2010-00002")}, {u("Nome"), u("SEM DATA")}});
    }
    // numero_no_diário is set only when given, so only ANA MARIA carries a diary number: the 7
    // that ColunasDaGrade finds in column 0.
    void gente(const QString &m, const QString &nome, const QString &turma, const QDate &nasc, const QString &no = {})
    {
        std::map<QString, Variant> v{{u("matrícula"), m}, {u("nome"), nome}, {u("turma"), turma}, {u("nascimento"), nasc}};
        if (!no.isEmpty()) v[u("numero_no_diário")] = no;
        insere(u("pessoal"), v);
    }
    // Collects column 1, the name, of every row in the order the query returns them.
    QStringList nomes(const Criterios &c)
    {
        QStringList l;
        Resultado r(MontaConsulta(c));
        for (qsizetype i = 0; i < r.size(); ++i) l << r.linha(i)[1];
        return l;
    }
};

// Each case starts from default Criterios, which list everybody active by name ascending. In
// names, * matches any run and ? matches one character, while % and _ are literal, so they and the
// quote find nothing. Class text matches anywhere (3 finds 13B, 3A and A3), and both date ends are
// inclusive. An incomplete start date finds nothing, while an incomplete end date is ignored.
TEST_F(ConsultaPesquisa, CriteriosContraAsLinhas)
{
    struct Caso {
        const char *rotulo;
        Criterios c;
        QStringList esperado;
    };
    auto com = [](auto mudanca) {
        Criterios c;
        mudanca(c);
        return c;
    };
    // Birth dates descending run BRUNO 2000, MARCOS 16/03/1990, ANA MARIA 15/03/1990, MARTA 1985.
    // Ordem::Matricula descending is expected in the names' descending order, not the numbers',
    // which would put BRUNO's F2024 first.
    const Caso casos[] = {
        {"tudo", {}, {u("ANA MARIA"), u("BRUNO"), u("MARCOS"), u("MARTA")}},
        {"prefixo", com([](Criterios &c) { c.nome = u("MA"); }), {u("MARCOS"), u("MARTA")}},
        {"coringas", com([](Criterios &c) { c.nome = u("M*T?"); }), {u("MARTA")}},
        {"um caractere", com([](Criterios &c) { c.nome = u("B?UNO"); }), {u("BRUNO")}},
        {"porcento literal", com([](Criterios &c) { c.nome = u("%"); }), {}},
        {"sublinhado literal", com([](Criterios &c) { c.nome = u("_NA"); }), {}},
        {"aspas", com([](Criterios &c) { c.nome = u("A' OR '1'='1"); }), {}},
        {"turma em qualquer lugar", com([](Criterios &c) { c.turma = u("3"); }), {u("BRUNO"), u("MARCOS"), u("MARTA")}},
        {"data inicial", com([](Criterios &c) { c.nascimentoInicial = u("15/03/1990"); }),
         {u("ANA MARIA"), u("BRUNO"), u("MARCOS")}},
        {"data final", com([](Criterios &c) { c.nascimentoFinal = u("15/03/1990"); }), {u("ANA MARIA"), u("MARTA")}},
        {"intervalo fechado", com([](Criterios &c) { c.nascimentoInicial = u("15/03/1990"); c.nascimentoFinal = u("16/03/1990"); }),
         {u("ANA MARIA"), u("MARCOS")}},
        {"inicial incompleta", com([](Criterios &c) { c.nascimentoInicial = u("1"); }), {}},
        {"final incompleta", com([](Criterios &c) { c.nascimentoFinal = u("1"); }),
         {u("ANA MARIA"), u("BRUNO"), u("MARCOS"), u("MARTA")}},
        {"nascimento decrescente", com([](Criterios &c) { c.ordem = Ordem::Nascimento; c.crescente = false; }),
         {u("BRUNO"), u("MARCOS"), u("ANA MARIA"), u("MARTA")}},
        {"turma", com([](Criterios &c) { c.ordem = Ordem::Turma; }), {u("MARCOS"), u("BRUNO"), u("MARTA"), u("ANA MARIA")}},
        {"cartao sus como nome", com([](Criterios &c) { c.ordem = Ordem::Matricula; c.crescente = false; }),
         {u("MARTA"), u("MARCOS"), u("BRUNO"), u("ANA MARIA")}},
        {"arquivo", com([](Criterios &c) { c.arquivo = true; }), {u("ZÉ")}},
        {"arquivo com turma", com([](Criterios &c) { c.arquivo = true; c.turma = u("X"); }), {}},
    };
    for (const Caso &c : casos) EXPECT_EQ(nomes(c.c), c.esperado) << c.rotulo;
}

TEST_F(ConsultaPesquisa, ColunasDaGrade)
{
    // Four rows, with the blank name left out. Column 0 is the diary number right-aligned in 15
    // characters, followed by name, number, class and the date as dd/MM/yyyy.
    Resultado l(MontaConsulta({}));
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l.linha(0)[0], QString(14, u' ') + u("7"));
    EXPECT_EQ(l.linha(0)[2], u("A2024-00001"));
    EXPECT_EQ(l.linha(0)[3], u("T1"));
    EXPECT_EQ(l.linha(0)[4], u("15/03/1990"));
    Criterios arquivo;
    arquivo.arquivo = true;
    Resultado a(MontaConsulta(arquivo));
    // Archive rows have nothing in column 0.
    EXPECT_TRUE(a.linha(0)[0].isEmpty());
}

// A row is read with its block the first time it is asked for, whichever block comes first: each
// row still shows its own values, in the query's order (the ids were added in the reverse order).
TEST_F(ConsultaPesquisa, LinhasLidasPorBlocoEmQualquerOrdem)
{
    // Rows go in from 149 down to 0, so the order they are stored in is the reverse of the name
    // order the query returns.
    for (int i = 149; i >= 0; --i)
        gente(u("A2030-%1").arg(i, 5, 10, QLatin1Char('0')), u("PESSOA %1").arg(i, 3, 10, QLatin1Char('0')), u("T9"),
              QDate(2001, 1, 1).addDays(i));
    Criterios c;
    c.nome = u("PESSOA");
    Resultado r(MontaConsulta(c));
    ASSERT_EQ(r.size(), 150);
    // The indices jump between both ends and either side of 63/64 and 127/128, so rows are first
    // asked for out of order.
    for (const qsizetype i : {149, 0, 70, 64, 63, 128, 127, 1}) {
        EXPECT_EQ(r.linha(i)[1], u("PESSOA %1").arg(i, 3, 10, QLatin1Char('0')));
        EXPECT_EQ(r.linha(i)[2], u("A2030-%1").arg(i, 5, 10, QLatin1Char('0')));
        EXPECT_EQ(r.linha(i)[4], QDate(2001, 1, 1).addDays(int(i)).toString(u("dd/MM/yyyy")));
    }
}

// Everybody in name order is counted at once and read a piece at a time as the grid reaches the
// rows: the same rows in the same order as the query read whole, in both directions, whichever row
// is asked for first; equal names (letter case aside) across the pieces' ends, blank names left
// out, no Nulls.
TEST_F(ConsultaPesquisa, TodosPorNomeAosPedacosComoAConsultaInteira)
{
    {
        // One transaction holds the 3000 inserts and is committed once before the queries run.
        dao::Transacao t;
        for (int i = 0; i < 3000; ++i) {
            // Every 97th name is blank and every other 89th is empty. Odd i gives lowercase pessoa
            // N and even i gives uppercase PESSOA N, with N = i % 700, so a name repeats up to
            // five times and the two cases interleave: i = 1 and 701 both give pessoa 1, while i =
            // 2 gives PESSOA 2.
            const QString nome = i % 97 == 0   ? u(" ")
                                 : i % 89 == 0 ? QString()
                                 : i % 2       ? u("pessoa %1").arg(i % 700)
                                               : u("PESSOA %1").arg(i % 700);
            // Every 113th row stores Null in place of its name.
            db().execute(
                u("INSERT INTO pessoal (\"matrícula\", nome) VALUES (?, ?)"),
                {u("A2031-%1").arg(i, 5, 10, QLatin1Char('0')), i % 113 == 0 ? Variant::null() : Variant(nome)});
        }
        t.commit();
    }
    for (bool crescente : {true, false}) {
        Criterios c;
        c.crescente = crescente;
        Consulta aosPedacos = MontaConsulta(c), inteira = aosPedacos;
        ASSERT_TRUE(aosPedacos.todosPorNome);
        inteira.todosPorNome = false;
        // doFim's first request is for its last row, so reading in pieces is also checked when it
        // starts at the end.
        Resultado r(aosPedacos), doFim(aosPedacos), esperado(inteira);
        ASSERT_EQ(r.size(), esperado.size());
        EXPECT_EQ(doFim.linha(doFim.size() - 1)[2], esperado.linha(esperado.size() - 1)[2]);
        // Number and name are compared together for each row, and ASSERT stops at the first
        // mismatch instead of reporting thousands.
        for (qsizetype i = 0; i < r.size(); ++i)
            ASSERT_EQ(r.linha(i)[2] + r.linha(i)[1], esperado.linha(i)[2] + esperado.linha(i)[1])
                << i << " " << crescente;
    }
}

TEST(TextoTotal, SingularPluralENenhum)
{
    // Zero reads as Nenhum Registro, one is singular and more take the plural; the tab title
    // depends only on whether the archive is shown.
    EXPECT_EQ(TextoTotal(0), u("Nenhum Registro"));
    EXPECT_EQ(TextoTotal(1), u("1 Registro"));
    EXPECT_EQ(TextoTotal(2), u("2 Registros"));
    EXPECT_EQ(TituloAba(false), u("Alunos ou Funcionários ativo"));
    EXPECT_EQ(TituloAba(true), u("Arquivo Morto"));
}

} // namespace
