// The archiver backup: both archives written by the system's arj and listed back, the database
// open again afterwards, a missing archiver reported, and the two buttons that write nothing.
#include "core/Globais.h"
#include "platform/dao/Database.h"
#include "platform/ui/Form.h"
#include "platform/archive/ArquivoZip.h"
#include "reports/frmbackup.h"
#include "reports/modAddZip.h"
#include "platform/ui/Arquivos.h"
#include "tests/reports/AmbienteRelatorio.h"
#include "tests/support/DiscoPequeno.h"
#include "tests/support/ModoArquivo.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <sqlcipher/sqlite3.h>

namespace {

class BackupArjTest : public AmbienteRelatorio {
protected:
    // What `arj l` lists of an archive.
    static QString lista(const QString &arquivo)
    {
        QProcess p;
        p.start(QStringLiteral("arj"), {QStringLiteral("l"), arquivo});
        p.waitForFinished(-1);
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

    // The rows of `tabela` in the database that the archive `arquivo` holds, taken out by `arj e`.
    qint64 linhasNoArquivo(const QString &arquivo, const QString &tabela)
    {
        QTemporaryDir fora;
        QProcess p;
        p.setWorkingDirectory(fora.path());
        p.start(QStringLiteral("arj"), {QStringLiteral("e"), arquivo, QStringLiteral("-y")});
        p.waitForFinished(-1);
        const QStringList tirados = QDir(fora.path()).entryList({QStringLiteral("escola.mdb")}, QDir::Files);
        if (tirados.size() != 1) return -1;
        sqlite3 *c = nullptr;
        sqlite3_open_v2(QFile::encodeName(fora.filePath(tirados[0])).constData(), &c, SQLITE_OPEN_READONLY, nullptr);
        const QByteArray chave = senhaBanco().toUtf8();
        sqlite3_key(c, chave.constData(), int(chave.size()));
        sqlite3_stmt *st = nullptr;
        qint64 n = -1;
        const QByteArray sql = "SELECT count(*) FROM \"" + tabela.toUtf8() + '"';
        if (sqlite3_prepare_v2(c, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(c);
        return n;
    }
};

} // namespace

TEST_F(BackupArjTest, DatabaseAndPhotosGoIntoTheirArchives)
{
    if (QStandardPaths::findExecutable(u("arj")).isEmpty())
        GTEST_SKIP() << "arj is not installed";
    QFile foto(pasta.filePath(u("A2024-00001.JPG")));
    ASSERT_TRUE(foto.open(QIODevice::WriteOnly));
    foto.write("jpeg");
    foto.close();
    QTemporaryDir destino;

    frmbackup &f = Form<frmbackup>();
    f.A1->addItem(destino.path());
    f.A1->setCurrentIndex(f.A1->count() - 1);
    caixas->espera(u("Observe o término pelo drive escolhido."));
    f.cmdbackup->click();
    EXPECT_FALSE(IsLoaded<frmbackup>());
    EXPECT_TRUE(dao::Database::instance().isOpen());

    const QStringList feitos = QDir(destino.path()).entryList(QDir::Files);
    ASSERT_EQ(feitos.size(), 2) << feitos.join(u(" ")).toStdString();
    const QString korv = QDir(destino.path()).filePath(feitos.filter(u("korv_bck"), Qt::CaseInsensitive).value(0));
    const QString ftos = QDir(destino.path()).filePath(feitos.filter(u("ftos_bck"), Qt::CaseInsensitive).value(0));
    EXPECT_TRUE(lista(korv).contains(u("escola.mdb"), Qt::CaseInsensitive)) << lista(korv).toStdString();
    EXPECT_TRUE(lista(ftos).contains(u("A2024-00001.JPG"), Qt::CaseInsensitive)) << lista(ftos).toStdString();

    // A place the archiver cannot write to: its exit code, and the database still comes back.
    const QString erro = ArquivaComArj(u("/proc"));
    EXPECT_TRUE(erro.startsWith(u("O arquivador arj falhou ao gravar /proc/korv_bck (código "))) << erro.toStdString();
    EXPECT_TRUE(dao::Database::instance().isOpen());
    EXPECT_TRUE(caixas->verificaFim().isEmpty());
}

TEST_F(BackupArjTest, MissingArchiverAndTheButtonsThatWriteNothing)
{
    const QByteArray caminho = qgetenv("PATH");
    qputenv("PATH", "/nao-ha");
    EXPECT_EQ(ArquivaComArj(pasta.path()), u("O arquivador arj não está instalado."));
    qputenv("PATH", caminho);

    // No drive to choose, or a place that is no folder: refused before the database is closed.
    for (const QString &lugar : {QString(), u("korv"), pasta.filePath(u("nao-ha"))}) {
        EXPECT_EQ(ArquivaComArj(lugar), u("Não é possível o acesso!")) << lugar.toStdString();
        EXPECT_TRUE(dao::Database::instance().isOpen());
    }
    EXPECT_FALSE(QFile::exists(u("korv_bck.arj")));

    g.cargooperador = u("ADMINISTRADOR");
    caixas->espera(u("Observe o término pelo drive escolhido."));
    Form<frmbackup>().cmdrecuperar->click();
    EXPECT_FALSE(IsLoaded<frmbackup>());
    Form<frmbackup>().cmdvoltar->click();
    EXPECT_FALSE(IsLoaded<frmbackup>());
    EXPECT_TRUE(caixas->verificaFim().isEmpty());
}

// "Recuperar Backup" is for an operator who may change everything, here as in the zip backup
// window; the others are told so in the rights check's words, and the window stays. Before any
// operator is registered the first access may: there are no rights to take from anyone.
TEST_F(BackupArjTest, RecoverIsRefusedToAnOperatorWhoMayNotChangeEverything)
{
    insere(u("opusua"), {{u("cod_operador"), u("0001")}, {u("login_operador"), u("JOÃO")}, {u("cargo"), u("USUARIO")}});
    g.operadoratual = u("JOÃO");
    g.diraltera_A = true;
    for (const char *cargo : {"USUARIO", "PROFESSOR", ""}) {
        SCOPED_TRACE(cargo);
        g.cargooperador = u(cargo);
        caixas->espera(u("O Usuário JOÃO -  não tem Acesso  ao Módulo de RECUPERAÇÃO DE BACKUP  do Sistema ") +
                       g.titulosistema.toString() + u("."));
        Form<frmbackup>().cmdrecuperar->click();
        EXPECT_TRUE(IsLoaded<frmbackup>());
        EXPECT_TRUE(caixas->verificaFim().isEmpty()) << caixas->verificaFim().join(u'|').toStdString();
    }
    Unload<frmbackup>();

    SCOPED_TRACE("the first access, no operator registered");
    dao::Database::instance().execute(u("DELETE FROM opusua"));
    g.operadoratual = u("CADASTRE");
    g.cargooperador = u("");
    caixas->espera(u("Observe o término pelo drive escolhido."));
    Form<frmbackup>().cmdrecuperar->click();
    EXPECT_FALSE(IsLoaded<frmbackup>());
    EXPECT_TRUE(caixas->verificaFim().isEmpty()) << caixas->verificaFim().join(u'|').toStdString();
}

TEST_F(BackupArjTest, OnlyPlainFilesWithoutPatternCharactersReachTheArchiver)
{
    if (QStandardPaths::findExecutable(u("arj")).isEmpty())
        GTEST_SKIP() << "arj is not installed";
    // Names the archiver would read as patterns, and links that it would follow.
    QTemporaryDir fora;
    const QString segredo = QDir(fora.path()).filePath(u("segredo.mdb"));
    auto escreve = [](const QString &caminho, const QByteArray &conteudo) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    };
    escreve(segredo, "SEGREDO DE OUTRO LUGAR");
    escreve(pasta.filePath(u("*.mdb")), "estrela");
    escreve(pasta.filePath(u("esc?la.mdb")), "interrogacao");
    escreve(pasta.filePath(u("[e]scola.mdb")), "colchetes");
    escreve(pasta.filePath(u("notas.mdb")), "notas");
    escreve(pasta.filePath(u("A2024-00001.JPG")), "jpeg");
    ASSERT_TRUE(QFile::link(segredo, pasta.filePath(u("link.mdb"))));
    ASSERT_TRUE(QFile::link(pasta.filePath(u("A2024-00001.JPG")), pasta.filePath(u("A2024-00002.jpg"))));
    ASSERT_TRUE(QFile::link(fora.path(), pasta.filePath(u("pasta.mdb"))));

    QTemporaryDir destino;
    EXPECT_EQ(ArquivaComArj(destino.path()), QString());
    const QStringList feitos = QDir(destino.path()).entryList(QDir::Files);
    const QString korv = QDir(destino.path()).filePath(feitos.filter(u("korv_bck"), Qt::CaseInsensitive).value(0));
    const QString ftos = QDir(destino.path()).filePath(feitos.filter(u("ftos_bck"), Qt::CaseInsensitive).value(0));
    // Each plain file once, by its own name; nothing else.
    const QString listaKorv = lista(korv).toLower(), listaFtos = lista(ftos).toLower();
    EXPECT_EQ(listaKorv.count(u("escola.mdb")), 1) << listaKorv.toStdString();
    EXPECT_EQ(listaKorv.count(u("notas.mdb")), 1) << listaKorv.toStdString();
    EXPECT_TRUE(listaKorv.contains(u(" 2 files"))) << listaKorv.toStdString();
    for (const char *fora : {"*.mdb", "esc?la", "[e]scola", "link.mdb", "segredo", "pasta.mdb"})
        EXPECT_FALSE(listaKorv.contains(u(fora))) << fora;
    EXPECT_EQ(listaFtos.count(u("a2024-00001.jpg")), 1) << listaFtos.toStdString();
    EXPECT_FALSE(listaFtos.contains(u("a2024-00002"))) << listaFtos.toStdString();
    EXPECT_TRUE(dao::Database::instance().isOpen());
}

// Another program reading the school since before the last saves keeps them in the log: the engine
// can neither copy them into the file nor remove the log while that read lasts, so the file alone
// lacks them. The archive holds them all.
TEST_F(BackupArjTest, TheArchiveHoldsTheLastSavesWhileAnotherReaderKeepsThemInTheLog)
{
    if (QStandardPaths::findExecutable(u("arj")).isEmpty()) GTEST_SKIP() << "arj is not installed";
    sqlite3 *leitor = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(arquivoBanco()).constData(), &leitor, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    const QByteArray chave = senhaBanco().toUtf8();
    sqlite3_key(leitor, chave.constData(), int(chave.size()));
    ASSERT_EQ(sqlite3_exec(leitor, "BEGIN; SELECT count(*) FROM pessoal", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int i = 1; i <= 5; ++i)
        insere(u("pessoal"),
               {{u("matrícula"), u("A2024-%1").arg(i, 5, 10, QLatin1Char('0'))}, {u("nome"), u("ALUNO %1").arg(i)}});

    QTemporaryDir destino;
    EXPECT_EQ(ArquivaComArj(destino.path()), QString());
    EXPECT_EQ(linhasNoArquivo(destino.filePath(u("korv_bck.arj")), u("pessoal")), 5);
    EXPECT_TRUE(dao::Database::instance().isOpen());
    sqlite3_exec(leitor, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(leitor);
}

// A database whose copy fails its check is damaged itself: no archive of it is made, and it says so.
TEST_F(BackupArjTest, ADamagedDatabaseIsNotArchived)
{
    if (QStandardPaths::findExecutable(u("arj")).isEmpty()) GTEST_SKIP() << "arj is not installed";
    // A table the schema no longer lists: its pages are still in the file, but no longer used.
    db().execute(u("CREATE TABLE lixo (x)"));
    for (int i = 0; i < 50; ++i) db().execute(u("INSERT INTO lixo VALUES (?)"), {QString(500, u'x')});
    reinicia();
    sqlite3 *d = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(arquivoBanco()).constData(), &d, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    const QByteArray chave = senhaBanco().toUtf8();
    sqlite3_key(d, chave.constData(), int(chave.size()));
    EXPECT_EQ(sqlite3_exec(d, "PRAGMA writable_schema = ON; DELETE FROM sqlite_master WHERE name = 'lixo'", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(d);
    abreBanco();

    QTemporaryDir destino;
    EXPECT_EQ(ArquivaComArj(destino.path()),
              u("A cópia do banco de dados não passou na verificação de integridade. O backup não foi feito."));
    EXPECT_TRUE(QDir(destino.path()).isEmpty());
    EXPECT_TRUE(dao::Database::instance().isOpen());
}

// The archives hold the school's data, the photos unencrypted: for their owner alone, as the zip
// backup, also where an older archive was readable by everyone.
TEST_F(BackupArjTest, TheArchivesAreForTheirOwnerAlone)
{
    if (QStandardPaths::findExecutable(u("arj")).isEmpty()) GTEST_SKIP() << "arj is not installed";
    QFile foto(pasta.filePath(u("A2024-00001.JPG")));
    ASSERT_TRUE(foto.open(QIODevice::WriteOnly));
    foto.write("jpeg");
    foto.close();
    QTemporaryDir destino;
    const QString korv = destino.filePath(u("korv_bck.arj")), ftos = destino.filePath(u("ftos_bck.arj"));
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        EXPECT_EQ(ArquivaComArj(destino.path()), QString());
        EXPECT_EQ(modoDoArquivo(korv), 0600);
        EXPECT_EQ(modoDoArquivo(ftos), 0600);
        ::chmod(QFile::encodeName(korv).constData(), 0644);
        ::chmod(QFile::encodeName(ftos).constData(), 0644);
    }
}

// A full disk is told as such, naming which: the program folder, where the copy of the database is
// made first, or the chosen drive; the school's data is as it was, and nothing is left behind.
TEST_F(BackupArjTest, AFullDiskIsToldWithWhichDisk)
{
    if (QStandardPaths::findExecutable(u("arj")).isEmpty()) GTEST_SKIP() << "arj is not installed";
    insere(u("pessoal"), {{u("matrícula"), u("A2024-00001")}, {u("nome"), u("ANA")}});
    QTemporaryDir destino;
    archive::espacoLivre() = [cheia = pasta.path()](const QString &p) {
        return p.startsWith(cheia) ? qint64(1000) : QStorageInfo(p).bytesAvailable();
    };
    // How much to free: what the 1000 bytes left lack of the copy of the school, in KB of whole blocks.
    EXPECT_EQ(
        ArquivaComArj(destino.path()),
        u("Disco cheio: não há espaço no disco da pasta do programa (%1) para a cópia do banco de dados que vai no "
          "backup. O backup não foi feito. Os dados da escola não foram alterados. Libere pelo menos %2 KB nesse "
          "disco e faça o backup de novo.")
            .arg(pasta.path())
            .arg(ui::kbNoDisco(pasta.path(), espacoDaCopia(db()) - 1000)));
    archive::espacoLivre() = nullptr;
    EXPECT_TRUE(QDir(destino.path()).isEmpty());
    EXPECT_FALSE(QDir(pasta.path()).entryList(QDir::Dirs | QDir::Hidden).join(u(" ")).contains(u(".copia-")));

    DiscoPequeno pequeno(32);
    if (!pequeno.montado()) GTEST_SKIP() << "o sistema não deixa montar um disco pequeno";
    const QString erro = ArquivaComArj(pequeno.path());
    const QRegularExpression libere(u(" Libere pelo menos ([1-9][0-9]*) KB nesse disco e faça o backup de novo\\.$"));
    EXPECT_TRUE(erro.startsWith(u("Disco cheio: não há espaço na unidade escolhida (%1) para gravar o backup. O backup "
                                  "não foi feito. Os dados da escola não foram alterados.")
                                    .arg(pequeno.path())))
        << erro.toStdString();
    EXPECT_TRUE(libere.match(erro).hasMatch()) << erro.toStdString();
    EXPECT_TRUE(QDir(pequeno.path()).isEmpty());
    ASSERT_TRUE(db().isOpen());
    EXPECT_EQ(db().count(u("pessoal")), 1);
}
