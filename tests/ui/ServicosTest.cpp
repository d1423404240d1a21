// Geometry and colours, the clock, ending the program, settings, file names, printed values and
// pictures from outside.
#include "platform/ui/Arquivos.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/Imagens.h"
#include "platform/ui/Logo.h"
#include "platform/ui/ProgramaEncerrado.h"
#include "platform/ui/Relogio.h"
#include "platform/ui/TextoLimpo.h"
#include "tests/support/ArquivosHostis.h"

#include <QDir>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <gtest/gtest.h>

TEST(Geometria, TwipsColoursAndFonts)
{
    const std::pair<int, int> twips[] = {{0, 0}, {15, 1}, {7, 0}, {8, 1}, {120, 8}, {11880, 792}, {8655, 577}, {-15, -1}};
    for (const auto &[t, px] : twips)
        EXPECT_EQ(ui::twips(t), px) << t;

    QWidget w;
    ui::colocaTwips(&w, 1560, 360, 4095, 255);
    EXPECT_EQ(w.geometry(), QRect(104, 24, 273, 17));

    EXPECT_EQ(ui::corVB(0x000000FF), QColor(255, 0, 0));
    EXPECT_EQ(ui::corVB(0x00C000C0), QColor(192, 0, 192));
    EXPECT_EQ(ui::corVB(0x00E0E0E0), QColor(224, 224, 224));
    EXPECT_EQ(ui::corVB(0x00FF8000), QColor(0, 128, 255));
    EXPECT_TRUE(ui::corVB(0x8000000F).isValid());

    const QFont f = ui::fonteVB("Times New Roman", 9.75, true);
    EXPECT_EQ(f.family(), "Times New Roman");
    EXPECT_DOUBLE_EQ(f.pointSizeF(), 9.75);
    EXPECT_TRUE(f.bold());
    EXPECT_FALSE(f.italic());
}

TEST(Relogio, FixedMomentUntilReleased)
{
    const QDateTime m(QDate(2017, 9, 30), QTime(23, 59, 58));
    ui::Relogio::fixa(m);
    EXPECT_EQ(ui::Relogio::agora(), m);
    EXPECT_EQ(ui::Relogio::hoje(), QDate(2017, 9, 30));
    ui::Relogio::fixa(QDate(2020, 2, 29));
    EXPECT_EQ(ui::Relogio::hoje(), QDate(2020, 2, 29));
    ui::Relogio::solta();
    EXPECT_EQ(ui::Relogio::hoje(), QDate::currentDate());
}

TEST(Encerramento, TestModeRecordsAndStopsTheHandlerWithoutRunningHooks)
{
    int ganchos = 0;
    ui::Encerramento::aoEncerrar([&] { ++ganchos; });
    ui::Encerramento::modoTeste(true);
    ui::Encerramento::limpa();
    bool depois = false;
    auto handler = [&] {
        EncerraPrograma();
        depois = true;
    };
    EXPECT_THROW(handler(), ui::ProgramaEncerrado);
    EXPECT_FALSE(depois);
    EXPECT_EQ(ui::Encerramento::vezes(), 1);
    EXPECT_EQ(ganchos, 0);
    ui::Encerramento::modoTeste(false);
}

TEST(EncerramentoDeathTest, ProductionRunsTheHooksAndEndsTheProcessAtOnce)
{
    EXPECT_EXIT(
        {
            ui::Encerramento::modoTeste(false);
            ui::Encerramento::aoEncerrar([] { std::fputs("banco fechado\n", stderr); });
            ui::Encerramento::aoEncerrar([] { throw 1; });
            ui::Encerramento::aoEncerrar([] { std::fputs("segundo gancho\n", stderr); });
            EncerraPrograma();
        },
        ::testing::ExitedWithCode(0), "banco fechado\nsegundo gancho\n$");
}

namespace {

// A temporary configuration folder and program folder for each test.
class ConfiguracaoTeste : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QByteArray antigos[5];
    static constexpr const char *variaveis[5] = {"XDG_CONFIG_HOME", "KORVANDILE_HOME", "KORVANDILE_DB_PASSWORD",
                                                 "KORVANDILE_MASTER_PASSWORD", "KORVANDILE_FIRST_ACCESS_CODE"};
    void SetUp() override
    {
        for (int i = 0; i < 5; ++i) {
            antigos[i] = qgetenv(variaveis[i]);
            qunsetenv(variaveis[i]);
        }
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        qputenv("KORVANDILE_HOME", dir.filePath("programa").toUtf8());
    }
    void TearDown() override
    {
        for (int i = 0; i < 5; ++i) {
            if (antigos[i].isNull())
                qunsetenv(variaveis[i]);
            else
                qputenv(variaveis[i], antigos[i]);
        }
        ui::Configuracao::definePastaRecursos({});
    }
};

} // namespace

