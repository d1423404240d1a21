// Reads the disk refuses in a backup, and in the copy of the school's file that a restore keeps on a disk
// without links. Every read, or opening, of the school's file and of the backup's own copy of it (made,
// then checked in the program folder), and every look at their logs, refused in turn: the backup says so in the disk's words, naming
// the file, never as a copy that did not pass the check, a full disk or a copy that could not be opened;
// the archive on the drive stays as it was and nothing is left in the program folder. The restore's copy
// of the school's file the same: told as a refused read of escola.mdb, never as escola.mdb.anterior that
// could not be written or a full disk.
#include "reports/frmbackup.h"
#include "tests/reports/AmbienteCompactador.h"
#include "tests/support/LeituraQueFalha.h"
#include "tests/support/OlharDoNome.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <cerrno>
#include <limits>
#include <dlfcn.h>
#include <unistd.h>

namespace {

// While set, the file system takes no second name for a file (FAT, exFAT): a restore copies the school's
// file instead.
std::atomic<bool> semLinks{false};

}   // namespace

extern "C" int link(const char *de, const char *para)
{
    if (semLinks) {
        errno = EPERM;
        return -1;
    }
    using Real = int (*)(const char *, const char *);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "link"));
    return real(de, para);
}

namespace {

// The words that end the backup's box of a read the disk refused, after what it refused and why.
const QString depoisNoBackup =
    u("\n\nO sistema não deixou ler o que o backup precisa: o backup não foi feito, e os dados da escola não foram "
      "alterados. Verifique o disco (ou peça a quem cuida do computador que o verifique) e faça o backup de novo.");
const QString erroDeDisco = u("não pôde ser lido: erro de leitura ou gravação no disco");

// What a walk strikes: the reads (`seguidas` in a row, as a read the kernel's copy could not make is made
// again through a buffer), the openings, the archive library's reads, or the looks (on every thread but the
// work behind the user's back: the check of the copy runs beside the archiving) of the files whose path ends
// with `fim` ("" for the school's own file), in the backup of the zip window, of the archiver's window, or in
// a restore on a disk without links, the school's file open or closed.
struct Passeio {
    const char *nome;
    enum Via { Zip, Arj, Restauracao, RestauracaoFechado } via;
    const char *fim;
    enum Chamadas { Leituras, Aberturas, Fluxo, Olhares } chamadas = Leituras;   // Fluxo: the archive library's reads
    int seguidas = 1;
    qint64 posicao = -1;   // only the reads from this byte of the file, when 0 or more
    int passo = 1;         // every call, or one in so many (the check's reads of the copy are many, and alike)
};

std::ostream &operator<<(std::ostream &o, const Passeio &p) { return o << p.nome; }

class LeiturasDoBackup : public CompactadorTest, public ::testing::WithParamInterface<Passeio> {
protected:
    void SetUp() override
    {
        CompactadorTest::SetUp();
        if (HasFatalFailure()) return;
        // A school of some pages, its backup on the drive.
        criaBanco({u("ANA")});
        insereMuitas(300);
        janela().cmdCompactar_Click();
        UnloadAll();
        ASSERT_TRUE(QFileInfo::exists(arquivoBackup()));
        escola = pessoas();
    }

    void TearDown() override
    {
        desarma();
        semLinks = false;
        CompactadorTest::TearDown();
    }

    const Passeio &p() const { return GetParam(); }
    bool restauracao() const { return p().via == Passeio::Restauracao || p().via == Passeio::RestauracaoFechado; }
    QString fim() const { return *p().fim ? u(p().fim) : banco(); }
    // The school's file, or its log, as a box names it when the system refused it.
    QString daEscola() const { return QString::fromUtf8(p().fim).endsWith(u("-wal")) ? banco() + u("-wal") : banco(); }

