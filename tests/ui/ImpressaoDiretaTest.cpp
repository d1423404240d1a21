// The one print path of the direct printouts: a printer error that ends nothing, the PDF offered
// without a printer, windows printed as text, solid bars, and the standard dialogs in Portuguese.
#include "platform/ui/Arquivos.h"
#include "platform/ui/CaixaVista.h"
#include "platform/ui/CaixasReais.h"
#include "platform/ui/CaixasRoteiro.h"
#include "platform/ui/DialogoImpressao.h"
#include "platform/ui/ImpressaoDireta.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/QPrinterBackend.h"
#include "platform/ui/RecordingPrinterBackend.h"
#include "platform/ui/Relogio.h"
#include "tests/support/Caixas.h"
#include "tests/support/Ferramentas.h"
#include "tests/support/ModoArquivo.h"
#include "tests/support/ServicoDeImpressao.h"

#include <cerrno>
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using ui::Printer;
using ui::PrinterOp;
using ui::RecordingPrinterBackend;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

class ImpressaoDireta : public ::testing::Test {
protected:
    std::shared_ptr<RecordingPrinterBackend> gravador = std::make_shared<RecordingPrinterBackend>();
    Printer p{gravador};
    ui::CaixasRoteiro caixas;
    QTemporaryDir pasta;

    static void duasPaginas(Printer &p)
    {
        p.Print(u("PRIMEIRA PÁGINA"));
        p.NewPage();
        p.Print(u("SEGUNDA PÁGINA"));
    }
    void TearDown() override { EXPECT_TRUE(caixas.verificaFim().isEmpty()) << caixas.verificaFim().join(QLatin1Char('\n')).toStdString(); }
};

// The printout's own message; a printer that failed before its first page went out then offers the
// same pages as a PDF, one that stopped later does not (its first pages are on paper).
TEST_F(ImpressaoDireta, FalhaNaPrimeiraOuNumaPaginaSeguinteMostraATextoDoImpresso)
{
    ui::FalhaImpressao f;
    f.erro = [](int numero, const QString &descricao) { return u("Erro ") + QString::number(numero) + u(": ") + descricao; };
    f.icone = vbCritical;
    for (int pagina : {1, 2}) {
        gravador->limpa();
        gravador->falhaNaPagina(pagina, 482, u("A impressora parou."));
        caixas.espera(u("Erro 482: A impressora parou."));
        if (pagina == 1) caixas.espera(u("Deseja salvar em PDF?"), vbNo);
        bool ok = true;
        EXPECT_NO_THROW(ok = ui::ImprimeDireto(p, f, duasPaginas));
        EXPECT_FALSE(ok);
        EXPECT_EQ(gravador->documentosFechados(), 0);
        EXPECT_EQ(gravador->documentosAbortados(), pagina == 1 ? 0 : 1);
        EXPECT_EQ(caixas.vistas()[pagina == 1 ? caixas.vistas().size() - 2 : caixas.vistas().size() - 1].icone,
                  vbCritical);
    }
    // Without words of its own, the number and the printer's description.
    gravador->falhaNaPagina(1, 482, u("A impressora parou."));
    caixas.espera(u("Número  482 - A impressora parou."));
    caixas.espera(u("Deseja salvar em PDF?"), vbNo);
    EXPECT_FALSE(ui::ImprimeDireto(p, {}, duasPaginas));
    // Working again, the next printout is a document of its own.
    gravador->falhaNaPagina(0);
    gravador->limpa();
    EXPECT_TRUE(ui::ImprimeDireto(p, {}, duasPaginas));
    EXPECT_EQ(gravador->documentosAbertos(), 1);
    EXPECT_EQ(gravador->documentosFechados(), 1);
    EXPECT_EQ(gravador->paginas(), 2);
}

