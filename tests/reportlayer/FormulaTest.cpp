// Selection formulas on typed rows: what is kept, dropped or refused.
#include "platform/report/ErroRelatorio.h"
#include "platform/report/Formula.h"

#include <QDate>
#include <gtest/gtest.h>

using dao::Variant;
using report::Formula;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

enum Esperado { Fica, Sai, Recusa };

struct Caso {
    const char *formula;
    QList<Variant> valores;
    const char *matricula;   // pessoal.matrícula
    Variant turma;           // pessoal.turma
    Variant nascimento;      // pessoal.nascimento
    Esperado esperado;
};

// The row's columns, in the order the formulas are tied to.
const QStringList colunas{u("pessoal.matrícula"), u("pessoal.turma"), u("pessoal.nascimento"), u("caixa.data")};

Esperado roda(const Caso &c)
{
    try {
        Formula f = Formula::analisa(u(c.formula), c.valores);
        f.liga([](const report::NomeCampo &n) { return int(colunas.indexOf(n.chave())); });
        const std::vector<Variant> linha{u(c.matricula), c.turma, c.nascimento, c.nascimento};
        return f.aceita(linha) ? Fica : Sai;
    } catch (const report::ErroRelatorio &e) {
        EXPECT_EQ(e.number(), report::errFormula);
        return Recusa;
    }
}

} // namespace

