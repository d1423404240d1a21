/*
 * Computes the payment window's charges and month grid, and records a month's payment. Financial
 * settings come from the `financeira` table into a `ConfigFinanceira`, or are copied to and from
 * global fields with "SIM"/"NAO" flags. `calculaEncargos` turns the settings, a month and a fee
 * into a due date, days late, interest, fine, discount and total. The surcharge and discount
 * functions recompute that total with an extra amount. `calculaMeses` reads the `pagamentos` row
 * whose key is the year followed by the registration number into a twelve-month grid.
 * `gravaRecebimento` writes one month of that row and a cash-book credit in a single transaction.
 * Amounts travel as Brazilian-formatted texts and become `dao::Currency` only for sums.
 */
#include "payments/Pagamentos.h"
#include "core/ListaPessoas.h"

#include "core/Dinheiro.h"
#include "core/Globais.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/Texto.h"

#include <QComboBox>

namespace pagamentos {

// The payment columns' month suffixes, indexed by month minus 1: March's columns are `vlpg_mar`,
// `dtpg_mar` and `localmar`.
const char *const sufixos[12] = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};

namespace {

dao::Database &banco() { return dao::Database::instance(); }

using dinheiro::formataValor;
using dinheiro::leValor;

// On/off flags are kept as the texts "SIM" and "NAO"; a flag counts as on only when it is exactly
// "SIM".
const QString sim = QStringLiteral("SIM");
const QString nao = QStringLiteral("NAO");
const QString zero = QStringLiteral("0,00");

QString dataTexto(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// A rate or amount of the settings as a number: Empty and Null read as zero, texts as the
// office types them.
double numero(const Variant &v)
{
    if (v.isText()) return leValor(v.toString()).toDouble();
    return v.toDouble();
}

dao::Currency moeda(double v) { return dao::Currency::fromDouble(v); }

dao::Currency soma(std::initializer_list<dao::Currency> termos)
{
    dao::Currency t;
    // The terms are added as scaled integers, so a sum is never rounded through a double.
    for (const auto &c : termos) t.scaled += c.scaled;
    return t;
}

// The days in the period of an interest rate: "D" a day, "M" a 30-day month, "A" a 365-day year;
// nothing for any other text, an empty one included.
std::optional<double> divisorDoPeriodo(const Variant &periodo)
{
    // The divisor turns a rate into a fraction of its period: 3 % a month ("M") over 15 days late
    // is 3 × 15 / 30 = 1.5 %.
    if (periodo.isNull() || periodo.isEmpty()) return std::nullopt;
    const QString p = periodo.toString();
    if (p == n("D")) return 1;
    if (p == n("M")) return 30;
    if (p == n("A")) return 365;
    return std::nullopt;
}

} // namespace

// ---- Financial settings ----

namespace {

// The load both ways in share; `taxaPositivaLiga` is the payment window's own rule, under which a
// positive stored interest rate charges interest by rate whatever option the row holds.
ConfigFinanceira leConfig(const ConfigFinanceira &anterior, bool taxaPositivaLiga)
{
    // The result starts from `anterior`, so a setting whose option is off keeps its earlier value.
    // All six use flags are cleared, so only the options on in this row turn them back on.
    ConfigFinanceira c = anterior;
    c.usavalormulta = c.usavalorjuros = c.usavalordesconto = false;
    c.usataxamulta = c.usataxajuros = c.usataxadesconto = false;
    dao::Recordset rs = banco().openTable(n("financeira"));
    // An empty table gives the defaults, with every option off.
    if (rs.recordCount() < 1) {
        c.valormulta = c.valorjuros = c.valordesconto = zero;
        c.taxamulta = c.taxajuros = c.taxadesconto = n("0");
        c.periodojuros = n("A");
        c.diavencto = n("05");
        c.localpagamento = n("SECRETARIA DA ESCOLA");
        return c;
    }
    // Only the first row is read.
    rs.moveFirst();
    auto ligado = [&](const char *opcao) { return rs.value(n(opcao)).toBool(); };
    if (ligado("optmulta")) { c.valormulta = rs.value(n("vl_multa")); c.usavalormulta = true; }
    if (ligado("opttxmulta")) { c.taxamulta = rs.value(n("tx_multa2")); c.usataxamulta = true; }
    if (ligado("optjuros")) { c.valorjuros = rs.value(n("vl_juros")); c.usavalorjuros = true; }
    if (ligado("opttxjuros")) { c.taxajuros = rs.value(n("tx_juros2")); c.usataxajuros = true; }
    if (taxaPositivaLiga) {
        const Variant txjuros = rs.value(n("tx_juros2"));
        // For example, a stored `tx_juros2` of 2 turns on interest by rate here even when
        // `opttxjuros` is off; a zero or Null rate leaves the option's choice alone.
        if (!txjuros.isNull() && txjuros.toDouble() > 0) { c.taxajuros = txjuros; c.usataxajuros = true; }
    }
    if (ligado("optdesconto")) { c.valordesconto = rs.value(n("vl_desconto")); c.usavalordesconto = true; }
    if (ligado("opttxdesconto")) { c.taxadesconto = rs.value(n("tx_desconto2")); c.usataxadesconto = true; }
    const Variant tipo = rs.value(n("tipojuros"));
    // A rate whose period the row does not give is not charged (an earlier load's period is
    // another setting's).
    if (divisorDoPeriodo(tipo)) {
        c.periodojuros = tipo.toString();
    } else {
        c.usataxajuros = false;
    }
    const Variant local = rs.value(n("local_pgt"));
    // A Null place of payment falls back to the default text. The due day is taken raw and may be
    // Null or empty, and `calculaEncargos` reads either as the 5th.
    c.localpagamento = local.isNull() ? Variant(n("SECRETARIA DA ESCOLA")) : local;
    c.diavencto = rs.value(n("vencimento"));
    return c;
}

// The caption after its head: the date and, with interest by rate, the rate and its period.
QString caudaTitulo(const QDate &hoje, const ConfigFinanceira &c)
{
    const QString t = n(" - Pagamentos     -     Data: ") + dataTexto(hoje);
    if (!c.usataxajuros) return t + n("     ");
    const QString p = c.periodojuros.toString();
    // Any period other than "D" or "M" is captioned as a yearly rate.
    return t + n("     -   ") + c.taxajuros.toString()
        + (p == n("D") ? n(" % de Juros ao dia ") : p == n("M") ? n(" % de Juros ao mês ") : n(" % de Juros ao ano "));
}

} // namespace

// The payment window applies its positive-rate rule; `leConfigBoletos` reads the same row without
// it.
ConfigFinanceira leConfigFinanceira(const ConfigFinanceira &anterior) { return leConfig(anterior, true); }

ConfigFinanceira leConfigBoletos(const ConfigFinanceira &anterior) { return leConfig(anterior, false); }

ConfigFinanceira configGlobal()
{
    ConfigFinanceira c;
    c.valormulta = g.valormulta; c.taxamulta = g.taxamulta;
    c.valorjuros = g.valorjuros; c.taxajuros = g.taxajuros;
    c.valordesconto = g.valordesconto; c.taxadesconto = g.taxadesconto;
    c.periodojuros = g.periodojuros; c.diavencto = g.diavencto; c.localpagamento = g.localpagamento;
    c.usavalormulta = g.usavalormulta.toString() == sim; c.usataxamulta = g.usataxamulta.toString() == sim;
    c.usavalorjuros = g.usavalorjuros.toString() == sim; c.usataxajuros = g.usataxajuros.toString() == sim;
    c.usavalordesconto = g.usavalordesconto.toString() == sim; c.usataxadesconto = g.usataxadesconto.toString() == sim;
    return c;
}

void guardaConfigGlobal(const ConfigFinanceira &c)
{
    g.valormulta = c.valormulta; g.taxamulta = c.taxamulta;
    g.valorjuros = c.valorjuros; g.taxajuros = c.taxajuros;
    g.valordesconto = c.valordesconto; g.taxadesconto = c.taxadesconto;
    g.periodojuros = c.periodojuros; g.diavencto = c.diavencto; g.localpagamento = c.localpagamento;
    g.usavalormulta = c.usavalormulta ? sim : nao; g.usataxamulta = c.usataxamulta ? sim : nao;
    g.usavalorjuros = c.usavalorjuros ? sim : nao; g.usataxajuros = c.usataxajuros ? sim : nao;
    g.usavalordesconto = c.usavalordesconto ? sim : nao; g.usataxadesconto = c.usataxadesconto ? sim : nao;
}

void listaAlunos(QComboBox *caixa)
{
    // As the name index walks them (equal names in the order they were added); employees are not
    // charged.
    PoeNaCaixa(caixa, new ModeloPessoas(LeitorPorNome(true), caixa));
}

QString tituloPagamentos(const QDate &hoje, const ConfigFinanceira &c)
{
    return n("Korvandile/ ") + QString::number(hoje.year()) + caudaTitulo(hoje, c);
}

QString tituloBoletos(const QString &titulosistema, const QDate &hoje, const ConfigFinanceira &c)
{
    return titulosistema + caudaTitulo(hoje, c);
}

// ---- Charges ----

namespace {

// The amount to collect from the charges as shown, and whether there is anything to receive.
void fechaTotal(Encargos &r, const QString &mensalidade)
{
    // Only a total above zero is marked as something to receive, so a total of zero or less is
    // not.
    const dao::Currency total = totalCobrado(r.dividas, mensalidade, r.juros, r.multas, r.desconto);
    r.total = formataValor(total);
    r.receber = total.scaled > 0;
}

} // namespace

Encargos calculaEncargos(const EntradaEncargos &e)
{
    const ConfigFinanceira &c = e.config;
    Encargos r;
    QDate vencimento = e.hoje;
    // A month outside 1–12 leaves the due date at today, which means zero days late, no interest
    // by rate, no fine and no discount.
    if (e.mes >= 1 && e.mes <= 12) {
        // A due day never set counts as the 5th; February falls due on the 28th for the 29th and 30th.
        int dia = c.diavencto.isNull() || c.diavencto.isEmpty() ? 5 : int(dinheiro::numeroInicial(c.diavencto.toString()));
        if (e.mes == 2 && dia > 28) dia = 28;
        const int ultimo = QDate(e.ano, e.mes, 1).daysInMonth();
        vencimento = QDate(e.ano, e.mes, std::clamp(dia, 1, ultimo));
        // The school cannot charge for lateness before it knew the student: admitted after the due
        // day, the month falls due on the admission day.
        if (e.admissao.isValid() && e.admissao.year() == e.ano && e.admissao.month() == e.mes &&
            e.admissao > vencimento)
            vencimento = e.admissao;
    }
    // Days are positive only when today is past the due date; a due date five days ahead gives -5.
    const qint64 dias = vencimento.daysTo(e.hoje);
    const double fee = leValor(e.mensalidade).toDouble();

    double juros = 0;
    if (c.usataxajuros) {
        // A rate without its period is no rate: nothing says by how much it grows.
        const std::optional<double> divisor = divisorDoPeriodo(c.periodojuros);
        const double taxa = numero(c.taxajuros);
        // For example, 2 % a month over 45 days on a fee of 300 gives (2 × 45 / 30) × 300 / 100 =
        // 9.00.
        if (divisor && dias > 0 && taxa > 0) juros = (taxa * double(dias) / *divisor) * fee / 100;
    } else if (c.usavalorjuros) {
        juros = numero(c.valorjuros);
    }
    // Negative day counts are shown as "0".
    r.dias = dias >= 1 ? QString::number(dias) : n("0");
    r.juros = juros > 0 ? formataValor(juros) : zero;
    r.multas = zero;
    r.valordia = zero;
    if (dias > 0) {
        // This is the interest per day late: 9.00 over 45 days is 0.20.
        r.valordia = formataValor(juros / double(dias));
        if (c.usavalormulta) r.multas = formataValor(moeda(numero(c.valormulta)));
        // The rate is charged once on the fee, not again for every day late.
        if (c.usataxamulta) r.multas = formataValor(numero(c.taxamulta) * fee / 100);
    }
    r.vencimento = dataTexto(vencimento);
    // The instruction date is the later of the due date and today.
    r.instrucao = n("Não receber após ") + dataTexto(vencimento > e.hoje ? vencimento : e.hoje);

    const dao::Currency mensalidade = leValor(e.mensalidade);
    // The discount base is the fee plus interest and fine, with no debts.
    const dao::Currency intermediario = soma({mensalidade, leValor(r.juros), leValor(r.multas)});
    r.desconto = zero;
    if (vencimento > e.hoje) {
        if (c.usavalordesconto) {
            const dao::Currency fixo = moeda(numero(c.valordesconto));
            // The fixed discount applies only when it is below that base; otherwise no discount is
            // given.
            r.desconto = intermediario > fixo ? formataValor(fixo) : zero;
        }
        // A rate discount replaces any fixed one: 5 % of a 300 base is 15.00.
        if (c.usataxadesconto && !c.taxadesconto.isNull())
            r.desconto = formataValor(moeda(intermediario.toDouble() * numero(c.taxadesconto) / 100));
    }
    // Debts start at zero here; `recalculaNoDia` puts the typed debts back.
    r.dividas = zero;
    fechaTotal(r, e.mensalidade);
    return r;
}

Encargos recalculaNoDia(const EntradaEncargos &e, const Encargos &calculado, const QString &dividas,
                        const QString &desconto)
{
    Encargos r = calculaEncargos(e);
    r.dividas = dividas;
    // A discount the user left as calculated follows the new calculation; only a changed one is
    // kept.
    if (desconto != calculado.desconto) r.desconto = desconto;
    fechaTotal(r, e.mensalidade);
    return r;
}

dao::Currency totalCobrado(const QString &dividas, const QString &mensalidade, const QString &juros,
                           const QString &multas, const QString &desconto)
{
    // The total is debts + fee + interest + fine - discount: 0 + 300 + 9 + 6 - 0 = 315.
    dao::Currency total = soma({leValor(dividas), leValor(mensalidade), leValor(juros), leValor(multas)});
    total.scaled -= leValor(desconto).scaled;
    return total;
}

// ---- Month grid ----

int anoMostrado(int ano, const QDate &admissao)
{
    // A year before the admission year is shown as the admission year.
    return admissao.isValid() && ano < admissao.year() ? admissao.year() : ano;
}

std::optional<LinhaPagamento> leLinhaPagamento(const QString &chave)
{
    // The `IndGeral` index is sought by exact key, the year followed by the registration number as
    // `gravaRecebimento` writes it; no match gives an empty result.
    dao::Recordset rs = banco().openTable(n("pagamentos"));
    rs.setIndex(n("IndGeral"));
    rs.seek(n("="), chave);
    if (rs.noMatch()) return std::nullopt;
    LinhaPagamento l;
    l.ano = rs.value(n("Ano"));
    l.matricula = rs.value(n("Matrícula")).toString();
    for (int m = 0; m < 12; ++m) {
        const QString s = n(sufixos[m]);
        l.valor[m] = rs.value(n("vlpg_") + s);
        l.data[m] = rs.value(n("dtpg_") + s);
        l.local[m] = rs.value(n("local") + s);
    }
    return l;
}

QString mensagemPagos(int pagos)
{
    if (pagos == 0) return n(" Não houve pagamento neste ano.");
    return n(" ") + QString::number(pagos) + (pagos == 1 ? n(" Pagamento neste ano.") : n(" Pagamentos neste ano."));
}

GradeMeses calculaMeses(const std::optional<LinhaPagamento> &linha, const QString &matricula, int ano,
                        const QDate &admissao)
{
    GradeMeses g;
    // The 28th of the month lies after the admission date.
    auto passa28 = [&](int mes) { return !admissao.isValid() || QDate(ano, mes, 28) > admissao; };
    auto semLinha = [&] {
        // `seta` becomes the first month that passes, and stays 0 if none does.
        for (int m = 1; m <= 12 && !g.seta; ++m)
            if (passa28(m)) g.seta = m;
        g.mensagem = mensagemPagos(0);
        return g;
    };
    if (!linha) return semLinha();
    // A row of another year zeroes the whole grid and is treated as no row.
    if (linha->ano.isNull() || linha->ano.toLong() != ano) {
        for (auto &m : g.meses) m.valor = zero;
        return semLinha();
    }
    const bool anoAdmissao = admissao.isValid() && ano == admissao.year();
    int pagos = 0;
    for (int m = 1; m <= 12; ++m) {
        MesGrade &mes = g.meses[m - 1];
        const Variant valor = linha->valor[m - 1];
        // A month is shown as paid only when it holds a paid amount, the row's registration
        // matches, and the month passes the admission test.
        if (dinheiro::mesPago(valor) && linha->matricula == matricula && passa28(m)) {
            mes.pago = true;
            mes.valor = dinheiro::formataValorCurto(valor.toCurrency());
            const QDate d = linha->data[m - 1].toDateTime().date();
            // A missing or invalid payment date shows as a single space.
            mes.data = d.isValid() ? dataTexto(d) : n(" ");
            mes.localVisivel = true;
            const QString local = linha->local[m - 1].toString();
            if (!local.trimmed().isEmpty()) mes.local = local;
            ++pagos;
        } else {
            mes.valor = zero;
            // In the admission year, unpaid months before the admission month are never picked as
            // `seta`.
            const bool pode = !anoAdmissao || (m >= admissao.month() && passa28(m));
            if (pode && !g.seta) g.seta = m;
        }
    }
    g.mensagem = mensagemPagos(pagos);
    return g;
}

void recontaAdmissao(GradeMeses &g, int ano, const QDate &admissao)
{
    // Only an admission after the 1st of January of the year blanks any month.
    if (!admissao.isValid() || !(QDate(ano, 1, 1) < admissao)) return;
    const QString branco = n(" ");
    auto apaga = [&](MesGrade &m) { m.valor = m.data = m.local = branco; };
    int pagos = 0;
    for (int m = 1; m <= 11; ++m) {
        MesGrade &mes = g.meses[m - 1];
        // Months already blank are skipped and not counted.
        if (mes.valor == branco) continue;
        // Months before the admission month are blanked even if paid; later ones count when paid.
        // December is handled after the loop: it is blanked only when unpaid and counted when
        // paid.
        if (admissao.month() > m) apaga(mes);
        else if (mes.pago) ++pagos;
    }
    MesGrade &dez = g.meses[11];
    if (dez.valor != branco) {
        if (dez.pago) ++pagos;
        else apaga(dez);
    }
    g.mensagem = mensagemPagos(pagos);
}

// ---- Surcharge and discount ----

namespace {

// Value mode is used when the amount box holds anything but an empty text or a single space;
// otherwise the percentage is used.
bool modoValor(const EntradaAjuste &e) { return !e.valor.isEmpty() && e.valor != n(" "); }

// The percentage checks both dialogs share; an empty optional lets the computation go on.
std::optional<AjusteCobranca> conferePercentual(const EntradaAjuste &e, double &percentual)
{
    AjusteCobranca r;
    // A single-space percentage only sends focus to the amount box; no amount is computed.
    if (e.percentual == n(" ")) { r.foco = n("txtvalor"); return r; }
    percentual = dinheiro::numeroInicial(e.percentual);
    // A zero or unreadable percentage returns an empty result, so nothing is applied.
    if (percentual == 0) return r;
    if (percentual > 100) { r.mensagem = n("O valor do percentual não pode ser maior que 100 %"); return r; }
    return std::nullopt;
}

AjusteCobranca fecha(AjusteCobranca r, const EntradaAjuste &e, const QString &dividas, const QString &desconto)
{
    r.total = formataValor(totalCobrado(dividas, e.mensalidade, e.juros, e.multas, desconto));
    r.aplicado = true;
    return r;
}

// The base is the total before its discount: a total of 285 with a discount of 15 gives 300.
dao::Currency base(const EntradaAjuste &e) { return soma({leValor(e.total), leValor(e.desconto)}); }

} // namespace

AjusteCobranca aplicaAcrescimo(const EntradaAjuste &e)
{
    AjusteCobranca r;
    if (modoValor(e)) {
        // A negative amount returns an empty result, so nothing is applied.
        if (dinheiro::numeroInicial(e.valor) < 0) return r;
        const dao::Currency v = leValor(e.valor);
        r.valor = v.scaled != 0 ? formataValor(v) : zero;
    } else {
        double p = 0;
        if (auto para = conferePercentual(e, p)) return *para;
        // A 10 % surcharge on a 300 base is 30.00.
        r.valor = formataValor(moeda(p * base(e).toDouble() / 100));
    }
    // The surcharge takes the debts' place in the total, next to the current discount.
    return fecha(r, e, r.valor, e.desconto);
}

AjusteCobranca aplicaDesconto(const EntradaAjuste &e)
{
    AjusteCobranca r;
    const dao::Currency semOutros = soma({leValor(e.mensalidade), leValor(e.juros), leValor(e.multas)});
    if (modoValor(e)) {
        if (dinheiro::numeroInicial(e.valor) < 0) return r;
        const dao::Currency v = leValor(e.valor);
        if (v.scaled != 0) {
            // A discount by amount must not exceed debts + fee + interest + fine. With a
            // percentage, the check below leaves the debts out.
            if (soma({leValor(e.dividas), semOutros}).scaled - v.scaled < 0) {
                r.mensagem = n("Não pode resultar em Valor negativo.");
                r.foco = n("txtvalor");
                return r;
            }
            r.valor = formataValor(v);
        } else {
            r.valor = zero;
        }
    } else {
        double p = 0;
        if (auto para = conferePercentual(e, p)) return *para;
        const dao::Currency d = moeda(p * base(e).toDouble() / 100);
        if (semOutros.scaled - d.scaled < 0) {
            r.mensagem = n("Não pode resultar em valor negativo.");
            r.foco = n("txtpercentual");
            return r;
        }
        r.valor = formataValor(d);
    }
    // The discount takes the current discount's place, and the debts stay as they are.
    return fecha(r, e, e.dividas, r.valor);
}

// ---- Receiving ----

QString confereRecebimento(const Recebimento &r)
{
    // The registration number must be 11 characters and the year four characters that read as a
    // positive number.
    if (r.matricula.size() != 11 || r.ano.size() != 4 || r.ano.toInt() <= 0)
        return n("Aluno ou ano inválido.");
    if (r.mes < 1 || r.mes > 12) return n("Nenhum mês a receber.");
    if (!r.datapagamento.isValid()) return n("Data Inválida.");
    // The place must have some non-blank text and be at most 10 characters long, spaces included.
    if (r.local.trimmed().isEmpty() || r.local.size() > 10) return n("Local do pagamento inválido.");
    dao::Currency v;
    // Each amount must read as a Brazilian value; the first bad one is named in the message.
    for (const QString *t : {&r.mensalidade, &r.desconto, &r.multas, &r.dividas, &r.total})
        if (!dinheiro::valorBR(*t, v)) return n("Valor inválido: ") + *t;
    if (!QDate::fromString(r.vencimento.trimmed(), QStringLiteral("dd/MM/yyyy")).isValid())
        return n("Vencimento inválido.");
    bool ok = false;
    r.dias.trimmed().toLongLong(&ok);
    if (!ok) return n("Dias de atraso inválidos.");
    return {};
}

void gravaRecebimento(const Recebimento &r)
{
    const QString motivo = confereRecebimento(r);
    // An invalid entry raises a type-mismatch error carrying the reason, before any table is
    // opened.
    if (!motivo.isEmpty()) throw dao::DaoError(dao::errTypeMismatch, motivo);
    const QString chave = r.ano + r.matricula;
    const QString s = n(sufixos[r.mes - 1]);
    const QDate vencimento = QDate::fromString(r.vencimento.trimmed(), QStringLiteral("dd/MM/yyyy"));

    // Both writes happen inside the transaction, and the commit is the last step, so a throw in
    // between never reaches it.
    dao::Transacao t;
    dao::Recordset pg = banco().openTable(n("pagamentos"));
    pg.setIndex(n("IndGeral"));
    pg.seek(n("="), chave);
    if (pg.noMatch()) {
        pg.addNew();
    } else {
        // A month already received keeps what it holds: nothing is written twice.
        if (dinheiro::mesPago(pg.value(n("vlpg_") + s))) throw dao::DaoError(dao::errDuplicate, n("Mês já pago."));
        pg.edit();
    }
    pg[n("local") + s] = r.local;
    // The month's paid amount is the total collected, not the fee.
    pg[n("vlpg_") + s] = leValor(r.total);
    pg[n("dtpg_") + s] = r.datapagamento;
    pg[n("Matrícula")] = r.matricula;
    pg[n("Ano")] = r.ano.toInt();
    pg[n("Ano_Matrícula")] = chave;
    pg.update();

    // Every receipt adds a new cash-book row; the payments row is the one edited or added above.
    dao::Recordset cx = banco().openTable(n("caixa"));
    cx.addNew();
    cx[n("nome")] = r.nome;
    cx[n("matrícula")] = r.matricula;
    cx[n("Ano_Matrícula")] = chave;
    cx[n("curso")] = r.curso;
    cx[n("turma")] = r.turma;
    cx[n("valor_desconto")] = leValor(r.desconto);
    cx[n("valor_multa")] = leValor(r.multas);
    cx[n("valor_outros")] = leValor(r.dividas);
    cx[n("valor_entrada")] = leValor(r.total);
    cx[n("data_vencimento")] = vencimento;
    cx[n("mensalidade")] = leValor(r.mensalidade);
    // The days late are stored as a number, which `confereRecebimento` has already checked for.
    cx[n("dias_de_atraso")] = r.dias.trimmed().toLongLong();
    cx[n("vencimento")] = vencimento;
    cx[n("histórico")] = n("PAGTO. MENSALIDADE ") + r.matricula.trimmed() + n(" VENC. EM ") + r.vencimento.trimmed();
    cx[n("hora")] = r.agora.time().toString(QStringLiteral("HH:mm:ss"));
    cx[n("data")] = r.datapagamento;
    cx[n("data_lançamento")] = r.agora.date();
    // Each row written here is marked as a credit.
    cx[n("Código_alfanúmerico")] = n("C");
    cx[n("dsc_código")] = n("CRÉDITO");
    cx[n("local")] = r.local;
    cx.update();
    t.commit();
}

std::optional<bool> mesEstaPago(const QString &chave, int mes)
{
    try {
        const std::optional<LinhaPagamento> linha = leLinhaPagamento(chave);
        // `mes` must be 1–12 to index the row. No row gives false, and a database error gives an
        // empty result instead of false.
        return linha && dinheiro::mesPago(linha->valor[size_t(mes - 1)]);
    } catch (const dao::DaoError &) {
        return std::nullopt;
    }
}

} // namespace pagamentos
