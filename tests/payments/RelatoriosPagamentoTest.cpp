// The finance menu's reports: what each refill writes, the messages, the recorded report request,
// and the paths that end without a report.
#include "core/Globais.h"
#include "payments/AbrePagamentos.h"
#include "payments/frmcomvalor.h"
#include "platform/report/Controle.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Form.h"
#include "reports/AbreRelatorio.h"
#include "reports/frmduasdatas.h"
#include "reports/frmrelatorio.h"
#include "tests/payments/AmbienteFinancas.h"
#include "tests/support/Ambiente.h"
#include "tests/support/Modal.h"

#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>

using dao::Variant;

namespace {

// Fixture with two students whose matrícula starts with A, each in a class, and one F record with
// no class, plus a single payment row in the year for the first student only.
class RelatoriosFinanceiros : public AmbienteFinancas {
protected:
    void SetUp() override
    {
        // The base setup runs first because it provides the database that the inserts below write
        // into.
        AmbienteFinancas::SetUp();
        // The two A rows are the students that the reports select. The F row is the record that no
        // count below should ever include.
        insere(u("pessoal"), {{u("matrícula"), u("A2024-00001")}, {u("nome"), u("ANA")}, {u("turma"), u("T1")}});
        insere(u("pessoal"), {{u("matrícula"), u("A2024-00002")}, {u("nome"), u("BIA")}, {u("turma"), u("T2")}});
        insere(u("pessoal"), {{u("matrícula"), u("F2024-00001")}, {u("nome"), u("CAIO")}});
        // Only the first student has a payment, so the "without payment" report and the "with
        // payment" report each find exactly one student.
        insere(u("pagamentos"), {{u("Matrícula"), u("A2024-00001")}, {u("Ano"), 2024},
                                 {u("vlpg_jan"), dao::Currency::fromDouble(300)}});
    }
    // Returns the most recent request the report controller recorded. Callers assert the list is
    // not empty first, since last() on an empty QList is undefined.
    const report::Controle::Pedido &ultimo() { return report::Controle::pedidos().last(); }
    static QString selecaoAlunos()
    {
        // The selection formula the student reports are expected to send: the first character of
        // the matrícula must lie between "A" and "A". It is compared as exact text, including the
        // missing space before "and".
        return u("left({atemp_sempgt.matrícula},1)>= \"A\"and left({atemp_sempgt.matrícula},1)<=\"A\"");
    }
};

TEST_F(RelatoriosFinanceiros, SemPagamentoEPagamentosDoAno)
{
    // Each message box is queued before the call that shows it. fechaAoAbrir closes the report
    // window as soon as it opens, so the report call returns.
    caixas->espera(u("1 Aluno(s) sem pagamento neste ano."));
    fechaAoAbrir<frmrelatório>();
    RelatorioSemPagamento();
    // This is an ASSERT so that ultimo() below is never reached on an empty request list.
    ASSERT_EQ(report::Controle::pedidos().size(), 1);
    EXPECT_EQ(ultimo().modelo, u("sempgto.rpt"));
    EXPECT_EQ(ultimo().selecao.toStdString(), selecaoAlunos().toStdString());
    EXPECT_EQ(ultimo().legenda, u("Korvandile - Alunos sem Pagamento"));
    // The scratch table holds the one student without a payment, and the F record is not in it.
    EXPECT_EQ(db().count(u("atemp_sempgt")), 1);

    caixas->espera(u("1 Aluno(s) com algum(ns) pagamento(s) neste ano."));
    fechaAoAbrir<frmrelatório>();
    RelatorioPagamentosAno();
    ASSERT_EQ(report::Controle::pedidos().size(), 2);
    EXPECT_EQ(ultimo().modelo, u("compgto.rpt"));
    // Running the year's payment report leaves the global resultadoescolha set to the student
    // prefix "A".
    EXPECT_EQ(g.resultadoescolha.toString(), u("A"));
}

TEST_F(RelatoriosFinanceiros, NadaAListarNaoAbreRelatorio)
{
    // With no payment row left, the year's report shows its message and stops.
    db().execute(u("DELETE FROM \"pagamentos\""));
    // The leading space is part of the message and is matched exactly.
    caixas->espera(u(" Nenhum pagamento registrado neste ano."));
    RelatorioPagamentosAno();
    EXPECT_TRUE(report::Controle::pedidos().isEmpty());
    // Neither a request nor a report window is produced.
    EXPECT_FALSE(IsLoaded<frmrelatório>());
}

TEST_F(RelatoriosFinanceiros, PorTurmaTiposECancelamento)
{
    // Each case pairs an option of the value dialog, given as a member pointer, with the report
    // model it should pick. The null case keeps the dialog's default, which gives the same model
    // as optsemvalor.
    struct Caso {
        QRadioButton *frmcomvalor::*opcao;
        const char *modelo;
    } casos[] = {{nullptr, "pgtoturma.rpt"},
                 {&frmcomvalor::optsemvalor, "pgtoturma.rpt"},
                 {&frmcomvalor::optcomvalor, "pgtoturmavlr.rpt"},
                 {&frmcomvalor::optsóturma, "pgtoturmavlrB.rpt"}};
    for (const Caso &c : casos) {
        quandoAbrir<frmcomvalor>([&](frmcomvalor &d) {
            // Dereferencing the pointer to member picks that radio button on this dialog instance
            // before confirming.
            if (c.opcao) (d.*c.opcao)->setChecked(true);
            d.cmdok->click();
        });
        // Both students are counted on every run. The double space belongs to the message.
        caixas->espera(u("2  Aluno(s) Consultado(s)."));
        fechaAoAbrir<frmrelatório>();
        RelatorioPagamentosTurma();
        EXPECT_EQ(ultimo().modelo, u(c.modelo));
        EXPECT_EQ(ultimo().selecao.toStdString(), selecaoAlunos().toStdString());
    }
    // After four runs the scratch table holds two rows, one per student, not eight, so each run
    // replaces the previous rows.
    EXPECT_EQ(db().count(u("atemp_sempgt")), 2);

    // Cancelled: the scratch rows of the last run stay, no report.
    db().execute(u("DELETE FROM \"pessoal\" WHERE \"matrícula\" = 'A2024-00002'"));
    // Command2 leaves the dialog. With one student removed, a rebuild would leave one row, so
    // still finding two shows that the cancelled path never touched the scratch table.
    quandoAbrir<frmcomvalor>([](frmcomvalor &d) { d.Command2->click(); });
    RelatorioPagamentosTurma();
    // These are still only the four requests made by the loop.
    EXPECT_EQ(report::Controle::pedidos().size(), 4);
    EXPECT_EQ(db().count(u("atemp_sempgt")), 2);

    // No payment row at all: the count, then the message, no report.
    db().execute(u("DELETE FROM \"pagamentos\""));
    quandoAbrir<frmcomvalor>([](frmcomvalor &d) { d.cmdok->click(); });
    // One student remains: its count is shown first, then the no-payment message, in that order.
    caixas->espera(u("1  Aluno(s) Consultado(s).")).espera(u("Nenhum pagamento efetuado."));
    RelatorioPagamentosTurma();
    // No fifth request is recorded.
    EXPECT_EQ(report::Controle::pedidos().size(), 4);
}

TEST_F(RelatoriosFinanceiros, MovimentoDeCaixa)
{
    // The company row is inserted before the database is reopened, and the test expects the reopen
    // to return false.
    insere(u("empresa"), {{u("firma"), u("ESCOLA")}});
    ASSERT_FALSE(abreBanco());
    // Queues the two-date dialog so that, on its next opening, it fills in the period and
    // confirms.
    auto periodo = [](QDate de, QDate ate) {
        quandoAbrir<frmduasdatas>([=](frmduasdatas &d) {
            d.Data1->setDate(de);
            d.data2->setDate(ate);
            d.cmdok->click();
        });
    };
    // With no caixa row at all, the report asks for at least one movement and records nothing.
    periodo(QDate(2024, 3, 1), QDate(2024, 3, 10));
    caixas->espera(u("Favor realizar pelo menos um movimento."));
    RelatorioMovimentoCaixa();

    insere(u("caixa"), {{u("data"), QDate(2024, 3, 1)}, {u("nome"), u("ANA")}});
    // One row falls on the period's first day and one on the day after its last. Both ends are
    // inclusive, so the count is 1.
    insere(u("caixa"), {{u("data"), QDate(2024, 3, 11)}, {u("nome"), u("BIA")}});
    periodo(QDate(2024, 3, 1), QDate(2024, 3, 10));
    caixas->espera(u("Houve(ram) 1 movimento(s) neste período."));
    fechaAoAbrir<frmrelatório>();
    RelatorioMovimentoCaixa();
    ASSERT_EQ(report::Controle::pedidos().size(), 1);
    EXPECT_EQ(ultimo().modelo, u("caixa.rpt"));
    // The selection is built from the two chosen dates, with both bounds inclusive.
    EXPECT_EQ(ultimo().selecao, u("{caixa.data} >= Date(2024,3,1) and {caixa.data} <= Date(2024,3,10)"));
    EXPECT_EQ(ultimo().titulo, u("Relatório de Movimentos de Caixa"));

    // Starting one day later leaves neither row inside the period, which gives the empty-period
    // message.
    periodo(QDate(2024, 3, 2), QDate(2024, 3, 10));
    caixas->espera(u("Não houve movimentação neste período."));
    RelatorioMovimentoCaixa();

    // Cancelling the date dialog shows no message and records no request.
    quandoAbrir<frmduasdatas>([](frmduasdatas &d) { d.cmdcancela->click(); });
    RelatorioMovimentoCaixa();
    // Only the request from the middle run exists.
    EXPECT_EQ(report::Controle::pedidos().size(), 1);
}

} // namespace