TEST_F(ConfiguracaoTeste, SecretsDefaultThenFileThenEnvironment)
{
    EXPECT_EQ(ui::Configuracao::arquivo(), dir.filePath("config/korvandile/korvandile.conf"));
    EXPECT_EQ(ui::Configuracao::senhaBanco(), "5827405128372051");
    EXPECT_EQ(ui::Configuracao::senhaMestre(), "TOLVEK58143629");
    EXPECT_EQ(ui::Configuracao::codigoPrimeiroAcesso(), "8047");
    // Reading defaults writes nothing: no secret lands on disk in clear.
    EXPECT_FALSE(QFile::exists(ui::Configuracao::arquivo()));

    QDir().mkpath(dir.filePath("config/korvandile"));
    {
        QSettings s(ui::Configuracao::arquivo(), QSettings::IniFormat);
        s.setValue("seguranca/senha_banco", "do arquivo");
        s.setValue("seguranca/senha_mestre", "mestre do arquivo");
        s.setValue("seguranca/codigo_primeiro_acesso", "1234");
    }
    EXPECT_EQ(ui::Configuracao::senhaBanco(), "do arquivo");
    EXPECT_EQ(ui::Configuracao::senhaMestre(), "mestre do arquivo");
    EXPECT_EQ(ui::Configuracao::codigoPrimeiroAcesso(), "1234");

    qputenv("KORVANDILE_DB_PASSWORD", "do ambiente");
    qputenv("KORVANDILE_MASTER_PASSWORD", "mestre do ambiente");
    qputenv("KORVANDILE_FIRST_ACCESS_CODE", "9999");
    EXPECT_EQ(ui::Configuracao::senhaBanco(), "do ambiente");
    EXPECT_EQ(ui::Configuracao::senhaMestre(), "mestre do ambiente");
    EXPECT_EQ(ui::Configuracao::codigoPrimeiroAcesso(), "9999");
}

TEST_F(ConfiguracaoTeste, SchoolIdentityIsKeptInTheFileAndFoldersAreWhereExpected)
{
    EXPECT_EQ(ui::Configuracao::razaoSocial(), "");
    ui::Configuracao::defineRazaoSocial("ESCOLA SÃO JOÃO LTDA");
    ui::Configuracao::defineNomeFantasia("Colégio São João");
    ui::Configuracao::defineCnpj("12.345.678/0001-95");
    ui::Configuracao::defineInscEstadual("ISENTO");
    EXPECT_EQ(ui::Configuracao::razaoSocial(), QStringLiteral("ESCOLA SÃO JOÃO LTDA"));
    EXPECT_EQ(ui::Configuracao::nomeFantasia(), QStringLiteral("Colégio São João"));
    EXPECT_EQ(ui::Configuracao::cnpj(), "12.345.678/0001-95");
    EXPECT_EQ(ui::Configuracao::inscEstadual(), "ISENTO");
    QSettings s(ui::Configuracao::arquivo(), QSettings::IniFormat);
    EXPECT_EQ(s.value("escola/razao_social").toString(), QStringLiteral("ESCOLA SÃO JOÃO LTDA"));

    EXPECT_EQ(ui::Configuracao::pastaPrograma(), dir.filePath("programa"));
    EXPECT_TRUE(QDir(dir.filePath("programa")).exists());
    qunsetenv("KORVANDILE_HOME");
    EXPECT_EQ(ui::Configuracao::pastaPrograma(), QDir::homePath() + "/.local/share/korvandile");

    EXPECT_TRUE(ui::Configuracao::pastaRecursos().endsWith("/share/korvandile"));
    ui::Configuracao::definePastaRecursos(dir.path());
    EXPECT_EQ(ui::Configuracao::pastaRecursos(), dir.path());
}

