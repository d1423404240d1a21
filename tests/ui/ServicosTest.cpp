// Geometry and colours, the clock, ending the program, settings, file names, printed values and
// pictures from outside.
#include "platform/ui/Arquivos.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/ForaDaJanela.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/Imagens.h"
#include "platform/ui/Logo.h"
#include "platform/ui/ProgramaEncerrado.h"
#include "platform/ui/Relogio.h"
#include "platform/ui/TextoLimpo.h"
#include "tests/support/ArquivosHostis.h"
#include "tests/support/OlharDoNome.h"

#include <QDir>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <limits>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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

// Work that keeps processors busy gives way to the window's thread: its thread, and the threads it starts,
// run below the window's thread's priority, which stays as it was; plain work off the window keeps it.
TEST(ForaDaJanela, TrabalhoQueCedeFicaAbaixoDaJanelaEAJanelaComoEra)
{
    const auto prioridade = [] { return ::getpriority(PRIO_PROCESS, id_t(::gettid())); };
    const int janela = prioridade();
    if (janela >= 19) GTEST_SKIP() << "a prioridade deste processo já é a mais baixa";
    int cedendo = 0, doSeuFio = 0, semCeder = 0;
    ui::foraDaJanelaCedendo([&] {
        cedendo = prioridade();
        std::thread([&] { doSeuFio = prioridade(); }).join();
    });
    ui::foraDaJanela([&] { semCeder = prioridade(); });
    EXPECT_GT(cedendo, janela);
    EXPECT_EQ(doSeuFio, cedendo);
    EXPECT_EQ(semCeder, janela);
    EXPECT_EQ(prioridade(), janela);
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
            // What must stand till the rest of the close is done runs last, though registered first.
            ui::Encerramento::porUltimo([] { std::fputs("trava solta\n", stderr); });
            ui::Encerramento::aoEncerrar([] { std::fputs("banco fechado\n", stderr); });
            ui::Encerramento::aoEncerrar([] { throw 1; });
            ui::Encerramento::aoEncerrar([] { std::fputs("segundo gancho\n", stderr); });
            EncerraPrograma();
        },
        ::testing::ExitedWithCode(0), "banco fechado\nsegundo gancho\ntrava solta\n$");
}

