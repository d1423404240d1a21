// Geometry and colours, the clock, ending the program, settings, file names and printed values.
#include "platform/ui/Arquivos.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/ProgramaEncerrado.h"
#include "platform/ui/Relogio.h"
#include "platform/ui/TextoLimpo.h"

#include <QDir>
#include <QFile>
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
