// The slip window: the hand-over from the payment window, the lookup, the slip rows and their
// preview, and the hidden text slips.
#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "payments/AbrePagamentos.h"
#include "payments/Pagamentos.h"
#include "payments/Fcarne.h"
#include "payments/frmbarra.h"
#include "payments/frmcarne.h"
#include "payments/frmcomvalor.h"
#include "enrolment/Codigo39.h"
#include "payments/frmpagamentos.h"
#include "platform/dao/Recordset.h"
#include "platform/report/Controle.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Relogio.h"
#include "platform/ui/QPrinterBackend.h"
#include "reports/frmrelatorio.h"
#include "schema/Layouts.h"
#include "tests/payments/AmbienteFinancas.h"
#include "tests/support/Ambiente.h"
#include "tests/support/Ferramentas.h"
#include "tests/support/Modal.h"

#include <QApplication>
#include <algorithm>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Fixture with a configured trade name, one course valued at 1500, one student in that course, and
// an F record with no course.
class JanelaBoleto : public AmbienteFinancas {
protected:
    void SetUp() override
    {
        AmbienteFinancas::SetUp();
        ui::Configuracao::defineNomeFantasia(u("COLÉGIO ALFA"));
        insere(u("cursos"), {{u("Cód_Curso"), u("01")}, {u("Nome_Curso"), u("INFANTIL")},
                             {u("Valor_Curso"), dao::Currency::fromDouble(1500)}});
        insere(u("pessoal"), {{u("matrícula"), u("A2024-00007")}, {u("nome"), u("ANA")}, {u("curso"), u("INFANTIL")}});
        insere(u("pessoal"), {{u("matrícula"), u("F2024-00001")}, {u("nome"), u("BETO")}});
    }
    // Form<> returns the shared window instance, so successive calls within a test act on the same
    // frmcarne.
    frmcarne &f() { return Form<frmcarne>(); }
    // The window as "&Boletos" leaves it after a lookup of ANA by her number.
    void localizaAna()
    {
        // Shows the window, blanks the name combo, types the matrícula, and then calls the lookup
        // handler directly.
        f().Show();
        f().cbonome->setEditText(u(" "));
        f().txtmatrícula->setText(u("A2024-00007"));
        f().cmdlocalizar_Click();
    }
    QStringList mesanos()
    {
        // Reads the boleto rows ordered by vencimento into "mesano@day" strings. For example,
        // mesano 0824 due on the 31st gives "0824@31".
        dao::Recordset rs = db().openQuery(u("boleto"), {}, {}, u("\"vencimento\""));
        QStringList r;
        for (; !rs.eof(); rs.moveNext())
            r << rs.value(u("mesano")).toString() + u("@") + rs.value(u("vencimento")).toDateTime().date().toString(u("dd"));
        return r;
    }
};

TEST_F(JanelaBoleto, AbertoPorBoletosListaAlunosELocaliza)
{
    // On the menu path, the chooser frame is visible, the all-slips button starts disabled, and
    // the payment place has its default text.
    quandoAbrir<frmcarne>([](frmcarne &j) {
        EXPECT_TRUE(j.Frame1->isVisible());
        EXPECT_EQ(j.cbonome->count(), 1);
        // Only the A-prefixed student is listed: the name, 48 spaces, then the matrícula. The F
        // record is absent.
        EXPECT_EQ(j.cbonome->itemText(0), u("ANA") + QString(48, u' ') + u("A2024-00007"));
        EXPECT_FALSE(j.cmdbolet->isEnabled());
        EXPECT_EQ(j.txtlocalpgt->text(), u("SECRETARIA DA ESCOLA"));
        j.cmdsair->click();
    });
    AbreBoletos();

    localizaAna();
    EXPECT_EQ(f().txtaluno->text(), u("ANA"));
    EXPECT_EQ(f().txtcedente->text(), u("COLÉGIO ALFA"));
    EXPECT_EQ(f().txtvencimento->text(), u("05/04/2024"));   // the 5th has passed on 15/03
    // The value is formatted with a dot for thousands and a comma for decimals.
    EXPECT_EQ(f().txtvalordoc->text(), u("1.500,00"));
    EXPECT_EQ(f().txtinstrução2->text(), u("Matrícula -> A2024-00007"));
    EXPECT_TRUE(f().cmdbolet->isEnabled());

    f().cbonome->setEditText(u(" "));
    // Ten characters, one fewer than a full matrícula, gives the missing-character warning.
    f().txtmatrícula->setText(u("A2024-0001"));
    caixas->espera(u("Faltando caracter."));
    f().cmdlocalizar_Click();
    f().txtmatrícula->setText(u("A2024-00777"));
    caixas->espera(u("Matrícula  A2024-00777 não encontrada"));
    f().cmdlocalizar_Click();
    // Failed lookups leave the previously found student's data in the fields.
    EXPECT_EQ(f().txtaluno->text(), u("ANA"));
}

