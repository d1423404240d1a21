// The transcript window: opening, the search and its messages, printing, deleting, the
// observation dialog, the edit toggle, the declaration and the two openers.
#include "FixtureHistorico.h"

#include "platform/dao/Recordset.h"
#include "platform/office/DocumentoTexto.h"
#include "platform/report/Controle.h"
#include "platform/ui/CaixaMascara.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/QPrinterBackend.h"
#include "platform/ui/RecordingPrinterBackend.h"
#include "platform/ui/ErroImpressora.h"
#include "platform/ui/Relogio.h"
#include "records/AbreHistorico.h"
#include "records/frmhistorico.h"
#include "records/frmobs.h"
#include "reports/frmrelatorio.h"
#include "tests/support/Ferramentas.h"
#include "tests/support/Modal.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTabWidget>

using namespace historico;

namespace {

class JanelaHistorico : public FixtureHistorico {
protected:
    void SetUp() override
    {
        FixtureHistorico::SetUp();
        // The resource folder comes from the build's KVD_FONTE_RECURSOS; TearDown sets it back to
        // empty so later suites see no resource folder.
        ui::Configuracao::definePastaRecursos(QStringLiteral(KVD_FONTE_RECURSOS));
        // The report requests are kept across tests, so they are cleared here; the print tests
        // then expect exactly one request after a single click.
        report::Controle::pedidos().clear();
        // By default the fixture answers that a printer is installed; tests about a missing
        // printer replace this hook themselves, and TearDown puts back a hook that says there is
        // none.
        report::Controle::haImpressora() = [] { return true; };
        // Instead of starting an application, the document opener records the path in abertos and
        // reports success, which lets the declaration tests check which file was handed over and
        // how many times.
        office::abreDocumento() = [this](const QString &c) {
            abertos << c;
            return true;
        };
    }
    void TearDown() override
    {
        // Every form is unloaded before the hooks are put back, so no window outlives the stubs it
        // was using.
        UnloadAll();
        report::Controle::haImpressora() = [] { return false; };
        report::Controle::verificaNome() = nullptr;
        report::Controle::empresaFixa() = nullptr;
        ui::Configuracao::definePastaRecursos({});
        // Each message box queued with espera must have been shown, and no other box may have
        // appeared. This is checked after UnloadAll, so boxes shown while the forms close are
        // counted too.
        EXPECT_CAIXAS_OK(*caixas);
        FixtureHistorico::TearDown();
    }

    // The database is opened before the form is loaded, so the form reads the rows the test
    // inserted with ano(). Every test inserts its years first and only then calls janela().
    frmhistorico &janela()
    {
        AbreBanco();
        return Form<frmhistorico>();
    }
    // Types the registration and searches.
    void busca(frmhistorico &f, const QString &matricula, const QString &item = {})
    {
        // The name box text is set before the registration. An empty item means the search goes by
        // the registration alone.
        f.cbonome->setEditText(item);
        f.txtmatrícula->setText(matricula);
        // COM_CAIXAS answers the message boxes the search raises from the replies queued in
        // caixas, in the order they were queued.
        COM_CAIXAS(f.cmdlocalizar_Click());
    }
    // The captions of all nAbas tabs, in order. An unused tab's caption is two spaces, as the
    // opening test shows.
    QStringList legendas(frmhistorico &f)
    {
        QStringList r;
        for (int t = 0; t < nAbas; ++t)
            r << f.SSnotas->tabText(t);
        return r;
    }