// The machine's own printer, named but out of reach (a print service whose socket does not exist,
// a default queue in the user's settings): the printout's message, then the same pages as a PDF.
// With no queue named at all, the printout's words for a missing printer.
TEST_F(ImpressaoDireta, ImpressoraQueNaoComecaOfereceOPdf)
{
    ServicoDeImpressaoAusente servico(pasta.path(), nullptr);
    // Whatever an earlier test of this program met, the print system now asks the missing service.
    ASSERT_TRUE(servico.emUso());
    ASSERT_TRUE(ServicoDeImpressaoAusente::valido());
    ui::FalhaImpressao f;
    f.erro = [](int numero, const QString &descricao) {
        return descricao + u(" (") + QString::number(numero) + u(")");
    };
    f.semImpressora = u("Não há uma impressora instalada.");
    const struct {
        const char *fila, *lpoptions, *mensagem;
    } casos[] = {{"secretaria", nullptr, "A impressora não pôde iniciar o documento. (482)"},
                 {nullptr, "Default diretoria\n", "A impressora não pôde iniciar o documento. (482)"},
                 {nullptr, nullptr, "Não há uma impressora instalada."}};
    int k = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.mensagem);
        c.fila ? qputenv("PRINTER", c.fila) : qunsetenv("PRINTER");
        QDir(pasta.path()).mkpath(u(".cups"));
        QFile lpoptions(pasta.filePath(u(".cups/lpoptions")));
        if (c.lpoptions) {
            ASSERT_TRUE(lpoptions.open(QIODevice::WriteOnly));
            lpoptions.write(c.lpoptions);
            lpoptions.close();
        } else {
            lpoptions.remove();
        }
        Printer real(ui::QPrinterBackend::impressoraPadrao());
        const QString saida = pasta.filePath(u("saida%1.pdf").arg(++k));
        caixas.espera(u(c.mensagem));
        caixas.espera(u("Deseja salvar em PDF?"), vbYes);
        caixas.esperaSalvar(u("Salvar como PDF"), saida);
        EXPECT_TRUE(ui::ImprimeDireto(real, f, duasPaginas));
        const QString texto = ferramentas::textoDoPdf(saida);
        EXPECT_TRUE(texto.contains(u("PRIMEIRA PÁGINA")) && texto.contains(u("SEGUNDA PÁGINA"))) << texto.toStdString();
        EXPECT_EQ(texto.count(QLatin1Char('\f')), 2);
    }
}

// A printer that cannot start the document is told in the words given for it; one that fails on a
// later page gets the printout's numbered message. Given up at the print dialog, the printout ends
// without a word and with nothing printed.
TEST_F(ImpressaoDireta, ImpressoraQueNaoIniciaEDesistenciaNoDialogo)
{
    ui::FalhaImpressao f;
    f.erro = [](int numero, const QString &) { return u("Número  ") + QString::number(numero) + u(" - Informe."); };
    f.naoIniciou = u("A impressora não pôde iniciar o documento.");
    for (int pagina : {1, 2}) {
        gravador->falhaNaPagina(pagina);
        caixas.espera(pagina == 1 ? f.naoIniciou : u("Número  482 - Informe."));
        if (pagina == 1) caixas.espera(u("Deseja salvar em PDF?"), vbNo);
        EXPECT_FALSE(ui::ImprimeDireto(p, f, duasPaginas));
    }
    // The print dialog comes once the printer is known to be in reach, before anything is drawn.
    const QString arquivo = pasta.filePath(u("dialogo.pdf"));
    auto pdf = ui::QPrinterBackend::pdf(arquivo);
    bool imprime = false;
    int perguntas = 0;
    pdf->defineDialogo([&](QPrinter &) {
        ++perguntas;
        return imprime;
    });
    Printer q(pdf);
    EXPECT_FALSE(ui::ImprimeDireto(q, f, duasPaginas));
    EXPECT_FALSE(QFile::exists(arquivo));
    imprime = true;
    EXPECT_TRUE(ui::ImprimeDireto(q, f, duasPaginas));
    EXPECT_EQ(perguntas, 2);
    EXPECT_EQ(ferramentas::textoDoPdf(arquivo).count(QLatin1Char('\f')), 2);
    EXPECT_EQ(caixas.vistas().size(), 3);   // the two failures' boxes only
}