// "&Boletos" charges interest by rate only when its option is set: a school with fixed interest and
// a rate left stored shows no rate in the caption, and the flag the payment window set is put back.
// The caption begins with the program's title.
TEST_F(JanelaBoleto, BoletosJurosPorTaxaSoComAOpcao)
{
    // Fixed interest is on and the rate option is off, but a rate of 2 is still stored; the type
    // is monthly and the due day is 05.
    insere(u("financeira"), {{u("optjuros"), true}, {u("vl_juros"), dao::Currency::fromDouble(5)},
                             {u("opttxjuros"), false}, {u("tx_juros2"), dao::Currency::fromDouble(2)},
                             {u("tipojuros"), u("M")}, {u("vencimento"), u("05")}});
    g.usataxajuros = u("SIM");   // as the payment window's load leaves it for this row
    // The expected caption prefix is the system title plus today's date, and both are matched
    // exactly.
    const QString cabeca = g.titulosistema.toString() + u(" - Pagamentos     -     Data: ") +
                           ui::Relogio::hoje().toString(u("dd/MM/yyyy"));
    ASSERT_TRUE(g.titulosistema.toString().startsWith(u("KORVANDILE / 2017")));
    QString legenda;
    // Reads the caption when the window opens, then closes it so that AbreBoletos returns.
    auto leLegenda = [&] {
        quandoAbrir<frmcarne>([&](frmcarne &j) {
            legenda = j.windowTitle();
            j.cmdsair->click();
        });
    };
    leLegenda();
    AbreBoletos();
    // With the rate option off, the caption ends in five spaces with no rate text. The rate flag
    // is set back to NAO and the fixed-value flag to SIM.
    EXPECT_EQ(legenda, cabeca + u("     "));
    EXPECT_EQ(g.usataxajuros.toString(), u("NAO"));
    EXPECT_EQ(g.usavalorjuros.toString(), u("SIM"));

    // Turning the rate option on adds the stored 2 % to the caption and sets the rate flag back to
    // SIM.
    db().execute(u("UPDATE financeira SET opttxjuros = 1"));
    leLegenda();
    AbreBoletos();
    EXPECT_EQ(legenda, cabeca + u("     -   2 % de Juros ao mês "));
    EXPECT_EQ(g.usataxajuros.toString(), u("SIM"));
}

TEST_F(JanelaBoleto, ImprimirAtualNovaSubstituiENaoDuplica)
{
    localizaAna();
    // The extra amount of 10,00 is appended to the instruction as "R$ 10,00".
    f().txtoutros->setText(u("10,00"));
    f().txtinstrução->setPlainText(u("INSTR"));
    fechaAoAbrir<frmrelatório>();
    // Printing the current slip stores one boleto row and requests the single-slip report. Its
    // selection key is the matrícula followed by the due date's month and year, here 0424.
    f().cmdatual_Click();
    ASSERT_EQ(report::Controle::pedidos().size(), 1);
    EXPECT_EQ(report::Controle::pedidos().last().modelo, u("boletounico.rpt"));
    EXPECT_EQ(report::Controle::pedidos().last().selecao.toStdString(),
              u("{boleto.matrícula2}>= \"A2024-000070424\"and {boleto.matrícula2}<=\"A2024-000070424\"").toStdString());
    EXPECT_EQ(f().txtinstrução->toPlainText(), u("INSTR R$ 10,00"));

    // A second print for the same month asks whether to replace the slip. Answering No ends the
    // print without a report.
    caixas->espera(u("Existe um Boleto para esta mensalidade jà cadastrado. Deseja substituí-lo ?"), vbNo);
    f().cmdatual_Click();
    EXPECT_EQ(report::Controle::pedidos().size(), 1);

    // Answering Yes replaces the slip: there is still one row, and the extra is added to the
    // instruction only once.
    caixas->espera(u("Existe um Boleto para esta mensalidade jà cadastrado. Deseja substituí-lo ?"), vbYes);
    fechaAoAbrir<frmrelatório>();
    f().cmdatual_Click();
    EXPECT_EQ(f().txtinstrução->toPlainText(), u("INSTR R$ 10,00"));   // the note once
    EXPECT_EQ(db().count(u("boleto")), 1);
}

// The widest trade name the school record holds is the slip's beneficiary whole.
TEST_F(JanelaBoleto, CedenteDeNomeMaisLongoGuardadoInteiro)
{
    // The long name is padded with Ç, a character outside ASCII, and cut to the width of the
    // fantasia field in the empresa layout, so it fills that field exactly.
    const QString escola =
        (u("COLÉGIO INTEGRADO NOSSA SENHORA APARECIDA DO PERPÉTUO SOCORRO E SÃO JOSÉ ") + QString(100, QChar(0x00C7)))
            .left(schema::layoutAtual(u("empresa")).campo(u("fantasia"))->size);
    ui::Configuracao::defineNomeFantasia(escola);
    // The bank is opened again after the name is set and before the lookup reads it.
    AbreBanco();
    localizaAna();
    ASSERT_EQ(f().txtcedente->text(), escola);
    fechaAoAbrir<frmrelatório>();
    COM_CAIXAS(f().cmdatual_Click());
    // The stored cedente must equal the whole name, with no character lost.
    EXPECT_EQ(db().scalar(u("SELECT \"cedente\" FROM \"boleto\"")).toString().toStdString(), escola.toStdString());
    EXPECT_EQ(report::Controle::pedidos().size(), 1);
}