    // Paths passed to the document opener, in the order of the calls.
    QStringList abertos;
};

// A year's row is keyed by this registration followed by the year. For example, this registration
// with 2021 gives the key "A2014-000012021", which the selection and seek checks below use.
const QString mat = QStringLiteral("A2014-00001");

// The employee's row (F prefix) is left out of the name box. The box holds one item per student
// year, so two years of ANA make two items.
TEST_F(JanelaHistorico, AberturaListaLegendasESupervisor)
{
    ano(mat, 2020, u("ANA"));
    ano(mat, 2021, u("ANA"));
    ano(u("F2014-00001"), 2020);
    frmhistorico &f = janela();
    ASSERT_EQ(f.cbonome->count(), 2);
    EXPECT_EQ(f.cbonome->itemText(1), ItemDaLista(u("ANA"), mat));
    EXPECT_EQ(legendas(f), QStringList(nAbas, u("  ")));
    // Command1 is hidden for the default operator. The loop below shows that only the exact
    // upper-case "SUPERVISOR" shows it; "supervisor" still hides it.
    EXPECT_TRUE(f.Command1->isHidden());
    EXPECT_FALSE(f.cmdimprimir->isEnabled());
    EXPECT_TRUE(f.cmddeclaração->isHidden());
    EXPECT_TRUE(f.Frame3[0]->isHidden());
    Unload<frmhistorico>();

    for (const char *nome : {"supervisor", "SUPERVISOR"}) {
        g.operadoratual = u(nome);
        frmhistorico &s = janela();
        EXPECT_EQ(s.Command1->isHidden(), u(nome) != u("SUPERVISOR")) << nome;
        Unload<frmhistorico>();
    }
}

// With no transcript rows, opening the window says so once and the name box stays empty. The form
// is still loaded, since it is read right after.
TEST_F(JanelaHistorico, AberturaSemLinhas)
{
    caixas->espera(u("Não há Histórico no banco de dados"));
    COM_CAIXAS(janela());
    EXPECT_EQ(Form<frmhistorico>().cbonome->count(), 0);
}

// Only the registration typed: the years probed without a row say nothing when a year is found,
// whether at the ends of the range or alone; when none is, the registration is named once before
// the search gives up.
TEST_F(JanelaHistorico, BuscaSoComMatriculaAnosDasPontasEMensagens)
{
    // 2014 and 2026 are the two ends of the probed range under the fixture's date, today minus ten
    // to today plus two. A year at either end must be found without any message for the years
    // between.
    ano(mat, 2026, u("ANA"));
    ano(mat, 2014, u("ANA"));
    const QString umAno = u("A2014-00002");
    ano(umAno, 2021, u("BIA"));
    frmhistorico &f = janela();
    busca(f, mat);
    EXPECT_TRUE(caixas->vistas().isEmpty());
    // Found years fill the tabs from the left, oldest first. The remaining tabs keep their
    // two-space caption.
    QStringList esperadas{u("2014"), u("2026")};
    while (esperadas.size() < nAbas)
        esperadas << u("  ");
    EXPECT_EQ(legendas(f), esperadas);
    // txtanofinal shows the last year found.
    EXPECT_EQ(f.txtanofinal->text(), u("2026"));
    EXPECT_TRUE(f.cmdimprimir->isEnabled());
    EXPECT_TRUE(f.cmdexcluir->isEnabled() && f.cmdobs->isEnabled() && f.cmdalterar->isEnabled());
    // In transcript mode the declaration button stays disabled even after a successful search;
    // compare declaration mode below, where the search enables it.
    EXPECT_FALSE(f.cmddeclaração->isEnabled());
    // Each found year shows its Frame3. With two years, the frame of slot 1 is shown and the frame
    // of slot 2 stays hidden.
    EXPECT_FALSE(f.Frame3[1]->isHidden());
    EXPECT_TRUE(f.Frame3[2]->isHidden());
    EXPECT_EQ(f.txtobs->text(), u(" "));

    busca(f, umAno);
    EXPECT_TRUE(caixas->vistas().isEmpty());
    EXPECT_EQ(f.SSnotas->tabText(0), u("2021"));
    EXPECT_EQ(f.txtanofinal->text(), u("2021"));

    // A registration with no year in the range gives two boxes: first the registration is named,
    // then the search gives up. Focus then returns to the name box.
    const QString nenhum = u("A2014-00003");
    caixas->espera(u("Matrícula  ") + nenhum + u(" não encontrada"));
    caixas->espera(u("Não foi possível encontrar."));
    busca(f, nenhum);
    EXPECT_EQ(caixas->vistas().size(), 2);
    EXPECT_EQ(f.focusWidget(), f.cbonome);
}

TEST_F(JanelaHistorico, BuscaComNomeEscolhidoSemMensagensEErros)
{
    ano(mat, 2020, u("ANA"));
    ano(u("F2014-00001"), 2020);
    frmhistorico &f = janela();
    busca(f, mat, ItemDaLista(u("ANA"), mat));
    EXPECT_EQ(f.SSnotas->tabText(0), u("2020"));

    // Each case fails in its own way: nothing typed; "A2014-0000", one character short of the
    // registration's eleven; an employee's registration; and a registration with no rows.
    struct {
        const char *matricula, *item, *mensagem;
    } casos[] = {
        {"", "", "Você deve escolher um nome ou digitar uma matrícula."},
        {"A2014-0000", "", "Faltando caracter."},
        {"F2014-00001", "X", "Matrícula inválida."},
        {"A2014-00009", "X", "Não foi possível encontrar."},
    };
    for (const auto &c : casos) {
        caixas->espera(u(c.mensagem));
        busca(f, u(c.matricula), u(c.item));
        // After every failed search the tabs and the print button are reset. Nothing of the
        // earlier successful search remains.
        EXPECT_EQ(f.SSnotas->tabText(0), u("  ")) << c.mensagem;   // nothing of the first search
        EXPECT_FALSE(f.cmdimprimir->isEnabled());
    }
    // The second box, "Faltando caracter.", is shown with the critical icon.
    EXPECT_EQ(caixas->vistas()[1].icone, vbCritical);
}

TEST_F(JanelaHistorico, ValoresNaAbaMascaraLargaENadaDaBuscaAnterior)
{
    ano(mat, 2020, u("ANA"),
        {{u("matéria2"), u("LÍNGUA PORTUGUESA E LITERATURA")}, {u("matéria4"), u("ARTES")}, {u("carga4"), u("20")}});
    ano(u("A2014-00002"), 2021, u("BIA"), {{u("carga2"), Variant::null()}, {u("nome_pai"), Variant::null()}});
    frmhistorico &f = janela();
    // "X" matches no item in the list. The registration typed still drives the search, as the
    // values below show.
    busca(f, mat, u("X"));
    // The whole name, in a face narrow enough for its label.
    QLabel *l = f.lbl[1][0];
    EXPECT_EQ(l->text(), u("LÍNGUA PORTUGUESA E LITERATURA"));
    EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->contentsRect().width());
    // The fixture's default year totals 120. Adding carga4 = 20 for ARTES gives 120 + 20 = 140.
    EXPECT_EQ(f.txtcargatotal[0]->text(), u("140"));
    EXPECT_EQ(f.txtdatadeconclusão[0]->text(), u("10/12/2020"));
    EXPECT_EQ(f.msknascimento[0]->mascara(), u("99/99/9999"));
    EXPECT_EQ(f.msknascimento[0]->text(), u("07/04/2010"));
    // Slot 4 has a workload, so its field shows. Slot 5 has none by default, so its field stays
    // hidden.
    EXPECT_FALSE(f.txtcarga[3][0]->isHidden());
    EXPECT_TRUE(f.txtcarga[4][0]->isHidden());

    // The second student's carga2 is Null, so that slot drops out of the total: 120 - 40 = 80, as
    // checked below.
    busca(f, u("A2014-00002"), u("X"));
    EXPECT_EQ(f.SSnotas->tabText(0), u("2021"));
    EXPECT_TRUE(f.txtmat_média1[1][0]->isHidden());   // a Null workload
    // Slot 4 was shown for the first student. It must be hidden again, not carried over from the
    // earlier search.
    EXPECT_TRUE(f.txtmat_média1[3][0]->isHidden());   // left over from the first student
    EXPECT_EQ(f.lbl[3][0]->text(), u("4"));
    EXPECT_EQ(f.txtpai[0]->text(), u(""));
    EXPECT_EQ(f.txtcargatotal[0]->text(), u("80"));
}

