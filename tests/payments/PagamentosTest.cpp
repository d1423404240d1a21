// The payment desk's computations without a window: settings load, charges, month grid, the two
// adjustment dialogs' arithmetic and the write of a received payment.
#include "payments/Pagamentos.h"

#include "core/AbreBanco.h"
#include "core/Dinheiro.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Recordset.h"
#include "tests/support/Ambiente.h"

#include <limits>

using namespace pagamentos;
using dao::Variant;

namespace {

// Every charge and discount is off, amounts are zero, the period is yearly and the due day is the
// 5th; each case turns on only what it tests.
ConfigFinanceira semNada()
{
    ConfigFinanceira c;
    c.usavalormulta = c.usataxamulta = c.usavalorjuros = c.usataxajuros = c.usavalordesconto = c.usataxadesconto = false;
    c.valormulta = c.valorjuros = c.valordesconto = u("0,00");
    c.taxamulta = c.taxajuros = c.taxadesconto = u("0");
    c.periodojuros = u("A");
    c.diavencto = u("05");
    return c;
}

} // namespace

// Each case runs calculaEncargos on a fee of 300,00 for one month of 2024 and checks each text it
// returns; debts stay "0,00" throughout.
TEST(Encargos, Tabela)
{
    // The fields are the case name, the settings change, the month (0 for none), today, then the
    // expected due date, days late, interest a day, interest, fine, discount, total, the
    // instruction's date and whether anything is to be received.
    struct Caso {
        const char *nome;
        std::function<void(ConfigFinanceira &)> ajusta;
        int mes;
        QDate hoje;
        const char *venc, *dias, *valordia, *juros, *multas, *desconto, *total, *instrucao;
        bool receber;
    };
    const QDate d15(2024, 3, 15), d20(2024, 3, 20);
    // Turns interest by rate on, with the given rate and period letter.
    auto juros = [](const char *taxa, const char *periodo) {
        return [=](ConfigFinanceira &c) { c.usataxajuros = true; c.taxajuros = u(taxa); c.periodojuros = u(periodo); };
    };
    // Traced by month: 2 % of 300 is 6,00 a month; over 30 days that is 0,20 a day, and 15 days
    // give 3,00. By year: 10 % is 30,00 a year; over 365 days that is 0,0822 a day, shown as 0,08,
    // and 15 days give 1,2329, so 1,23 rather than 15 × 0,08.
    const Caso casos[] = {
        {"nenhum mes", {}, 0, d15, "15/03/2024", "0", "0,00", "0,00", "0,00", "0,00", "300,00", "15/03/2024", true},
        {"juros ao mes", juros("2", "M"), 3, d20, "05/03/2024", "15", "0,20", "3,00", "0,00", "0,00", "303,00", "20/03/2024", true},
        {"juros ao dia", juros("1", "D"), 3, d20, "05/03/2024", "15", "3,00", "45,00", "0,00", "0,00", "345,00", "20/03/2024", true},
        {"juros ao ano", juros("10", "A"), 3, d20, "05/03/2024", "15", "0,08", "1,23", "0,00", "0,00", "301,23", "20/03/2024", true},
        // A rate without its period charges nothing, whatever the rate.
        {"periodo vazio sem juros", [](ConfigFinanceira &c) { c.usataxajuros = true; c.taxajuros = 10; c.periodojuros = Variant(); },
         3, d20, "05/03/2024", "15", "0,00", "0,00", "0,00", "0,00", "300,00", "20/03/2024", true},
        {"periodo nulo sem juros", [](ConfigFinanceira &c) { c.usataxajuros = true; c.taxajuros = 10; c.periodojuros = Variant::null(); },
         3, d20, "05/03/2024", "15", "0,00", "0,00", "0,00", "0,00", "300,00", "20/03/2024", true},
        {"periodo desconhecido sem juros", juros("10", "X"),
         3, d20, "05/03/2024", "15", "0,00", "0,00", "0,00", "0,00", "300,00", "20/03/2024", true},
        {"juros com decimais", juros("1,5", "D"), 3, d20, "05/03/2024", "15", "4,50", "67,50", "0,00", "0,00", "367,50", "20/03/2024", true},
        {"taxa de juros nula", [](ConfigFinanceira &c) { c.usataxajuros = true; c.taxajuros = Variant::null(); },
         3, d20, "05/03/2024", "15", "0,00", "0,00", "0,00", "0,00", "300,00", "20/03/2024", true},
        {"multa por taxa uma vez", [](ConfigFinanceira &c) { c.usataxamulta = true; c.taxamulta = 2; },
         3, d15, "05/03/2024", "10", "0,00", "0,00", "6,00", "0,00", "306,00", "15/03/2024", true},
        {"multa fixa", [](ConfigFinanceira &c) { c.usavalormulta = true; c.valormulta = dao::Currency::fromDouble(5); },
         3, d15, "05/03/2024", "10", "0,00", "0,00", "5,00", "0,00", "305,00", "15/03/2024", true},
        {"as duas multas: a taxa", [](ConfigFinanceira &c) {
             // With both fines on, the rate's 6,00 is charged, not 5,00 and not 11,00.
             c.usavalormulta = c.usataxamulta = true; c.valormulta = dao::Currency::fromDouble(5); c.taxamulta = 2; },
         3, d15, "05/03/2024", "10", "0,00", "0,00", "6,00", "0,00", "306,00", "15/03/2024", true},
        {"multa nula", [](ConfigFinanceira &c) { c.usavalormulta = true; c.valormulta = Variant::null(); },
         3, d15, "05/03/2024", "10", "0,00", "0,00", "0,00", "0,00", "300,00", "15/03/2024", true},
        {"juros fixo em dia", [](ConfigFinanceira &c) { c.usavalorjuros = true; c.valorjuros = dao::Currency::fromDouble(5); },
         4, d15, "05/04/2024", "0", "0,00", "5,00", "0,00", "0,00", "305,00", "05/04/2024", true},
        {"juros fixo sem a opcao", [](ConfigFinanceira &c) { c.valorjuros = dao::Currency::fromDouble(5); },
         4, d15, "05/04/2024", "0", "0,00", "0,00", "0,00", "0,00", "300,00", "05/04/2024", true},
        {"desconto por taxa adiantado", [](ConfigFinanceira &c) { c.usataxadesconto = true; c.taxadesconto = 10; },
         4, d15, "05/04/2024", "0", "0,00", "0,00", "0,00", "30,00", "270,00", "05/04/2024", true},
        {"desconto com decimais", [](ConfigFinanceira &c) { c.usataxadesconto = true; c.taxadesconto = dao::Currency::fromDouble(2.5); },
         4, d15, "05/04/2024", "0", "0,00", "0,00", "0,00", "7,50", "292,50", "05/04/2024", true},
        {"desconto fixo", [](ConfigFinanceira &c) { c.usavalordesconto = true; c.valordesconto = dao::Currency::fromDouble(20); },
         4, d15, "05/04/2024", "0", "0,00", "0,00", "0,00", "20,00", "280,00", "05/04/2024", true},
        {"desconto fixo igual ao total", [](ConfigFinanceira &c) { c.usavalordesconto = true; c.valordesconto = dao::Currency::fromDouble(300); },
         4, d15, "05/04/2024", "0", "0,00", "0,00", "0,00", "0,00", "300,00", "05/04/2024", true},
        {"os dois descontos: a taxa", [](ConfigFinanceira &c) {
             // With both discounts on, the rate's 30,00 wins. In the case above, a fixed discount
             // equal to the whole fee is not given at all.
             c.usavalordesconto = c.usataxadesconto = true; c.valordesconto = dao::Currency::fromDouble(20); c.taxadesconto = 10; },
         4, d15, "05/04/2024", "0", "0,00", "0,00", "0,00", "30,00", "270,00", "05/04/2024", true},
        {"taxa de desconto nula", [](ConfigFinanceira &c) {
             // With a Null discount rate, the fixed 20,00 is given instead.
             c.usavalordesconto = c.usataxadesconto = true; c.valordesconto = dao::Currency::fromDouble(20); c.taxadesconto = Variant::null(); },
         4, d15, "05/04/2024", "0", "0,00", "0,00", "0,00", "20,00", "280,00", "05/04/2024", true},
        {"juros fixo na base do desconto", [](ConfigFinanceira &c) {
             // The fixed interest is charged even before the due date. The discount rate then
             // applies to fee plus interest: 10 % of 305 is 30,50, for a total of 274,50.
             c.usavalorjuros = c.usataxadesconto = true; c.valorjuros = dao::Currency::fromDouble(5); c.taxadesconto = 10; },
         4, d15, "05/04/2024", "0", "0,00", "5,00", "0,00", "30,50", "274,50", "05/04/2024", true},
        {"vence hoje", [](ConfigFinanceira &c) {
             // Paid on the due day there are no days late, so no interest or fine. There is no
             // discount either: the discount cases all pay before the due day.
             c.usataxajuros = c.usataxamulta = c.usataxadesconto = true; c.taxajuros = 2; c.taxamulta = 2; c.taxadesconto = 10; },
         3, QDate(2024, 3, 5), "05/03/2024", "0", "0,00", "0,00", "0,00", "0,00", "300,00", "05/03/2024", true},
        {"fevereiro dia 30", [](ConfigFinanceira &c) { c.diavencto = u("30"); },
         2, d15, "28/02/2024", "16", "0,00", "0,00", "0,00", "0,00", "300,00", "15/03/2024", true},
        {"fevereiro dia 29", [](ConfigFinanceira &c) { c.diavencto = u("29"); },
         2, d15, "28/02/2024", "16", "0,00", "0,00", "0,00", "0,00", "300,00", "15/03/2024", true},
        {"marco dia 30", [](ConfigFinanceira &c) { c.diavencto = u("30"); },
         3, d15, "30/03/2024", "0", "0,00", "0,00", "0,00", "0,00", "300,00", "30/03/2024", true},
        {"dia nulo como 05", [](ConfigFinanceira &c) { c.diavencto = Variant::null(); },
         3, d15, "05/03/2024", "10", "0,00", "0,00", "0,00", "0,00", "300,00", "15/03/2024", true},
    };
    // Due days 30 and 29 in February both fall on 28/02 here, although 2024 is a leap year and
    // primeiroVencimento gives 29/02 in that month.
    for (const Caso &k : casos) {
        ConfigFinanceira c = semNada();
        // A case with no change keeps semNada as it is.
        if (k.ajusta) k.ajusta(c);
        const Encargos r = calculaEncargos({k.mes, 2024, u("300,00"), c, k.hoje, {}});
        // The trace names the case in any failure below.
        SCOPED_TRACE(k.nome);
        EXPECT_EQ(r.vencimento, u(k.venc));
        EXPECT_EQ(r.dias, u(k.dias));
        EXPECT_EQ(r.valordia, u(k.valordia));
        EXPECT_EQ(r.juros, u(k.juros));
        EXPECT_EQ(r.multas, u(k.multas));
        EXPECT_EQ(r.desconto, u(k.desconto));
        EXPECT_EQ(r.dividas, u("0,00"));
        EXPECT_EQ(r.total, u(k.total));
        // The instruction's date is today when the payment is late and the due date otherwise.
        EXPECT_EQ(r.instrucao, u("Não receber após ") + u(k.instrucao));
        EXPECT_EQ(r.receber, k.receber);
    }
    // A fee of zero (or a course not found) leaves nothing to receive.
    EXPECT_FALSE(calculaEncargos({3, 2024, u(" "), semNada(), d15, {}}).receber);
    // Thousands points in the fee are read, and with nothing charged the total is the fee.
    EXPECT_EQ(calculaEncargos({3, 2024, u("1.234,50"), semNada(), d15, {}}).total, u("1.234,50"));
}

