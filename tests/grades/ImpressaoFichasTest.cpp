// The grade sheets on the one print path: a printer error keeps the typed grades, no printer offers
// the sheet as a PDF, and the individual sheet carries the school's logo.
#include "FixtureNotas.h"
#include "tests/support/Ferramentas.h"

#include "platform/ui/MsgBox.h"
#include "platform/ui/PrinterOp.h"

#include <QGroupBox>
#include <QImage>
#include <QTemporaryDir>

namespace {

class ImpressaoFichas : public FixtureNotas {
protected:
    QTemporaryDir pasta;

    // Grades typed in the editing grid, not confirmed.
    frmnotas &digitaNotas()
    {
        localiza("A2024-00001");
        auto &f = janela();
        f.cmdconfirma_Click();
        f.linhas[0].nota[0]->setText(u("9"));
        f.linhas[0].nota[1]->setText(u("8"));
        f.linhas[2].nota[0]->setText(u("7,5"));
        return f;
    }
    static QStringList notasDe(frmnotas &f)
    {
        QStringList l;
        for (int k : {0, 2})
            for (int j = 0; j < 4; ++j) l << f.linhas[k].nota[j]->text();
        return l;
    }
    void imprime(frmnotas &f, bool individual) { individual ? f.cmdindividual_Click() : f.cmdimprimir_Click(); }
    void escolaComLogo(const QString &logomarca)
    {
        insere(u("empresa"), {{u("razão_social"), u("ESCOLA X")}, {u("logomarca"), logomarca}});
        AbreBanco();
    }
};

TEST_F(ImpressaoFichas, FalhaDaImpressoraNaoPerdeAsNotasDigitadas)
{
    frmnotas &f = digitaNotas();
    const QStringList antes = notasDe(f);
    for (bool individual : {false, true}) {
        impressora->falhaNaPagina(1);
        caixas->espera(u("A impressora não pôde iniciar o documento."));
        caixas->espera(u("Deseja salvar em PDF?"), vbNo);
        EXPECT_NO_THROW(imprime(f, individual)) << individual;
        EXPECT_TRUE(IsLoaded<frmnotas>());
        EXPECT_EQ(notasDe(f), antes) << individual;
        EXPECT_EQ(f.cmdconfirma->text(), u("Con&firma"));
        EXPECT_TRUE(f.Frame2->isEnabled());
    }
    EXPECT_EQ(impressora->documentosFechados(), 0);
    // The same grades are saved afterwards.
    impressora->falhaNaPagina(0);
    f.cmdconfirma_Click();
    EXPECT_EQ(db().select(u("SELECT \"matéria1_nota2\" FROM \"notas\" WHERE \"matrícula\" = 'A2024-00001'")).rows.at(0)[0].toString(),
              u("8"));
}

// No printer: the common message, the PDF offer, and the sheet's texts in the PDF.
TEST_F(ImpressaoFichas, SemImpressoraAsFichasViramPdf)
{
    frmnotas &f = digitaNotas();
    impressora->semImpressora();
    for (bool individual : {false, true}) {
        const QString pdf = pasta.filePath(individual ? u("individual.pdf") : u("boletim.pdf"));
        caixas->espera(u("Não há uma impressora instalada."));
        caixas->espera(u("Deseja salvar em PDF?"), vbYes);
        caixas->esperaSalvar(u("Salvar como PDF"), pdf);
        imprime(f, individual);
        const QString texto = ferramentas::textoDoPdf(pdf);
        for (const char *t : {individual ? "FICHA INDIVIDUAL" : "BOLETIM DE NOTAS", "MARIA SILVA", "A2024-00001",
                              "PORTUGUÊS", "MATEMÁTICA", "ARTES"})
            EXPECT_TRUE(texto.contains(u(t))) << t << "\n" << texto.toStdString();
    }
    // Declined, nothing is written and the window stays.
    caixas->espera(u("Não há uma impressora instalada."));
    caixas->espera(u("Deseja salvar em PDF?"), vbNo);
    f.cmdimprimir_Click();
    EXPECT_TRUE(IsLoaded<frmnotas>());
    EXPECT_EQ(notasDe(f).first(), u("9"));
}

// The logo, with transparency about it, prints on white beside the heading: one picture in the PDF,
// with no mask that would let what lies under it show through.
TEST_F(ImpressaoFichas, FichaIndividualComOLogoDaEscola)
{
    QImage logo(100, 85, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    for (int y = 10; y < 75; ++y)
        for (int x = 10; x < 90; ++x) logo.setPixel(x, y, qRgb(200, 30, 30));
    const QString arquivo = pasta.filePath(u("logo.png"));
    ASSERT_TRUE(logo.save(arquivo));
    escolaComLogo(arquivo);
    localiza("A2024-00001");
    auto &f = janela();
    auto imagens = [&] {
        QList<ui::PrinterOp> l;
        for (const auto &op : impressora->operacoes())
            if (op.tipo == ui::PrinterOp::Imagem) l << op;
        return l;
    };
    f.cmdindividual_Click();
    const auto l = imagens();
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].tamanhoImagem, QSize(100, 85));
    // Beside the heading, above the grid.
    double titulo = 0, grade = 0;
    for (const auto &op : impressora->operacoes()) {
        if (op.texto == u("FICHA INDIVIDUAL")) titulo = op.x1;
        if (op.texto == u("Matéria")) grade = op.y1;
    }
    EXPECT_GE(titulo, l[0].x2);
    EXPECT_GE(grade, l[0].y2);
    // The grade sheet carries none.
    impressora->limpa();
    f.cmdimprimir_Click();
    EXPECT_TRUE(imagens().isEmpty());

    // In the PDF the picture is there.
    impressora->semImpressora();
    const QString pdf = pasta.filePath(u("ficha.pdf"));
    caixas->espera(u("Não há uma impressora instalada."));
    caixas->espera(u("Deseja salvar em PDF?"), vbYes);
    caixas->esperaSalvar(u("Salvar como PDF"), pdf);
    f.cmdindividual_Click();
    const QStringList lista = ferramentas::executa(u("pdfimages"), {u("-list"), pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lista.size(), 3) << lista.join(QLatin1Char('\n')).toStdString();   // two heading lines, one picture
    EXPECT_TRUE(lista[2].contains(u(" 100 ")) && lista[2].contains(u(" 85 "))) << lista[2].toStdString();
    EXPECT_FALSE(lista[2].contains(u("smask"))) << lista[2].toStdString();
}

TEST_F(ImpressaoFichas, SemLogoOuLogoQueNaoExisteNenhumaImagem)
{
    for (const QString &logomarca : {u(" "), pasta.filePath(u("nao-existe.bmp"))}) {
        db().execute(u("DELETE FROM \"empresa\""));
        escolaComLogo(logomarca);
        impressora->limpa();
        localiza("A2024-00001");
        janela().cmdindividual_Click();
        for (const auto &op : impressora->operacoes()) EXPECT_NE(op.tipo, ui::PrinterOp::Imagem);
        EXPECT_EQ(impressora->documentosFechados(), 1);
        Unload<frmnotas>();
    }
}

} // namespace