// Eleven years, 2014 to 2024, lie inside the probed range. The window warns once and keeps the ten
// latest, dropping 2014: tab 0 is 2015 and tab 9 is 2024.
TEST_F(JanelaHistorico, OnzeAnosMostramOsDezUltimos)
{
    for (int y = 2014; y <= 2024; ++y)
        ano(mat, y, u("ANA"));
    frmhistorico &f = janela();
    caixas->espera(u("Há mais de dez anos no histórico; são mostrados os dez últimos."));
    busca(f, mat, u("X"));
    EXPECT_EQ(f.SSnotas->tabText(0), u("2015"));
    EXPECT_EQ(f.SSnotas->tabText(9), u("2024"));
    EXPECT_EQ(f.txtanofinal->text(), u("2024"));
}

// Answering No to "Continuar ?" previews the front page once and opens no document for the back
// page. The certificate parts are still written, to the last year's row only.
TEST_F(JanelaHistorico, ImprimirNaoGravaPartesPedeFrenteENaoImprimeVerso)
{
    ano(mat, 2020, u("CONCEIÇÃO"));
    ano(mat, 2021, u("CONCEIÇÃO"));
    frmhistorico &f = janela();
    const QString item = ItemDaLista(u("CONCEIÇÃO"), mat);
    busca(f, mat, item);
    int frentes = 0;
    // fechaAoAbrir closes the report preview as soon as it opens and counts how many times that
    // happens in frentes.
    fechaAoAbrir<frmrelatório>(&frentes);
    caixas->espera(u("        Continuar ?"), vbNo);
    COM_CAIXAS(f.cmdimprimir_Click());
    EXPECT_EQ(frentes, 1);
    // The confirmation's default button is the second one, No.
    EXPECT_EQ(caixas->vistas().last().botaoPadrao, 2);
    EXPECT_EQ(impressora->documentosAbertos(), 0);
    EXPECT_TRUE(IsLoaded<frmhistorico>());

    const QString p1 = u("Certificamos que CONCEIÇÃO, Filho(a) de JOSÉ DA SILVA e de ");
    const QString p2 = u("CONCEIÇÃO DA SILVA, natural de SÃO PAULO - SP, nascido(a) em 07/04/2010.");
    EXPECT_TRUE(f.txtcertificamos->toPlainText().startsWith(p1 + p2 + u(" Concluiu no ano letivo de 2021 a 5ª")));
    const auto &pedidos = report::Controle::pedidos();
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].modelo, u("historico.rpt"));
    EXPECT_EQ(pedidos[0].legenda, u("Korvandile - Histórico Escolar"));
    // Both bounds of the selection are the same key, so the report reads just the last year's row.
    EXPECT_EQ(pedidos[0].selecao,
              u("{historico.matrícula}>= \"A2014-000012021\"and {historico.matrícula}<=\"A2014-000012021\""));
    // The formula carries the first two certificate parts with the accents removed, for example
    // CONCEIÇÃO becomes CONCEICAO and JOSÉ becomes JOSE.
    EXPECT_EQ(pedidos[0].formulas, QStringList{u("certificado=\"Certificamos que CONCEICAO, Filho(a) de JOSE DA SILVA e "
                                                 "de CONCEICAO DA SILVA, natural de SAO PAULO - SP, nascido(a) em "
                                                 "07/04/2010.\"")});
    EXPECT_TRUE(pedidos[0].titulo.isEmpty());
    EXPECT_EQ(g.resultadoescolha.toString(), u("A2014-000012021"));
    // The database is reopened so the seeks read what the print wrote.
    AbreBanco();
    g.rshistorico.seek(u("="), u("A2014-000012021"));
    EXPECT_EQ(g.rshistorico.value(u("Certifica1")).toString(), p1);
    EXPECT_EQ(g.rshistorico.value(u("Certifica3")).toString(), u(" Concluiu no ano letivo de 2021 a 5ª"));
    g.rshistorico.seek(u("="), u("A2014-000012020"));
    EXPECT_TRUE(g.rshistorico.value(u("Certifica1")).isNull());   // only the last year's row
}

// Found by registration number, with no name chosen in the list: the certificate names the student
// by the transcript row, on the page and in the stored parts.
TEST_F(JanelaHistorico, CertificadoPelaMatriculaNomeiaOAlunoDoHistorico)
{
    // The two years carry different names. With no item chosen, the certificate takes the name
    // from the last year's row, "CONCEIÇÃO APARECIDA", and not from 2020's row.
    ano(mat, 2020, u("CONCEIÇÃO"));
    ano(mat, 2021, u("CONCEIÇÃO APARECIDA"));
    frmhistorico &f = janela();
    busca(f, mat);
    ASSERT_TRUE(f.cbonome->currentText().trimmed().isEmpty());
    fechaAoAbrir<frmrelatório>();
    caixas->espera(u("        Continuar ?"), vbNo);
    COM_CAIXAS(f.cmdimprimir_Click());
    const QString p1 = u("Certificamos que CONCEIÇÃO APARECIDA, Filho(a) de JOSÉ DA SILVA e de ");
    EXPECT_TRUE(f.txtcertificamos->toPlainText().startsWith(p1));
    ASSERT_EQ(report::Controle::pedidos().size(), 1);
    EXPECT_TRUE(report::Controle::pedidos()[0].formulas.value(0).startsWith(
        u("certificado=\"Certificamos que CONCEICAO APARECIDA, Filho(a) de")));
    AbreBanco();
    g.rshistorico.seek(u("="), u("A2014-000012021"));
    EXPECT_EQ(g.rshistorico.value(u("Certifica1")).toString(), p1);
}