// Interest and fine are computed in floating point and cut to cents once, by the mask; the total
// adds each term as shown. The expected amounts are the decimal products, rounded to the cent with
// halves away from zero: 10,75 % of 1.367,86 is 147,04495, a twentieth of a cent short of the half.
TEST(Encargos, MascaraArredondaUmaVez)
{
    struct Caso {
        const char *mensalidade, *multas, *total;
    } multas[] = {
        {"1.367,86", "147,04", "1.514,90"},   // 147,04495: just below the half cent
        {"1.363,86", "146,61", "1.510,47"},   // 146,61495
        {"1.366,00", "146,85", "1.512,85"},   // 146,845: the half itself
        {"1.364,14", "146,65", "1.510,79"},   // 146,64505: just above
        {"1.367,85", "147,04", "1.514,89"},   // 147,043875
    };
    ConfigFinanceira c = semNada();
    c.usataxamulta = true;
    c.taxamulta = dao::Currency::fromDouble(10.75);
    for (const Caso &k : multas) {
        SCOPED_TRACE(k.mensalidade);
        // January of 2024, falling due on the 5th, paid on the 6th.
        const Encargos r = calculaEncargos({1, 2024, u(k.mensalidade), c, QDate(2024, 1, 6), {}});
        EXPECT_EQ(r.dias, u("1"));
        // Each fine is the product rounded to the cent once; the total adds that shown fine:
        // 1.367,86 + 147,04 = 1.514,90.
        EXPECT_EQ(r.multas, u(k.multas));
        EXPECT_EQ(r.total, u(k.total));
    }

    // The same rate as interest a day: interest, interest a day and fine all 147,04.
    c.usataxajuros = true;
    c.taxajuros = dao::Currency::fromDouble(10.75);
    c.periodojuros = u("D");
    Encargos r = calculaEncargos({1, 2024, u("1.367,86"), c, QDate(2024, 1, 6), {}});
    EXPECT_EQ(r.juros, u("147,04"));
    EXPECT_EQ(r.valordia, u("147,04"));
    // 1.367,86 + 147,04 of interest + 147,04 of fine = 1.661,94.
    EXPECT_EQ(r.total, u("1.661,94"));

    // 2 % a month over 15 days of 307,45: interest 3,0745 and 0,2049666… a day, not 0,21.
    ConfigFinanceira m = semNada();
    m.usataxajuros = true;
    m.taxajuros = 2;
    m.periodojuros = u("M");
    // 2 % of 307,45 is 6,149 a month, 0,20497 a day over 30 days, and 3,0745 over 15 days.
    r = calculaEncargos({3, 2024, u("307,45"), m, QDate(2024, 3, 20), {}});
    EXPECT_EQ(r.juros, u("3,07"));
    EXPECT_EQ(r.valordia, u("0,20"));
    // 307,45 + 3,07 = 310,52.
    EXPECT_EQ(r.total, u("310,52"));

    // The mask of a computed amount: halves away from zero, either sign; a thousandth of a cent
    // short of the half stays below.
    EXPECT_EQ(dinheiro::formataValor(0.125), u("0,13"));
    EXPECT_EQ(dinheiro::formataValor(-0.125), u("-0,13"));
    // The double nearest 2,675 lies just below it, yet the mask gives 2,68; 2,67499 gives 2,67.
    EXPECT_EQ(dinheiro::formataValor(2.675), u("2,68"));
    EXPECT_EQ(dinheiro::formataValor(2.67499), u("2,67"));
    EXPECT_EQ(dinheiro::formataValor(0.0049), u("0,00"));
    // Thousands are grouped with points.
    EXPECT_EQ(dinheiro::formataValor(1234567.891), u("1.234.567,89"));
    EXPECT_EQ(dinheiro::formataValor(0.0), u("0,00"));
    // The amounts at the ends of what money holds, to the cent.
    EXPECT_EQ(dinheiro::formataValor(dao::Currency{std::numeric_limits<std::int64_t>::max()}),
              u("922.337.203.685.477,58"));
    EXPECT_EQ(dinheiro::formataValor(dao::Currency{std::numeric_limits<std::int64_t>::min()}),
              u("-922.337.203.685.477,58"));
    // -5050 ten-thousandths is -0,505, exactly the half, rounded away from zero to -0,51.
    EXPECT_EQ(dinheiro::formataValor(dao::Currency{-5050}), u("-0,51"));
}