TEST(Formula, KeepsDropsOrRefusesEachRow)
{
    const Variant nulo = Variant::null();
    const QDate bissexto(2012, 2, 29);
    const Caso casos[] = {
        // Students by their registration number's first letter, in the launchers' own spelling.
        {"{pessoal.matrícula}>= \"A\"and {pessoal.matrícula}<=\"B\"", {}, "A0000000001", nulo, nulo, Fica},
        {"{pessoal.matrícula}>= \"A\"and {pessoal.matrícula}<=\"B\"", {}, "F0000000001", nulo, nulo, Sai},
        {"{pessoal.matrícula}>= ?1 AND {pessoal.matrícula}<= ?2", {u("A"), u("B")}, "a0000000002", nulo, nulo, Fica},
        {"LEFT({pessoal.matrícula},1)=\"F\"", {}, "F0000000001", nulo, nulo, Fica},
        {"left({pessoal.matrícula},1)=\"F\"", {}, "A0000000001", nulo, nulo, Sai},
        // A class by range, with the class as a bound value.
        {"{pessoal.turma}>= ?1and {pessoal.turma}<=?1", {u("1º ANO A")}, "A1", u("1º ANO A"), nulo, Fica},
        {"{pessoal.turma}>= ?1and {pessoal.turma}<=?1", {u("1º ANO A")}, "A1", u("1º ANO B"), nulo, Sai},
        {"{pessoal.turma}>= ?1and {pessoal.turma}<=?1", {u("1º ANO A")}, "A1", nulo, nulo, Sai},
        // A quote in a bound value is part of the value, nothing else.
        {"{pessoal.turma}=?1", {u("SALA \"X\" or 1=1")}, "A1", u("SALA \"X\" or 1=1"), nulo, Fica},
        {"{pessoal.turma}=?1", {u("\" or \"\"=\"")}, "A1", u("3A"), nulo, Sai},
        // Birthdays by day and month, 29 February included.
        {"day({pessoal.nascimento})=?1 and month({pessoal.nascimento})=?2", {29, 2}, "A1", nulo, bissexto, Fica},
        {"Day({pessoal.nascimento})=28 and Month({pessoal.nascimento})=2", {}, "A1", nulo, bissexto, Sai},
        {"month({pessoal.nascimento})=2", {}, "A1", nulo, nulo, Sai},
        // Date bounds are inclusive.
        {"{caixa.data}>=Date(2012,2,29) and {caixa.data}<=Date(2012,3,31)", {}, "A1", nulo, bissexto, Fica},
        {"{caixa.data}>=Date(2012,1,1) and {caixa.data}<=Date(2012,2,29)", {}, "A1", nulo, bissexto, Fica},
        {"{caixa.data}>=?1 and {caixa.data}<=?2", {QDate(2012, 3, 1), QDate(2012, 3, 31)}, "A1", nulo, bissexto, Sai},
        {"{caixa.data}>=Date(2012,1,1)", {}, "A1", nulo, nulo, Sai},
        {"{caixa.data}=Date(2012,2,30)", {}, "A1", nulo, bissexto, Recusa},
        // Every row.
        {"", {}, "F1", nulo, nulo, Fica},
        {" ", {}, "F1", nulo, nulo, Fica},
        // Refused: unclosed quote, unknown field or function, a value nobody bound, text against number.
        {"{pessoal.matrícula}>=\"A", {}, "A1", nulo, nulo, Recusa},
        {"{pessoal.idade}>=3", {}, "A1", nulo, nulo, Recusa},
        {"right({pessoal.matrícula},1)=\"1\"", {}, "A1", nulo, nulo, Recusa},
        {"{pessoal.turma}=?2", {u("3A")}, "A1", u("3A"), nulo, Recusa},
        {"{pessoal.matrícula}=1", {}, "A1", nulo, nulo, Recusa},
        {"{pessoal.matrícula}", {}, "A1", nulo, nulo, Recusa},
        {"{pessoal.matrícula}=\"A1\" garbage", {}, "A1", nulo, nulo, Recusa},
        {"{pessoal.matrícula}=\"A1\"; DROP TABLE pessoal", {}, "A1", nulo, nulo, Recusa},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(roda(c), c.esperado) << c.formula << " / " << c.matricula;
}

TEST(Formula, TextsCompareInTheDatabaseOrder)
{
    Formula f = Formula::analisa(u("{pessoal.turma}>=\"angela\" and {pessoal.turma}<\"Antonio\""));
    f.liga([](const report::NomeCampo &) { return 0; });
    EXPECT_TRUE(f.aceita({u("Ângela")}));
    EXPECT_TRUE(f.aceita({u("ANGELA")}));
    EXPECT_FALSE(f.aceita({u("Antonio")}));
}

TEST(Formula, RecordedTextShowsTheBoundValues)
{
    EXPECT_EQ(Formula::preenche(u("{pessoal.turma}>= ?1and {pessoal.turma}<=?1"), {u("3º \"B\"")}),
              u("{pessoal.turma}>= \"3º \"\"B\"\"\"and {pessoal.turma}<=\"3º \"\"B\"\"\""));
    EXPECT_EQ(Formula::preenche(u("{caixa.data}>=?1 and x=?2 and \"?1\""), {QDate(2024, 3, 1), 7}),
              u("{caixa.data}>=Date(2024,3,1) and x=7 and \"?1\""));
}

TEST(Formula, ListItemsCarryANameAndAValue)
{
    const auto item = report::ItemFormula::analisa(u("certificado=?1"), {u("Certificamos que \"JOSÉ\"")});
    EXPECT_EQ(item.nome, u("certificado"));
    EXPECT_EQ(item.valor.avalia().toString(), u("Certificamos que \"JOSÉ\""));
    EXPECT_EQ(report::ItemFormula::analisa(u("DIAS=\"01/03/2024 a 31/03/2024\"")).valor.avalia().toString(),
              u("01/03/2024 a 31/03/2024"));
    EXPECT_THROW(report::ItemFormula::analisa(u("=\"x\"")), report::ErroRelatorio);
    EXPECT_THROW(report::ItemFormula::analisa(u("DIAS=")), report::ErroRelatorio);
}

// Sums and differences of a row's numbers, as a template's formula prints them: a Null on either
// side gives a Null (nothing printed), never a number made up for it.
TEST(Formula, AddsAndSubtractsNumbersAndANullGivesNull)
{
    const Variant nulo = Variant::null();
    const dao::Currency dez = dao::Currency::fromUnits(10), centavo{100};
    const struct {
        const char *formula;
        Variant a, b;          // turmas.máximodealuno, turmas.totaldealuno
        Variant esperado;      // what the formula gives; Empty when it is refused
    } casos[] = {
        {"{turmas.máximodealuno} - {turmas.totaldealuno}", 30, 12, 18},
        {"{turmas.máximodealuno} - {turmas.totaldealuno}", 30, 35, -5},   // more enrolled than places
        {"{turmas.máximodealuno}-{turmas.totaldealuno}", 0, 0, 0},
        {"{turmas.máximodealuno} - {turmas.totaldealuno}", 30, nulo, nulo},
        {"{turmas.máximodealuno} - {turmas.totaldealuno}", nulo, 12, nulo},
        {"{turmas.máximodealuno} + {turmas.totaldealuno}", nulo, nulo, nulo},
        {"{turmas.máximodealuno} + {turmas.totaldealuno} - 2", 30, 12, 40},   // left to right
        {"{turmas.máximodealuno} - ({turmas.totaldealuno} + 2)", 30, 12, 16},
        {"{turmas.máximodealuno} - ?1", 30, 0, 29},                                                // ?1 = 1
        {"{turmas.máximodealuno} + {turmas.totaldealuno}", dez, centavo, dao::Currency{100100}},   // money stays exact
        {"{turmas.máximodealuno} - {turmas.totaldealuno}", 2.5, 1, 1.5},
        {"{turmas.máximodealuno} - {turmas.totaldealuno}", 2147483647LL * 4294967296LL, -2147483648LL * 4294967296LL,
         2147483647.0 * 4294967296.0 + 2147483648.0 * 4294967296.0},   // past 64 bits: a double, not a wrap
        // Money and a whole number past what money holds: a double as well, not the ten-thousandths
        // wrapped (R$ 10 + 10^15 gave -844.674.407.370.955,1616).
        {"{turmas.máximodealuno} + 1000000000000000", dez, 0, 1000000000000010.0},
        {"1000000000000000 - {turmas.máximodealuno}", dez, 0, 999999999999990.0},
        {"{turmas.máximodealuno} - {turmas.totaldealuno}", centavo, -922337203685478LL, 0.01 + 922337203685478.0},
        {"{turmas.máximodealuno} + {turmas.totaldealuno}", dez, 922337203685467LL,
         dao::Currency{9223372036854770000LL}},
        // Texts, dates and tests are no numbers.
        {"{turmas.máximodealuno} + {turmas.totaldealuno}", u("30"), 1, Variant()},
        {"{turmas.máximodealuno} - {turmas.totaldealuno}", QDate(2024, 3, 1), 1, Variant()},
        {"({turmas.máximodealuno} = 1) + 1", 1, 1, Variant()},
        {"{turmas.máximodealuno} -", 1, 1, Variant()},
        {"- {turmas.máximodealuno}", 1, 1, Variant()},
    };
    const QStringList colunas{u("turmas.máximodealuno"), u("turmas.totaldealuno")};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.formula);
        try {
            Formula f = Formula::analisa(u(c.formula), {1});
            f.liga([&](const report::NomeCampo &n) { return int(colunas.indexOf(n.chave())); });
            const Variant r = f.avalia({c.a, c.b});
            EXPECT_FALSE(c.esperado.isEmpty()) << "not refused: " << r.toString().toStdString();
            EXPECT_EQ(r.type(), c.esperado.type());
            EXPECT_TRUE(r == c.esperado) << r.toString().toStdString();
        } catch (const report::ErroRelatorio &e) {
            EXPECT_EQ(e.number(), report::errFormula);
            EXPECT_TRUE(c.esperado.isEmpty()) << e.description().toStdString();
        }
    }
    // A difference in a selection compares as a number: the classes with free places.
    Formula vagas = Formula::analisa(u("{turmas.máximodealuno} - {turmas.totaldealuno} > 0"));
    vagas.liga([&](const report::NomeCampo &n) { return int(colunas.indexOf(n.chave())); });
    EXPECT_TRUE(vagas.aceita({30, 29}));
    EXPECT_FALSE(vagas.aceita({30, 30}));
    EXPECT_FALSE(vagas.aceita({30, nulo}));
}

