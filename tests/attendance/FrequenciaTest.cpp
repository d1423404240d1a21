// The time clock's recording rule, the pick-list item, the month table and the month grid's texts.
#include "FixtureFrequencia.h"

#include "attendance/Frequencia.h"
#include "core/AbreBanco.h"
#include "core/ListaPessoas.h"

using namespace frequencia;

namespace {

// Empty subclass that gives the database tests their own suite name over the shared fixture.
class Frequencia : public FixtureFrequencia {};

// ItemDaLista pads the name with spaces to 51 characters, or adds one space when it is 51 or
// longer, then appends the 11-character matrícula: 0 gives 51+11=62, 60 gives 60+1+11=72.
TEST(ItemPessoa, NomeEBrancosEm51CaracteresEANumeroNoFim)
{
    struct {
        int tamanho, total;
    } casos[] = {{0, 62}, {9, 62}, {50, 62}, {51, 63}, {60, 72}};
    for (const auto &c : casos) {
        // A non-ASCII letter, each counted as one character.
        const QString item = ItemDaLista(QString(c.tamanho, u'Ç'), u("A2024-00001"));
        EXPECT_EQ(item.size(), c.total) << c.tamanho;
        EXPECT_EQ(item.right(11), u("A2024-00001"));
        EXPECT_EQ(item.mid(c.tamanho, item.size() - 11 - c.tamanho), QString(c.total - 11 - c.tamanho, u' '));
    }
}

TEST(Meses, EntradasTabelasEDiasDoAno)
{
    const char *entradas[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                              "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    // February is always 29 days, whatever the year.
    const int dias[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int i = 0; i < 12; ++i) {
        const Mes *m = mesDaEntrada(u(entradas[i]));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->numero, i + 1);
        EXPECT_EQ(m->dias, dias[i]);
    }
    EXPECT_EQ(mesDaEntrada(u("Março"))->tabela, u("marco"));
    // recordset() hands back the global g.rsmarco itself, compared by address.
    EXPECT_EQ(&mesDaEntrada(u("Março"))->recordset(), &g.rsmarco);
    EXPECT_EQ(mesDaEntrada(u("março")), nullptr);   // exact, with case
    EXPECT_EQ(mesDaEntrada(u("Marco")), nullptr);
}

TEST(TextoValor, NuloTextoHoraEData)
{
    EXPECT_EQ(textoValor(Variant::null()), u(""));
    EXPECT_EQ(textoValor(Variant(u(""))), u(""));
    EXPECT_EQ(textoValor(Variant(u(" 7h "))), u(" 7h "));
    // A time alone is held on 30/12/1899 and shows as hh:mm:ss; a date with a time shows both, and
    // a bare date shows as dd/MM/yyyy.
    EXPECT_EQ(textoValor(Variant(QDateTime(QDate(1899, 12, 30), QTime(7, 5, 9), Qt::UTC))), u("07:05:09"));
    EXPECT_EQ(textoValor(Variant(QDate(2024, 3, 5))), u("05/03/2024"));
    EXPECT_EQ(textoValor(Variant(QDateTime(QDate(2024, 3, 5), QTime(7, 5, 9), Qt::UTC))), u("05/03/2024 07:05:09"));
}

// One day, three marks: the first fills 15entrada and sets ano to the year, the second fills
// 15saida, the third reports both times and leaves the row as it was.
TEST_F(Frequencia, TresConfirmacoesDoDiaEntradaSaidaEJaRegistrado)
{
    pessoaComMeses(u("A2024-00001"), u("ANA"));
    AbreBanco();
    agora(2024, 3, 15, 7, 30, 5);
    Marcacao m = registraPonto(u("A2024-00001"), ui::Relogio::agora());
    EXPECT_EQ(m.resultado, Marcacao::Entrada);
    EXPECT_EQ(m.nome, u("ANA"));
    EXPECT_EQ(m.mensagem, u("Entrada as 07:30:05"));
    EXPECT_EQ(campo(u("marco"), u("A2024-00001"), u("15entrada")).toDateTime(), hora(7, 30, 5));
    EXPECT_TRUE(campo(u("marco"), u("A2024-00001"), u("15saida")).isNull());
    EXPECT_TRUE(campo(u("marco"), u("A2024-00001"), u("ano")) == Variant(2024));

    agora(2024, 3, 15, 17, 0, 0);
    m = registraPonto(u("A2024-00001"), ui::Relogio::agora());
    EXPECT_EQ(m.resultado, Marcacao::Saida);
    EXPECT_EQ(m.mensagem, u("Saída as 17:00:00"));
    EXPECT_EQ(campo(u("marco"), u("A2024-00001"), u("15saida")).toDateTime(), hora(17, 0, 0));

    const QStringList antes = linha(u("marco"), u("A2024-00001"));
    agora(2024, 3, 15, 18, 0, 0);
    m = registraPonto(u("A2024-00001"), ui::Relogio::agora());
    EXPECT_EQ(m.resultado, Marcacao::JaRegistrado);
    EXPECT_EQ(m.mensagem, u("Já registrado 07:30:05 h. a entrada e 17:00:00 h. a saída."));
    EXPECT_EQ(linha(u("marco"), u("A2024-00001")), antes);
}

// The given time picks the table and day field: 31 January goes to janeiro/31entrada, 29 February
// to fevereiro/29entrada, and 00:00:05 on 16 March to 16entrada, not the day before.
TEST_F(Frequencia, ODiaEOMesVemDoRelogio)
{
    pessoaComMeses(u("F2020-00007"), u("BRUNO"));
    struct {
        QDateTime quando;
        const char *tabela, *campo;
    } casos[] = {
        {QDateTime(QDate(2024, 1, 31), QTime(8, 0)), "janeiro", "31entrada"},
        {QDateTime(QDate(2024, 2, 29), QTime(8, 0)), "fevereiro", "29entrada"},
        {QDateTime(QDate(2024, 3, 1), QTime(8, 0)), "marco", "1entrada"},
        {QDateTime(QDate(2024, 3, 16), QTime(0, 0, 5)), "marco", "16entrada"},   // just after midnight
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.campo);
        AbreBanco();
        ui::Relogio::fixa(c.quando);
        EXPECT_EQ(registraPonto(u("F2020-00007"), c.quando).resultado, Marcacao::Entrada);
        // Only the time of day is stored, moved onto 30/12/1899.
        EXPECT_EQ(campo(u(c.tabela), u("F2020-00007"), u(c.campo)).toDateTime(), QDateTime(QDate(1899, 12, 30), c.quando.time(), Qt::UTC));
    }
    // No case falls on the 15th, so its field stays empty.
    EXPECT_TRUE(campo(u("marco"), u("F2020-00007"), u("15entrada")).isNull());
}