// Each test gets a newly created, empty database.
class Financeira : public AmbienteTeste {
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        criaBancoVazio();
        abreBanco();
    }
};

// With no settings row, the defaults replace what the passed config held: the 7 in valormulta
// gives way to 0,00.
TEST_F(Financeira, TabelaVaziaDaOsPadroes)
{
    ConfigFinanceira antes;
    antes.valormulta = 7;
    const ConfigFinanceira c = leConfigFinanceira(antes);
    EXPECT_EQ(c.valormulta.toString(), u("0,00"));
    EXPECT_EQ(c.taxajuros.toString(), u("0"));
    EXPECT_EQ(c.periodojuros.toString(), u("A"));
    EXPECT_EQ(c.diavencto.toString(), u("05"));
    EXPECT_EQ(c.localpagamento.toString(), u("SECRETARIA DA ESCOLA"));
    for (bool f : {c.usavalormulta, c.usataxamulta, c.usavalorjuros, c.usataxajuros, c.usavalordesconto, c.usataxadesconto})
        EXPECT_FALSE(f);
}

TEST_F(Financeira, LinhaLida)
{
    // The settings row has both fine options on, fixed interest on, rate interest off but with a
    // rate, rate discount on with a Null rate, and the 10th as due day.
    insere(u("financeira"), {{u("optmulta"), true}, {u("vl_multa"), dao::Currency::fromDouble(5)}, {u("opttxmulta"), true},
                             {u("tx_multa2"), dao::Currency::fromDouble(2.5)}, {u("optjuros"), true},
                             {u("vl_juros"), dao::Currency::fromDouble(4)}, {u("opttxjuros"), false},
                             {u("tx_juros2"), dao::Currency::fromDouble(3)}, {u("tipojuros"), u("M")},
                             {u("optdesconto"), false}, {u("opttxdesconto"), true}, {u("tx_desconto2"), Variant::null()},
                             {u("vencimento"), u("10")}});
    ConfigFinanceira antes;
    antes.valordesconto = u("9,00");
    const ConfigFinanceira c = leConfigFinanceira(antes);
    EXPECT_TRUE(c.usavalormulta);
    EXPECT_TRUE(c.usataxamulta);
    EXPECT_EQ(c.taxamulta.toDouble(), 2.5);
    // A positive interest rate turns interest by rate on beside the fixed interest chosen.
    EXPECT_TRUE(c.usavalorjuros);
    EXPECT_TRUE(c.usataxajuros);
    EXPECT_EQ(c.taxajuros.toDouble(), 3.0);
    EXPECT_EQ(c.periodojuros.toString(), u("M"));
    // The discount-rate option stays on although its rate is Null.
    EXPECT_TRUE(c.usataxadesconto);
    EXPECT_TRUE(c.taxadesconto.isNull());
    EXPECT_FALSE(c.usavalordesconto);
    EXPECT_EQ(c.valordesconto.toString(), u("9,00"));   // an option off keeps the earlier value
    EXPECT_EQ(c.localpagamento.toString(), u("SECRETARIA DA ESCOLA"));   // Null place
    EXPECT_EQ(c.diavencto.toString(), u("10"));
    // With interest by rate on, the title adds the rate and "ao mês" from period M. With it off,
    // nothing follows the date.
    EXPECT_EQ(tituloPagamentos(QDate(2024, 3, 15), c),
              u("Korvandile/ 2024 - Pagamentos     -     Data: 15/03/2024     -   3 % de Juros ao mês "));
    EXPECT_EQ(tituloPagamentos(QDate(2024, 3, 15), semNada()), u("Korvandile/ 2024 - Pagamentos     -     Data: 15/03/2024     "));

    // The main window's slip command reads the same row without the payment window's rate rule:
    // interest by rate stays off, and the rate keeps what it held.
    antes.taxajuros = u("7");
    // leConfigBoletos reads the same row.
    const ConfigFinanceira b = leConfigBoletos(antes);
    EXPECT_TRUE(b.usavalorjuros);
    EXPECT_FALSE(b.usataxajuros);
    // The row's rate of 3 is not taken; the 7 passed in stays.
    EXPECT_EQ(b.taxajuros.toString(), u("7"));
    EXPECT_TRUE(b.usataxamulta);
    EXPECT_TRUE(b.usataxadesconto);
    EXPECT_EQ(b.diavencto.toString(), u("10"));
    // tituloBoletos puts the given text where tituloPagamentos has its own prefix.
    EXPECT_EQ(tituloBoletos(u("KORVANDILE / 2017"), QDate(2024, 3, 15), c),
              u("KORVANDILE / 2017 - Pagamentos     -     Data: 15/03/2024     -   3 % de Juros ao mês "));
}

