// The photos a report template draws are the people's photos, found as the registration window
// finds them: by registration number, in the program folder or FOTOS, .JPG or .BMP.
#include "core/Globais.h"
#include "platform/report/Controle.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Form.h"
#include "registration/AbreCadastro.h"
#include "registration/frmcadastraaluno.h"
#include "startup/Inicio.h"
#include "tests/support/Ambiente.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>

class FotosRelatorioTest : public AmbienteTeste {
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        criaBancoVazio();
        ASSERT_FALSE(abreBanco());
        LigaModulos();
        // The stub claims a printer exists, so the printer destination works; TearDown puts back
        // one that returns false.
        report::Controle::haImpressora() = [] { return true; };
        // "&Localizar Foto" stores a photo for an operator who may alter the records.
        g.operadoratual = u("ANA");
        g.diraltera_A = true;
    }
    void TearDown() override
    {
        report::Controle::haImpressora() = [] { return false; };
        AmbienteTeste::TearDown();
    }
};

TEST_F(FotosRelatorioTest, PhotoOfAPersonIsFoundByTheRegistrationNumber)
{
    // Two people with the same name. Only the first gets a photo file, so a person without one can
    // be checked too.
    for (const char *numero : {"A0001-00001", "A0001-00002"})
        db().execute(u("INSERT INTO pessoal (\"matrícula\", \"nome\") VALUES (?, ?)"), {u(numero), u("ANA")});
    ASSERT_TRUE(QDir(pastaPrograma()).mkpath(u("FOTOS")));
    QImage foto(30, 40, QImage::Format_RGB32);
    foto.fill(Qt::blue);
    // The file is named by registration number, with .JPG, inside FOTOS, which is one of the
    // places the lookup searches.
    ASSERT_TRUE(foto.save(QDir(pastaPrograma()).filePath(u("FOTOS/A0001-00001.JPG")), "JPG"));
    QFile modelo(QDir(pastaPrograma()).filePath(u("fotos-teste.rpt")));
    ASSERT_TRUE(modelo.open(QIODevice::WriteOnly));
    // The detail band draws a "figura" element named "foto", keyed by pessoal.matrícula, 30×40,
    // with rows in registration order.
    modelo.write(R"({"tabela": "pessoal", "ordem": ["pessoal.matrícula"], "bandas": {"detalhe": {"altura": 50,
        "elementos": [{"tipo": "figura", "campo": "pessoal.matrícula", "figura": "foto", "x": 0, "y": 0,
                       "largura": 30, "altura": 40}]}}})");
    modelo.close();

    report::Controle c;
    c.setModelo(u("fotos-teste.rpt"));
    c.setDestino(report::Controle::Impressora);
    c.executa();
    QList<QSize> figuras;
    // Collects the sizes of image operations sent to the fake printer. A single 30×40 entry shows
    // that the second person drew nothing.
    for (const ui::PrinterOp &op : impressora->operacoes())
        if (op.tipo == ui::PrinterOp::Imagem)
            figuras << op.tamanhoImagem;
    // The first person's photo; the second has none and gets no picture.
    EXPECT_EQ(figuras, QList<QSize>{QSize(30, 40)});
}

TEST_F(FotosRelatorioTest, TheRegistrationWindowFindsAPhotoThroughTheProgramsChooser)
{
    db().execute(u("INSERT INTO pessoal (\"matrícula\", \"nome\") VALUES (?, ?)"), {u("A0001-00001"), u("ANA")});
    const QString escolhida = QDir(pastaPrograma()).filePath(u("escolhida.jpg"));
    QImage foto(30, 40, QImage::Format_RGB32);
    foto.fill(Qt::red);
    ASSERT_TRUE(foto.save(escolhida, "JPG"));
    AbreCadastroPesquisa(false);
    // The chooser's answer is queued before the click, because the chooser opens during the click.
    caixas->esperaArquivo(u("Localizar Arquivo"), escolhida);
    Form<frmcadastraaluno>().cmdfotolocalizar->click();
    // The chosen file is stored under the person's registration number, in FOTOS, with .JPG.
    EXPECT_TRUE(QFile::exists(QDir(pastaPrograma()).filePath(u("FOTOS/A0001-00001.JPG"))));
    EXPECT_TRUE(caixas->verificaFim().isEmpty());
    Unload(&Form<frmcadastraaluno>());
}

TEST_F(FotosRelatorioTest, ThePhotoJustChosenIsShownAndPrintedOverAnOldOne)
{
    db().execute(u("INSERT INTO pessoal (\"matrícula\", \"nome\") VALUES (?, ?)"), {u("A0001-00001"), u("ANA")});
    // An old photo in the program folder, which the lookup tries before FOTOS.
    QImage velha(20, 20, QImage::Format_RGB32);
    velha.fill(Qt::blue);
    const QString antiga = QDir(pastaPrograma()).filePath(u("A0001-00001.BMP"));
    ASSERT_TRUE(velha.save(antiga, "BMP"));
    const QString escolhida = QDir(pastaPrograma()).filePath(u("nova.jpg"));
    QImage nova(30, 40, QImage::Format_RGB32);
    nova.fill(Qt::red);
    ASSERT_TRUE(nova.save(escolhida, "JPG"));

    AbreCadastroPesquisa(false);
    auto &janela = Form<frmcadastraaluno>();
    // At first the window shows the 20×20 BMP, which shows that the lookup found it.
    ASSERT_EQ(janela.pctfoto->pixmap().size(), QSize(20, 20));
    caixas->esperaArquivo(u("Localizar Arquivo"), escolhida);
    janela.cmdfotolocalizar->click();
    EXPECT_TRUE(caixas->verificaFim().isEmpty());
    const QImage mostrada = janela.pctfoto->pixmap().toImage();
    EXPECT_EQ(mostrada.size(), QSize(30, 40));
    // JPEG is lossy, so the centre pixel at (15, 20) is only checked to be strongly red, not
    // exactly red.
    EXPECT_GT(qRed(mostrada.pixel(15, 20)), 200);
    EXPECT_EQ(janela.txttipofoto->text(), u("JPG"));
    // The old BMP is deleted. Otherwise the lookup, which tries the program folder first, would
    // keep finding it.
    EXPECT_FALSE(QFile::exists(antiga));
    // The card and every report draw the same photo.
    EXPECT_EQ(FotoDoCadastro().size(), QSize(30, 40));
    // The report lookup is given the figure name and the registration number, and returns the new
    // FOTOS path.
    EXPECT_EQ(report::Controle::achaFigura()(u("foto"), u("A0001-00001")),
              QDir(pastaPrograma()).filePath(u("FOTOS/A0001-00001.JPG")));

    // A file that is no picture is refused by name, and the photo shown stays.
    const QString falsa = QDir(pastaPrograma()).filePath(u("falsa.bmp"));
    QFile f(falsa);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("isto nao e uma imagem");
    f.close();
    caixas->esperaArquivo(u("Localizar Arquivo"), falsa);
    // Both boxes are queued before the click: first the chooser answer, then the refusal naming
    // the file.
    caixas->espera(u("O arquivo %1 não é uma imagem que se possa ler.").arg(falsa));
    janela.cmdfotolocalizar->click();
    EXPECT_TRUE(caixas->verificaFim().isEmpty());
    EXPECT_EQ(janela.pctfoto->pixmap().size(), QSize(30, 40));
    // The refused file leaves no BMP copy in FOTOS.
    EXPECT_FALSE(QFile::exists(QDir(pastaPrograma()).filePath(u("FOTOS/A0001-00001.BMP"))));
    Unload(&janela);
}