// The PDF offered in a printer's place is proposed as the printout's title and today's date in the
// user's documents folder; a slash of the title cannot be in a file name. Without the folder, the
// home folder.
TEST(ArquivoPdf, TituloEDataNaPastaDeDocumentos)
{
    QTemporaryDir pasta;
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(pasta.filePath(u("config"))));
    ServicoDeImpressaoAusente casa(pasta.path(), nullptr);
    DefinePastaDocumentos(pasta.filePath(u("Documentos")));
    ui::Relogio::fixa(QDate(2024, 3, 5));
    const QString nome = u("Relação de Turmas - Vagas 05-03-2024.pdf");
    EXPECT_EQ(ui::ArquivoPdfProposto(u("Relação de Turmas / Vagas")), QDir(pasta.path()).filePath(nome));
    QDir().mkpath(pasta.filePath(u("Documentos")));
    EXPECT_EQ(ui::ArquivoPdfProposto(u("Relação de Turmas / Vagas")),
              QDir(pasta.filePath(u("Documentos"))).filePath(nome));
    ui::Relogio::solta();
    config.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", config);
}

// Another error (a database one) drops the document and goes on to the caller's trap.
TEST_F(ImpressaoDireta, OutroErroDescartaODocumentoESegue)
{
    EXPECT_THROW(ui::ImprimeDireto(p, {}, [](Printer &p) {
                     p.Print(u("X"));
                     throw std::runtime_error("banco");
                 }),
                 std::runtime_error);
    EXPECT_EQ(gravador->documentosAbortados(), 1);
    EXPECT_EQ(gravador->documentosFechados(), 0);
}

TEST_F(ImpressaoDireta, SemImpressoraOfereceOPdfComAsMesmasPaginas)
{
    gravador->semImpressora();
    ui::FalhaImpressao f;
    f.semImpressora = u("Não há uma impressora instalada.");
    p.setFontSize(14);   // what the printout found on the printer goes into the PDF too
    caixas.espera(u("Não há uma impressora instalada."));
    caixas.espera(u("Deseja salvar em PDF?"), vbYes);
    caixas.esperaSalvar(u("Salvar como PDF"), pasta.filePath(u("saida")));
    double tamanho = 0;
    EXPECT_TRUE(ui::ImprimeDireto(p, f, [&](Printer &q) {
        tamanho = q.FontSize();
        duasPaginas(q);
    }));
    EXPECT_EQ(tamanho, 14);
    EXPECT_EQ(caixas.vistas()[1].botoes, vbYesNo);
    const QString texto = ferramentas::textoDoPdf(pasta.filePath(u("saida.pdf")));
    EXPECT_TRUE(texto.contains(u("PRIMEIRA PÁGINA")) && texto.contains(u("SEGUNDA PÁGINA"))) << texto.toStdString();
    EXPECT_EQ(texto.count(QLatin1Char('\f')), 2);

    // Declined or cancelled: nothing written. A file that cannot be written says so.
    caixas.espera(u("Não há uma impressora instalada."));
    caixas.espera(u("Deseja salvar em PDF?"), vbNo);
    EXPECT_FALSE(ui::ImprimeDireto(p, f, duasPaginas));
    caixas.espera(u("Não há uma impressora instalada."));
    caixas.espera(u("Deseja salvar em PDF?"), vbYes);
    caixas.esperaSalvar(u("Salvar como PDF"), QString());
    EXPECT_FALSE(ui::ImprimeDireto(p, f, duasPaginas));
    const QString semPasta = pasta.filePath(u("nao/existe/saida.pdf"));
    caixas.espera(u("Não há uma impressora instalada."));
    caixas.espera(u("Deseja salvar em PDF?"), vbYes);
    caixas.esperaSalvar(u("Salvar como PDF"), semPasta);
    caixas.espera(u("Não foi possível gravar o arquivo ") + semPasta + u(": ") + ui::motivoDoSistema(ENOENT));
    EXPECT_FALSE(ui::ImprimeDireto(p, f, duasPaginas));

    // No words for the missing printer: the printout's message for the run time's 482.
    ui::FalhaImpressao so;
    so.erro = [](int numero, const QString &) { return u("Número  ") + QString::number(numero) + u(" - Verifique."); };
    caixas.espera(u("Número  482 - Verifique."));
    caixas.espera(u("Deseja salvar em PDF?"), vbNo);
    EXPECT_FALSE(ui::ImprimeDireto(p, so, duasPaginas));
}