TEST_F(Financeira, TipoNuloEVencimentoNulo)
{
    // The row sets only rate interest on, with a Null rate, and a place of payment.
    insere(u("financeira"), {{u("opttxjuros"), true}, {u("tx_juros2"), Variant::null()}, {u("local_pgt"), u("BANCO X")}});
    const ConfigFinanceira c = leConfigFinanceira({});
    EXPECT_FALSE(c.usataxajuros);   // no period, no interest by rate
    EXPECT_TRUE(c.taxajuros.isNull());
    // With no period stored, the period is empty.
    EXPECT_TRUE(c.periodojuros.isEmpty());
    // A missing due day stays Null; the charges table reads Null as the 5th.
    EXPECT_TRUE(c.diavencto.isNull());
    EXPECT_EQ(c.localpagamento.toString(), u("BANCO X"));
}

// ---- Month grid ----

namespace {

// Builds a payment row. Unpaid months are Null in amount and place; each paid month gets its
// amount, the 10th of the month as date, and ESCOLA as place.
LinhaPagamento linha(int ano, const char *matricula, std::map<int, double> pagos)
{
    LinhaPagamento l;
    l.ano = ano;
    l.matricula = u(matricula);
    for (auto &v : l.valor) v = Variant::null();
    for (auto &v : l.local) v = Variant::null();
    for (auto [m, valor] : pagos) {
        l.valor[m - 1] = dao::Currency::fromDouble(valor);
        l.data[m - 1] = QDate(ano, m, 10);
        l.local[m - 1] = u("ESCOLA");
    }
    return l;
}

} // namespace