namespace {

// A temporary configuration folder and program folder for each test.
class ConfiguracaoTeste : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QByteArray antigos[6];
    static constexpr const char *variaveis[6] = {"XDG_CONFIG_HOME",
                                                 "XDG_STATE_HOME",
                                                 "KORVANDILE_HOME",
                                                 "KORVANDILE_DB_PASSWORD",
                                                 "KORVANDILE_MASTER_PASSWORD",
                                                 "KORVANDILE_FIRST_ACCESS_CODE"};
    void SetUp() override
    {
        for (int i = 0; i < 6; ++i) {
            antigos[i] = qgetenv(variaveis[i]);
            qunsetenv(variaveis[i]);
        }
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        qputenv("XDG_STATE_HOME", dir.filePath("estado").toUtf8());
        qputenv("KORVANDILE_HOME", dir.filePath("programa").toUtf8());
    }
    void TearDown() override
    {
        for (int i = 0; i < 6; ++i) {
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
    // A folder that is not there, or a file in its place, holds nothing (a refused listing raises instead).
    EXPECT_EQ(ui::achaSemCaixa(dir.filePath("falta"), "Escola.mdb"), "");
    EXPECT_EQ(ui::achaSemCaixa(dir.filePath("escola.mdb"), "Escola.mdb"), "");
    EXPECT_EQ(ui::caminhoDentro(dir.path(), "novo.bmp"), dir.filePath("novo.bmp"));
    EXPECT_EQ(ui::caminhoDentro(dir.path(), "../novo.bmp"), "");
}

// A named pipe put in a chosen file's place after its name was looked at is never waited on: the
// open does not wait, and what was opened is looked at again and refused. The program would
// otherwise hang at the open, waiting for a writer that never comes.
TEST(Arquivos, CanoPostoNoLugarDepoisDoOlharNaoPrendeAAbertura)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("foto.jpg")), cano = dir.filePath(QStringLiteral("cano"));
    const hostis::SemEsperaSemFim guarda(20);
    const std::pair<const char *, std::function<bool()>> aberturas[] = {
        {"abreArquivoComum",
         [&] {
             QFile f;
             return ui::abreArquivoComum(arquivo, f) || f.isOpen();
         }},
        {"ArquivoDeImagem", [&] { return ui::ArquivoDeImagem(arquivo).estado() != ui::ArquivoDeImagem::NaoEArquivo; }},
    };
    for (const auto &[nome, abre] : aberturas) {
        SCOPED_TRACE(nome);
        QFile::remove(arquivo);
        ASSERT_TRUE(hostis::grava(arquivo, hostis::bytesDe(hostis::ruido(8), "JPG")));
        ASSERT_TRUE(hostis::criaFifo(cano));
        olhar::aoOlhar(
            arquivo, [&] { std::rename(QFile::encodeName(cano).constData(), QFile::encodeName(arquivo).constData()); });
        EXPECT_FALSE(abre());
        EXPECT_EQ(olhar::vezes(), 1);
        olhar::aoOlhar({}, {});
        struct stat st {};
        EXPECT_TRUE(::lstat(QFile::encodeName(arquivo).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
    }
}

// A file made for the school's data is its owner's alone whatever the umask, and is never made through
// a symbolic link (the file it points at untouched) nor over a file already in its place.
TEST(Arquivos, ArquivoPrivadoNovoSoPeloSeuNome)
{
    QTemporaryDir dir;
    const QString alvo = dir.filePath(QStringLiteral("alvo")), elo = dir.filePath(QStringLiteral("elo"));
    ASSERT_TRUE(hostis::grava(alvo, "de outro"));
    ASSERT_TRUE(QFile::link(alvo, elo));
    const mode_t mascara = ::umask(0);
    const int fd = ui::criaArquivoPrivado(dir.filePath(QStringLiteral("novo")));
    const int noElo = ui::criaArquivoPrivado(elo), emCima = ui::criaArquivoPrivado(alvo);
    ::umask(mascara);
    ASSERT_GE(fd, 0);
    ::close(fd);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QStringLiteral("novo"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(noElo, -1);
    EXPECT_EQ(emCima, -1);
    QFile f(alvo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("de outro"));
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
    return hostis::bmpRle8(4, 2, runs);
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
    const QByteArray progressivo = hostis::jpegProgressivo(foto);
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
        // cut where a chunk ends: before the end chunk, and before the image data
        {arquivo("sem_fim.png", png.left(png.size() - 12)), A::Incompleto, "png", {120, 120}},
        {arquivo("so_cabecalho.png", png.left(33)), A::Incompleto, "png", {120, 120}},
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
    // Scaled to fit while read.
    const A a(dir.filePath(QStringLiteral("a.jpg")));
    EXPECT_EQ(a.le(QSize(60, 30)).size(), QSize(30, 30));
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

namespace {

// A picture of one colour, `lado` pixels a side, of one byte a pixel (`formato` "JPG" or "PNG";
// with `progressivo`, a JPEG in several scans).
QByteArray lisa(int lado, const char *formato, bool progressivo = false)
{
    QImage cinza(lado, lado, QImage::Format_Grayscale8);
    cinza.fill(77);
    return progressivo ? hostis::jpegProgressivo(cinza) : hostis::bytesDe(cinza, formato);
}

// What `a` reads as, once it was found in `estado`: a picture when it is whole, none otherwise.
QImage lidaNoEstado(const ui::ArquivoDeImagem &a, ui::ArquivoDeImagem::Estado estado)
{
    EXPECT_EQ(a.estado(), estado);
    QImage lida = a.le();
    EXPECT_EQ(lida.isNull(), estado != ui::ArquivoDeImagem::Legivel);
    return lida;
}

}   // namespace

// A picture whose data cannot cover the size it claims is incomplete, in every format: a BMP whose
// runs stop short of its last row, or write less than one pixel in 64 of it (its jumps and row ends
// pass over the rest), a JPEG with less than a bit of data for each block, a PNG whose image data
// inflates to less than its rows. A real picture of one colour (the least data a size can have) is
// whole at the largest size the reader takes (a progressive one at the largest its decoder's work
// allows), and reads as it was.
TEST(Imagens, DadosQueNaoCobremOTamanhoQueDizem)
{
    const QSize limite(8192, 8192);
    ASSERT_EQ(qint64(limite.width()) * limite.height(), ui::pixelsMaximos);
    const QByteArray fim("\x00\x01", 2), fimDaLinha("\x00\x00", 2);
    const QByteArray jpeg = lisa(16, "JPG"), png = lisa(16, "PNG");
    // Jumps of 255 rows down to the last of 8192, and of 255 pixels along it.
    const QByteArray saltos = QByteArray("\x00\x02\x00\xFF", 4).repeated(32) + QByteArray("\x00\x02\x00\x1F", 4) +
                              QByteArray("\x00\x02\xFF\x00", 4).repeated(32) + fim;
    const QByteArray umPixel("\x01\x07", 2);
    using A = ui::ArquivoDeImagem;
    const struct {
        const char *nome;
        QByteArray dados;
        A::Estado estado;
    } casos[] = {
        {"RLE só com o fim, 8192 x 8192", hostis::bmpRle8(8192, 8192, fim), A::Incompleto},
        {"RLE de uma linha de três", hostis::bmpRle8(4, 3, QByteArray("\x04\x07", 2) + fimDaLinha + fim),
         A::Incompleto},
        {"RLE que salta até a penúltima linha", hostis::bmpRle8(4, 4, QByteArray("\x00\x02\x00\x02", 4) + fim),
         A::Incompleto},
        {"RLE de linhas vazias até a última",
         hostis::bmpRle8(4, 3, fimDaLinha + fimDaLinha + QByteArray("\x04\x07", 2) + fim), A::Legivel},
        {"RLE que salta até a última linha", hostis::bmpRle8(4, 3, QByteArray("\x00\x02\x00\x02", 4) + fim),
         A::Incompleto},
        {"RLE8 só de saltos, 8192 x 8192", hostis::bmpRle8(8192, 8192, saltos), A::Incompleto},
        {"RLE4 só de saltos, 8192 x 8192", hostis::bmpRle8(8192, 8192, saltos, 4), A::Incompleto},
        {"RLE só de fins de linha, 8192 x 8192", hostis::bmpRle8(8192, 8192, fimDaLinha.repeated(8191) + fim),
         A::Incompleto},
        {"RLE de uma corrida além da linha",
         hostis::bmpRle8(4, 80, QByteArray("\xFF\x07", 2) + fimDaLinha.repeated(79) + fim), A::Incompleto},
        {"RLE de um pixel em 64", hostis::bmpRle8(8, 8, fimDaLinha.repeated(7) + umPixel + fim), A::Legivel},
        {"RLE de um pixel em 65", hostis::bmpRle8(65, 1, umPixel + fim), A::Incompleto},
        {"RLE4 de um pixel em 64", hostis::bmpRle8(8, 8, fimDaLinha.repeated(7) + umPixel + fim, 4), A::Legivel},
        {"RLE de um grupo de pixels como são em 64",
         hostis::bmpRle8(8, 24, fimDaLinha.repeated(23) + QByteArray("\x00\x03\x01\x02\x03\x00", 6) + fim), A::Legivel},
        {"JPEG de 16 x 16 que diz 8000 x 8000", hostis::jpegQueDiz(jpeg, {8000, 8000}), A::Incompleto},
        {"JPEG progressivo de 16 x 16 que diz 6000 x 6000", hostis::jpegQueDiz(lisa(16, "JPG", true), {6000, 6000}),
         A::Incompleto},
        {"PNG de 16 x 16 que diz 8000 x 8000", hostis::pngQueDiz(png, {8000, 8000}), A::Incompleto},
        {"JPEG liso de 8192 x 8192", lisa(8192, "JPG"), A::Legivel},
        {"JPEG progressivo liso de 6800 x 6800", lisa(6800, "JPG", true), A::Legivel},
        {"PNG liso de 8192 x 8192", lisa(8192, "PNG"), A::Legivel},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const A a(c.dados);
        const QImage lida = lidaNoEstado(a, c.estado);
        if (!lida.isNull() && a.tamanho().width() >= 6800) {
            EXPECT_EQ(lida.size(), QSize(ui::ladoMaximo, ui::ladoMaximo));
            EXPECT_NEAR(qGray(lida.pixel(500, 500)), 77, 2);
        }
    }
}

// What decoding a picture takes is weighed before it starts: the scans of a JPEG (the decoder runs
// through the whole picture once for each), what the decoder of a JPEG in several scans holds (128
// bytes for every block of every colour, until the last) and goes through (its data), what a PNG's
// rows inflate to and the picture they decode to. A file of more bytes than a photo takes is refused
// before it is read.
TEST(Imagens, OQueADecodificacaoCustaEPesadoAntes)
{
    const QByteArray progressivo = hostis::jpegProgressivo(hostis::ruido(64));
    const int varreduras = hostis::varredurasDe(progressivo);
    ASSERT_GT(varreduras, 1);
    ASSERT_LT(varreduras, ui::varredurasMaximas);
    // Four colours at full size in several scans: 4 x 1 M blocks of 128 bytes.
    QByteArray cmykProgressivo = hostis::jpegQueDiz(progressivo, {8192, 8192});
    {
        const qsizetype sof = cmykProgressivo.indexOf(QByteArray("\xFF\xC2", 2));
        ASSERT_GT(sof, 0);
        ASSERT_EQ(quint8(cmykProgressivo[sof + 9]), 3);   // Y, Cb, Cr...
        QByteArray quadro = cmykProgressivo.mid(sof, 2 + 8 + 3 * 3);
        quadro[3] = char(8 + 3 * 4);
        quadro[9] = 4;
        for (int i = 0; i < 3; ++i) quadro[11 + 3 * i] = 0x11;   // ...all four at full size
        quadro += QByteArray("\x04\x11\x00", 3);
        cmykProgressivo = cmykProgressivo.left(sof) + quadro + cmykProgressivo.mid(sof + 2 + 8 + 3 * 3);
    }
    // The same frame sent sequentially, its colours in scans of their own.
    QByteArray cmykSequencial = cmykProgressivo;
    cmykSequencial[cmykSequencial.indexOf(QByteArray("\xFF\xC2", 2)) + 1] = char(0xC0);
    const QByteArray png16 = [] {
        QImage p(16, 16, QImage::Format_RGBA64);
        p.fill(Qt::red);
        return hostis::bytesDe(p, "PNG");
    }();
    ASSERT_EQ(png16.at(24), 16);   // bits a channel
    const QByteArray png8 = hostis::bytesDe(hostis::ruido(16).convertToFormat(QImage::Format_ARGB32), "PNG");
    const QByteArray cinza16 = hostis::pngMeioAMeio(1000000, 48, 16);
    ASSERT_EQ(png8.at(25), 6);   // colour and transparency, eight bits each
    // A progressive picture of 4096 x 4096 with as much data as its size can carry: its
    // coefficients alone are within the work, not with its data.
    const QByteArray muitosDados = hostis::jpegProgressivo(hostis::ruido(4096), 100);
    const qint64 coeficientes = (512 * 512 + 2 * 256 * 256) * 128;
    ASSERT_LT(coeficientes, ui::trabalhoMaximo);
    ASSERT_GT(coeficientes + 6 * muitosDados.size(), ui::trabalhoMaximo);
    QTemporaryDir dir;
    const QString grande = dir.filePath(QStringLiteral("grande.jpg"));
    {
        QFile f(grande);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(hostis::bytesDe(hostis::ruido(16), "JPG"));
        ASSERT_TRUE(f.resize(ui::bytesMaximos + 1));   // the rest a hole: nothing written
    }

    using A = ui::ArquivoDeImagem;
    const struct {
        const char *nome;
        A arquivo;
        A::Estado estado;
    } casos[] = {
        {"progressivo", A(progressivo), A::Legivel},
        {"no limite de varreduras",
         A(hostis::jpegComVarredurasRepetidas(progressivo, ui::varredurasMaximas - varreduras)), A::Legivel},
        {"uma varredura além",
         A(hostis::jpegComVarredurasRepetidas(progressivo, ui::varredurasMaximas - varreduras + 1)), A::Ilegivel},
        {"progressivo de quatro cores de 8192 x 8192", A(cmykProgressivo), A::GrandeDemais},
        {"sequencial de quatro cores de 8192 x 8192 em várias varreduras", A(cmykSequencial), A::GrandeDemais},
        {"progressivo de 4096 x 4096 com dados demais", A(muitosDados), A::GrandeDemais},
        {"progressivo liso de 8192 x 8192", A(lisa(8192, "JPG", true)), A::GrandeDemais},
        {"PNG de 16 bits de 16 x 16", A(png16), A::Legivel},
        {"PNG de 16 bits de 6000 x 6000", A(hostis::pngQueDiz(png16, {6000, 6000})), A::GrandeDemais},
        {"PNG de 8 bits de 5016 x 5016", A(hostis::pngQueDiz(png8, {5016, 5016})), A::Incompleto},
        {"PNG de 8 bits de 5017 x 5017", A(hostis::pngQueDiz(png8, {5017, 5017})), A::GrandeDemais},
        // Its rows of 96 MB decode to 64 bits a pixel: 384 MB.
        {"PNG cinza de 16 bits com um tom transparente de 1.000.000 x 48",
         A(cinza16.left(33) + hostis::pedacoPng("tRNS", QByteArray(2, '\0')) + cinza16.mid(33)), A::GrandeDemais},
        {"o mesmo sem o tom transparente", A(cinza16), A::Legivel},
        {"arquivo além de bytesMaximos", A(grande), A::GrandeDemais},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(c.arquivo.estado(), c.estado);
        EXPECT_EQ(c.arquivo.le().isNull(), c.estado != A::Legivel);
    }
}

// A PNG's image data is inflated as far as its rows go before anything is decoded: a stream that
// goes on after the last row (compressed zeros, a MB of them to a KB of file, which the decoder would
// inflate to the end) is no picture, one that ends before it is cut short. Every honest way of
// writing the rows still reads: each colour type and depth, stored blocks, deflate's fixed codes
// (a ninth bit for many bytes), a flush after every row, seven passes of an interlaced picture. A
// stream padded with empty blocks, which inflate to nothing, is weighed before it is inflated.
TEST(Imagens, PngSoAteSuasLinhas)
{
    const QByteArray linha = '\0' + QByteArray(64, char(200));
    // The stream's header, and 1 MB of stored blocks of nothing.
    const QByteArray linhas = hostis::zlibDe({{linha, 64}});
    const QByteArray vazios = linhas.left(2) + QByteArray("\x00\x00\x00\xFF\xFF", 5).repeated(200000);
    QImage cinza(64, 64, QImage::Format_Grayscale8), degrade(13, 11, QImage::Format_Grayscale8);
    cinza.fill(200);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 13; ++x) degrade.scanLine(y)[x] = uchar(x * 19 + y * 7);
    QImage dezesseis(13, 7, QImage::Format_Indexed8);
    dezesseis.setColorCount(16);
    for (int i = 0; i < 16; ++i) dezesseis.setColor(i, qRgb(i * 16, 255 - i * 16, 0));
    dezesseis.fill(5);
    const QImage impar = hostis::ruido(13).copy(0, 0, 13, 7);
    const QImage ruidoCinza = hostis::ruido(512).convertToFormat(QImage::Format_Grayscale8);
    QByteArray linhasDeRuido;
    for (int y = 0; y < 512; ++y)
        linhasDeRuido += '\0' + QByteArray(reinterpret_cast<const char *>(ruidoCinza.constScanLine(y)), 512);
    using A = ui::ArquivoDeImagem;
    const struct {
        const char *nome;
        QByteArray dados;
        A::Estado estado;
        QImage como = {};   // what it reads as
    } casos[] = {
        {"1 GB de zeros além das linhas, em 1 MB", hostis::pngComZerosAlemDasLinhas(64, 1024), A::Ilegivel},
        {"1 MB de zeros além das linhas, em 1 KB", hostis::pngComZerosAlemDasLinhas(64, 1), A::Ilegivel},
        {"nada além das linhas", hostis::pngComZerosAlemDasLinhas(64, 0), A::Legivel, cinza},
        {"1 MB de blocos vazios antes das linhas", hostis::pngDe(64, 64, 8, 0, vazios + linhas.mid(2)), A::Ilegivel},
        {"uma linha a menos", hostis::pngDe(64, 64, 8, 0, hostis::zlibDe({{linha, 63}})), A::Incompleto},
        {"uma linha a mais", hostis::pngDe(64, 64, 8, 0, hostis::zlibDe({{linha, 65}})), A::Legivel, cinza},
        {"de ruído em códigos fixos", hostis::pngDe(512, 512, 8, 0, hostis::zlibDeCodigosFixos(linhasDeRuido)),
         A::Legivel, ruidoCinza},
        {"entrelaçada", hostis::pngDe(13, 11, 8, 0, hostis::zlibDe({{hostis::linhasEntrelacadas(degrade)}}), true),
         A::Legivel, degrade},
        {"de um bit", hostis::bytesDe(impar.convertToFormat(QImage::Format_Mono), "PNG"), A::Legivel,
         impar.convertToFormat(QImage::Format_Mono)},
        {"de 16 cores", hostis::bytesDe(dezesseis, "PNG"), A::Legivel, dezesseis},
        {"cinza", hostis::bytesDe(degrade, "PNG"), A::Legivel, degrade},
        {"cinza de 16 bits", hostis::bytesDe(degrade.convertToFormat(QImage::Format_Grayscale16), "PNG"), A::Legivel,
         degrade},
        {"de 16 bits por cor", hostis::bytesDe(impar.convertToFormat(QImage::Format_RGBX64), "PNG"), A::Legivel, impar},
        {"sem compressão", hostis::bytesDe(impar, "PNG", 100), A::Legivel, impar},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const QImage lida = lidaNoEstado(A(c.dados), c.estado);
        if (lida.isNull() || c.como.isNull()) continue;
        ASSERT_EQ(lida.size(), c.como.size());
        for (const QPoint p : {QPoint(0, 0), QPoint(5, 3), QPoint(12, 6), QPoint(9, 10)}) {
            if (!c.como.rect().contains(p)) continue;
            EXPECT_EQ(lida.pixel(p), c.como.pixel(p)) << p.x() << "," << p.y();
        }
    }
}

// A large PNG's data is looked at beside its decoding, and data past its rows ends the decoding as
// soon as it is found, instead of being inflated by the decoder to its end: here the decoder's first
// read waits for the look's answer, and once the look has refused the data the decoder reads no more
// of it, while it reads on through a picture the look passes.
TEST(Imagens, PngGrandeRecusadoEnquantoEDecodificado)
{
    using A = ui::ArquivoDeImagem;
    const struct {
        const char *nome;
        QByteArray dados;
        A::Estado estado;
    } casos[] = {
        {"só suas linhas", hostis::pngComZerosAlemDasLinhas(2100, 0), A::Legivel},
        {"512 MB de zeros além das linhas", hostis::pngComZerosAlemDasLinhas(2100, 512), A::Ilegivel},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const A a(c.dados);
        bool respondido = false;   // the look's answer, waited for at the decoder's first read
        int depois = 0;            // the decoder's reads after it
        ui::aCadaLeituraDoDecodificador() = [&] {
            if (respondido) {
                ++depois;
                return;
            }
            EXPECT_EQ(a.estado(), c.estado);
            respondido = true;
        };
        const bool lida = !a.le().isNull();
        ui::aCadaLeituraDoDecodificador() = nullptr;
        EXPECT_TRUE(respondido);
        EXPECT_EQ(a.estado(), c.estado);
        EXPECT_EQ(lida, c.estado == A::Legivel);
        if (c.estado == A::Legivel)
            EXPECT_GT(depois, 0);
        else
            EXPECT_EQ(depois, 0);
    }
}

// A picture far wider than tall (a grey PNG of 1,000,000 x 67 pixels in 65 KB, a 16-bit one of
// 1,000,000 x 48, an RLE BMP of 2,097,152 x 32) is scaled down a piece of it at a time however many
// of its rows make one row of the result, and read as its thin stripe within what reading a picture
// may hold; so is one far taller than wide.
TEST(Imagens, MuitoMaisLargasQueAltas)
{
    const struct {
        const char *nome;
        QByteArray dados;
        QSize tamanho;
    } casos[] = {
        {"PNG cinza de 1.000.000 x 67", hostis::pngMeioAMeio(1000000, 67), {1024, 1}},
        {"PNG de 16 bits de 1.000.000 x 48", hostis::pngMeioAMeio(1000000, 48, 16), {1024, 1}},
        {"BMP RLE de 2.097.152 x 32", hostis::bmpRleMeioAMeio(2097152, 32), {1024, 1}},
        {"PNG cinza de 67 x 1.000.000", hostis::pngMeioAMeio(67, 1000000), {1, 1024}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const ui::ArquivoDeImagem a(c.dados);
        ASSERT_EQ(a.estado(), ui::ArquivoDeImagem::Legivel);
        const hostis::Medida m = hostis::medeMemoria([&] {
            const QImage faixa = a.le();
            const QPoint inicio(c.tamanho.width() / 10, c.tamanho.height() / 10),
                fim(c.tamanho.width() * 9 / 10, c.tamanho.height() * 9 / 10);
            return faixa.size() == c.tamanho && qGray(faixa.pixel(inicio)) < 8 && qGray(faixa.pixel(fim)) > 247;
        });
        EXPECT_TRUE(m.certo) << "não lida como sua faixa";
        EXPECT_GE(m.kb, 0);
        EXPECT_LT(m.kb, ui::limiteDecodificacaoMb * 1024);
    }
}

// A picture whose one row is more than scaling converts at a time (an RLE BMP of 2,097,152 x 2 pixels
// in stretches of 2,048 of one grey each, no two neighbours alike) is scaled across a piece of its row
// at a time: each column of the result is the grey of the stretch it stands for, beside the seams of
// the pieces as well.
TEST(Imagens, LinhaMaiorQueUmaPecaReduzidaAosPedacos)
{
    constexpr int colunas = 1024, porColuna = 2048;
    const auto cinza = [](int coluna) { return coluna * 37 % 256; };
    QByteArray linha;
    for (int j = 0; j < colunas; ++j) linha += hostis::corridas(porColuna, quint8(cinza(j)));
    const ui::ArquivoDeImagem a(
        hostis::bmpRle8(colunas * porColuna, 2, linha + QByteArray(2, '\0') + linha + QByteArray("\x00\x01", 2)));
    ASSERT_EQ(a.estado(), ui::ArquivoDeImagem::Legivel);
    const QImage r = a.le();
    ASSERT_EQ(r.size(), QSize(colunas, 1));
    for (int j = 0; j < colunas; ++j) ASSERT_NEAR(qGray(r.pixel(j, 0)), cinza(j), 2) << "coluna " << j;
}

// A picture so wide that one of its rows is a whole piece (1,048,576 grey pixels, four bytes each
// once converted: the piece's 4 MiB) is scaled a row at a time: besides the picture, the scaling
// holds what one piece takes (the row converted, and its copy in the picture's byte a pixel), never
// two rows of it at once, however many rows there are.
TEST(Imagens, UmaLinhaInteiraPorPecaCabeNoLimiteDaPeca)
{
    constexpr int largura = int(ui::pecaMaxima / 4);
    QImage cinza(largura, 32, QImage::Format_Grayscale8);
    ASSERT_FALSE(cinza.isNull());
    cinza.fill(128);
    const hostis::Medida m =
        hostis::medeMemoria([&] { return ui::reduzAosPedacos(cinza, QSize(1024, 1)).size() == QSize(1024, 1); });
    EXPECT_TRUE(m.certo);
    // The rest (a band of the result's rows, the scaling's own tables, the code it runs) is far less
    // than a second piece.
    const qint64 peca = ui::pecaMaxima + largura;
    EXPECT_GE(m.kb * 1024, peca);
    EXPECT_LT(m.kb * 1024, peca + ui::pecaMaxima) << "uma peça: " << peca / 1024 << " KB";
}

namespace {

// A picture of 64 x 32 pixels as a camera stores it: blue, with its top left quarter red.
QByteArray fotoComCantoVermelho(int orientacao, bool intel = true)
{
    QImage f(64, 32, QImage::Format_RGB32);
    f.fill(Qt::blue);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) f.setPixel(x, y, qRgb(255, 0, 0));
    return hostis::jpegComOrientacao(hostis::bytesDe(f, "JPG", 95), orientacao, intel);
}

// Which corner of `imagem` is red: 0 top left, 1 top right, 2 bottom right, 3 bottom left; -1 none or more.
int cantoVermelho(const QImage &imagem)
{
    const QPoint cantos[] = {
        {4, 4}, {imagem.width() - 5, 4}, {imagem.width() - 5, imagem.height() - 5}, {4, imagem.height() - 5}};
    int achado = -1;
    for (int i = 0; i < 4; ++i) {
        const QRgb c = imagem.pixel(cantos[i]);
        if (qRed(c) > 200 && qBlue(c) < 60) {
            if (achado >= 0) return -1;
            achado = i;
        }
    }
    return achado;
}

}   // namespace

// A photo shows as the camera was held when it was taken (the orientation its EXIF block gives,
// in either byte order), whether it is read as a photo, a logo or a report's picture.
TEST(Imagens, DePeComoAFotoFoiTirada)
{
    QTemporaryDir dir;
    const struct {
        int orientacao;
        bool intel;
        QSize tamanho;
        int canto;
    } casos[] = {
        {1, true, {64, 32}, 0},  {2, true, {64, 32}, 1},  {3, true, {64, 32}, 2},
        {4, true, {64, 32}, 3},  {5, true, {32, 64}, 0},  {6, true, {32, 64}, 1},
        {7, true, {32, 64}, 2},  {8, true, {32, 64}, 3},  {6, false, {32, 64}, 1},
        {8, false, {32, 64}, 3}, {3, false, {64, 32}, 2}, {9, true, {64, 32}, 0},   // no orientation there is
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.orientacao) + (c.intel ? " II" : " MM"));
        const QString caminho = dir.filePath(QStringLiteral("foto%1.jpg").arg(c.orientacao));
        ASSERT_TRUE(hostis::grava(caminho, fotoComCantoVermelho(c.orientacao, c.intel)));
        const ui::ArquivoDeImagem a(caminho);
        EXPECT_EQ(a.estado(), ui::ArquivoDeImagem::Legivel);
        EXPECT_EQ(a.tamanho(), QSize(64, 32));
        for (const QImage &lida : {a.le(), ui::leImagem(caminho), ui::ImagemDoLogo(caminho)}) {
            EXPECT_EQ(lida.size(), c.tamanho);
            EXPECT_EQ(cantoVermelho(lida), c.canto);
        }
        // Fitted to a box after it was turned.
        EXPECT_EQ(a.le(QSize(16, 16)).size(), c.tamanho.scaled(16, 16, Qt::KeepAspectRatio));
    }
}

// What the program keeps of a picture is written anew from its pixels: nothing else the file held
// comes along (text in the segments the decoder is given, text before a BMP's pixels), and a
// picture with transparency is put on white, as it shows on paper, before it is written as JPEG.
// So is what shows and prints of a picture read from its file (the logo at each printout, a
// report's picture): nothing under it (a window's caption) shows through.
TEST(Imagens, GuardadaEscritaDeNovoSoComOsPixelsSobreBranco)
{
    QImage transparente(40, 20, QImage::Format_ARGB32);
    transparente.fill(Qt::transparent);
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x) transparente.setPixel(x, y, qRgba(255, 0, 0, 128));
    const QByteArray jpeg = hostis::bytesDe(hostis::ruido(40), "JPG", 90);
    const QByteArray comTexto = hostis::jpegComSegmentos(jpeg, 0xE0, 30, 60000);
    const QByteArray bmp = hostis::bmpComTextoAntes(4, 2, qRgb(0, 128, 0), 2 * 1024 * 1024);
    const auto sobreBranco = [](const QImage &imagem) {
        ASSERT_EQ(imagem.size(), QSize(40, 20));
        EXPECT_FALSE(imagem.hasAlphaChannel());
        const QRgb vazio = imagem.pixel(5, 10), meio = imagem.pixel(30, 10);
        EXPECT_GE(qMin(qMin(qRed(vazio), qGreen(vazio)), qBlue(vazio)), 250) << std::hex << vazio;
        EXPECT_GE(qRed(meio), 250) << std::hex << meio;
        EXPECT_NEAR(qGreen(meio), 127, 6) << std::hex << meio;
        EXPECT_NEAR(qBlue(meio), 127, 6) << std::hex << meio;
    };