    void arma(int vez)
    {
        if (p().chamadas == Passeio::Aberturas)
            leitura::falhaNaAbertura(fim(), vez);
        else if (p().chamadas == Passeio::Olhares)
            olhar::falhaAoOlharNosFios(fim(), "", EIO, vez);
        else if (p().chamadas == Passeio::Fluxo)
            leitura::falhaNaLeituraDoFluxo(fim(), vez);
        else
            leitura::falhaNaLeitura(fim(), vez, EIO, p().posicao, p().seguidas);
    }
    int feitas() const
    {
        return p().chamadas == Passeio::Aberturas ? leitura::abertas()
               : p().chamadas == Passeio::Fluxo   ? leitura::lidasDoFluxo()
               : p().chamadas == Passeio::Olhares ? olhar::olhadas()
                                                  : leitura::lidas();
    }
    bool golpeou() const
    {
        return p().chamadas == Passeio::Aberturas ? leitura::falhouAbertura()
               : p().chamadas == Passeio::Fluxo   ? leitura::falhouFluxo()
               : p().chamadas == Passeio::Olhares ? olhar::recusou()
                                                  : leitura::falhou();
    }

    void desarma()
    {
        leitura::desarma();
        olhar::falhaAoOlhar({}, 0);
    }

    // The backup, or the restore, from its window: the boxes it showed (the question before a restore
    // answered "Sim" apart), and whether it came to pass.
    bool faz(QStringList &vistas)
    {
        vistas.clear();
        caixas->limpa();
        caixas->foraDoRoteiro = [&vistas](const ui::CaixaVista &c) {
            vistas << c.texto;
            return true;
        };
        bool feito = false;
        if (p().via == Passeio::Arj) {
            const QString erro = ArquivaComArj(drive.path());
            if (!erro.isEmpty()) vistas << erro;
            feito = erro.isEmpty();
        } else if (restauracao()) {
            semLinks = true;
            if (p().via == Passeio::RestauracaoFechado) reinicia();
            feito = restaura(janela());
            semLinks = false;
        } else {
            janela().cmdCompactar_Click();
            feito = vistas.isEmpty();
        }
        caixas->foraDoRoteiro = nullptr;
        EXPECT_CAIXAS_OK(*caixas);
        UnloadAll();
        return feito;
    }

    // The school and the drive as the setup left them, the school open.
    void poeDeVolta(const QByteArray &banco_, const QByteArray &backup)
    {
        reinicia();
        ASSERT_TRUE(hostis::grava(banco(), banco_));
        QFile::remove(banco() + u(".anterior"));
        ASSERT_TRUE(hostis::grava(arquivoBackup(), backup));
        AbreBanco();
    }