TEST(Meses, SemLinha)
{
    // Each case holds the admission date, the year shown and the expected arrow month, from 1 to
    // 12, or 0 for none.
    struct Caso { QDate admissao; int ano; int seta; };
    const Caso casos[] = {
        {QDate(2023, 3, 10), 2024, 1},
        {QDate(2024, 3, 10), 2024, 3},
        {QDate(2024, 3, 28), 2024, 4},
        {QDate(2024, 12, 28), 2024, 0},
    };
    // Admitted in an earlier year, the arrow goes to January; admitted on 10/03, to March.
    // Admitted on 28/03 it moves to April, and on 28/12 no month is left, so 0.
    for (const auto &k : casos) {
        const GradeMeses g = calculaMeses(std::nullopt, u("A2023-00001"), k.ano, k.admissao);
        EXPECT_EQ(g.seta, k.seta) << k.admissao.toString().toStdString();
        EXPECT_EQ(g.mensagem, u(" Não houve pagamento neste ano."));
        EXPECT_EQ(g.meses[0].valor, u(" "));
    }
    // A year before the admission shows the admission year; a later year stays as it is.
    EXPECT_EQ(anoMostrado(2020, QDate(2023, 3, 10)), 2023);
    EXPECT_EQ(anoMostrado(2024, QDate(2023, 3, 10)), 2024);
}