TEST_F(JanelaHistorico, FrenteQuebraOCertificadoEmLinhasSeguidasDaTerceiraEQuartaPartes)
{
    ano(mat, 2021, u("CONCEIÇÃO"));
    frmhistorico &f = janela();
    busca(f, mat, ItemDaLista(u("CONCEIÇÃO"), mat));
    fechaAoAbrir<frmrelatório>();
    caixas->espera(u("        Continuar ?"), vbNo);
    COM_CAIXAS(f.cmdimprimir_Click());
    // The same run, on the printer.
    f.CrystalReport1.setDestino(report::Controle::Impressora);
    f.CrystalReport1.executa();
    const QStringList t = impressora->textos();
    qsizetype i = 0;
    // The texts are scanned from the one that starts the certificate up to the first one starting
    // with "Concluiu". The lines in between must be at least two, and joined with spaces they must
    // give the whole first formula.
    while (i < t.size() && !t[i].startsWith(u("Certificamos que CONCEICAO")))
        ++i;
    ASSERT_LT(i, t.size()) << t.join(QLatin1Char('|')).toStdString();
    QStringList linhas;
    for (qsizetype k = i; k < t.size() && !t[k].startsWith(u("Concluiu")); ++k)
        linhas << t[k];
    EXPECT_GE(linhas.size(), 2);
    EXPECT_EQ(linhas.join(QLatin1Char(' ')), u("Certificamos que CONCEICAO, Filho(a) de JOSE DA SILVA e de CONCEICAO DA SILVA, "
                                     "natural de SAO PAULO - SP, nascido(a) em 07/04/2010."));
    EXPECT_TRUE(t.contains(u("Concluiu no ano letivo de 2021 a 5ª")));
    EXPECT_TRUE(t.join(QLatin1Char(' ')).contains(u("ano ou série do Ensino Fundamental")));
}

TEST_F(JanelaHistorico, ImprimirSimDesenhaOVersoComACidadeDoUltimoAno)
{
    // The clock is fixed so the date line reads "5 de setembro de 2024".
    ui::Relogio::fixa(QDate(2024, 9, 5));
    for (int y : {2018, 2019, 2020, 2021, 2022})
        ano(mat, y, u("ANA"));
    frmhistorico &f = janela();
    busca(f, mat, u("X"));
    f.txtobs->setText(u("APROVADO"));
    fechaAoAbrir<frmrelatório>();
    caixas->espera(u("        Continuar ?"), vbYes);
    COM_CAIXAS(f.cmdimprimir_Click());
    const QStringList t = impressora->textos();
    EXPECT_EQ(impressora->documentosFechados(), 1);
    // The back page holds four years a page, so five years make one "Continua ..." break. Each
    // year prints PORTUGUÊS once, five times in all.
    EXPECT_EQ(t.count(u(" Continua ... ")), 1);
    EXPECT_EQ(t.count(u("PORTUGUÊS")), 5);
    EXPECT_TRUE(t.contains(u("ANO: 2022")));
    EXPECT_TRUE(t.contains(u("APROVADO")));
    // The city comes from the last year's row (the fixture's city is "CAMPINAS" plus the year),
    // followed by the fixed date.
    EXPECT_TRUE(t.contains(u("CAMPINAS 2022, 5 de setembro de 2024")));
    EXPECT_TRUE(t.contains(u("TOTAL CARGA HORÁRIA:        120")));
}

// The back page prints each subject's whole stored name, in the left and the right column
// groups, each kept short of its average's column so that the average stays on the name's line.
TEST_F(JanelaHistorico, VersoImprimeONomeInteiroDaMateria)
{
    // This name fills all 40 characters of the subject field. It must print whole and still end
    // left of its average.
    const QString longo = u("LÍNGUA ESTRANGEIRA MODERNA - INGLÊS E ES");   // the field's 40 characters
    ano(mat, 2021, u("ANA"),
        {{u("matéria1"), longo}, {u("matéria2"), u("LÍNGUA PORTUGUESA E LITERATURA")}, {u("carga3"), u("40")}});
    frmhistorico &f = janela();
    busca(f, mat, u("X"));
    fechaAoAbrir<frmrelatório>();
    caixas->espera(u("        Continuar ?"), vbYes);
    COM_CAIXAS(f.cmdimprimir_Click());
    ASSERT_EQ(impressora->documentosFechados(), 1);
    const QList<ui::PrinterOp> &ops = impressora->operacoes();
    auto texto = [&ops](const QString &t) {
        for (const ui::PrinterOp &o : ops)
            if (o.tipo == ui::PrinterOp::Texto && o.texto == t) return o;
        return ui::PrinterOp{};
    };
    const struct {
        QString materia, media;
    } linhas[] = {{longo, u("8,5")}, {u("LÍNGUA PORTUGUESA E LITERATURA"), u("7,0")}, {u("HISTÓRIA"), u("9,0")}};
    for (const auto &l : linhas) {
        SCOPED_TRACE(l.materia.toStdString());
        const ui::PrinterOp nome = texto(l.materia), media = texto(l.media);
        ASSERT_EQ(nome.texto, l.materia);
        ASSERT_EQ(media.texto, l.media);
        EXPECT_EQ(nome.y1, media.y1);
        EXPECT_LT(nome.x2, media.x1);
        // The whole name, not one cut to the label's first characters.
        EXPECT_EQ(f.lbl[l.materia == longo ? 0 : l.materia == u("HISTÓRIA") ? 2 : 1][0]->text(), l.materia);
    }
}

