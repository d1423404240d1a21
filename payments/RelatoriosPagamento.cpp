// The finance menu's payment reports and cash-movement report: each checks the finance right,
// refills what it prints under the error trap, tells the count and previews its template.
#include "payments/AbrePagamentos.h"

#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "payments/Boletos.h"
#include "payments/frmcomvalor.h"
#include "platform/dao/Database.h"
#include "platform/ui/CursorEspera.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Relogio.h"
#include "reports/AbreRelatorio.h"
#include "platform/Texto.h"

namespace {

// The students of the scratch table: registration numbers beginning with "A", bound.
void selecionaAlunos(Lancamento &l)
{
    // The value is also kept in g.resultadoescolha. The selection compares the first character
    // both ways against the same ?1, so only registrations whose first letter is "A" pass.
    g.resultadoescolha = n("A");
    l.selecao = n("left({atemp_sempgt.matrícula},1)>= ?1and left({atemp_sempgt.matrícula},1)<=?1");
    l.valoresSelecao = {g.resultadoescolha};
}

// Refill, count message and preview of one payment report; `preenche` returns the rows written
// and `confere` may end the run after the count (false).
void relatorioPagamentos(const std::function<int()> &preenche, const QString &nenhum, const QString &contagem,
                         const QString &legenda, const QString &modelo, const std::function<bool()> &confere = {},
                         const QString &falhaBanco = {})
{
    // The wait cursor lives for the whole run. It is restored before the "none" message so that
    // box does not show a busy cursor.
    ui::CursorEspera espera;
    Lancamento l;
    l.armadilha.falhaBanco = falhaBanco;
    l.guardaEmpresa = false;
    selecionaAlunos(l);
    l.legenda = legenda;
    l.modelo = modelo;
    // Returning false ends the run before the preview. Fewer than one row ends it with `nenhum`.
    // Otherwise the count is shown with `contagem` appended, and `confere` decides when given.
    l.passos = [&] {
        const int linhas = preenche();
        if (linhas < 1) {
            espera.restaura();
            MsgBox(nenhum, vbInformation);
            return false;
        }
        MsgBox(QString::number(linhas) + contagem, vbInformation);
        // An empty `confere` lets every run that wrote rows go on to the preview.
        return !confere || confere();
    };
    LancaRelatorio(l);
}

// Every payment report here fills for the calendar year of the program's clock.
int anoAtual() { return ui::Relogio::hoje().year(); }

} // namespace

void RelatorioSemPagamento()
{
    if (!AcessoFinanceiro()) return;
    relatorioPagamentos([] { return pagamentos::preencheSemPagamento(anoAtual()); },
                        n(" Não há aluno sem nenhum pagamento neste ano."), n(" Aluno(s) sem pagamento neste ano."),
                        n("Korvandile - Alunos sem Pagamento"), n("sempgto.rpt"));
}

void RelatorioPagamentosAno()
{
    if (!AcessoFinanceiro()) return;
    relatorioPagamentos([] { return pagamentos::preencheComPagamento(anoAtual()); },
                        n(" Nenhum pagamento registrado neste ano."),
                        n(" Aluno(s) com algum(ns) pagamento(s) neste ano."), n("Korvandile - Pagamentos do Ano"),
                        n("compgto.rpt"), {},
                        n(" - Falha ao executar a tarefa. Reinicie o KORVANDILE e tenta novamente. "));
}

void RelatorioPagamentosTurma()
{
    if (!AcessoFinanceiro()) return;
    // Preset before the dialog, which may change it. "sim" picks the valued template, "tur" the B
    // template, and anything else, the untouched "não" included, the plain one.
    g.tiporelatorio = n("não");
    Form<frmcomvalor>().ShowModal();
    // A cancelled dialog leaves before anything is filled.
    if (g.cancelado.toString() == n("sim")) return;
    const QString tipo = g.tiporelatorio.toString();
    const QString modelo = tipo == n("sim") ? n("pgtoturmavlr.rpt")
                           : tipo == n("tur") ? n("pgtoturmavlrB.rpt")
                                              : n("pgtoturma.rpt");
    relatorioPagamentos([] { return pagamentos::preenchePorTurma(anoAtual()); },
                        n("Não foi possível fazer esta consulta."), n("  Aluno(s) Consultado(s)."),
                        n("Korvandile - Pagamentos por Turma"), modelo,
                        [] {
                            // Checked only after the count: the report also needs at least one row
                            // in the payments table itself.
                            if (dao::Database::instance().hasRows(n("pagamentos"))) return true;
                            MsgBox(n("Nenhum pagamento efetuado."));
                            return false;
                        });
}

void RelatorioMovimentoCaixa()
{
    if (!AcessoFinanceiro()) return;
    // PedePeriodo fills g.datainicial and g.datafinal; when it returns false nothing runs.
    if (!PedePeriodo()) return;
    const QDate de = g.datainicial.date(), ate = g.datafinal.date();
    // Kept optional so the wait cursor starts only after the cash table is known to have rows, and
    // is dropped before the no-movement message.
    std::optional<ui::CursorEspera> espera;
    Lancamento l;
    l.armadilha.semImpressora = n("Não há impressora padrão");
    l.passos = [&] {
        AbreBanco();
        if (!dao::Database::instance().hasRows(n("caixa"))) {
            MsgBox(n("Favor realizar pelo menos um movimento."));
            return false;
        }
        espera.emplace();
        const int movimentos = pagamentos::contaMovimentos(de, ate);
        if (movimentos == 0) {
            espera.reset();
            MsgBox(n("Não houve movimentação neste período."), vbCritical);
            return false;
        }
        // The count is shown with the critical icon as well, and the run then goes on to the
        // preview.
        MsgBox(n("Houve(ram) ") + QString::number(movimentos) + n(" movimento(s) neste período."), vbCritical);
        return true;
    };
    // Year, month and day are written unpadded, so month 3 and day 5 give ",3,5)" inside the Date(
    // ) literal.
    auto data = [](const QDate &d) {
        return n("Date(") + QString::number(d.year()) + n(",") + QString::number(d.month()) + n(",") +
               QString::number(d.day()) + n(")");
    };
    // Both ends of the period are inclusive.
    l.selecao = n("{caixa.data} >= ") + data(de) + n(" and {caixa.data} <= ") + data(ate);
    const QString periodo = n("*   *   *    P E R Í O D O   D E:  ") + de.toString(n("dd/MM/yyyy")) + n("  A  ") +
                            ate.toString(n("dd/MM/yyyy")) + n("    *   *   *");
    // The template's DIAS formula receives the period text with both days as dd/MM/yyyy.
    l.formulas = {ItemLista{n("DIAS=?1"), {periodo}}};
    l.legenda = n("Korvandile - Movimento de Caixa");
    l.titulo = n("Relatório de Movimentos de Caixa");
    l.modelo = n("caixa.rpt");
    LancaRelatorio(l);
}