TEST_F(JanelaBoleto, ImprimirTodosAteDezembroNoFimDoMes)
{
    localizaAna();
    // With a due date on the 31st, each later month up to December falls on its last day when it
    // is shorter, giving 30 for September and November. The field shows the original date again
    // afterwards.
    f().txtvencimento->setText(u("31/08/2024"));
    fechaAoAbrir<frmrelatório>();
    f().cmdbolet_Click();
    EXPECT_EQ(mesanos(), (QStringList{u("0824@31"), u("0924@30"), u("1024@31"), u("1124@30"), u("1224@31")}));
    EXPECT_EQ(f().txtvencimento->text(), u("31/08/2024"));
    EXPECT_EQ(report::Controle::pedidos().last().selecao.toStdString(),
              u("{boleto.matrícula}>= \"A2024-00007\"and {boleto.matrícula}<=\"A2024-00007\" and {boleto.vencimento} >= "
                "Date(2024,1,1) and {boleto.vencimento} <= Date(2024,12,31)").toStdString());

    // Starting again in December finds December's slip. Answering No keeps it, so the five rows
    // remain.
    f().txtvencimento->setText(u("05/12/2024"));
    caixas->espera(u("    Existe um boleto jà cadastrado para o mês 12 de 2024 no valor de R$  1.500,00 com vencimento em "
                     "31/12/2024. Deseja substituí-lo ? "),
                   vbNo);
    fechaAoAbrir<frmrelatório>();
    f().cmdbolet_Click();
    EXPECT_EQ(db().count(u("boleto")), 5);
}

TEST_F(JanelaBoleto, EntregaDaJanelaDePagamentos)
{
    // Fields on the payment window that the boleto hook carries over to the slip window.
    frmpagamentos &p = Form<frmpagamentos>();
    p.cbonome->setEditText(u("ANA"));
    p.txtmatrícula->setText(u("A2024-00007"));
    p.txtmensalidade->setText(u("300,00"));
    p.txtdívidas->setText(u("10,00"));
    p.txtinstrução->setText(u("Não receber após 05/03/2024"));
    p.txtvencimento->setText(u("05/03/2024"));
    // From the payment window, the chooser and the all-slips button are hidden and the
    // current-slip button is enabled. The value comes from mensalidade, and the instruction gets
    // 21 spaces followed by the debts as an addition.
    quandoAbrir<frmcarne>([](frmcarne &j) {
        EXPECT_FALSE(j.Frame1->isVisible());
        EXPECT_FALSE(j.cmdbolet->isVisible());
        EXPECT_TRUE(j.cmdatual->isEnabled());
        EXPECT_EQ(j.txtvalordoc->text(), u("300,00"));
        EXPECT_EQ(j.txtinstrução->toPlainText(),
                  u("Não receber após 05/03/2024") + QString(21, u' ') + u(" - Acrescentado: R$ 10,00"));
        j.cmdsair->click();
    });
    // boleto() returns the hook, and the second call runs it.
    GanchosPagamentos::boleto()();
}

TEST_F(JanelaBoleto, TextoTodosEmPaginasDeCinco)
{
    localizaAna();
    // With a January due date, text printing covers twelve slips at five to a page, which makes
    // three pages in one document. The due date advances a year.
    f().txtvencimento->setText(u("15/01/2024"));
    f().cmdimptodos_Click();
    EXPECT_EQ(impressora->paginas(), 3);
    EXPECT_EQ(f().txtvencimento->text(), u("15/01/2025"));
    EXPECT_EQ(impressora->documentosFechados(), 1);
}

TEST_F(JanelaBoleto, PreviaDoCodigoSemMoverAEtiqueta)
{
    // Generates the code for the matrícula. barray is set to 7 to show that the preview leaves it
    // unchanged.
    etiquetas::GeraCodigo39(u("A2024-00001"));
    etiquetas::grade().barray = 7;
    const auto tracos = Form<frmbarra>().tracos();
    // The preview has 168 strokes; the first is a bar starting at x 90, and the last starts at
    // 223.6.
    ASSERT_EQ(tracos.size(), 168);
    EXPECT_DOUBLE_EQ(tracos.first().x, 90);
    EXPECT_NEAR(tracos.last().x, 223.6, 1e-9);
    EXPECT_TRUE(tracos.first().barra);
    EXPECT_EQ(etiquetas::grade().barray, 7);
    // Once the shared code is cleared, the preview has no strokes.
    etiquetas::grade().codigobarras.clear();
    EXPECT_TRUE(Form<frmbarra>().tracos().isEmpty());
}