// A formula from a template file may be built to break the reader: thousands of nested parentheses
// or chained terms are refused in words (the stack they would take ends the program), while the
// depth real formulas reach still reads and evaluates.
TEST(Formula, NestingAndLengthAreBounded)
{
    auto repete = [](const char *s, int n) { return u(s).repeated(n); };
    auto recusada = [](const QString &formula) {
        try {
            Formula f = Formula::analisa(formula);
            f.liga([](const report::NomeCampo &) { return 0; });
            f.aceita({Variant(1)});
        } catch (const report::ErroRelatorio &e) {
            EXPECT_EQ(e.number(), report::errFormula);
            return e.description().toStdString();
        }
        return std::string();
    };
    const std::string niveis = "Erro na fórmula: fórmula complexa demais (mais de 100 níveis)";
    const std::string longa = "Erro na fórmula: fórmula longa demais (mais de 4000 caracteres)";
    // 10,000 nested parentheses; 50,000 terms added; as many as the length allows; a long chain of
    // and/or; nested calls.
    EXPECT_EQ(recusada(repete("(", 10000) + u("1=1") + repete(")", 10000)), longa);
    EXPECT_EQ(recusada(u("1") + repete("+1", 49999) + u(" = 2")), longa);
    EXPECT_EQ(recusada(repete("(", 1990) + u("1=1") + repete(")", 1990)), niveis);
    EXPECT_EQ(recusada(repete("(", 101) + u("1=1") + repete(")", 101)), niveis);
    EXPECT_EQ(recusada(u("1") + repete("+1", 1500) + u(" = 2")), niveis);
    EXPECT_EQ(recusada(u("1=1") + repete(" or 1=1", 400)), niveis);
    EXPECT_EQ(recusada(repete("day(", 150) + u("{pessoal.nascimento}") + repete(")", 150) + u(" = 1")), niveis);

    // What real formulas reach reads and gives its value.
    Formula f =
        Formula::analisa(repete("(", 60) + u("{pessoal.turma}") + repete("+1", 90) + repete(")", 60) + u(" = 91"));
    f.liga([](const report::NomeCampo &) { return 0; });
    EXPECT_TRUE(f.aceita({Variant(1)}));
    Formula g = Formula::analisa(u("{pessoal.turma} = 1") + repete(" and {pessoal.turma} = 1", 90));
    g.liga([](const report::NomeCampo &) { return 0; });
    EXPECT_TRUE(g.aceita({Variant(1)}));
    EXPECT_EQ(g.comparacoesIniciais().size(), 91);
}