    using A = ui::ArquivoDeImagem;
    for (const char *formato : {"JPG", "BMP"}) {
        SCOPED_TRACE(formato);
        auto guardada = [formato](const QByteArray &de) { return A(de).comoGuardada(formato); };
        const QByteArray semTexto = guardada(comTexto);
        EXPECT_FALSE(semTexto.contains(QByteArray(1000, 'a')));
        EXPECT_LT(semTexto.size(), 16 * 1024);
        EXPECT_EQ(QImage::fromData(semTexto).size(), QSize(40, 40));

        const QByteArray bmpGuardado = guardada(bmp);
        EXPECT_FALSE(bmpGuardado.contains(QByteArray(1000, 'T')));
        EXPECT_LT(bmpGuardado.size(), 1024);
        const QImage verde = QImage::fromData(bmpGuardado);
        EXPECT_EQ(verde.size(), QSize(4, 2));
        EXPECT_NEAR(qGreen(verde.pixel(1, 1)), 128, 4);

        sobreBranco(QImage::fromData(guardada(hostis::bytesDe(transparente, "PNG"))));
    }
    QTemporaryDir dir;
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(hostis::grava(logo, hostis::bytesDe(transparente, "PNG")));
    for (const QImage &lida : {ui::leImagem(logo), ui::ImagemDoLogo(logo)}) sobreBranco(lida);
}