TEST_F(JanelaBoleto, CarnePlanosImprimemUmaPaginaPorParcela)
{
    localizaAna();
    // The lookup also fills Fcarne: the name, the value, installment "01 / 01", and the CPF
    // caption.
    Fcarne &c = Form<Fcarne>();
    EXPECT_EQ(c.Lnome->text(), u("ANA"));
    EXPECT_EQ(c.TvalorR->text(), u("1.500,00"));
    EXPECT_EQ(c.LparA->text(), u("01 / 01"));
    EXPECT_EQ(c.Lcpf->text(), u("CPF"));
    // Counts the window-print operations that the test printer recorded.
    auto janelas = [&] {
        int k = 0;
        for (const auto &op : impressora->operacoes()) k += op.tipo == ui::PrinterOp::Janela;
        return k;
    };
    // Plano_30 prints three installments, one window image on its own page each, in one document.
    // The last label reads "03 / 03", and the fine line shows its later date and the amount 0,71.
    c.Plano_30();
    EXPECT_EQ(janelas(), 3);
    EXPECT_EQ(impressora->paginas(), 3);   // one page an installment, one document
    EXPECT_EQ(impressora->documentosFechados(), 1);
    EXPECT_EQ(c.LparR->text(), u("03 / 03"));
    EXPECT_EQ(c.LvencA->text(), u("13/06/24"));
    EXPECT_EQ(c.Lmulta->text(), u("Após   18/06/24   cobrar  multa  de  R$  0,71."));
    // Plano_33 sets a different due date for the final installment.
    c.Plano_33();
    EXPECT_EQ(c.LvencF->text(), u("29/05/24"));
    // With zero installments, Plano_pro still prints three windows, taking the count from 3 to 6.
    c.venda.parcelas = 0;
    c.Plano_pro();
    EXPECT_EQ(janelas(), 6);
    // A value of 40 is capped at the twelve entries of the day table: twelve more windows, taking
    // the count from 6 to 18, with the last label "12 / 12".
    c.venda.parcelas = 40;   // the day table has twelve
    c.Plano_pro();
    EXPECT_EQ(janelas(), 18);
    EXPECT_EQ(c.LparA->text(), u("12 / 12"));
    // Calculo_Parcela gives 0 both for 40 installments and for zero.
    EXPECT_EQ(c.Calculo_Parcela(), 0.0);
    c.venda.parcelas = 0;
    EXPECT_EQ(c.Calculo_Parcela(), 0.0);
}

// The booklet page is the printed page: three white panels with their fixed heads, boxes, ruled rows,
// captions and foot texts where the layout puts them, and a printed image of the window's own size.
TEST_F(JanelaBoleto, CarnePaginaFixa)
{
    localizaAna();
    Fcarne &c = Form<Fcarne>();
    // Sizes are given in twips and converted with ui::twips, the layout's unit.
    EXPECT_EQ(c.size(), QSize(ui::twips(11880), ui::twips(8595)));
    auto em = [](int x, int y) { return QPoint(ui::twips(x), ui::twips(y)); };
    // Each panel's name, its left edge in twips, the width of its inner box, and its two foot
    // texts.
    const struct {
        const char *nome;
        int x, larguraCaixa;
        const char *peEsquerda, *peDireita;
    } paineis[] = {{"FRrecibo", 30, 2175, "Recibo", "carnê off-line"},
                   {"Frame1", 2310, 2175, "Ficha de Caixa", "carnê off-line"},
                   {"Frame2", 4620, 6825, "carnê off-line", "Autenticação Mecânica    "}};
    for (const auto &pn : paineis) {
        SCOPED_TRACE(pn.nome);
        auto *p = c.findChild<QFrame *>(u(pn.nome));
        ASSERT_TRUE(p);
        // All three panels sit at the same top, 2130 twips.
        EXPECT_EQ(p->pos(), em(pn.x, 2130));
        QStringList textos;
        for (QLabel *l : p->findChildren<QLabel *>()) textos << l->text();
        for (const char *t : {"EMPRESA", pn.peEsquerda, pn.peDireita}) EXPECT_TRUE(textos.contains(u(t))) << t;
        // "carnê off-line" appears exactly twice in every panel, whichever side it is on.
        EXPECT_EQ(textos.count(u("carnê off-line")), 2);
        auto *caixa = p->findChild<QFrame *>(u("Caixa"));
        ASSERT_TRUE(caixa);
        // The box is centred in the panel. The width in pixels times 15 gives twips, the box width
        // is subtracted, and the result is halved to give the left edge.
        EXPECT_EQ(caixa->geometry(), QRect(em((p->width() * 15 - pn.larguraCaixa) / 2, 240),
                                           QSize(ui::twips(pn.larguraCaixa), ui::twips(4395))));
        EXPECT_EQ(caixa->lineWidth(), 2);
    }
    // Captions by panel and place, in twips from the panel's corner.
    const struct {
        const char *painel, *texto;
        int x, y;
    } legendas[] = {
        {"FRrecibo", "Parcela/Plano", 75, 255},       {"FRrecibo", "Vencimento", 1080, 255},
        {"FRrecibo", "Valor do Documento", 75, 1335}, {"FRrecibo", "Nome do Cliente", 75, 4215},
        {"Frame1", "Quantidade", 1080, 975},          {"Frame1", "Nº do Documento ", 75, 3855},
        {"Frame2", "Vencimento", 5310, 255},          {"Frame2", "(=) Valor do Documento", 5310, 1335},
        {"Frame2", "(=) Valor Cobrado", 5310, 3135},  {"Frame2", "Local de Pagamento", 105, 255},
        {"Frame2", "Data Processamento", 3960, 975},  {"Frame2", "X", 3360, 1455},
        {"Frame2", "Taxa de Permanência:  R$  ", 105, 1770}, {"Frame2", "Sacado", 105, 3495},
        {"Frame2", "Sacador Avalista", 105, 4260},
    };
    for (const auto &l : legendas) {
        QPoint achado(-1, -1);
        // Only unnamed labels are matched, so named value labels with the same text are ignored. A
        // caption that is not found stays at (-1, -1).
        for (QLabel *r : c.findChild<QFrame *>(u(l.painel))->findChildren<QLabel *>())
            if (r->text() == u(l.texto) && r->objectName().isEmpty()) achado = r->pos();
        EXPECT_EQ(achado, em(l.x, l.y)) << l.painel << " " << l.texto;
    }
    // Each stub is ruled into twelve rows, every 360 twips from 600 down.
    QList<int> regras;
    // Only horizontal lines named Linha in the stub are collected. They are sorted so that child
    // order does not matter.
    for (QFrame *l : c.findChild<QFrame *>(u("FRrecibo"))->findChildren<QFrame *>(u("Linha")))
        if (l->frameShape() == QFrame::HLine) regras << l->y();
    std::sort(regras.begin(), regras.end());
    QList<int> esperadas;
    // The expected rules run from 600 to 4200 twips in steps of 360, which gives eleven rules.
    for (int y = 600; y <= 4200; y += 360) esperadas << ui::twips(y);
    EXPECT_EQ(regras, esperadas);
    // The slip's value box sits on the window, over the document value row of the slip.
    EXPECT_EQ(c.tvalordoc->parentWidget(), &c);
    // The value box belongs to the window itself rather than to a panel, so its position is
    // measured from the window's corner.
    EXPECT_EQ(c.tvalordoc->geometry(), QRect(em(10560, 3600), QSize(ui::twips(765), ui::twips(195))));
    EXPECT_EQ(c.LvencA->parentWidget()->objectName(), u("Frame2"));

    c.Plano_21();
    const auto &ops = impressora->operacoes();
    // Searches backwards for the last window print, whose image must be the size of the window.
    const auto pagina = std::find_if(ops.rbegin(), ops.rend(), [](const ui::PrinterOp &o) { return o.tipo == ui::PrinterOp::Janela; });
    ASSERT_NE(pagina, ops.rend());
    EXPECT_EQ(pagina->tamanhoImagem, c.size());
}