// The year's row gone after the search, with only the registration typed: both lookups say so,
// the name box takes the focus, no front page is asked for, and Yes still prints the back page
// from the tabs.
TEST_F(JanelaHistorico, ImprimirSemALinhaDoAnoAvisaESoImprimeOVerso)
{
    ano(mat, 2021, u("ANA"));
    frmhistorico &f = janela();
    busca(f, mat);
    // The rows are deleted after the search, so printing finds no row for the year. The back page
    // is then drawn from the values already in the tabs.
    db().execute(u("DELETE FROM historico"));
    caixas->espera(u("Matrícula  ") + mat + u(" não encontrada"));
    caixas->espera(u("Não encontrado."));
    caixas->espera(u("        Continuar ?"), vbYes);
    COM_CAIXAS(f.cmdimprimir_Click());
    EXPECT_EQ(f.focusWidget(), f.cbonome);
    // No front page is requested when the year's row is missing.
    EXPECT_TRUE(report::Controle::pedidos().isEmpty());
    EXPECT_EQ(impressora->documentosFechados(), 1);
    EXPECT_TRUE(impressora->textos().contains(u("ANO: 2021")));
    EXPECT_TRUE(IsLoaded<frmhistorico>());
}

TEST_F(JanelaHistorico, ImprimirComImpressoraQueNaoIniciaDizIssoEJanelaAberta)
{
    ano(mat, 2020, u("ANA"));
    frmhistorico &f = janela();
    busca(f, mat, u("X"));
    // A printer that cannot open a document; the preview needs none. The back page says so and is
    // offered as a PDF.
    struct SemImpressora : ui::RecordingPrinterBackend {
        QPainter *abre() override { throw ui::ErroImpressora(u("A impressora não pôde iniciar o documento.")); }
    };
    ui::Printer::padrao().usaDestino(std::make_shared<SemImpressora>());
    fechaAoAbrir<frmrelatório>();
    caixas->espera(u("        Continuar ?"), vbYes);
    caixas->espera(u("A impressora não pôde iniciar o documento."));
    caixas->espera(u("Deseja salvar em PDF?"), vbNo);
    COM_CAIXAS(f.cmdimprimir_Click());
    EXPECT_TRUE(IsLoaded<frmhistorico>());
    // Printer::padrao() is shared by all the tests, so the fixture's recording printer is put
    // back.
    ui::Printer::padrao().usaDestino(impressora);
}

// A printer named in the user's settings whose print service cannot be reached: the front page's
// "Imprimir" in the preview and the back page say the same, each offers its pages as a PDF, and
// the save chooser proposes the printout's title and today's date in the user's documents folder.
TEST_F(JanelaHistorico, ImpressoraForaDeAlcanceMesmaMensagemEPdfNaFrenteENoVerso)
{
    ServicoDeImpressaoAusente servico(pasta.path(), "secretaria");
    // The test is skipped when the machine's print service was already read, since the unreachable
    // service set up above would then not be used.
    if (!ServicoDeImpressaoAusente::valido()) GTEST_SKIP() << "o serviço de impressão desta máquina já foi lido";
    // The machine's own answer whether a printer is installed, not the fixture's.
    report::Controle::haImpressora() = [] { return !QPrinterInfo::availablePrinterNames().isEmpty(); };
    QDir().mkpath(documentos());
    ano(mat, 2021, u("ANA"), {{u("matéria2"), u("LÍNGUA PORTUGUESA E LITERATURA")}});
    frmhistorico &f = janela();
    busca(f, mat, u("X"));
    // The machine's default printer is used here, unlike the fixture's recording backend, so the
    // unreachable service is what answers.
    ui::Printer::padrao().usaDestino(ui::QPrinterBackend::impressoraPadrao());
    // In the preview the test triggers the "imprimir" action, which fails and offers a PDF. It
    // then leaves the preview through mnusair.
    quandoAbrir<frmrelatório>([](frmrelatório &j) {
        j.findChild<QAction *>(u("imprimir"))->trigger();
        j.mnusair->trigger();
    });
    const QString frente = doOperador.filePath(u("frente.pdf")), verso = doOperador.filePath(u("verso.pdf"));
    // The replies are queued in the order the boxes come: the front page's failure, its PDF offer
    // and its save; then "Continuar ?"; then the back page's failure, PDF offer and save.
    caixas->espera(u("A impressora não pôde iniciar o documento."));
    caixas->espera(u("Deseja salvar em PDF?"), vbYes);
    caixas->esperaSalvar(u("Salvar como PDF"), frente);
    caixas->espera(u("        Continuar ?"), vbYes);
    caixas->espera(u("A impressora não pôde iniciar o documento."));
    caixas->espera(u("Deseja salvar em PDF?"), vbYes);
    caixas->esperaSalvar(u("Salvar como PDF"), verso);
    COM_CAIXAS(f.cmdimprimir_Click());
    ui::Printer::padrao().usaDestino(impressora);
    QStringList propostos;
    for (const ui::CaixaVista &c : caixas->vistas())
        if (c.tipo == ui::CaixaVista::Salvar) propostos << c.padrao;
    // Each save chooser proposes a file in the documents folder named after the printout's title,
    // with " - Verso" for the back page, and the date the fixture's clock gives.
    EXPECT_EQ(propostos,
              (QStringList{QDir(documentos()).filePath(u("Korvandile - Histórico Escolar 15-03-2024.pdf")),
                           QDir(documentos()).filePath(u("Korvandile - Histórico Escolar - Verso 15-03-2024.pdf"))}));
    EXPECT_TRUE(ferramentas::textoDoPdf(frente).contains(u("Certificamos que")));
    EXPECT_TRUE(ferramentas::textoDoPdf(verso).contains(u("LÍNGUA PORTUGUESA E LITERATURA")));
    EXPECT_TRUE(IsLoaded<frmhistorico>());
}