TEST(Meses, LinhaDoAno)
{
    const QDate adm(2023, 3, 10);
    // February, March and April are paid, April with a stored zero.
    GradeMeses g = calculaMeses(linha(2024, "A2023-00001", {{2, 300}, {3, 1234.5}, {4, 0}}), u("A2023-00001"), 2024, adm);
    // January is unpaid and after the admission, so the arrow points at it.
    EXPECT_EQ(g.seta, 1);
    // An unpaid month of the year shows "0,00", not a blank.
    EXPECT_EQ(g.meses[0].valor, u("0,00"));
    EXPECT_EQ(g.meses[1].valor, u("300,00"));
    EXPECT_EQ(g.meses[1].data, u("10/02/2024"));
    EXPECT_EQ(g.meses[1].local, u("ESCOLA"));
    EXPECT_TRUE(g.meses[1].localVisivel);
    EXPECT_EQ(g.meses[2].valor, u("1.234,50"));
    // A stored zero is a paid month, shown and counted.
    EXPECT_EQ(g.meses[3].valor, u(",00"));
    EXPECT_TRUE(g.meses[3].pago);
    EXPECT_EQ(g.mensagem, u(" 3 Pagamentos neste ano."));

    std::map<int, double> todos;
    for (int m = 1; m <= 12; ++m) todos[m] = 100;
    g = calculaMeses(linha(2024, "A2023-00001", todos), u("A2023-00001"), 2024, adm);
    // With every month paid, there is no month for the arrow: 0.
    EXPECT_EQ(g.seta, 0);
    EXPECT_EQ(g.mensagem, u(" 12 Pagamentos neste ano."));

    // Another person's row pays nothing here.
    g = calculaMeses(linha(2024, "A2023-00002", {{1, 100}}), u("A2023-00001"), 2024, adm);
    EXPECT_EQ(g.seta, 1);
    EXPECT_EQ(g.mensagem, u(" Não houve pagamento neste ano."));

    // A row of another year: every month "0,00", the arrow on the first month after the admission.
    g = calculaMeses(linha(2023, "A2023-00001", {{1, 100}}), u("A2023-00001"), 2024, adm);
    for (const auto &m : g.meses) EXPECT_EQ(m.valor, u("0,00"));
    EXPECT_EQ(g.seta, 1);
}

TEST(Meses, AnoDaAdmissao)
{
    const QDate adm(2024, 5, 15);
    // Admitted on 15/05, with a February payment before that.
    GradeMeses g = calculaMeses(linha(2024, "A2024-00001", {{2, 100}}), u("A2024-00001"), 2024, adm);
    // Admitted on the 15th, May itself takes the arrow.
    EXPECT_EQ(g.seta, 5);
    EXPECT_EQ(g.meses[1].valor, u("0,00"));   // before the admission: not paid, no arrow
    // February's payment comes before the admission and is not counted.
    EXPECT_EQ(g.mensagem, u(" Não houve pagamento neste ano."));

    // Admitted on the 28th: that month fails its 28th test, the arrow goes to the next.
    g = calculaMeses(linha(2024, "A2024-00001", {}), u("A2024-00001"), 2024, QDate(2024, 3, 28));
    EXPECT_EQ(g.seta, 4);
}

TEST(Meses, RecontaNaAdmissao)
{
    const QDate adm(2024, 3, 15);
    // January is paid with 50 before the admission on 15/03, and April and May are paid after it.
    GradeMeses g = calculaMeses(linha(2024, "A2024-00001", {{1, 50}, {4, 100}, {5, 100}}), u("A2024-00001"), 2024, adm);
    // recontaAdmissao reworks a drawn grid for the admission date.
    recontaAdmissao(g, 2024, adm);
    // Months before the admission go blank, January's payment included.
    EXPECT_EQ(g.meses[0].valor, u(" "));
    EXPECT_EQ(g.meses[1].valor, u(" "));
    // The admission month is unpaid and shows "0,00".
    EXPECT_EQ(g.meses[2].valor, u("0,00"));
    EXPECT_EQ(g.meses[3].valor, u("100,00"));
    EXPECT_EQ(g.meses[11].valor, u(" "));   // unpaid December
    // Only April and May are counted; January's 50 no longer is.
    EXPECT_EQ(g.mensagem, u(" 2 Pagamentos neste ano."));
    // The arrow returns to March, the admission month.
    EXPECT_EQ(g.seta, 3);

    // Admitted on 1 January, or a later year: the grid stands as drawn.
    for (const QDate &a : {QDate(2024, 1, 1), QDate(2023, 6, 1)}) {
        g = calculaMeses(linha(2024, "A2024-00001", {{4, 100}}), u("A2024-00001"), 2024, a);
        recontaAdmissao(g, 2024, a);
        EXPECT_EQ(g.meses[11].valor, u("0,00"));
        // One payment takes the singular "Pagamento".
        EXPECT_EQ(g.mensagem, u(" 1 Pagamento neste ano."));
    }
    // Admitted in a later year than the one shown: the months before the admission month go blank.
    g = calculaMeses(std::nullopt, u("A2025-00001"), 2024, QDate(2025, 3, 10));
    // Every month is set to "0,00" by hand, so the blanking is visible.
    for (auto &m : g.meses) m.valor = u("0,00");
    recontaAdmissao(g, 2024, QDate(2025, 3, 10));
    EXPECT_EQ(g.meses[1].valor, u(" "));
    EXPECT_EQ(g.meses[2].valor, u("0,00"));
}

// ---- Surcharge and discount ----