// The confirmation dialog: the sale in its box under the caption that breaks the box's top, the
// captions and values in their faces, each value after its caption and none over another.
TEST_F(JanelaBoleto, ConfirmacaoDadosDaVenda)
{
    Fconf &d = Form<Fconf>();
    EXPECT_EQ(d.size(), QSize(ui::twips(7110), ui::twips(6090)));
    const Qt::WindowFlags b = d.windowFlags();
    EXPECT_TRUE(b & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(b & Qt::WindowCloseButtonHint);
    // The dialog has a system menu and a close button, but no minimize or maximize button.
    EXPECT_FALSE(b & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    const QColor marinho(0, 0, 128);
    // Returns the first label whose text matches exactly, or null.
    auto legenda = [&](const char *texto) -> QLabel * {
        for (QLabel *l : d.findChildren<QLabel *>())
            if (l->text() == u(texto)) return l;
        return nullptr;
    };
    // A face is compared as family, size, bold and italic together. The expected face is whatever
    // ui::fonteVB builds from the given name and size.
    auto face = [](const QWidget *w) {
        return std::make_tuple(w->font().family(), w->font().pointSizeF(), w->font().bold(), w->font().italic());
    };
    auto esperada = [](const char *nome, double pontos, bool negrito, bool italico) {
        const QFont f = ui::fonteVB(u(nome), pontos, negrito, italico);
        return std::make_tuple(f.family(), f.pointSizeF(), f.bold(), f.italic());
    };
    QLabel *titulo = legenda("CONFIRMAR IMPRESSÃO");
    ASSERT_TRUE(titulo);
    EXPECT_EQ(face(titulo), esperada("MS Sans Serif", 18, true, true));
    EXPECT_EQ(titulo->palette().color(QPalette::WindowText), marinho);

    // The box: five lines; the top one broken from 360 to 1560 twips, where the caption stands.
    QLabel *dados = legenda("Dados da Venda");
    ASSERT_TRUE(dados);
    EXPECT_EQ(face(dados), esperada("MS Serif", 6.75, true, true));
    EXPECT_EQ(dados->palette().color(QPalette::WindowText), marinho);
    QRect caixa;
    QList<QRect> topo;
    // The lines Line1 to Line5 are each 2 px thick. Their union gives the box, and those lying
    // flat at 960 twips form its top.
    for (int i = 1; i <= 5; ++i) {
        auto *l = d.findChild<QFrame *>(u("Line") + QString::number(i));
        ASSERT_TRUE(l) << i;
        EXPECT_EQ(qMin(l->width(), l->height()), 2) << i;
        caixa = caixa.united(l->geometry());
        if (l->height() == 2 && l->y() == ui::twips(960)) topo << l->geometry();
    }
    EXPECT_EQ(caixa.topLeft(), QPoint(ui::twips(120), ui::twips(960)));
    // QRect::bottom() is the top plus the height minus one, so the lowest 2 px line, placed at
    // 5280 twips, ends one pixel below that point.
    EXPECT_EQ(caixa.bottom(), ui::twips(5280) + 1);
    // There are exactly two top segments, meaning the top line is broken.
    ASSERT_EQ(topo.size(), 2);
    // The gap runs from just after the left segment's end to just before the right segment's
    // start, 20 px above and below the line.
    const QRect vao(QPoint(std::min(topo[0].right(), topo[1].right()) + 1, ui::twips(960) - 20),
                    QPoint(std::max(topo[0].left(), topo[1].left()) - 1, ui::twips(960) + 20));
    EXPECT_EQ(vao.left(), ui::twips(360));
    EXPECT_EQ(vao.right() + 1, ui::twips(1560));
    // The caption's centre lies in the gap, and the caption touches neither segment.
    EXPECT_TRUE(vao.contains(dados->geometry().center()));
    for (const QRect &t : topo) EXPECT_FALSE(t.intersects(dados->geometry()));

    // Captions 12 bold navy, values 9.75; every one inside the box, and no two on each other.
    const char *legendas[] = {"Loja:", "Nome: ", "Cartão:", "CPF:", "Data da Compra:", "1º Vencimento:",
                              "Valor da Compra:", "Plano:", "Parcelas:", "Valor da Entrada:", "Valor Financiado:",
                              "Contrato:", "Autorização:"};
    QList<QWidget *> dentro;
    for (const char *t : legendas) {
        QLabel *l = legenda(t);
        ASSERT_TRUE(l) << t;
        EXPECT_EQ(face(l), esperada("MS Sans Serif", 12, true, false)) << t;
        EXPECT_EQ(l->palette().color(QPalette::WindowText), marinho) << t;
        // The label is at least as wide as its size hint, so the text is not clipped.
        EXPECT_GE(l->width(), l->sizeHint().width()) << t;   // the caption is not cut
        dentro << l;
    }
    // Values are listed in the same order as the captions, so index i pairs them in dentro.
    const QList<QWidget *> valores{d.Lloja, d.Lnome, d.Lcartao, d.Lcpf, d.Ldia, d.Lvenc, d.Tvalor,
                                   d.Lplano, d.Lpar, d.Tentrada, d.Tfinan, d.Lcont, d.Laut};
    for (QWidget *w : valores) {
        EXPECT_EQ(face(w), esperada("MS Sans Serif", 9.75, false, false)) << w->objectName().toStdString();
        dentro << w;
    }
    // Each value on its caption's line, right after it.
    for (int i = 0; i < 13; ++i) {
        // Each value shares its caption's y and starts to the right of the caption's end.
        EXPECT_EQ(valores[i]->y(), dentro[i]->y()) << legendas[i];
        EXPECT_GT(valores[i]->x(), dentro[i]->geometry().right()) << legendas[i];
    }
    // The interior is 2 px in from each edge, the lines' thickness.
    const QRect interior = caixa.adjusted(2, 2, -2, -2);
    // Every pair among the 26 widgets is checked for overlap, 325 pairs in all.
    for (qsizetype i = 0; i < dentro.size(); ++i) {
        EXPECT_TRUE(interior.contains(dentro[i]->geometry())) << i << " " << dentro[i]->objectName().toStdString();
        for (qsizetype j = i + 1; j < dentro.size(); ++j)
            EXPECT_FALSE(dentro[i]->geometry().intersects(dentro[j]->geometry()))
                << i << " " << j << " " << dentro[i]->objectName().toStdString() << " "
                << dentro[j]->objectName().toStdString();
    }
    for (QPushButton *p : {d.Bconf, d.Banul}) {
        EXPECT_EQ(face(p), esperada("MS Sans Serif", 8.25, true, false));
        // Both buttons lie below the box.
        EXPECT_GT(p->y(), caixa.bottom());
    }
}

// The slip is drawn as a slip: a frame round its fields, a rule between the two columns and rules
// between the fields, none of them running through a box or a caption.
TEST_F(JanelaBoleto, MolduraDoBoleto)
{
    // The window is shown directly, without the menu or the payment hook.
    frmcarne &j = f();
    j.Show();
    QList<QFrame *> linhas;
    for (int i = 1; i <= 11; ++i) {
        auto *l = j.findChild<QFrame *>(u("Line") + QString::number(i));
        ASSERT_TRUE(l) << i;
        linhas << l;
    }
    // The first four lines form the frame, and the fifth's centre x divides the two columns.
    const QRect moldura = linhas[0]->geometry().united(linhas[1]->geometry()).united(linhas[2]->geometry()).united(
        linhas[3]->geometry());
    const int meio = linhas[4]->geometry().center().x();
    QList<QWidget *> campos;
    // Only direct children that are not hidden count: labels, line edits and plain text edits.
    // There are 23 of them.
    for (QWidget *w : j.findChildren<QWidget *>())
        if (w->parentWidget() == &j && (qobject_cast<QLabel *>(w) || qobject_cast<QLineEdit *>(w) ||
                                         qobject_cast<QPlainTextEdit *>(w)) && !w->isHidden())
            campos << w;
    ASSERT_EQ(campos.size(), 23);
    for (QWidget *w : campos) {
        EXPECT_TRUE(moldura.contains(w->geometry())) << w->objectName().toStdString();
        // Each field lies wholly within one column.
        EXPECT_TRUE(w->geometry().right() < meio || w->geometry().left() > meio) << w->objectName().toStdString();
        for (QFrame *l : linhas)
            EXPECT_FALSE(l->geometry().intersects(w->geometry()))
                << l->objectName().toStdString() << " " << w->objectName().toStdString();
    }
    // The buttons sit to the right of the frame, and the chooser sits below it.
    for (QPushButton *b : {j.cmdbolet, j.cmdatual, j.cmdalteralocal, j.cmdinstrução, j.cmdsair})
        EXPECT_GT(b->geometry().left(), moldura.right());
    EXPECT_GT(j.Frame1->geometry().top(), moldura.bottom());
}

// The window ends a margin below what it shows, whichever way it is opened: the chooser under the
// slip from "&Boletos", the slip alone from the payment window.
TEST_F(JanelaBoleto, TerminaLogoAbaixoDoQueMostraPelasDuasEntradas)
{
    // Measures the gap between the lowest visible direct child and the bottom of the window.
    const auto folgaEmbaixo = [](frmcarne &j) {
        int baixo = 0;
        for (QWidget *w : j.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->isVisible()) baixo = qMax(baixo, w->geometry().bottom() + 1);
        return j.height() - baixo;
    };
    int folga = -1;
    quandoAbrir<frmcarne>([&](frmcarne &j) {
        EXPECT_TRUE(j.Frame1->isVisible());
        folga = folgaEmbaixo(j);
        EXPECT_EQ(j.width(), ui::twips(9300));
        j.cmdsair->click();
    });
    AbreBoletos();
    // On the menu path, the window is 9300 twips wide and ends 120 twips below the chooser.
    EXPECT_EQ(folga, ui::twips(120));

    frmpagamentos &p = Form<frmpagamentos>();
    p.cbonome->setEditText(u("ANA"));
    p.txtmatrícula->setText(u("A2024-00007"));
    folga = -1;
    quandoAbrir<frmcarne>([&](frmcarne &j) {
        EXPECT_FALSE(j.Frame1->isVisible());
        folga = folgaEmbaixo(j);
        j.cmdsair->click();
    });
    GanchosPagamentos::boleto()();
    // The same margin holds when the chooser is hidden, so the window's height follows the path it
    // was opened by.
    EXPECT_EQ(folga, ui::twips(120));
}

// Pictures of the slip windows for checking them by eye (set KVD_CAPTURAS to a folder).
TEST_F(JanelaBoleto, Capturas)
{
    // The test is skipped unless the variable names a folder, where a PNG is written for each
    // window.
    const QByteArray pasta = qgetenv("KVD_CAPTURAS");
    if (pasta.isEmpty()) GTEST_SKIP() << "KVD_CAPTURAS not set";
    auto foto = [&](QWidget &w, const char *nome) {
        // Pending events are processed before grabbing, so the image shows the current layout.
        QApplication::processEvents();
        w.grab().save(QString::fromUtf8(pasta) + u("/") + u(nome) + u(".png"));
    };
    quandoAbrir<frmcarne>([&](frmcarne &j) {
        foto(j, "carne_boletos");
        j.cmdsair->click();
    });
    AbreBoletos();
    localizaAna();
    foto(f(), "carne_localizado");
    // Unloading makes the payment-window path open a fresh instance.
    Unload<frmcarne>();
    frmpagamentos &p = Form<frmpagamentos>();
    p.cbonome->setEditText(u("ANA"));
    p.txtmatrícula->setText(u("A2024-00007"));
    p.txtmensalidade->setText(u("1.500,00"));
    p.txttotal->setText(u("1.500,00"));
    p.txtvencimento->setText(u("05/04/2024"));
    p.txtinstrução->setText(u("Não receber após 05/04/2024"));
    quandoAbrir<frmcarne>([&](frmcarne &j) {
        foto(j, "carne_entrega");
        j.cmdsair->click();
    });
    GanchosPagamentos::boleto()();
    Form<frmcomvalor>().Show();
    foto(Form<frmcomvalor>(), "comvalor");
    localizaAna();
    Form<Fcarne>().grab().save(QString::fromUtf8(pasta) + u("/Fcarne.png"));
    Fconf &conf = Form<Fconf>();
    conf.Show();
    foto(conf, "Fconf");
    etiquetas::GeraCodigo39(u("A2024-00007"));
    Form<frmbarra>().Show();
    foto(Form<frmbarra>(), "barra");
}

// The printer fails as the first or a later page begins: the printer that could not start said so,
// the later failure in the common trap's words, no exception, and the due date the window showed
// stays (the pages move it on as they print).
TEST_F(JanelaBoleto, TextoTodosComFalhaDaImpressoraGuardaOVencimento)
{
    localizaAna();
    f().txtvencimento->setText(u("15/01/2024"));
    // A failure on page 1 means the printer cannot start, followed by the PDF offer answered No. A
    // failure on page 2 is reported through the common message with number 482.
    for (int pagina : {1, 2}) {
        impressora->limpa();
        impressora->falhaNaPagina(pagina);
        caixas->espera(pagina == 1 ? u("A impressora não pôde iniciar o documento.")
                                   : u("Número  482 - Informe este número ao suporte. "));
        if (pagina == 1) caixas->espera(u("Deseja salvar em PDF?"), vbNo);
        EXPECT_NO_THROW(f().cmdimptodos_Click()) << pagina;
        // In both cases the field keeps the date it showed before printing, and no document is
        // closed.
        EXPECT_EQ(f().txtvencimento->text(), u("15/01/2024")) << pagina;
        EXPECT_EQ(impressora->documentosFechados(), 0);
    }
    impressora->falhaNaPagina(1);
    caixas->espera(u("A impressora não pôde iniciar o documento."));
    caixas->espera(u("Deseja salvar em PDF?"), vbNo);
    // Printing the single slip with a first-page failure also throws nothing, and the window stays
    // loaded.
    EXPECT_NO_THROW(f().cmdimprimir_Click());
    EXPECT_TRUE(IsLoaded<frmcarne>());
}

// No printer: the common message, then the slips of the months left saved as a PDF, the due
// date moved on as a printout moves it.
TEST_F(JanelaBoleto, TextoTodosSemImpressoraViraPdf)
{
    localizaAna();
    f().txtvencimento->setText(u("15/10/2024"));
    // With no printer: the common message, then the PDF offer answered Yes, then the save dialog
    // answered with the temporary path.
    impressora->semImpressora();
    QTemporaryDir pasta;
    caixas->espera(u("Não há uma impressora instalada."));
    caixas->espera(u("Deseja salvar em PDF?"), vbYes);
    caixas->esperaSalvar(u("Salvar como PDF"), pasta.filePath(u("boletos.pdf")));
    f().cmdimptodos_Click();
    // With an October due date, the slips cover October to December, and the date moves on to
    // January as a printout would move it.
    EXPECT_EQ(f().txtvencimento->text(), u("15/01/2025"));
    // The extracted PDF text must contain the school, the student, the matrícula and the value as
    // real text.
    const QString texto = ferramentas::textoDoPdf(pasta.filePath(u("boletos.pdf")));
    for (const char *t : {"COLÉGIO ALFA", "ANA", "A2024-00007", "1.500,00"})
        EXPECT_TRUE(texto.contains(u(t))) << t << "\n" << texto.toStdString();
}

TEST_F(JanelaBoleto, CarneComFalhaNumaPaginaSeguinteNadaImprime)
{
    localizaAna();
    Fcarne &c = Form<Fcarne>();
    for (int pagina : {1, 2}) {
        impressora->limpa();
        impressora->falhaNaPagina(pagina);
        caixas->espera(pagina == 1 ? u("A impressora não pôde iniciar o documento.")
                                   : u("Número  482 - Informe este número ao suporte. "));
        if (pagina == 1) caixas->espera(u("Deseja salvar em PDF?"), vbNo);
        EXPECT_NO_THROW(c.Plano_30()) << pagina;
        EXPECT_EQ(impressora->documentosFechados(), 0);
        // A failure on page 2 aborts the document that was already open. A failure on page 1
        // happens before any document starts.
        EXPECT_EQ(impressora->documentosAbortados(), pagina == 1 ? 0 : 1);
    }
}

// The booklet page without a printer: saved as a PDF whose texts are text, one page an installment.
TEST_F(JanelaBoleto, CarneSemImpressoraViraPdfComTexto)
{
    localizaAna();
    Fcarne &c = Form<Fcarne>();
    impressora->semImpressora();
    QTemporaryDir pasta;
    caixas->espera(u("Não há uma impressora instalada."));
    caixas->espera(u("Deseja salvar em PDF?"), vbYes);
    caixas->esperaSalvar(u("Salvar como PDF"), pasta.filePath(u("carne.pdf")));
    // Plano_22 prints two installments, so the extracted text holds two form feeds, one per page.
    c.Plano_22();
    const QString texto = ferramentas::textoDoPdf(pasta.filePath(u("carne.pdf")));
    EXPECT_EQ(texto.count(QLatin1Char('\f')), 2) << texto.toStdString();
    for (const char *t : {"01 / 02", "02 / 02", "ANA", "A2024-00007", "1.500,00"})
        EXPECT_TRUE(texto.contains(u(t))) << t << "\n" << texto.toStdString();
}

// The code the window shows, printed as a window, is read by a real reader at any resolution.
TEST_F(JanelaBoleto, CodigoDaJanelaDeBarrasSeLe)
{
    etiquetas::GeraCodigo39(u("A2024-00007"));
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(u("barra.pdf"));
    {
        // Prints frmbarra as a window into a PDF. The block ends the printer's lifetime before the
        // file is read.
        ui::Printer p(ui::QPrinterBackend::pdf(pdf));
        p.ImprimeJanela(&Form<frmbarra>());
        p.EndDoc();
    }
    // The code is read at 150, 300 and 600 dpi, and each read must give exactly the matrícula.
    for (int dpi : {150, 300, 600})
        EXPECT_EQ(ferramentas::codigosDoPdf(pdf, dpi), QStringList{u("A2024-00007")}) << dpi << " dpi";
    // Clears the shared code so that later tests start without it.
    etiquetas::grade().codigobarras.clear();
}

} // namespace