// No printer at all: the front page is still previewed, and Yes gets the common trap's
// no-printer message instead of a number for the support, then the offer of a PDF; declined,
// nothing is printed.
TEST_F(JanelaHistorico, VersoSemImpressoraInstaladaDizQueNaoHa)
{
    ano(mat, 2020, u("ANA"));
    frmhistorico &f = janela();
    busca(f, mat, u("X"));
    // This test alone answers that no printer is installed. The recording backend is told the
    // same, so Yes gets the plain no-printer message rather than a numbered one.
    report::Controle::haImpressora() = [] { return false; };
    impressora->semImpressora();
    int frentes = 0;
    fechaAoAbrir<frmrelatório>(&frentes);
    caixas->espera(u("        Continuar ?"), vbYes);
    caixas->espera(u("Não há uma impressora instalada."));
    caixas->espera(u("Deseja salvar em PDF?"), vbNo);
    COM_CAIXAS(f.cmdimprimir_Click());
    EXPECT_EQ(frentes, 1);
    EXPECT_EQ(impressora->documentosAbertos(), 0);
    EXPECT_TRUE(IsLoaded<frmhistorico>());
}

// Accepted, the back page is saved as a PDF holding its texts.
TEST_F(JanelaHistorico, VersoSemImpressoraSalvoEmPdf)
{
    ano(mat, 2020, u("ANA"));
    frmhistorico &f = janela();
    busca(f, mat, u("X"));
    f.txtobs->setText(u("OBSERVAÇÃO DO VERSO"));
    impressora->semImpressora();
    QTemporaryDir pasta;
    fechaAoAbrir<frmrelatório>();
    caixas->espera(u("        Continuar ?"), vbYes);
    caixas->espera(u("Não há uma impressora instalada."));
    caixas->espera(u("Deseja salvar em PDF?"), vbYes);
    // The chooser is answered with "verso", without an extension, and the file read afterwards is
    // "verso.pdf".
    caixas->esperaSalvar(u("Salvar como PDF"), doOperador.filePath(u("verso")));
    COM_CAIXAS(f.cmdimprimir_Click());
    const QString texto = ferramentas::textoDoPdf(doOperador.filePath(u("verso.pdf")));
    for (const char *t : {"Materia", "ANO: 2020", "OBSERVAÇÃO DO VERSO", "Secretário(a)", "Diretor(a)"})
        EXPECT_TRUE(texto.contains(u(t))) << t << "\n" << texto.toStdString();
}

// The printer fails as the first or a later page of the back page begins: the common trap's
// message, the job dropped, the window and its observation as they were.
TEST_F(JanelaHistorico, VersoComFalhaNaPrimeiraOuNumaPaginaSeguinte)
{
    // Eight years make two back pages at four a page, so a failure can be set on page 1 and on
    // page 2.
    for (int y = 2015; y <= 2022; ++y) ano(mat, y, u("ANA"));
    frmhistorico &f = janela();
    busca(f, mat, u("X"));
    f.txtobs->setText(u("OBS"));
    for (int pagina : {1, 2}) {
        // The recording printer is cleared before each pass, so the counts below belong to that
        // pass alone.
        impressora->limpa();
        impressora->falhaNaPagina(pagina);
        fechaAoAbrir<frmrelatório>();
        caixas->espera(u("        Continuar ?"), vbYes);
        // A failure at page 1 counts as the document not starting: it shows a message, offers a
        // PDF and aborts no job. A failure at page 2 gives the numbered message and aborts the job
        // it had begun. In both passes the observation text is kept.
        caixas->espera(pagina == 1 ? u("A impressora não pôde iniciar o documento.")
                                   : u("Número  482 - Informe este número ao suporte. "));
        if (pagina == 1) caixas->espera(u("Deseja salvar em PDF?"), vbNo);
        EXPECT_NO_THROW(COM_CAIXAS(f.cmdimprimir_Click())) << pagina;
        EXPECT_EQ(impressora->documentosFechados(), 0) << pagina;
        EXPECT_EQ(impressora->documentosAbortados(), pagina == 1 ? 0 : 1) << pagina;
        EXPECT_TRUE(IsLoaded<frmhistorico>());
        EXPECT_EQ(f.txtobs->text(), u("OBS"));
    }
}

TEST_F(JanelaHistorico, ExcluirSimEmTodosEsvaziaETrazAMensagem)
{
    for (int y : {2020, 2021, 2022})
        ano(mat, y, u("ANA"));
    frmhistorico &f = janela();
    const QString item = ItemDaLista(u("ANA"), mat);
    busca(f, mat, item);
    // One confirmation is queued for each of the three years, each naming the chosen item. Once
    // the table is empty, the "no transcript" message follows.
    for (int i = 0; i < 3; ++i)
        caixas->espera(u("Tem certeza em excluir histórico de: ") + item, vbYes);
    caixas->espera(u("Não há Histórico no banco de dados"));
    COM_CAIXAS(f.cmdexcluir_Click());
    EXPECT_EQ(db().count(u("historico")), 0);
    EXPECT_EQ(f.cbonome->count(), 0);
    // The delete confirmation's default button is No.
    EXPECT_EQ(caixas->vistas()[0].botaoPadrao, 2);
}

TEST_F(JanelaHistorico, ExcluirNaoNaSegundaNaoRefazALista)
{
    for (int y : {2020, 2021})
        ano(mat, y, u("ANA"));
    ano(u("A2014-00002"), 2020, u("BIA"));
    frmhistorico &f = janela();
    busca(f, mat, u("X"));
    // The confirmation names the text of the name box, here "X". No on the second year stops the
    // deletion after one year, leaving 3 - 1 = 2 rows, and the list is not rebuilt, so it still
    // holds three items.
    caixas->espera(u("Tem certeza em excluir histórico de: X"), vbYes);
    caixas->espera(u("Tem certeza em excluir histórico de: X"), vbNo);
    COM_CAIXAS(f.cmdexcluir_Click());
    EXPECT_EQ(db().count(u("historico")), 2);
    EXPECT_EQ(f.cbonome->count(), 3);

    // The remaining year needs a single Yes. After it, the list is rebuilt and holds only BIA.
    caixas->espera(u("Tem certeza em excluir histórico de: X"), vbYes);
    COM_CAIXAS(f.cmdexcluir_Click());
    EXPECT_EQ(f.cbonome->count(), 1);
    EXPECT_EQ(f.cbonome->itemText(0), ItemDaLista(u("BIA"), u("A2014-00002")));
}