// Each job carries the printout's name, to the printer's queue and into the PDF offered in the
// printer's place; that PDF is readable by its owner only, a new file or one it replaces.
TEST_F(ImpressaoDireta, TrabalhoComONomeDoImpressoEPdfSoDoDono)
{
    ui::FalhaImpressao f;
    f.titulo = u("Korvandile - Boletim de Notas");
    f.semImpressora = u("Não há uma impressora instalada.");
    EXPECT_TRUE(ui::ImprimeDireto(p, f, duasPaginas));
    EXPECT_EQ(gravador->titulos(), QStringList{f.titulo});

    gravador->semImpressora();
    const QString novo = pasta.filePath(u("novo.pdf")), antigo = pasta.filePath(u("antigo.pdf"));
    QFile existente(antigo);
    ASSERT_TRUE(existente.open(QIODevice::WriteOnly));
    existente.write("%PDF-1.4\n%%EOF\n");
    existente.close();
    ASSERT_TRUE(existente.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    for (const QString &arquivo : {novo, antigo}) {
        SCOPED_TRACE(arquivo.toStdString());
        caixas.espera(f.semImpressora);
        caixas.espera(u("Deseja salvar em PDF?"), vbYes);
        caixas.esperaSalvar(u("Salvar como PDF"), arquivo);
        if (arquivo == antigo) caixas.espera(u("O arquivo ") + antigo + u(" já existe. Deseja substituí-lo?"), vbYes);
        EXPECT_TRUE(ui::ImprimeDireto(p, f, duasPaginas));
        EXPECT_EQ(modoDoArquivo(arquivo), 0600);
        const QString info = ferramentas::executa(u("pdfinfo"), {arquivo});
        EXPECT_EQ(QRegularExpression(u("^Title: *(.*)$"), QRegularExpression::MultilineOption).match(info).captured(1),
                  f.titulo);
        EXPECT_EQ(ferramentas::textoDoPdf(arquivo).count(QLatin1Char('\f')), 2);
    }
}

// A window is drawn by itself onto the printer's painter: its texts are text in the PDF.
TEST(ImpressaoJanela, JanelaImpressaComoTexto)
{
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(u("janela.pdf"));
    QWidget janela;
    janela.resize(600, 300);
    auto *l = new QVBoxLayout(&janela);
    l->addWidget(new QLabel(u("CARLOS ALBERTO LIMA")));
    auto *pequeno = new QLabel(u("MARIA HELENA SOUZA"));
    QFont f = pequeno->font();
    f.setPointSizeF(6);
    pequeno->setFont(f);
    l->addWidget(pequeno);
    {
        Printer p(ui::QPrinterBackend::pdf(pdf));
        p.ImprimeJanela(&janela);
        p.EndDoc();
    }
    const QString texto = ferramentas::textoDoPdf(pdf);
    EXPECT_TRUE(texto.contains(u("CARLOS ALBERTO LIMA"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u("MARIA HELENA SOUZA"))) << texto.toStdString();
    // Nothing of it is a picture of the screen.
    const QString imagens = ferramentas::executa(u("pdfimages"), {u("-list"), pdf});
    EXPECT_EQ(imagens.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 2) << imagens.toStdString();
}

TEST(ImpressaoBarras, PreencheEhUmRetanguloSemContorno)
{
    auto gravador = std::make_shared<RecordingPrinterBackend>();
    Printer p(gravador);
    p.setDrawWidth(4);
    p.Scale(0, 0, 15744, 12288);
    p.Preenche(606, 500, 656, 1100, QColor(0, 0, 0));
    ASSERT_EQ(gravador->operacoes().size(), 1);
    const PrinterOp &o = gravador->operacoes()[0];
    EXPECT_EQ(o.tipo, PrinterOp::CaixaCheia);
    EXPECT_EQ(o.largura, 0);
    EXPECT_DOUBLE_EQ(o.x1, 606);
    EXPECT_DOUBLE_EQ(o.x2, 656);
    EXPECT_DOUBLE_EQ(o.y2, 1100);
}

// Qt's own translation is loaded by the program's start (and the tests' main): the save
// chooser speaks Portuguese.
TEST(DialogosPadrao, EscolhaDeArquivoEmPortugues)
{
    QString botao, cancelar;
    struct Abre : ui::RespondeCaixas {
        QString *botao, *cancelar;
        void responde(ui::CaixaVista &c) override
        {
            QTimer::singleShot(0, [this] {
                auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                if (!d) return;
                if (auto *b = d->findChild<QDialogButtonBox *>()) {
                    for (QAbstractButton *x : b->buttons()) {
                        if (b->buttonRole(x) == QDialogButtonBox::AcceptRole) *botao = x->text();
                        if (b->buttonRole(x) == QDialogButtonBox::RejectRole) *cancelar = x->text();
                    }
                }
                d->reject();
            });
            ui::CaixasReais().responde(c);
        }
    } abre;
    abre.botao = &botao;
    abre.cancelar = &cancelar;
    ui::RespondeCaixas *anterior = ui::RespondeCaixas::instala(&abre);
    EscolheArquivoSalvar(u("Salvar como PDF"), QDir::tempPath(), u("PDF (*.pdf)"));
    ui::RespondeCaixas::instala(anterior);
    EXPECT_EQ(botao.remove(QLatin1Char('&')), u("Salvar"));
    EXPECT_EQ(cancelar.remove(QLatin1Char('&')), u("Cancelar"));
}

// The "..." beside the file printed to in the print dialog opens the program's save chooser, whose
// folder view only chooses, and not the toolkit's; the file chosen there is the one printed to.
TEST(DialogosPadrao, ArquivoDaImpressaoNoEscolhedorDoPrograma)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    ServicoDeImpressaoAusente servico(pasta.path(), nullptr);
    ui::CaixasRoteiro caixas;
    const QString escolhido = QDir(pasta.path()).filePath(u("boletim.pdf"));
    caixas.esperaSalvar(QPrintDialog::tr("Print To File ..."), escolhido);
    bool escolhedorDoToolkit = false;
    QTimer::singleShot(0, [&] {
        auto *dialogo = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialogo, nullptr);
        const auto fecha = qScopeGuard([dialogo] {
            if (dialogo->isVisible()) dialogo->reject();
        });
        auto *procura = dialogo->findChild<QAbstractButton *>(u("fileBrowser"));
        ASSERT_NE(procura, nullptr);
        QTimer::singleShot(0, dialogo, [&] {
            if (auto *escolhedor = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                escolhedorDoToolkit = true;
                escolhedor->reject();
            }
        });
        procura->click();
        dialogo->accept();
    });
    QPrinter impressora;
    EXPECT_TRUE(ui::MostraDialogoImpressao(impressora, nullptr));
    EXPECT_CAIXAS_OK(caixas);
    EXPECT_FALSE(escolhedorDoToolkit);
    EXPECT_EQ(impressora.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(impressora.outputFileName().toStdString(), escolhido.toStdString());
}

} // namespace