TEST(Ajustes, AcrescimoEDesconto)
{
    // Here the percentage is 10 on a fee of 300,00, which gives a surcharge of 30,00 and a total
    // of 330,00.
    EntradaAjuste base{u(" "), u("10"), u("300,00"), u("0,00"), u("0,00"), u("0,00"), u("0,00"), u("300,00")};
    AjusteCobranca r = aplicaAcrescimo(base);
    EXPECT_TRUE(r.aplicado);
    EXPECT_EQ(r.valor, u("30,00"));
    EXPECT_EQ(r.total, u("330,00"));

    // A second surcharge replaces the first, on the base that includes it.
    EntradaAjuste segunda = base;
    // This is the state after the first surcharge: 30,00 in debts and a total of 330,00.
    segunda.dividas = u("30,00");
    segunda.total = u("330,00");
    r = aplicaAcrescimo(segunda);
    // 10 % of 330 is 33,00, and the old 30,00 comes off the total: 330 − 30 + 33 = 333.
    EXPECT_EQ(r.valor, u("33,00"));
    EXPECT_EQ(r.total, u("333,00"));

    // Value mode keeps what the box opened with.
    EntradaAjuste valor = segunda;
    valor.valor = u("30,00");
    valor.percentual = u(" ");
    r = aplicaAcrescimo(valor);
    EXPECT_EQ(r.valor, u("30,00"));
    EXPECT_EQ(r.total, u("330,00"));

    // The comma stops the surcharge's percentage reading; the point is a decimal point.
    EntradaAjuste virgula = base;
    virgula.percentual = u("2,5");
    // "2,5" reads as 2, so 2 % of 300 is 6,00; "2.5" gives 7,50.
    EXPECT_EQ(aplicaAcrescimo(virgula).valor, u("6,00"));
    virgula.percentual = u("2.5");
    EXPECT_EQ(aplicaAcrescimo(virgula).valor, u("7,50"));

    // Discount by value up to the whole amount; one cent more is refused.
    EntradaAjuste desc = base;
    desc.percentual = u(" ");
    desc.valor = u("300,00");
    r = aplicaDesconto(desc);
    EXPECT_EQ(r.valor, u("300,00"));
    EXPECT_EQ(r.total, u("0,00"));
    desc.valor = u("300,01");
    r = aplicaDesconto(desc);
    EXPECT_FALSE(r.aplicado);
    // The value refusal writes "Valor" with a capital V and focuses the value box. The percentage
    // refusal below writes it with a lowercase v.
    EXPECT_EQ(r.mensagem, u("Não pode resultar em Valor negativo."));
    EXPECT_EQ(r.foco, u("txtvalor"));

    // 100 per cent: the whole amount without other amounts, refused with them.
    EntradaAjuste cem = base;
    cem.percentual = u("100");
    // 100 % with no other amounts zeroes the total.
    EXPECT_EQ(aplicaDesconto(cem).total, u("0,00"));
    cem.dividas = u("30,00");
    cem.total = u("330,00");
    // With 30,00 of debts, the 100 % discount is refused.
    r = aplicaDesconto(cem);
    EXPECT_EQ(r.mensagem, u("Não pode resultar em valor negativo."));
    EXPECT_EQ(r.foco, u("txtpercentual"));

    // Both functions share these refusals.
    for (auto f : {aplicaAcrescimo, aplicaDesconto}) {
        EntradaAjuste e = base;
        e.percentual = u("101");
        r = f(e);
        EXPECT_FALSE(r.aplicado);
        EXPECT_EQ(r.mensagem, u("O valor do percentual não pode ser maior que 100 %"));
        // A zero percentage is refused with no message.
        e.percentual = u("0");
        r = f(e);
        EXPECT_FALSE(r.aplicado);
        EXPECT_TRUE(r.mensagem.isEmpty());
        // With a blank percentage, a blank value is refused on the value box, and a negative value
        // is refused too.
        e.percentual = u(" ");
        r = f(e);
        EXPECT_FALSE(r.aplicado);
        EXPECT_EQ(r.foco, u("txtvalor"));
        e.valor = u("-5");
        EXPECT_FALSE(f(e).aplicado);
    }
}

// ---- Receiving ----

class Recebe : public Financeira {
protected:
    // Builds a receipt for the given month, with a fee of 300,00, a fine of 6,00 and ten days
    // late.
    Recebimento recebimento(int mes)
    {
        Recebimento r;
        r.matricula = u("A2024-00001");
        r.ano = u("2024");
        r.nome = u("ANA");
        r.curso = u("INFANTIL");
        r.turma = u("T1");
        r.mes = mes;
        r.local = u("ESCOLA");
        r.datapagamento = QDate(2024, 3, 14);
        r.mensalidade = u("300,00");
        r.desconto = u("0,00");
        r.multas = u("6,00");
        r.dividas = u("0,00");
        r.total = u("306,00");
        r.dias = u("10");
        r.vencimento = u("05/03/2024");
        r.agora = QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30));
        return r;
    }
};