// Deleting years asks for the right to exclude people and opening them to typing the right to
// alter, as the registration does; the financial group's rights do not stand in for them.
TEST_F(JanelaHistorico, ExcluirEAlterarPedemOsDireitosDoCadastro)
{
    ano(mat, 2020, u("ANA"));
    frmhistorico &f = janela();
    busca(f, mat, u("X"));
    // Only the A flags decide. The C flags are set to true to show they don't stand in for A.
    g.direxclui_A = false;
    g.diraltera_A = false;
    g.direxclui_C = true;
    g.diraltera_C = true;
    // Both denials are queued before the two clicks: first the exclusion message, then the
    // alteration message.
    caixas->espera(u("O Usuário ANA -  não tem Acesso  aos Módulos de EXCLUSÃO  do Sistema KORVANDILE / 2017."))
        .espera(u("O Usuário ANA -  não tem Acesso  aos Módulos de ALTERAÇÃO  do Sistema KORVANDILE / 2017."));
    COM_CAIXAS(f.cmdexcluir_Click());
    EXPECT_EQ(db().count(u("historico")), 1);
    EXPECT_EQ(f.cbonome->count(), 1);
    COM_CAIXAS(f.cmdalterar_Click());
    EXPECT_CAIXAS_OK(*caixas);
    // After the denied edit toggle, the frames stay disabled and the father's field stays
    // read-only.
    EXPECT_FALSE(frmhistorico::quadroHabilitado(f.framenotas[0]));
    EXPECT_TRUE(f.txtpai[0]->isReadOnly());

    // Opened with the right, the years close again without it.
    g.diraltera_A = true;
    f.cmdalterar_Click();
    EXPECT_FALSE(f.txtpai[0]->isReadOnly());
    g.diraltera_A = false;
    // Nothing is queued in caixas. Closing the years again without the right must therefore show
    // no box.
    COM_CAIXAS(f.cmdalterar_Click());
    EXPECT_TRUE(f.txtpai[0]->isReadOnly());
}

TEST_F(JanelaHistorico, ObservacaoAlternarESair)
{
    ano(mat, 2020, u("ANA"));
    frmhistorico &f = janela();
    busca(f, mat, u("X"));
    // quandoAbrir runs its callback once the dialog opens. OK copies the dialog's text back into
    // the window's observation.
    quandoAbrir<frmobs>([](frmobs &o) {
        EXPECT_EQ(o.windowTitle(), u("Korvandile - OBS"));
        EXPECT_EQ(o.txtobs->text(), u(" "));
        o.txtobs->setText(u("TRANSFERIDO"));
        o.cmdok->click();
    });
    f.cmdobs_Click();
    EXPECT_EQ(f.txtobs->text(), u("TRANSFERIDO"));
    // Cancel leaves the observation as it was before the dialog opened.
    quandoAbrir<frmobs>([](frmobs &o) {
        o.txtobs->setText(u("OUTRA"));
        o.cmdcancelar->click();
    });
    f.cmdobs_Click();
    EXPECT_EQ(f.txtobs->text(), u("TRANSFERIDO"));

    EXPECT_FALSE(frmhistorico::quadroHabilitado(f.framenotas[3]));
    EXPECT_TRUE(f.txtpai[0]->isReadOnly());
    // The edit toggle enables every frame of the tab, including tab 3, and makes the father's
    // field writable. The total stays read-only.
    f.cmdalterar_Click();
    EXPECT_TRUE(frmhistorico::quadroHabilitado(f.framenotas[3]) && frmhistorico::quadroHabilitado(f.Frame2[3])
                && frmhistorico::quadroHabilitado(f.Frame4[3]));
    EXPECT_FALSE(f.txtpai[0]->isReadOnly());
    EXPECT_TRUE(f.txtcargatotal[0]->isReadOnly());
    // A second click closes the frames again.
    f.cmdalterar_Click();
    EXPECT_FALSE(frmhistorico::quadroHabilitado(f.Frame3[0]));

    f.cmdsair_Click();
    EXPECT_FALSE(IsLoaded<frmhistorico>());
}

TEST_F(JanelaHistorico, FocoDoNomeLimpaEPerdaLeAMatricula)
{
    ano(mat, 2020, u("ANA"));
    frmhistorico &f = janela();
    busca(f, mat, u("X"));
    // Focus on the name box clears the registration to a single space, disables printing and hides
    // Frame5[0].
    f.cbonome_GotFocus();
    EXPECT_EQ(f.txtmatrícula->text(), u(" "));
    EXPECT_FALSE(f.cmdimprimir->isEnabled());
    EXPECT_TRUE(f.Frame5[0]->isHidden());
    f.cbonome->setEditText(ItemDaLista(u("ANA"), mat));
    // Leaving the box with a list item fills in the registration from that item. A typed text that
    // matches no item leaves the registration as it was.
    f.cbonome_LostFocus();
    EXPECT_EQ(f.txtmatrícula->text(), mat);
    f.txtmatrícula->setText(u(" "));
    f.cbonome->setEditText(u("NOME DIGITADO A2014-00009"));
    f.cbonome_LostFocus();
    EXPECT_EQ(f.txtmatrícula->text(), u(" "));
}