    QStringList escola;
};

TEST_P(LeiturasDoBackup, CadaLeituraRecusadaEDitaComoTal)
{
    reinicia();
    const QByteArray banco_ = bytes(banco()), backup = bytes(arquivoBackup());
    poeDeVolta(banco_, backup);
    // The calls a backup, or a restore, the disk lets read makes.
    arma(std::numeric_limits<int>::max());
    QStringList vistas;
    ASSERT_TRUE(faz(vistas)) << vistas.join(u(" | ")).toStdString();
    const int chamadas = feitas();
    desarma();
    ASSERT_GT(chamadas, 0);

    int ditas = 0, daCopia = 0;
    for (int vez = 1; vez <= chamadas; vez += p().passo) {
        SCOPED_TRACE(testing::Message() << p().nome << ", chamada " << vez << " de " << chamadas);
        poeDeVolta(banco_, backup);
        const QStringList noDrive = arquivosSob(drive.path());
        arma(vez);
        const bool feito = faz(vistas);
        const bool recusada = golpeou();
        desarma();
        if (feito) continue;   // the refused call was made again, or not made this time
        ASSERT_EQ(vistas.size(), 1) << vistas.join(u(" | ")).toStdString();
        const QString &t = vistas[0];
        EXPECT_TRUE(recusada) << t.toStdString();
        // The making of the copy refused is a write the system refused, told as it always was.
        if (p().chamadas == Passeio::Aberturas && t == mensagemErroBackup(dao::errCannotOpenFile)) continue;
        for (const char *nunca : {"não passou na verificação", "Disco cheio", "3051", "3043", ".anterior", ".copia-"})
            EXPECT_FALSE(t.contains(u(nunca))) << t.toStdString();
        if (restauracao()) {
            // The school's file is what the system would not read.
            EXPECT_TRUE(t.endsWith(depoisDaLeituraRecusada)) << t.toStdString();
            EXPECT_TRUE(t.contains(daEscola())) << t.toStdString();
        } else {
            EXPECT_TRUE(t.endsWith(depoisNoBackup)) << t.toStdString();
            const bool copia = t.startsWith(u("A cópia do banco de dados que vai no backup, feita na pasta do programa "
                                              "(%1), não pôde ser lida: erro de leitura ou gravação no disco")
                                                .arg(pasta.path()));
            EXPECT_TRUE(copia || t.startsWith(u("O arquivo %1 %2").arg(daEscola(), erroDeDisco))) << t.toStdString();
            daCopia += copia;
            // The archive on the drive as it was.
            EXPECT_TRUE(bytes(arquivoBackup()) == backup);
            EXPECT_EQ(arquivosSob(drive.path()), noDrive);
        }
        ++ditas;
        // The school open again, as it was (a closed one opened now); nothing left behind: the backup's copy,
        // the restore's folder, the school's file under another name.
        if (p().via == Passeio::RestauracaoFechado)
            AbreBanco();
        else
            EXPECT_TRUE(db().isOpen());
        EXPECT_EQ(pessoas(), escola);
        for (const QString &a : noPrograma())
            EXPECT_TRUE(a.startsWith(u("escola.mdb")) && !a.contains(u(".anterior"))) << a.toStdString();
        if (HasFailure()) break;
    }
    // Some refused call was told (none made again by the one that made it); of the copy, where its reads
    // and openings are walked.
    EXPECT_GT(ditas, 0);
    if (*p().fim) EXPECT_GT(daCopia, 0);
}

std::vector<Passeio> passeios()
{
    return {
        // The school's file read by the copy, every read refused twice running.
        {"LeiturasDaEscola", Passeio::Zip, "", Passeio::Leituras, 2},
        {"LeiturasDaEscolaArj", Passeio::Arj, "", Passeio::Leituras, 2},
        {"LeiturasDaEscolaNaRestauracao", Passeio::Restauracao, "", Passeio::Leituras, 2, 0},
        {"LeiturasDaEscolaFechadaNaRestauracao", Passeio::RestauracaoFechado, "", Passeio::Leituras, 2, 0},
        // The school's file and the backup's copy of it, read as it is made and checked, and as the copy is
        // archived.
        {"LeiturasDaCopia", Passeio::Zip, "/escola.mdb", Passeio::Leituras, 1, -1, 3},
        {"LeiturasDaCopiaArj", Passeio::Arj, "/escola.mdb", Passeio::Leituras, 1, -1, 5},
        {"AberturasDaCopia", Passeio::Zip, "/escola.mdb", Passeio::Aberturas},
        {"LeiturasDaCopiaNoArquivo", Passeio::Zip, "/escola.mdb", Passeio::Fluxo},
        // The looks at the school's log and at the copy's, which tell whether a save came after the
        // checkpoint, and whether the check's connection has a log to read.
        {"OlharesDoRegistro", Passeio::Zip, "/escola.mdb-wal", Passeio::Olhares},
    };
}

INSTANTIATE_TEST_SUITE_P(Backup, LeiturasDoBackup, ::testing::ValuesIn(passeios()),
                         [](const auto &i) { return std::string(i.param.nome); });

// The archiver's backup lists the program folder for the photos and the other databases that go with the
// school: each opening of that folder, and each look at a photo and at another database, refused in turn
// stops the backup and is told as a refused read, nothing written on the drive; a backup told done holds
// them all.
TEST_F(CompactadorTest, BackupArjNaoTomaUmaListagemRecusadaPorUmaPastaSemFotos)
{
    if (QStandardPaths::findExecutable(u("arj")).isEmpty()) GTEST_SKIP() << "arj is not installed";
    criaBanco({u("ANA")});
    const QString foto = pasta.filePath(u("A2024-00001.JPG")), notas = pasta.filePath(u("notas.mdb"));
    ASSERT_TRUE(hostis::grava(foto, "jpeg"));
    ASSERT_TRUE(hostis::grava(notas, "notas"));
    // What `arj l` lists of an archive, in small letters.
    auto lista = [](const QString &arquivo) {
        QProcess p;
        p.start(u("arj"), {u("l"), arquivo});
        p.waitForFinished(-1);
        return QString::fromLocal8Bit(p.readAllStandardOutput()).toLower();
    };
    struct Golpe {
        const char *nome;
        std::function<void(int)> arma;
        int (*feitas)();
        bool (*golpeou)();
        QString recusado;   // how the box begins
    };
    const QString erroDoSistema = u("erro de leitura ou gravação no disco");
    const QList<Golpe> golpes = {
        {"aberturas da pasta", [&](int vez) { leitura::falhaNaAbertura(pasta.path(), vez); }, leitura::abertas,
         leitura::falhouAbertura,
         u("A pasta do programa (%1), onde estão as fotos e os bancos de dados que vão no backup, não pôde ser lida: ")
                 .arg(pasta.path()) + erroDoSistema},
        {"olhares da foto", [&](int vez) { olhar::falhaAoOlharNosFios(foto, "", EIO, vez); }, olhar::olhadas,
         olhar::recusou, u("O arquivo %1 %2").arg(foto, erroDeDisco)},
        {"olhares do outro banco", [&](int vez) { olhar::falhaAoOlharNosFios(notas, "", EIO, vez); }, olhar::olhadas,
         olhar::recusou, u("O arquivo %1 %2").arg(notas, erroDeDisco)},
    };
    auto desarma = [] {
        leitura::desarma();
        olhar::falhaAoOlhar({}, 0);
    };
    for (const Golpe &golpe : golpes) {
        SCOPED_TRACE(golpe.nome);
        int chamadas = 0;
        {
            QTemporaryDir unidade;
            golpe.arma(std::numeric_limits<int>::max());
            ASSERT_EQ(ArquivaComArj(unidade.path()), QString());
            chamadas = golpe.feitas();
            desarma();
        }
        ASSERT_GT(chamadas, 0);
        int ditas = 0;
        for (int vez = 1; vez <= chamadas; ++vez) {
            SCOPED_TRACE(testing::Message() << "chamada " << vez << " de " << chamadas);
            QTemporaryDir unidade;
            golpe.arma(vez);
            const QString erro = ArquivaComArj(unidade.path());
            const bool recusada = golpe.golpeou();
            desarma();
            EXPECT_TRUE(db().isOpen());
            if (erro.isEmpty()) {
                // Done: the other database and the photo went in.
                EXPECT_EQ(lista(unidade.filePath(u("korv_bck.arj"))).count(u("notas.mdb")), 1);
                EXPECT_EQ(lista(unidade.filePath(u("ftos_bck.arj"))).count(u("a2024-00001.jpg")), 1);
                continue;
            }
            EXPECT_TRUE(recusada) << erro.toStdString();
            EXPECT_TRUE(erro.startsWith(golpe.recusado)) << erro.toStdString();
            EXPECT_TRUE(erro.endsWith(depoisNoBackup)) << erro.toStdString();
            EXPECT_EQ(arquivosSob(unidade.path()), QStringList());
            ++ditas;
        }
        EXPECT_GT(ditas, 0);
        EXPECT_FALSE(noPrograma().join(u(" ")).contains(u(".copia-")));
    }
}

// The box of a read the disk refused in a backup, as the program draws it: of the school's file as it is
// copied, and of the backup's copy as it is checked.
TEST_F(CompactadorTest, Capturas)
{
    if (qEnvironmentVariableIsEmpty("KVD_CAPTURAS")) GTEST_SKIP();
    criaBanco({u("ANA")});
    insereMuitas(300);
    for (const QString &fim : {banco(), u("/escola.mdb")}) {
        auto &f = janela();
        f.Show();
        leitura::falhaNaLeitura(fim, fim == banco() ? 1 : 20, EIO, -1, 2);
        {
            CaixasDesenhadas caixasReais(u("frmCompactador-backup-leitura-recusada"));
            f.cmdCompactar_Click();
        }
        EXPECT_TRUE(leitura::falhou());
        leitura::desarma();
        UnloadAll();
    }
}

}   // namespace