// Two months of the same student and year land in one payment row, with one cash row each.
TEST_F(Recebe, PrimeiroESegundoMes)
{
    gravaRecebimento(recebimento(3));
    Recebimento abril = recebimento(4);
    abril.local = u("BANCO");
    abril.total = u("300,00");
    gravaRecebimento(abril);

    EXPECT_EQ(db().count(u("pagamentos")), 1);
    // The row's key is the year followed by the registration.
    auto l = leLinhaPagamento(u("2024A2024-00001"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->ano.toLong(), 2024);
    EXPECT_EQ(l->valor[2].toCurrency(), dao::Currency::fromDouble(306));
    EXPECT_EQ(l->local[2].toString(), u("ESCOLA"));
    EXPECT_EQ(l->data[2].toDateTime().date(), QDate(2024, 3, 14));
    EXPECT_EQ(l->valor[3].toCurrency(), dao::Currency::fromDouble(300));
    // Months not received stay Null.
    for (int m : {0, 1, 4, 11}) EXPECT_TRUE(l->valor[m].isNull());

    dao::Recordset cx = db().openTable(u("caixa"));
    ASSERT_EQ(cx.recordCount(), 2);
    // The first cash row is March's.
    cx.moveFirst();
    EXPECT_EQ(cx[u("nome")].toString(), u("ANA"));
    EXPECT_EQ(cx[u("matrícula")].toString(), u("A2024-00001"));
    EXPECT_EQ(cx[u("Ano_Matrícula")].toString(), u("2024A2024-00001"));
    EXPECT_EQ(cx[u("curso")].toString(), u("INFANTIL"));
    EXPECT_EQ(cx[u("turma")].toString(), u("T1"));
    EXPECT_EQ(cx[u("valor_multa")].toCurrency(), dao::Currency::fromDouble(6));
    // The amount received is the total, 306,00: the fee of 300,00 plus the fine of 6,00.
    EXPECT_EQ(cx[u("valor_entrada")].toCurrency(), dao::Currency::fromDouble(306));
    EXPECT_EQ(cx[u("mensalidade")].toCurrency(), dao::Currency::fromDouble(300));
    // The zero discount and the unset other amounts are stored as zero, not Null.
    EXPECT_EQ(cx[u("valor_desconto")].toCurrency(), dao::Currency{});
    EXPECT_EQ(cx[u("valor_outros")].toCurrency(), dao::Currency{});
    EXPECT_EQ(cx[u("dias_de_atraso")].toLong(), 10);
    EXPECT_EQ(cx[u("data_vencimento")].toDateTime().date(), QDate(2024, 3, 5));
    EXPECT_EQ(cx[u("vencimento")].toDateTime().date(), QDate(2024, 3, 5));
    EXPECT_EQ(cx[u("histórico")].toString(), u("PAGTO. MENSALIDADE A2024-00001 VENC. EM 05/03/2024"));
    // The time comes from agora; data is the payment date and data_lançamento the date part of
    // agora.
    EXPECT_EQ(cx[u("hora")].toString(), u("10:20:30"));
    EXPECT_EQ(cx[u("data")].toDateTime().date(), QDate(2024, 3, 14));
    EXPECT_EQ(cx[u("data_lançamento")].toDateTime().date(), QDate(2024, 3, 15));
    EXPECT_EQ(cx[u("Código_alfanúmerico")].toString(), u("C"));
    EXPECT_EQ(cx[u("dsc_código")].toString(), u("CRÉDITO"));
    EXPECT_EQ(cx[u("local")].toString(), u("ESCOLA"));
    for (const char *f : {"Código_Numérico", "usuário", "documento", "valor_saída", "obs"})
        EXPECT_TRUE(cx[u(f)].isNull()) << f;
}

TEST_F(Recebe, FalhaNaoGravaNada)
{
    gravaRecebimento(recebimento(3));
    // The cash-book row is refused (a name too long for it): the month goes back too.
    Recebimento r = recebimento(4);
    r.nome = QString(60, u'X');
    EXPECT_THROW(gravaRecebimento(r), dao::DaoError);
    // After the failed cash write, April is Null again in the payment row.
    EXPECT_TRUE(leLinhaPagamento(u("2024A2024-00001"))->valor[3].isNull());
    EXPECT_EQ(db().count(u("caixa")), 1);

    // A month already received is not written again; values that are no amount are refused first.
    EXPECT_THROW(gravaRecebimento(recebimento(3)), dao::DaoError);
    r = recebimento(4);
    r.total = u("1,2,3");
    // confereRecebimento returns a non-empty message for "1,2,3".
    EXPECT_FALSE(confereRecebimento(r).isEmpty());
    // gravaRecebimento refuses the same input on its own.
    EXPECT_THROW(gravaRecebimento(r), dao::DaoError);
    EXPECT_EQ(db().count(u("caixa")), 1);
    // March's 306,00 survives every refused write.
    EXPECT_EQ(leLinhaPagamento(u("2024A2024-00001"))->valor[2].toCurrency(), dao::Currency::fromDouble(306));
}