TEST_F(JanelaHistorico, DeclaracaoPeloMenuGravaEAbreODocumento)
{
    ano(mat, 2022, u("ANA"), {{u("curso"), u("TÉCNICO EM ENFERMAGEM")}});
    // The callback runs when AbreHistorico shows the form in declaration mode, and it closes the
    // form itself with cmdsair.
    quandoAbrir<frmhistorico>([this](frmhistorico &f) {
        EXPECT_EQ(f.windowTitle(), u("Declaração"));
        EXPECT_TRUE(f.cmdimprimir->isHidden());
        EXPECT_FALSE(f.cmddeclaração->isHidden());
        busca(f, mat, u("X"));
        EXPECT_TRUE(f.cmddeclaração->isEnabled());
        EXPECT_FALSE(f.cmdimprimir->isEnabled());
        f.cmddeclaração->click();
        f.cmdsair->click();
    });
    AbreBanco();
    AbreHistorico(true);
    ASSERT_EQ(abertos.size(), 1);
    // The declaration file is named after the registration and the year of the row found, and is
    // put in the documents folder.
    EXPECT_EQ(abertos[0], QDir(documentos()).filePath(u("declaração-A2014-00001-2022.odt")));
    EXPECT_TRUE(QFile::exists(abertos[0]));
}

// With no application for the file the declaration is still written in the user's documents
// folder, and the user is told so.
TEST_F(JanelaHistorico, DeclaracaoQueNadaAbreDizOndeFoiGravada)
{
    ano(mat, 2022, u("ANA"), {{u("curso"), u("TÉCNICO EM ENFERMAGEM")}});
    // The opener now reports that nothing opened the file. The window must then name the path it
    // wrote, with native separators.
    office::abreDocumento() = [this](const QString &c) {
        abertos << c;
        return false;
    };
    const QString caminho = QDir(documentos()).filePath(u("declaração-A2014-00001-2022.odt"));
    quandoAbrir<frmhistorico>([this, caminho](frmhistorico &f) {
        busca(f, mat, u("X"));
        caixas->espera(u("Nenhum programa abriu a declaração. Ela foi gravada na sua pasta de documentos:\n") +
                       QDir::toNativeSeparators(caminho));
        COM_CAIXAS(f.cmddeclaração->click());
        f.cmdsair->click();
    });
    AbreBanco();
    AbreHistorico(true);
    EXPECT_EQ(abertos, QStringList{caminho});
    EXPECT_TRUE(QFile::exists(caminho));
}

// AbreHistorico(false) opens transcript mode. With no rows it still shows the "no transcript"
// message, queued before the call.
TEST_F(JanelaHistorico, HistoricoPeloMenuNoModoDeHistorico)
{
    quandoAbrir<frmhistorico>([](frmhistorico &f) {
        EXPECT_EQ(f.windowTitle(), u("Histórico"));
        EXPECT_FALSE(f.cmdimprimir->isHidden());
        f.cmdsair->click();
    });
    AbreBanco();
    caixas->espera(u("Não há Histórico no banco de dados"));
    COM_CAIXAS(AbreHistorico(false));
}

// Pictures of both modes and PDFs of the front and back pages, for a look by eye (KVD_CAPTURAS set).
TEST_F(JanelaHistorico, Capturas)
{
    // The test is skipped unless KVD_CAPTURAS is set. Its value is the folder where the pictures
    // and PDFs are written.
    if (qEnvironmentVariableIsEmpty("KVD_CAPTURAS"))
        GTEST_SKIP();
    const QString saida = qEnvironmentVariable("KVD_CAPTURAS");
    ui::Relogio::fixa(QDate(2024, 9, 5));
    // The school row gives the headings a legal name and a trade name that differ.
    db().execute(u("INSERT INTO empresa (\"razão_social\", \"fantasia\", \"cidade\") VALUES (?, ?, ?)"),
                 {u("ESCOLA ESTRELA LTDA"), u("COLÉGIO ESTRELA"), u("CAMPINAS")});
    for (int y : {2021, 2022, 2023})
        ano(mat, y, u("MARIA APARECIDA DA CONCEIÇÃO"),
            {{u("matéria2"), u("LÍNGUA PORTUGUESA E LITERATURA")},
             {u("matéria4"), u("LÍNGUA ESTRANGEIRA MODERNA - INGLÊS E ES")},
             {u("médiafin4"), u("6,5")},
             {u("carga4"), u("60")},
             {u("matéria5"), u("GEOGRAFIA")},
             {u("médiafin5"), u("7,5")},
             {u("carga5"), u("40")}});
    // Each pass loads a new form. Declaration mode is set up by hand the way AbreHistorico(true)
    // shows it: title, print button hidden, declaration button shown.
    for (bool declaracao : {false, true}) {
        frmhistorico &f = janela();
        if (declaracao) {
            f.setWindowTitle(u("Declaração"));
            f.cmdimprimir->hide();
            f.cmddeclaração->show();
        }
        f.show();
        busca(f, mat, ItemDaLista(u("MARIA APARECIDA DA CONCEIÇÃO"), mat));
        // The third tab, 2023, is made current before the picture is taken.
        f.SSnotas->setCurrentIndex(2);
        f.grab().save(saida + (declaracao ? u("/frmhistorico_declaracao.png") : u("/frmhistorico.png")));
        if (!declaracao) {
            report::Controle::haImpressora() = [] { return true; };
            quandoAbrir<frmrelatório>([saida](frmrelatório &j) {
                j.grab().save(saida + u("/frmhistorico_frente.png"));
                Unload<frmrelatório>();
            });
            // The back page goes to a PDF backend, and then the front page is run again to a PDF
            // file through CrystalReport1.
            ui::Printer::padrao().usaDestino(ui::QPrinterBackend::pdf(saida + u("/frmhistorico_verso.pdf")));
            caixas->espera(u("        Continuar ?"), vbYes);
            COM_CAIXAS(f.cmdimprimir_Click());
            ui::Printer::padrao().usaDestino(impressora);
            f.CrystalReport1.setDestino(report::Controle::ArquivoPdf);
            f.CrystalReport1.setArquivoPdf(saida + u("/frmhistorico_frente.pdf"));
            f.CrystalReport1.executa();
        } else {
            // Instead of opening the written .odt, the opener copies it into the output folder.
            office::abreDocumento() = [saida](const QString &c) { return QFile::copy(c, saida + u("/declaracao.odt")); };
            f.cmddeclaracao_Click();
        }
        Unload<frmhistorico>();
    }
}

} // namespace
