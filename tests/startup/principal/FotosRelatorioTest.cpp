// The photos a report template draws are the people's photos, found as the registration window
// finds them: by registration number, in the program folder or FOTOS, .JPG or .BMP.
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
#include <QPushButton>

class FotosRelatorioTest : public AmbienteTeste {
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        criaBancoVazio();
        ASSERT_FALSE(abreBanco());
        LigaModulos();
        report::Controle::haImpressora() = [] { return true; };
    }
    void TearDown() override
    {
        report::Controle::haImpressora() = [] { return false; };
        AmbienteTeste::TearDown();
    }
};

TEST_F(FotosRelatorioTest, PhotoOfAPersonIsFoundByTheRegistrationNumber)
{
    for (const char *numero : {"A0001-00001", "A0001-00002"})
        db().execute(u("INSERT INTO pessoal (\"matrícula\", \"nome\") VALUES (?, ?)"), {u(numero), u("ANA")});
    ASSERT_TRUE(QDir(pastaPrograma()).mkpath(u("FOTOS")));
    QImage foto(30, 40, QImage::Format_RGB32);
    foto.fill(Qt::blue);
    ASSERT_TRUE(foto.save(QDir(pastaPrograma()).filePath(u("FOTOS/A0001-00001.JPG")), "JPG"));
    QFile modelo(QDir(pastaPrograma()).filePath(u("fotos-teste.rpt")));
    ASSERT_TRUE(modelo.open(QIODevice::WriteOnly));
    modelo.write(R"({"tabela": "pessoal", "ordem": ["pessoal.matrícula"], "bandas": {"detalhe": {"altura": 50,
        "elementos": [{"tipo": "figura", "campo": "pessoal.matrícula", "figura": "foto", "x": 0, "y": 0,
                       "largura": 30, "altura": 40}]}}})");
    modelo.close();

    report::Controle c;
    c.setModelo(u("fotos-teste.rpt"));
    c.setDestino(report::Controle::Impressora);
    c.executa();
    QList<QSize> figuras;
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
    caixas->esperaArquivo(u("Localizar Arquivo"), escolhida);
    Form<frmcadastraaluno>().cmdfotolocalizar->click();
    EXPECT_TRUE(QFile::exists(QDir(pastaPrograma()).filePath(u("FOTOS/A0001-00001.JPG"))));
    EXPECT_TRUE(caixas->verificaFim().isEmpty());
    Unload(&Form<frmcadastraaluno>());
}