TEST(Arquivos, NamesStayInTheirFolderAndAreFoundWithoutCase)
{
    const std::pair<QString, bool> nomes[] = {
        {"escola.mdb", true}, {"A2017-00001.JPG", true}, {"..", false}, {".", false}, {"", false},
        {"../escola.mdb", false}, {"FOTOS/x.jpg", false}, {"FOTOS\\x.jpg", false}, {"/etc/passwd", false},
        {"C:escola.mdb", false}, {QString("a") + QChar(0) + "b", false},
    };
    for (const auto &[nome, ok] : nomes)
        EXPECT_EQ(ui::nomeSimples(nome), ok) << nome.toStdString();

    QTemporaryDir dir;
    QFile(dir.filePath("escola.mdb")).open(QIODevice::WriteOnly);
    QFile(dir.filePath("A2017-00001.JPG")).open(QIODevice::WriteOnly);
    QFile(dir.filePath("a2017-00001.jpg")).open(QIODevice::WriteOnly);
    QDir(dir.path()).mkdir("FOTOS");
    EXPECT_EQ(ui::achaSemCaixa(dir.path(), "Escola.mdb"), dir.filePath("escola.mdb"));
    EXPECT_EQ(ui::achaSemCaixa(dir.path(), "a2017-00001.JPG").toLower(), dir.filePath("a2017-00001.jpg").toLower());
    EXPECT_EQ(ui::achaSemCaixa(dir.path(), "A2017-00001.JPG"), dir.filePath("A2017-00001.JPG"));   // exact wins
    EXPECT_EQ(ui::achaSemCaixa(dir.path(), "fotos"), dir.filePath("FOTOS"));
    EXPECT_EQ(ui::achaSemCaixa(dir.path(), "falta.mdb"), "");
    EXPECT_EQ(ui::achaSemCaixa(dir.filePath("FOTOS"), "../escola.mdb"), "");
    EXPECT_EQ(ui::caminhoDentro(dir.path(), "novo.bmp"), dir.filePath("novo.bmp"));
    EXPECT_EQ(ui::caminhoDentro(dir.path(), "../novo.bmp"), "");
}

// What a masked value prints as: never typed, nothing; typed short, without its placeholders; a
// text with letters as it stands.
TEST(ValorImpresso, MaskPlaceholdersNeverPrint)
{
    const std::pair<const char *, const char *> casos[] = {
        {"__.___.___/____-__", ""},
        {"___ ___ ___-__", ""},
        {"__/__/____", ""},
        {"  -  ", ""},
        {"", ""},
        {"(021)27001234_", "(021)27001234"},
        {"12.345-___", "12.345-"},
        {"12.345-678", "12.345-678"},
        {"MARIA_JOSÉ", "MARIA_JOSÉ"},
        {"RUA A - ", "RUA A - "},
    };
    for (const auto &[valor, impresso] : casos)
        EXPECT_EQ(ui::valorImpresso(QString::fromUtf8(valor)), QString::fromUtf8(impresso)) << valor;
}

namespace {

// A BMP of 4 x 2 pixels of 256 colours, its rows coded in runs (RLE8), ending with the end-of-picture
// mark when `inteira`.
QByteArray bmpRle(bool inteira)
{
    QByteArray runs("\x04\x01\x00\x00\x04\x02\x00\x00", 8);
    if (inteira) runs += QByteArray("\x00\x01", 2);
    QByteArray b(54 + 1024, '\0');
    auto poe32 = [&](int pos, quint32 v) { qToLittleEndian(v, b.data() + pos); };
    b[0] = 'B';
    b[1] = 'M';
    poe32(2, quint32(b.size() + runs.size()));
    poe32(10, 54 + 1024);
    poe32(14, 40);
    poe32(18, 4);
    poe32(22, 2);
    qToLittleEndian(quint16(1), b.data() + 26);
    qToLittleEndian(quint16(8), b.data() + 28);
    poe32(30, 1);   // RLE8
    poe32(46, 256);
    for (int i = 0; i < 256; ++i) poe32(54 + 4 * i, quint32(i * 0x010101));
    return b + runs;
}

}   // namespace