// With the clock on 15 March, an admission on the 16th returns AdmissaoFutura with the person's
// data and writes nothing; a null admission still records; a person with no month rows gives
// SemLinha.
TEST_F(Frequencia, AdmissaoFuturaNaoEscreveENulaRegistra)
{
    pessoaComMeses(u("A2024-00001"), u("ANA"), QDate(2024, 3, 16));
    pessoaComMeses(u("A2024-00002"), u("BIA"), Variant::null());
    AbreBanco();
    const QStringList antes = linha(u("marco"), u("A2024-00001"));
    const Marcacao m = registraPonto(u("A2024-00001"), ui::Relogio::agora());
    EXPECT_EQ(m.resultado, Marcacao::AdmissaoFutura);
    EXPECT_EQ(m.nome, u("ANA"));
    EXPECT_EQ(m.matricula, u("A2024-00001"));
    EXPECT_EQ(m.dataAdm.toDateTime().date(), QDate(2024, 3, 16));
    EXPECT_EQ(linha(u("marco"), u("A2024-00001")), antes);
    EXPECT_EQ(registraPonto(u("A2024-00002"), ui::Relogio::agora()).resultado, Marcacao::Entrada);
    pessoa(u("A2024-00003"), u("SEM MESES"));
    EXPECT_EQ(registraPonto(u("A2024-00003"), ui::Relogio::agora()).resultado, Marcacao::SemLinha);
    // None of the three outcomes leaves a transaction open.
    EXPECT_EQ(db().transactionLevel(), 0);
}

// A row whose ano is an earlier year is emptied before the mark, so the 2023 times on days 3 and
// 15 go; a null ano keeps the row and takes the current year.
TEST_F(Frequencia, AnoNovoRecomecaALinhaEAnoNuloViraOAtual)
{
    pessoaComMeses(u("A2020-00001"), u("ANA"));
    pessoaComMeses(u("A2020-00002"), u("BIA"));
    // Last March's times: today's day is taken and another day holds one too.
    muda(u("marco"), u("A2020-00001"),
         {{u("15entrada"), hora(7, 0, 0)}, {u("15saida"), hora(12, 0, 0)}, {u("3entrada"), hora(7, 1, 0)}, {u("ano"), 2023}});
    muda(u("marco"), u("A2020-00002"), {{u("3entrada"), hora(7, 1, 0)}});
    AbreBanco();
    agora(2024, 3, 15, 8, 0, 0);
    EXPECT_EQ(registraPonto(u("A2020-00001"), ui::Relogio::agora()).resultado, Marcacao::Entrada);
    QStringList esperado;
    // Expected: all 62 day fields empty except 15entrada at 08:00, then ano 2024.
    for (int d = 1; d <= 31; ++d) esperado << (d == 15 ? u("30/12/1899 08:00:00") : QString()) << QString();
    esperado << u("2024");
    EXPECT_EQ(linha(u("marco"), u("A2020-00001")), esperado);

    EXPECT_EQ(registraPonto(u("A2020-00002"), ui::Relogio::agora()).resultado, Marcacao::Entrada);
    EXPECT_EQ(campo(u("marco"), u("A2020-00002"), u("3entrada")).toDateTime(), hora(7, 1, 0));
    EXPECT_TRUE(campo(u("marco"), u("A2020-00002"), u("ano")) == Variant(2024));
}

