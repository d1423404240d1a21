// The direct printouts of enrolment on the one print path: labels a real reader decodes, the card
// as text, a printer error that ends nothing, and the PDF offered when there is no printer.
#include "FixtureMatricula.h"
#include "tests/support/Ferramentas.h"

#include "enrolment/AbreMatricula.h"
#include "enrolment/Codigo39.h"
#include "enrolment/Frmcarteira.h"
#include "platform/dao/DaoError.h"
#include "platform/ui/CaixaMascara.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/QPrinterBackend.h"
#include "registration/frmcadastraaluno.h"

#include <QLineEdit>
#include <QTemporaryDir>

using namespace etiquetas;

namespace {

class ImpressaoDireta : public FixtureMatricula {
protected:
    QTemporaryDir pasta;
    QString arquivo(const char *nome) const { return pasta.filePath(u(nome)); }

    // Labels of numbers unlike each other, so that a symbol read as its neighbour shows.
    static QStringList numeros(int k)
    {
        QStringList l;
        for (int i = 1; i <= k; ++i)
            l << (i % 4 == 0 ? u("F") : u("A")) + QString::number(1999 + i % 27) + u("-") +
                     QString::number((i * 7919) % 100000).rightJustified(5, u'0');
        return l;
    }
    // Every symbol of the PDF, read at 150, 300 and 600 dpi, equals the numbers, page by page.
    static void confereLeitura(const QString &pdf, QStringList esperados)
    {
        std::sort(esperados.begin(), esperados.end());
        for (int dpi : {150, 300, 600}) {
            QStringList lidos = ferramentas::codigosDoPdf(pdf, dpi);
            std::sort(lidos.begin(), lidos.end());
            EXPECT_EQ(lidos.join(u(" ")), esperados.join(u(" "))) << dpi << " dpi";
        }
    }
};

// A machine without a printer: the sheet's own message, the PDF offer, and every label of the PDF
// (both pages: the first and last rows and columns of a full page, then the next page) scans.
TEST_F(ImpressaoDireta, FolhaSemImpressoraViraPdfQueSeLe)
{
    impressora->semImpressora();
    const QStringList l = numeros(32);
    caixas->espera(u("Número  482 - Verifique se há impressora instalada."));
    caixas->espera(u("Deseja salvar em PDF?"), vbYes);
    caixas->esperaSalvar(u("Salvar como PDF"), arquivo("etiquetas"));
    EXPECT_TRUE(ImprimeFolha(ui::Printer::padrao(), l, Folha::Todas));
    EXPECT_EQ(impressora->documentosAbertos(), 0);
    ASSERT_TRUE(QFileInfo::exists(arquivo("etiquetas.pdf")));
    confereLeitura(arquivo("etiquetas.pdf"), l);
    const QString texto = ferramentas::textoDoPdf(arquivo("etiquetas.pdf"));
    for (const QString &m : l) EXPECT_TRUE(texto.contains(m)) << m.toStdString() << "\n" << texto.toStdString();
}

TEST_F(ImpressaoDireta, FolhaDaTurmaSemImpressoraRecusandoOPdf)
{
    impressora->semImpressora();
    caixas->espera(u("Erro número  482 - Verifique se há impressora instalada."));
    caixas->espera(u("Deseja salvar em PDF?"), vbNo);
    EXPECT_FALSE(ImprimeFolha(ui::Printer::padrao(), numeros(3), Folha::Turma));
    EXPECT_EQ(impressora->documentosAbertos(), 0);
}

TEST_F(ImpressaoDireta, EtiquetaUnicaSemImpressoraViraPdfQueSeLe)
{
    pessoa(u("A2024-00417"), u("ANA"));
    impressora->semImpressora();
    caixas->espera(u("Não há uma impressora instalada. (482)"));
    caixas->espera(u("Deseja salvar em PDF?"), vbYes);
    caixas->esperaSalvar(u("Salvar como PDF"), arquivo("uma.pdf"));
    ImprimeUmaEtiqueta(u("A2024-00417"));
    EXPECT_EQ(caixas->vistas()[0].icone, vbCritical);
    confereLeitura(arquivo("uma.pdf"), {u("A2024-00417")});
}

// The printer fails as the first or a later page begins: the sheet's message (then the PDF offer
// when nothing went out), the job dropped, no exception out of the run, and a printer that works
// again prints the next sheet whole.
TEST_F(ImpressaoDireta, FolhaComFalhaNaPrimeiraOuNumaPaginaSeguinte)
{
    for (int pagina : {1, 2}) {
        impressora->limpa();
        impressora->falhaNaPagina(pagina);
        caixas->espera(u("Número  482 - Verifique se há impressora instalada."));
        if (pagina == 1) caixas->espera(u("Deseja salvar em PDF?"), vbNo);
        bool ok = true;
        EXPECT_NO_THROW(ok = ImprimeFolha(ui::Printer::padrao(), numeros(31), Folha::Todas)) << pagina;
        EXPECT_FALSE(ok);
        EXPECT_EQ(impressora->documentosFechados(), 0) << pagina;
        EXPECT_EQ(impressora->documentosAbortados(), pagina == 1 ? 0 : 1) << pagina;
    }
    impressora->falhaNaPagina(0);
    impressora->limpa();
    EXPECT_TRUE(ImprimeFolha(ui::Printer::padrao(), numeros(31), Folha::Todas));
    EXPECT_EQ(impressora->paginas(), 2);
    EXPECT_EQ(impressora->documentosFechados(), 1);
}

// A row that cannot be read is that label's failure: its message, and the sheet goes on; a
// failure of the walk itself ends the sheet with the labels drawn so far printed.
TEST_F(ImpressaoDireta, ErroDoBancoNumaEtiquetaSegueComAProxima)
{
    const QStringList l = numeros(4);
    struct Caso {
        Folha folha;
        const char *mensagem;
    };
    for (const Caso &c : {Caso{Folha::Todas, "Número  3021 - Informe ao suporte técnico."},
                          Caso{Folha::Turma, "Erro número  3021 - Informme este erro ao suporte. "}}) {
        impressora->limpa();
        int i = -1;
        Pessoas p{[&] { i = -1; }, [&] { return ++i < l.size(); },
                  [&]() -> std::optional<QString> {
                      if (i == 1) throw dao::DaoError::make(dao::errNoCurrentRecord);
                      return l[i];
                  }};
        caixas->espera(u(c.mensagem));
        EXPECT_TRUE(ImprimeFolha(ui::Printer::padrao(), p, c.folha));
        EXPECT_EQ(impressora->textos(), (QStringList{l[0], l[2], l[3]}));
        EXPECT_EQ(impressora->documentosFechados(), 1);
    }

    impressora->limpa();
    int i = -1;
    Pessoas quebra{[&] { i = -1; },
                   [&] {
                       if (++i == 2) throw dao::DaoError::make(dao::errDiskIo);
                       return true;
                   },
                   [&]() -> std::optional<QString> { return l[i]; }};
    caixas->espera(u("Número  3043 - Informe ao suporte técnico."));
    EXPECT_FALSE(ImprimeFolha(ui::Printer::padrao(), quebra, Folha::Todas));
    EXPECT_EQ(impressora->textos(), (QStringList{l[0], l[1]}));
    EXPECT_EQ(impressora->documentosFechados(), 1);
}

class CarteiraImpressa : public ImpressaoDireta {
protected:
    frmcadastraaluno &cadastro()
    {
        insere(u("empresa"), {{u("razão_social"), u("ESCOLA MODELO LTDA")}, {u("cnpj"), u("12.345.678/0001-90")},
                              {u("cidade"), u("NITERÓI")}, {u("estado"), u("RJ")}, {u("logomarca"), u(" ")}});
        abreBanco();
        auto &cad = Form<frmcadastraaluno>();
        cad.txtnome->setText(u("BEATRIZ SOUZA LIMA"));
        cad.txtmatrícula->setText(u("A2024-00017"));
        cad.txtturmacargo->setText(u("T1"));
        cad.txtnomepai->setText(u("CARLOS ALBERTO LIMA"));
        cad.txtnomemãe->setText(u("MARIA HELENA SOUZA"));
        return cad;
    }
};

// No printer: the card's own message, the PDF offer, and the card's texts are text in the PDF.
TEST_F(CarteiraImpressa, SemImpressoraViraPdfComOsNomesComoTexto)
{
    cadastro();
    impressora->semImpressora();
    caixas->espera(u("Não há uma impressora instalada."));
    caixas->espera(u("Deseja salvar em PDF?"), vbYes);
    caixas->esperaSalvar(u("Salvar como PDF"), arquivo("carteira"));
    ImprimeCarteira();
    EXPECT_EQ(caixas->vistas()[0].icone, vbCritical);
    EXPECT_FALSE(IsLoaded<Frmcarteira>());
    const QString texto = ferramentas::textoDoPdf(arquivo("carteira.pdf"));
    for (const char *t : {"BEATRIZ SOUZA LIMA", "CARLOS ALBERTO LIMA", "MARIA HELENA SOUZA", "A2024-00017",
                          "ESCOLA MODELO LTDA", "Filiação"})
        EXPECT_TRUE(texto.contains(u(t))) << t;
}

// Names of 50 characters are on the card whole, and no placeholder of a mask prints: the school's
// CNPJ and the person's CPF never typed are blank, the phone typed short loses its "_".
TEST_F(CarteiraImpressa, NomesLongosInteirosESemMarcadoresDeMascara)
{
    const QString nome = u("WAGNER WILLIAM MOMM WERNECK DE MELLO MAXWELL WOLFF");
    const QString pai = u("JOÃO VITÓRIO CONCEIÇÃO GONÇALVES DE ASSUNÇÃO ÁVILA");
    const QString mae = u("MARIA APARECIDA DOS SANTOS DE OLIVEIRA CAVALCANTI");
    insere(u("empresa"), {{u("razão_social"), u("ESCOLA MODELO LTDA")},
                          {u("cnpj"), u("__.___.___/____-__")},
                          {u("tel1"), u("(021)27001234_")},
                          {u("logomarca"), u(" ")}});
    abreBanco();
    auto &cad = Form<frmcadastraaluno>();
    cad.txtnome->setText(nome);
    cad.txtmatrícula->setText(u("A2024-00017"));
    cad.txtnomepai->setText(pai);
    cad.txtnomemãe->setText(mae);
    ASSERT_TRUE(cad.mskcpf->texto().contains(QLatin1Char('_')));
    impressora->semImpressora();
    caixas->espera(u("Não há uma impressora instalada."));
    caixas->espera(u("Deseja salvar em PDF?"), vbYes);
    caixas->esperaSalvar(u("Salvar como PDF"), arquivo("carteira"));
    ImprimeCarteira();
    const QString texto = ferramentas::textoDoPdf(arquivo("carteira.pdf"));
    for (const QString &t : {nome, pai, mae, u("(021)27001234")})
        EXPECT_TRUE(texto.simplified().contains(t)) << t.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QLatin1Char('_'))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(u("…"))) << texto.toStdString();
}

// A printer that cannot start the card: its words, the PDF offered, the registration window as it
// was typed.
TEST_F(CarteiraImpressa, FalhaDaImpressoraDeixaOCadastroComoEstava)
{
    frmcadastraaluno &cad = cadastro();
    impressora->falhaNaPagina(1);
    caixas->espera(u("A impressora não pôde iniciar o documento."));
    caixas->espera(u("Deseja salvar em PDF?"), vbNo);
    EXPECT_NO_THROW(ImprimeCarteira());
    EXPECT_EQ(caixas->vistas()[0].icone, vbCritical);
    EXPECT_FALSE(IsLoaded<Frmcarteira>());
    EXPECT_EQ(cad.txtnome->text(), u("BEATRIZ SOUZA LIMA"));
    EXPECT_EQ(cad.txtnomepai->text(), u("CARLOS ALBERTO LIMA"));
    EXPECT_EQ(cad.txtmatrícula->text(), u("A2024-00017"));
}

} // namespace