// Each file from outside is looked at before a pixel is decoded: a whole picture of the three
// formats is read; one cut short, one that claims more than memory takes, one that is no picture
// and a name that is no regular file are told apart, and nothing is decoded from them.
TEST(Imagens, CadaArquivoPeloQueEle)
{
    QTemporaryDir dir;
    auto arquivo = [&](const char *nome, const QByteArray &dados) {
        const QString c = dir.filePath(QString::fromUtf8(nome));
        EXPECT_TRUE(hostis::grava(c, dados)) << nome;
        return c;
    };
    const QImage foto = hostis::ruido(120);
    const QByteArray jpeg = hostis::bytesDe(foto, "JPG", 90), png = hostis::bytesDe(foto, "PNG"),
                     bmp = hostis::bytesDe(foto, "BMP");
    QByteArray gigante = png;
    qToBigEndian(quint32(100000), gigante.data() + 16);   // its header claims 100,000 x 100,000
    qToBigEndian(quint32(100000), gigante.data() + 20);
    QByteArray progressivo;
    {
        QBuffer b(&progressivo);
        b.open(QIODevice::WriteOnly);
        QImageWriter w(&b, "jpeg");
        w.setProgressiveScanWrite(true);
        EXPECT_TRUE(w.write(foto));
    }
    const QString fifo = dir.filePath(QStringLiteral("cano.jpg"));
    ASSERT_TRUE(hostis::criaFifo(fifo));
    const hostis::SemEsperaSemFim guarda;

    using A = ui::ArquivoDeImagem;
    const struct {
        QString caminho;
        A::Estado estado;
        const char *formato;
        QSize tamanho;
    } casos[] = {
        {arquivo("a.jpg", jpeg), A::Legivel, "jpeg", {120, 120}},
        {arquivo("p.jpg", progressivo), A::Legivel, "jpeg", {120, 120}},
        {arquivo("a.png", png), A::Legivel, "png", {120, 120}},
        {arquivo("a.bmp", bmp), A::Legivel, "bmp", {120, 120}},
        {arquivo("rle.bmp", bmpRle(true)), A::Legivel, "bmp", {4, 2}},
        {arquivo("rle_cortado.bmp", bmpRle(false)), A::Incompleto, "bmp", {4, 2}},
        {arquivo("cortada.jpg", jpeg.left(jpeg.size() - 2)), A::Incompleto, "jpeg", {120, 120}},
        {arquivo("meia.jpg", jpeg.left(jpeg.size() / 2)), A::Incompleto, "jpeg", {120, 120}},
        {arquivo("meia.png", png.left(png.size() / 2)), A::Incompleto, "png", {120, 120}},
        {arquivo("meia.bmp", bmp.left(bmp.size() / 2)), A::Incompleto, "bmp", {120, 120}},
        {arquivo("gigante.png", gigante), A::GrandeDemais, "png", {100000, 100000}},
        {arquivo("texto.jpg", "isto não é uma imagem"), A::Ilegivel, "", {}},
        {arquivo("vazia.bmp", {}), A::Ilegivel, "", {}},
        {fifo, A::NaoEArquivo, "", {}},
        {dir.path(), A::NaoEArquivo, "", {}},
        {dir.filePath(QStringLiteral("nenhum.jpg")), A::NaoEArquivo, "", {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caminho.toStdString());
        const A a(c.caminho);
        EXPECT_EQ(a.estado(), c.estado);
        if (*c.formato) {
            EXPECT_EQ(a.formato(), QByteArray(c.formato));
            EXPECT_EQ(a.tamanho(), c.tamanho);
        }
        const QImage lida = a.le();
        EXPECT_EQ(lida.isNull(), c.estado != A::Legivel);
        if (!lida.isNull()) {
            EXPECT_EQ(lida.size(), c.tamanho);
        }
    }
    // Scaled to fit while read; a copy is the file as it stands.
    const A a(dir.filePath(QStringLiteral("a.jpg")));
    EXPECT_EQ(a.le(QSize(60, 30)).size(), QSize(30, 30));
    QByteArray copia;
    QBuffer b(&copia);
    b.open(QIODevice::WriteOnly);
    EXPECT_TRUE(a.copia(b));
    EXPECT_TRUE(copia == jpeg);
}

// The school's logo is a picture from outside too: one whose text swells far past its pixels (300
// compressed text chunks of 1 MiB in a PNG of some 300 KB) costs no more than its pixels, and no
// text is kept beside them; a pipe in the logo's place is no logo, and nothing waits on it.
TEST(Imagens, LogoSoComPixels)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(hostis::grava(png, hostis::pngComTextos(300)));
    const hostis::Medida m = hostis::medeMemoria([&] {
        const QImage logo = ui::ImagemDoLogo(png);
        return logo.size() == QSize(64, 64) && logo.textKeys().isEmpty();
    });
    EXPECT_TRUE(m.certo) << "o logotipo não foi lido só com os pixels";
    EXPECT_GE(m.kb, 0);
    EXPECT_LT(m.kb, 64 * 1024);

    const QString jpeg = dir.filePath(QStringLiteral("logo.jpg"));
    ASSERT_TRUE(hostis::grava(jpeg, hostis::jpegComComentarios(hostis::bytesDe(hostis::ruido(80), "JPG"), 50, 60000)));
    const QImage logo = ui::ImagemDoLogo(jpeg);
    EXPECT_EQ(logo.size(), QSize(80, 80));
    EXPECT_TRUE(logo.textKeys().isEmpty()) << logo.textKeys().join(QStringLiteral(",")).toStdString();

    const QString fifo = dir.filePath(QStringLiteral("cano.bmp"));
    ASSERT_TRUE(hostis::criaFifo(fifo));
    const hostis::SemEsperaSemFim guarda;
    EXPECT_TRUE(ui::ImagemDoLogo(fifo).isNull());
    EXPECT_TRUE(ui::ImagemDoLogo(QStringLiteral(" ")).isNull());
}