// The row holds 2023, so the mark must clear every day field; 15saida no longer exists, so
// clearing fails with errItemNotFound, and both the transaction and the edit are undone, leaving
// 3entrada and ano as they were.
TEST_F(Frequencia, FalhaNaGravacaoDesfazTudo)
{
    pessoaComMeses(u("A2020-00001"), u("ANA"));
    muda(u("marco"), u("A2020-00001"), {{u("3entrada"), hora(7, 1, 0)}, {u("ano"), 2023}});
    db().dropField(u("marco"), u("15saida"));
    AbreBanco();
    const QStringList antes = linha(u("marco"), u("A2020-00001"));
    try {
        registraPonto(u("A2020-00001"), ui::Relogio::agora());
        ADD_FAILURE() << "sem erro";
    } catch (const dao::DaoError &e) {
        EXPECT_EQ(e.number(), dao::errItemNotFound);
    }
    EXPECT_EQ(db().transactionLevel(), 0);
    EXPECT_EQ(g.rsmarco.editMode(), 0);
    EXPECT_EQ(linha(u("marco"), u("A2020-00001")), antes);
}

TEST_F(Frequencia, ConteudoDoMesELinhasDeOutroAno)
{
    // A day field of text holding a zero-length text.
    db().dropField(u("abril"), u("2saida"));
    // 2saida comes back as a 10-character text field so it can hold a zero-length text.
    db().addField(u("abril"), {u("2saida"), dao::dbText, 10});
    pessoaComMeses(u("A2020-00001"), u("ANA"));
    muda(u("abril"), u("A2020-00001"), {{u("1entrada"), hora(7, 0, 0)}, {u("2saida"), u("")}, {u("ano"), 2023}});
    db().dropField(u("abril"), u("31entrada"));   // a 30-day month never reads it
    AbreBanco();
    g.rsabril.seek(u("="), u("A2020-00001"));
    // On 15 March 2024 April last began in 2023.
    ASSERT_TRUE(horasDoAno(g.rsabril, 4, QDate(2024, 3, 15)));
    // On 01/04/2024 April has begun in 2024, so the 2023 row no longer holds this year's times.
    EXPECT_FALSE(horasDoAno(g.rsabril, 4, QDate(2024, 4, 1)));
    // With true each day from 1 to dias becomes: Null a single space, text as it is, a time as
    // hh:mm:ss; the arrays are indexed by day, and days past dias stay a null QString.
    const GradeMes gm = conteudoMes(g.rsabril, 30, true);
    EXPECT_EQ(gm.dias, 30);
    EXPECT_EQ(gm.entrada[1], u("07:00:00"));
    EXPECT_EQ(gm.saida[1], u(" "));
    EXPECT_EQ(gm.saida[2], u(""));   // only Null gives the blank
    EXPECT_EQ(gm.entrada[30], u(" "));
    EXPECT_EQ(gm.entrada[31], QString());

    // With false every day shows a single space, whatever the row holds.
    const GradeMes velho = conteudoMes(g.rsabril, 30, false);
    for (int d = 1; d <= 30; ++d) {
        EXPECT_EQ(velho.entrada[d], u(" "));
        EXPECT_EQ(velho.saida[d], u(" "));
    }
    g.rsmarco.seek(u("="), u("A2020-00001"));
    EXPECT_FALSE(horasDoAno(g.rsmarco, 3, QDate(2024, 3, 15)));   // a year never written
    // Asking for 31 days reads 31entrada, which was dropped, so the read throws.
    EXPECT_THROW(conteudoMes(g.rsabril, 31, true), dao::DaoError);
}

// matriculaDoTexto takes the last 11 characters and returns them only when a person has exactly
// that matrícula; otherwise it gives an empty text.
TEST_F(Frequencia, MatriculaPelosUltimos11Caracteres)
{
    pessoa(u("A2024-00001"), u("ANA"));
    AbreBanco();
    EXPECT_EQ(matriculaDoTexto(ItemDaLista(u("ANA"), u("A2024-00001"))), u("A2024-00001"));
    EXPECT_EQ(matriculaDoTexto(u("A2024-00001")), u("A2024-00001"));
    EXPECT_EQ(matriculaDoTexto(u("a2024-00001")), u(""));   // exact, with case
    EXPECT_EQ(matriculaDoTexto(u("ANA")), u(""));
}

} // namespace
