// The start-up path: splash, entry window checks, first access, login, rights check, the
// access-code prompt, about box and help.
#include "platform/dao/DaoError.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ProgramaEncerrado.h"
#include "schema/Senhas.h"
#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "core/VerificaAcesso.h"
#include "startup/Inicio.h"
#include "startup/frmajuda.h"
#include "startup/frmempresa.h"
#include "startup/frmentradatormelan.h"
#include "startup/frmlogin.h"
#include "startup/frmoperador.h"
#include "startup/frmrosto.h"
#include "startup/frmsenha.h"
#include "startup/frmsenha2.h"
#include "startup/frmsobre2.h"
#include "startup/frmtrabalho.h"
#include "reports/frmCompactador.h"
#include "reports/modAddZip.h"
#include "platform/ui/RespondeCaixas.h"
#include "schema/Esquema.h"
#include "tests/support/Ambiente.h"
#include "tests/support/Capturas.h"
#include "tests/support/Configuracoes.h"
#include "tests/support/DiscoComFalhas.h"
#include "tests/support/DiscoPequeno.h"
#include "tests/support/GravacaoQueFalha.h"
#include "tests/support/LeituraQueFalha.h"
#include "tests/support/VoltasDoLaco.h"
#include "tests/support/Modal.h"
#include "tests/support/OlharDoNome.h"
#include "tests/support/ModoArquivo.h"
#include "tests/support/Queda.h"
#include "tests/support/SemPoderSobreArquivos.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLockFile>
#include <QProgressBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <optional>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// A rename that gives this name (the end of its path) kills the process instead, while it is set: a
// restore cut short at that step.
const char *morreAoDar = nullptr;
// The same for a rename whose name holds this text.
const char *morreAoDarUmNomeCom = nullptr;
}   // namespace

extern "C" int rename(const char *de, const char *para)
{
    if (morreAoDar && QByteArray(para).endsWith(morreAoDar)) ::raise(SIGKILL);
    if (morreAoDarUmNomeCom && QByteArray(para).contains(morreAoDarUmNomeCom)) ::raise(SIGKILL);
    using Real = int (*)(const char *, const char *);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "rename"));
    return real(de, para);
}

namespace {

const char *const msgSenhaIncorreta = "Senha incorreta";

struct Operador {
    const char *codigo, *login, *nome, *senha, *cargo;
    bool acessoFinanceiro;
};

class InicioTest : public AmbienteTeste {
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        criaBancoVazio();
        SistemaEntrada::fixaTela(QSize(800, 600));
        SistemaEntrada::fixaFormatoData(u("dd/MM/yyyy"));
        LigaMenusPrincipais();
        // As at start-up: the splash's opening of the database has loaded the main window, hidden.
        ASSERT_FALSE(abreBanco());
        ASSERT_TRUE(IsLoaded<frmtrabalho>());
    }

    // The program's start, its event loop ended at its first turn: what IniciaPrograma gives.
    static int iniciaAteOPrimeiroGiro()
    {
        QTimer fim;
        QObject::connect(&fim, &QTimer::timeout, [] { QCoreApplication::exit(0); });
        fim.start(0);
        return IniciaPrograma();
    }

    void TearDown() override
    {
        EXPECT_CAIXAS_OK(*caixas);
        UnloadAll();
        SistemaEntrada::fixaTela(QSize());
        SistemaEntrada::fixaFormatoData(QString());
        GanchosEntrada::relogioPonto() = nullptr;
        ui::Configuracao::definePastaRecursos(QString());
        AmbienteTeste::TearDown();
    }

    void criaOperadores(std::initializer_list<Operador> operadores)
    {
        ASSERT_FALSE(abreBanco());
        auto &rs = g.rsopusua;
        for (const Operador &o : operadores) {
            rs.addNew();
            rs[u("cod_operador")] = u(o.codigo);
            rs[u("login_operador")] = u(o.login);
            rs[u("operador")] = u(o.nome);
            rs[u("senha")] = HashSenha(u(o.senha));
            rs[u("cargo")] = u(o.cargo);
            for (const char *d : {"inclui_A", "altera_A", "exclui_A", "visualiza_A"})
                rs[u(d)] = true;
            rs[u("inclui_C")] = o.acessoFinanceiro;
            rs[u("altera_C")] = false;
            rs[u("exclui_C")] = false;
            rs[u("visualiza_C")] = false;
            rs.update();
        }
        ASSERT_FALSE(abreBanco());
    }

    // A school record, so that "A&brir" goes straight to the main window.
    void criaEmpresa()
    {
        ASSERT_FALSE(abreBanco());
        g.rsempresa.addNew();
        g.rsempresa[u("fantasia")] = u("ESCOLA MODELO");
        g.rsempresa[u("razão_social")] = u("ESCOLA MODELO LTDA");
        g.rsempresa.update();
        ASSERT_FALSE(abreBanco());
    }

    // Logs in through the dialog as the user would: choose, type, O&K.
    void entra(const QString &login, const QString &senha)
    {
        auto &f = Form<frmlogin>();
        f.cbologin->setCurrentIndex(f.cbologin->findText(login));
        f.txtsenha->clear();
        QTest::keyClicks(f.txtsenha, senha);
        f.cmdok_Click();
    }

    QString painel(int i) { return Form<frmtrabalho>().Status->Panels(i)->text(); }

    // The school's file as the previous version left it, `alunos` transcript rows without the
    // index of their names, at the next start of the program. Its connection is open already, so
    // that a disk made to stall from now on stalls the start's own work on the file alone.
    void arquivoDaVersaoAnterior(int alunos)
    {
        {
            dao::Transacao t;
            for (int i = 1; i <= alunos; ++i)
                insere(u("historico"), {{u("matrícula"), u("A2020-%1").arg(i, 5, 10, QLatin1Char('0'))},
                                        {u("Nome"), u("ALUNO %1").arg(i)}});
            t.commit();
        }
        db().execute(u("DROP INDEX \"historico_nome\""));
        UnloadAll();
        reinicia();
        db().open(arquivoBanco(), senhaBanco());
    }

    bool encerra(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const ui::ProgramaEncerrado &) {
            return true;
        }
        return false;
    }
};

// ----- Splash and start-up order -----

// A file of the previous version lacks the index of the transcripts' names, which its first start
// builds: seconds on a large school. The splash is on the screen at once meanwhile, saying that the
// file is being brought up to date and how far it has come, and the event loop turns all along
// (here while the disk stalls in the middle of the build, until the loop has turned); the entry
// window waits for the end. The next start finds nothing to do and shows nothing before the
// splash's own time.
TEST_F(InicioTest, PrimeiroInicioNumArquivoAntigoMostraORostoEnquantoOAtualiza)
{
    constexpr int kAlunos = 300;
    arquivoDaVersaoAnterior(kAlunos);
    bool mostrando = true, semEntrada = true;
    QList<int> percentuais;   // as the splash's bar shows them
    // The loop turns only inside the start here: while the file is brought up to date.
    VoltasDoLaco laco([] { return true; },
                      [&] {
                          frmrosto *rosto = nullptr;
                          for (QWidget *w : QApplication::topLevelWidgets())
                              if (!rosto) rosto = qobject_cast<frmrosto *>(w);
                          mostrando = mostrando && rosto && rosto->isVisible() && rosto->lblAtualizacao->isVisible() &&
                                      rosto->lblAtualizacao->text() ==
                                          u("Atualizando o banco de dados para esta versão do programa. Aguarde...") &&
                                      rosto->barAtualizacao->isVisible();
                          if (rosto && (percentuais.isEmpty() || percentuais.last() != rosto->barAtualizacao->value()))
                              percentuais << rosto->barAtualizacao->value();
                          semEntrada = semEntrada && !IsLoaded<frmentradatormelan>();
                      });
    DiscoComFalhas disco;
    disco.paraNaLeitura(u("escola.mdb"), 3, laco.parada());
    laco.comeca();
    frmrosto &rosto = Form<frmrosto>();
    laco.para();

    // The build waited for the disk, and the loop turned meanwhile.
    EXPECT_EQ(laco.paradas(), 1);
    EXPECT_EQ(laco.respondidas(), laco.paradas()) << laco.paradasNaJanela() << " na janela";
    EXPECT_TRUE(mostrando);
    EXPECT_TRUE(semEntrada);
    ASSERT_FALSE(percentuais.isEmpty());
    EXPECT_EQ(percentuais.first(), 0);
    for (qsizetype i = 1; i < percentuais.size(); ++i) EXPECT_GT(percentuais[i], percentuais[i - 1]);
    EXPECT_EQ(rosto.barAtualizacao->value(), 100);
    EXPECT_TRUE(schema::temIndice(db(), u("historico_nome")));
    EXPECT_EQ(db().count(u("historico")), kAlunos);
    EXPECT_TRUE(IsLoaded<frmtrabalho>());

    // The next start: nothing to bring up to date, the splash shown by the start as always.
    UnloadAll();
    reinicia();
    frmrosto &outro = Form<frmrosto>();
    EXPECT_FALSE(outro.isVisible());
    EXPECT_TRUE(outro.lblAtualizacao->isHidden());
    EXPECT_TRUE(outro.barAtualizacao->isHidden());
}

// The screen while a file of the previous version is brought up to date at the start.
TEST_F(InicioTest, Captura)
{
    if (pastaCapturas().isEmpty()) GTEST_SKIP();
    arquivoDaVersaoAnterior(300);
    DiscoComFalhas disco;
    disco.paraNaLeitura(u("escola.mdb"), 3, 1500);
    bool tirou = false;
    QTimer tique;
    tique.setInterval(300);
    QObject::connect(&tique, &QTimer::timeout, [&] {
        if (tirou) return;
        tirou = true;
        QGuiApplication::primaryScreen()->grabWindow(0).save(pastaCapturas() + u("frmrosto-atualizando-tela.png"));
    });
    tique.start();
    Form<frmrosto>();
    tique.stop();
    EXPECT_TRUE(tirou);
}

// Ending the program (its quit hook) closes the database without waiting for a refresh of the
// planner statistics under way (seconds on a large school; here a disk slow for the refresh's
// thread): the refresh writes nothing, and the next start takes the statistics again.
TEST_F(InicioTest, EndingTheProgramDoesNotWaitForTheStatisticsRefresh)
{
    // The fixture's own start may still be taking the statistics: stopped here, so that none are
    // written after they are dropped below.
    db().close();
    db().open(arquivoBanco(), senhaBanco());
    {
        dao::Transacao t;
        for (int i = 0; i < 500; ++i)
            db().execute(u("INSERT INTO pessoal (\"matrícula\", nome) VALUES (?, ?)"),
                         {QString(u("A2024-%1")).arg(i, 5, 10, QLatin1Char('0')), u("PESSOA %1").arg(i)});
        t.commit();
    }
    db().execute(u("DROP TABLE IF EXISTS sqlite_stat1"));
    reinicia();
    EXPECT_EXIT(
        {
            DiscoComFalhas disco;
            disco.lentoParaOutrosFios(u("escola.mdb"), 100);
            ui::Encerramento::modoTeste(false);
            LigaModulos();
            AbreBanco();
            if (!disco.esperaLeituraLenta(20000)) std::_Exit(3);
            EncerraPrograma();
        },
        ::testing::ExitedWithCode(0), "");
    db().open(arquivoBanco(), senhaBanco());
    EXPECT_EQ(db().scalar(u("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'")),
              dao::Variant(qint64(0)));
}

// A restore killed once the restored file had taken escola.mdb's place, before the file it replaced took
// escola.mdb.anterior's: the program's next start puts that right before it opens the school (the
// file it replaced becomes escola.mdb.anterior) and removes the restore's folder, and opens the
// restored school.
TEST_F(InicioTest, StartPutsRightARestoreKilledOnTheWay)
{
    criaEmpresa();   // the entry window asks for nothing
    QTemporaryDir drive;
    ASSERT_TRUE(CompactaBanco(drive.filePath(u("kvd_bck.qbk")), db(), u("escola.mdb")));
    insere(u("pessoal"), {{u("matrícula"), u("A2024-00001")}, {u("nome"), u("ANA")}});   // after the backup
    reinicia();
    const QString anterior = arquivoBanco() + u(".anterior");
    ASSERT_TRUE(QFile::copy(arquivoBanco(), anterior));   // the copy an earlier restore kept
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        struct SimATudo : ui::RespondeCaixas {
            void responde(ui::CaixaVista &c) override { c.resposta = vbYes; }
        } sim;
        ui::RespondeCaixas::instala(&sim);
        morreAoDar = "/escola.mdb.anterior";
        try {
            AbreBanco();
            g.cargooperador = u("ADMINISTRADOR");
            auto &f = Form<frmCompactador>();
            f.d1->addItem(drive.path(), drive.path());
            f.d1->setCurrentIndex(f.d1->count() - 1);
            f.cmdDescompacta_Click();
        } catch (...) {
        }
        std::_Exit(1);
    }
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << estado;
    ASSERT_TRUE(QFile::exists(anterior + u(".tmp")));

    UnloadAll();
    reinicia();
    // The restore had drawn the installation a key, and kept it, before it was killed: the start moves
    // the copy kept before off the key the program ships with to it, and tells where the key lies, which
    // the killed run never did.
    caixas->espera(configuracoes::avisoDeMudanca(anterior, true))
        .espera(u("Da última vez em que foi aberto, o programa guardou nas configurações uma chave do banco de dados "
                  "ou uma senha mestre novas e foi fechado antes de dizer onde elas estão.\n\n") +
                ui::Configuracao::ondeEstaoOsSegredos());
    EXPECT_EQ(iniciaAteOPrimeiroGiro(), 0);
    ASSERT_TRUE(db().isOpen());
    EXPECT_EQ(db().count(u("pessoal")), 0);
    QStringList programa = QDir(pastaPrograma()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System |
                                                           QDir::NoDotAndDotDot);
    programa.removeIf([](const QString &a) { return a.startsWith(u("escola.mdb-")) || a == u("config"); });
    EXPECT_EQ(programa, (QStringList{u("escola.mdb"), u("escola.mdb.anterior"), u("korvandile.lock")}));
    UnloadAll();
    reinicia();
    db().open(anterior, senhaBanco());
    EXPECT_EQ(db().count(u("pessoal")), 1);
}

// A backup killed while it writes its archive (as the archive library puts what it wrote in the place it
// was given, and as that takes the archive's name) leaves its copy of the school in the program folder
// and what it wrote on the drive, each for its owner alone while it lies there; an earlier version's move
// of the school under a key killed on the way, the engine's super-journal beside the school. The next
// start removes what lies in the program folder, and nothing else there; the next backup to that drive,
// what lies on the drive.
TEST_F(InicioTest, StartRemovesWhatABackupKilledOnTheWayLeft)
{
    criaEmpresa();   // the entry window asks for nothing
    for (const char *onde : {"/.kvd_bck.qbk.", "/kvd_bck.qbk"}) {
        SCOPED_TRACE(onde);
        QTemporaryDir drive;
        const QString arquivo = drive.filePath(u("kvd_bck.qbk"));
        // Closed across the fork: no thread of the school's (its statistics, its checkpoints) may hold
        // the engine's locks as the child is made, which would wait on them for good.
        db().close();
        const pid_t filho = ::fork();
        ASSERT_GE(filho, 0);
        if (filho == 0) {
            if (QByteArray(onde).endsWith('.'))
                morreAoDarUmNomeCom = onde;
            else
                morreAoDar = onde;
            try {
                db().open(arquivoBanco(), senhaBanco());
                CompactaBanco(arquivo, db(), u("escola.mdb"));
            } catch (...) {
            }
            std::_Exit(1);
        }
        int estado = 0;
        ::waitpid(filho, &estado, 0);
        ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << estado;
        const QDir programa(pastaPrograma());
        const QStringList copias = programa.entryList({u(".copia-*")}, QDir::Dirs | QDir::Hidden);
        ASSERT_EQ(copias.size(), 1) << copias.join(u' ').toStdString();
        EXPECT_EQ(modoDoArquivo(programa.filePath(copias[0])), 0700);
        EXPECT_EQ(modoDoArquivo(programa.filePath(copias[0] + u("/escola.mdb"))), 0600);
        const QStringList noDrive = QDir(drive.path()).entryList(QDir::Files | QDir::Hidden);
        ASSERT_FALSE(noDrive.isEmpty());
        for (const QString &a : noDrive) {
            EXPECT_TRUE(a.startsWith(u(".kvd_bck.qbk."))) << a.toStdString();
            EXPECT_EQ(modoDoArquivo(drive.filePath(a)), 0600) << a.toStdString();
        }
        // An earlier version's, readable by everyone; and names that only look like the program's.
        const QStringList alheios{u(".copia-nota"), u(".copia-Ab12Cd.txt"), u("escola.mdb-mjnota"), u("notas.mdb-mj1A2B3C9D4")};
        for (const QString &a : alheios + QStringList{u("escola.mdb-mj1A2B3C9D4")}) {
            QFile f(programa.filePath(a));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("escola.mdb.cifrando-journal");
        }

        UnloadAll();
        reinicia();
        EXPECT_EQ(iniciaAteOPrimeiroGiro(), 0);
        ASSERT_TRUE(db().isOpen());
        QStringList sobrou = programa.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System |
                                                QDir::NoDotAndDotDot);
        sobrou.removeIf([](const QString &a) { return a.startsWith(u("escola.mdb-")) || a == u("config"); });
        sobrou.removeAll(u("korvandile.lock"));
        QStringList esperados = alheios.filter(QRegularExpression(u("^(?!escola\\.mdb-)"))) + QStringList{u("escola.mdb")};
        esperados.sort();
        sobrou.sort();
        EXPECT_EQ(sobrou.join(u(" ")).toStdString(), esperados.join(u(" ")).toStdString());
        EXPECT_FALSE(QFile::exists(programa.filePath(u("escola.mdb-mj1A2B3C9D4"))));
        EXPECT_TRUE(QFile::exists(programa.filePath(u("escola.mdb-mjnota"))));

        // The next backup to that drive.
        ASSERT_TRUE(CompactaBanco(arquivo, db(), u("escola.mdb")));
        EXPECT_EQ(QDir(drive.path())
                      .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)
                      .join(u(" "))
                      .toStdString(),
                  "kvd_bck.qbk");
        for (const QString &a : alheios) QFile::remove(programa.filePath(a));
        UnloadAll();
        reinicia();
        db().open(arquivoBanco(), senhaBanco());
    }
}

namespace {

// A lock file another start left in the program folder.
struct TravaDeixada {
    const char *nome;
    bool viva = false;   // held by a running instance; else a file nobody holds, holding `conteudo`
    QByteArray conteudo{};
    bool antiga = false;   // made an hour before this start
    bool recusa = false;
    bool morta = false;   // left by an instance killed while it ran, naming it, instead of `conteudo`
    // The program folder on a small disk of its own, filled up or made read-only once the lock is there
    // (where the system lets a test mount one: as root).
    enum Disco { Comum, Cheio, SoLeitura } disco = Comum;
    // The toolkit's takeover guard beside it (korvandile.lock.rmlock): empty, as a kill in the middle of
    // a takeover leaves it, or held by a live process (a takeover under way).
    enum Guarda { SemGuarda, GuardaDeUmaQueda, GuardaViva } guarda = SemGuarda;
    // One call of this start on the lock the disk refuses once, with the system's error `erro`.
    enum Recusada { NadaRecusado, Abertura, Escrita } recusada = NadaRecusado;
    int erro = 0;
    friend void PrintTo(const TravaDeixada &t, std::ostream *os) { *os << t.nome; }
};

class TravaTest : public InicioTest, public ::testing::WithParamInterface<TravaDeixada> {};

// What follows the system's words in the box of a lock the start could not take, which offers to try again.
const char *const verifiqueODisco =
    "\n\nVerifique o disco (ou peça a quem cuida do computador que o verifique) e tente de novo.";

// The box of a lock the start could not write in the program folder `programa`: on a full disk, where
// and how much room (a block of `bloco` bytes); else the system's words for `erro`.
QString travaNaoGravada(const QString &programa, int erro, qint64 bloco = 0)
{
    if (erro == ENOSPC || erro == EDQUOT)
        return u("Disco cheio: não há espaço no disco da pasta do programa (%1) para gravar o arquivo "
                 "korvandile.lock, que o programa grava ao ser aberto. Libere pelo menos %2 KB nesse "
                 "disco e tente de novo.")
            .arg(programa, QString::number(bloco / 1024));
    return u("Não foi possível gravar o arquivo %1, que o programa grava ao ser aberto: %2.")
               .arg(QDir(programa).filePath(u("korvandile.lock")), ui::motivoDoSistema(erro)) +
           u(verifiqueODisco);
}

}   // namespace

// What another start left in the program folder's lock. A running instance's (held) refuses this start
// without touching the database; once that instance has gone, this one takes the folder. A lock nobody
// holds any more, whatever a kill or a power cut left in it, is taken over, even one made a moment ago
// (a kill between its making and its writing, the program started again at once), and so is a takeover
// guard a kill left beside it; a guard a live process holds is an instance on its way. One that cannot
// be written anew (a full disk, a read-only one, a disk that refuses the opening or the write once)
// refuses the start saying so, in the system's words and where, leaving the folder as it was; once the
// disk takes it, the start takes the folder. The lock names the machine, for the user alone to read.
TEST_P(TravaTest, SecondInstanceIsRefusedWithoutTouchingTheDatabase)
{
    const TravaDeixada &t = GetParam();
    reinicia();
    std::optional<DiscoPequeno> disco;
    if (t.disco != TravaDeixada::Comum) {
        disco.emplace(64);
        if (!disco->montado()) GTEST_SKIP() << "o sistema não deixa montar um disco pequeno";
        qputenv("KORVANDILE_HOME", disco->path().toUtf8());
    }
    const auto devolvePasta = qScopeGuard([&] { qputenv("KORVANDILE_HOME", pastaPrograma().toUtf8()); });
    const QString programa = ui::Configuracao::pastaPrograma();
    const QString trava = QDir(programa).filePath(u("korvandile.lock"));
    QLockFile outra(trava);
    if (t.viva) {
        ASSERT_TRUE(outra.tryLock(0));
    } else if (t.morta) {
        quedaEmProcessoProprio([&](dao::Database &) {
            QLockFile sua(trava);
            if (!sua.tryLock(0)) std::_Exit(2);
            ::raise(SIGKILL);
        });
    } else {
        QFile f(trava);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        ASSERT_EQ(f.write(t.conteudo), t.conteudo.size());
    }
    QLockFile guarda(trava + u(".rmlock"));
    if (t.guarda == TravaDeixada::GuardaViva) {
        ASSERT_TRUE(guarda.tryLock(0));
    } else if (t.guarda == TravaDeixada::GuardaDeUmaQueda) {
        ASSERT_TRUE(QFile(trava + u(".rmlock")).open(QIODevice::WriteOnly));
    }
    if (t.antiga) {
        QFile f(trava);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    QByteArray deixada;
    {
        QFile f(trava);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        deixada = f.readAll();
    }
    if (t.disco == TravaDeixada::Cheio) {
        ASSERT_TRUE(disco->enche());
    } else if (t.disco == TravaDeixada::SoLeitura) {
        ASSERT_TRUE(disco->somenteLeitura(true));
    }
    if (t.recusa) {
        QFile banco(arquivoBanco());
        ASSERT_TRUE(banco.open(QIODevice::ReadOnly));
        const QByteArray antes = banco.readAll();
        banco.close();
        const QDateTime modificado = QFileInfo(arquivoBanco()).lastModified();
        const auto naPasta = [&] {
            return QDir(programa).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };
        const QStringList antesNaPasta = naPasta();

        if (t.disco == TravaDeixada::Cheio)
            caixas->espera(travaNaoGravada(programa, ENOSPC, ::getpagesize()));   // a tmpfs takes a page
        else if (t.disco == TravaDeixada::SoLeitura)
            caixas->espera(travaNaoGravada(programa, EROFS));
        else if (t.erro)
            caixas->espera(travaNaoGravada(programa, t.erro, QStorageInfo(programa).blockSize()));
        else
            caixas->espera(u("O Sistema já está aberto neste computador."));
        if (t.recusada == TravaDeixada::Abertura)
            gravacao::falhaNaAbertura(u("/korvandile.lock"), t.erro);
        else if (t.recusada == TravaDeixada::Escrita)
            gravacao::falhaNaEscrita(u("/korvandile.lock"), t.erro);
        const auto desarma = qScopeGuard(gravacao::desarma);
        QTimer fim;   // a start that went on would end at its event loop's first turn
        QObject::connect(&fim, &QTimer::timeout, [] { QCoreApplication::exit(0); });
        fim.start(0);
        EXPECT_EQ(IniciaPrograma(), 1);
        fim.stop();
        EXPECT_EQ(gravacao::falhou(), t.recusada != TravaDeixada::NadaRecusado);
        gravacao::desarma();
        EXPECT_FALSE(db().isOpen());
        ASSERT_TRUE(banco.open(QIODevice::ReadOnly));
        EXPECT_EQ(banco.readAll(), antes);
        EXPECT_EQ(QFileInfo(arquivoBanco()).lastModified(), modificado);
        EXPECT_EQ(naPasta(), antesNaPasta);
        QFile f(trava);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), deixada);
        if (t.viva) outra.unlock();
        guarda.unlock();
        // Once the disk takes the lock again, the start takes the folder.
        if (t.disco == TravaDeixada::Cheio) {
            ASSERT_TRUE(disco->esvazia());
        } else if (t.disco == TravaDeixada::SoLeitura) {
            ASSERT_TRUE(disco->somenteLeitura(false));
        }
    }
    EXPECT_TRUE(TravaPastaPrograma());
    qint64 dono = 0;
    EXPECT_TRUE(QLockFile(trava).getLockInfo(&dono, nullptr, nullptr));
    EXPECT_EQ(dono, QCoreApplication::applicationPid());
    EXPECT_FALSE(QLockFile(trava).tryLock(0));
    EXPECT_EQ(modoDoArquivo(trava), 0600);
    EXPECT_FALSE(QFile::exists(trava + u(".rmlock")));
}

INSTANTIATE_TEST_SUITE_P(
    Travas, TravaTest,
    ::testing::Values(
        TravaDeixada{"DeUmaInstanciaAbertaHaUmaHora", true, {}, true, true},
        TravaDeixada{"VaziaDeUmaQuedaAgoraMesmo", false, {}, false, false},
        TravaDeixada{"VaziaDeUmaQuedaDeEnergia", false, {}, true, false},
        TravaDeixada{"ComLixo", false, QByteArray(24, '\0'), true, false},
        TravaDeixada{"DeUmaInstanciaMorta", false, {}, false, false, true},
        TravaDeixada{"DeUmaInstanciaMortaNoDiscoCheio", false, {}, false, true, true, TravaDeixada::Cheio},
        TravaDeixada{"DeUmaInstanciaMortaNumDiscoSoDeLeitura", false, {}, false, true, true, TravaDeixada::SoLeitura},
        TravaDeixada{
            .nome = "DeUmaInstanciaMortaComGuardaDeUmaQueda", .morta = true, .guarda = TravaDeixada::GuardaDeUmaQueda},
        TravaDeixada{.nome = "DeUmaInstanciaMortaComGuardaViva",
                     .recusa = true,
                     .morta = true,
                     .guarda = TravaDeixada::GuardaViva},
        TravaDeixada{.nome = "DeUmaInstanciaMortaComAberturaRecusada",
                     .recusa = true,
                     .morta = true,
                     .recusada = TravaDeixada::Abertura,
                     .erro = EIO},
        TravaDeixada{.nome = "DeUmaInstanciaMortaComEscritaRecusada",
                     .recusa = true,
                     .morta = true,
                     .recusada = TravaDeixada::Escrita,
                     .erro = EIO},
        TravaDeixada{.nome = "DeUmaInstanciaMortaSemEspacoParaEscrever",
                     .recusa = true,
                     .morta = true,
                     .recusada = TravaDeixada::Escrita,
                     .erro = ENOSPC}),
    [](const auto &p) { return std::string(p.param.nome); });

// A lock the start has just made keeps a second instance out by itself even where the disk refuses the
// text that names its owner: the start goes on, holding it.
TEST_F(InicioTest, ALockJustMadeHoldsWhereTheDiskRefusesItsText)
{
    const QByteArray trava = QFile::encodeName(QDir(pastaPrograma()).filePath(u("korvandile.lock")));
    ASSERT_FALSE(QFile::exists(QFile::decodeName(trava)));
    gravacao::falhaNaEscrita(u("/korvandile.lock"));
    const auto desarma = qScopeGuard(gravacao::desarma);
    EXPECT_TRUE(TravaPastaPrograma());
    EXPECT_TRUE(gravacao::falhou());
    const int fd = ::open(trava.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    ::close(fd);
}

namespace {

// A start in a program folder with no lock in it: the system refuses the `vez`-th opening of the file
// whose name ends with `fim` (the lock, or the takeover guard an earlier version leaves beside it) with
// `erro`, or the folder is one the user may not write into (`semPermissao`).
struct TravaNaoFeita {
    const char *nome;
    const char *fim = "/korvandile.lock";
    int vez = 2;   // the first opening of the lock looks for one there, the second makes it
    int erro = 0;
    bool segue = false;   // the start goes on, without a lock
    bool semPermissao = false;
    friend void PrintTo(const TravaNaoFeita &t, std::ostream *os) { *os << t.nome; }
};

class TravaNaoFeitaTest : public InicioTest, public ::testing::WithParamInterface<TravaNaoFeita> {};

}   // namespace

// Only a folder that cannot hold a lock at all (a read-only disk, no right to make files there) lets the
// start go on without one, untold (its saves say what fails). Any other refusal to make it (a disk error,
// a full disk), or to open the takeover guard (which leaves unknown whether a start is taking the folder
// over), stops the start saying so in the system's words, with nothing made in the folder; once the disk
// takes it, the start takes the folder.
TEST_P(TravaNaoFeitaTest, OnlyAFolderThatCannotHoldALockStartsWithoutOne)
{
    const TravaNaoFeita &t = GetParam();
    const QString programa = pastaPrograma();
    const QString trava = QDir(programa).filePath(u("korvandile.lock"));
    const auto naPasta = [&] {
        return QDir(programa).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    reinicia();
    const QStringList antes = naPasta();
    if (!t.segue)
        caixas->espera(QByteArray(t.fim).endsWith(".rmlock")
                           ? u("Não foi possível usar o arquivo %1.rmlock, que uma versão anterior do programa deixa "
                               "ao lado do arquivo korvandile.lock: %2.")
                                     .arg(trava, ui::motivoDoSistema(t.erro)) +
                                 u(verifiqueODisco)
                           : travaNaoGravada(programa, t.erro, QStorageInfo(programa).blockSize()));
    if (t.semPermissao) {
        ASSERT_TRUE(QFile::setPermissions(programa, QFile::ReadOwner | QFile::ExeOwner));
        SemPoderSobreArquivos semPoder;
        EXPECT_EQ(TravaPastaPrograma(), t.segue);
    } else {
        leitura::falhaNaAbertura(u(t.fim), t.vez, t.erro);
        const auto desarma = qScopeGuard(leitura::desarma);
        EXPECT_EQ(TravaPastaPrograma(), t.segue);
        EXPECT_TRUE(leitura::falhouAbertura());
    }
    ASSERT_TRUE(QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EXPECT_EQ(naPasta(), antes);
    EXPECT_CAIXAS_OK(*caixas);

    EXPECT_TRUE(TravaPastaPrograma());
    qint64 dono = 0;
    EXPECT_TRUE(QLockFile(trava).getLockInfo(&dono, nullptr, nullptr));
    EXPECT_EQ(dono, QCoreApplication::applicationPid());
    EXPECT_FALSE(QLockFile(trava).tryLock(0));
}

INSTANTIATE_TEST_SUITE_P(
    Travas, TravaNaoFeitaTest,
    ::testing::Values(TravaNaoFeita{.nome = "FeituraRecusadaPeloDisco", .erro = EIO},
                      TravaNaoFeita{.nome = "FeituraSemEspacoNoDisco", .erro = ENOSPC},
                      TravaNaoFeita{.nome = "FeituraSemCotaNoDisco", .erro = EDQUOT},
                      TravaNaoFeita{.nome = "GuardaRecusadaPeloDisco", .fim = "/korvandile.lock.rmlock", .vez = 1, .erro = EIO},
                      TravaNaoFeita{.nome = "FeituraNumDiscoSoDeLeitura", .erro = EROFS, .segue = true},
                      TravaNaoFeita{.nome = "FeituraSemPermissao", .erro = EACCES, .segue = true},
                      TravaNaoFeita{.nome = "NumaPastaSemPermissao", .segue = true, .semPermissao = true}),
    [](const auto &p) { return std::string(p.param.nome); });

namespace {

// Where the lock is when the start looks at it: none yet, one a kill left (nobody holds it), or this run's.
enum class TravaAntes { Nenhuma, Deixada, DestaExecucao };

struct OlharDaTrava {
    const char *nome;
    TravaAntes antes;
    friend void PrintTo(const OlharDaTrava &t, std::ostream *os) { *os << t.nome; }
};

class OlharDaTravaTest : public InicioTest, public ::testing::WithParamInterface<OlharDaTrava> {};

}   // namespace

// Each look at the lock's name that the system refuses in turn (whether the file taken is still the one
// named) is a read it refused, told as such, naming the lock, never as a write that failed; "Sair" leaves
// the start refused, "Tentar de novo" takes the folder.
TEST_P(OlharDaTravaTest, OlharRecusadoEDitoComoLeituraETentadoDeNovo)
{
    const auto devolvePasta = qScopeGuard([&] { qputenv("KORVANDILE_HOME", pastaPrograma().toUtf8()); });
    // A program folder of its own for each start, holding the lock as GetParam says: the lock's path.
    const auto prepara = [&](const QTemporaryDir &pasta) {
        qputenv("KORVANDILE_HOME", pasta.path().toUtf8());
        const QString trava = pasta.filePath(u("korvandile.lock"));
        if (GetParam().antes == TravaAntes::Deixada) {
            QFile f(trava);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        } else if (GetParam().antes == TravaAntes::DestaExecucao) {
            EXPECT_TRUE(TravaPastaPrograma());
        }
        return trava;
    };
    const auto desarma = qScopeGuard([] { olhar::falhaAoOlharNosFios({}, "", 0); });
    // Looks at this folder's lock only: the lock of the folder before is let go once this one is taken.
    int olhadas = 0;
    {
        const QTemporaryDir pasta;
        olhar::falhaAoOlharNosFios(prepara(pasta), "", EIO, std::numeric_limits<int>::max());
        EXPECT_TRUE(TravaPastaPrograma());
        olhadas = olhar::olhadas();
    }
    ASSERT_GT(olhadas, 0);
    for (int vez = 1; vez <= olhadas; ++vez) {
        for (const bool deNovo : {false, true}) {
            SCOPED_TRACE(testing::Message() << "olhada " << vez << " de " << olhadas << (deNovo ? ", de novo" : ""));
            const QTemporaryDir pasta;
            const QString trava = prepara(pasta);
            caixas->espera(u("O arquivo '%1' não pôde ser lido: %2.").arg(trava, ui::motivoDoSistema(EIO)) +
                               u(verifiqueODisco),
                           deNovo ? vbRetry : vbCancel);
            olhar::falhaAoOlharNosFios(trava, "", EIO, vez);
            EXPECT_EQ(TravaPastaPrograma(), deNovo);
            EXPECT_TRUE(olhar::recusou());
            olhar::falhaAoOlharNosFios({}, "", 0);
            EXPECT_CAIXAS_OK(*caixas);
            if (deNovo) {
                EXPECT_FALSE(QLockFile(trava).tryLock(0));
            }
            if (HasFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Travas, OlharDaTravaTest,
                         ::testing::Values(OlharDaTrava{"SemTrava", TravaAntes::Nenhuma},
                                           OlharDaTrava{"TravaDeUmaQueda", TravaAntes::Deixada},
                                           OlharDaTrava{"TravaDestaExecucao", TravaAntes::DestaExecucao}),
                         [](const auto &p) { return std::string(p.param.nome); });

// A normal close removes the lock, last of all it does and while still holding it: a hook of the close
// registered once the program runs still finds the folder the program's own and the database closed. So
// when the user leaves by "Sair" (a handler ends the program at once) and when the main window is gone
// (the event loop over, the start returns to main, which closes).
TEST_F(InicioTest, ANormalCloseRemovesTheLockLastOfAll)
{
    criaEmpresa();   // the entry window asks for nothing
    UnloadAll();
    reinicia();
    const QByteArray trava = QFile::encodeName(QDir(pastaPrograma()).filePath(u("korvandile.lock")));
    for (const bool pelaJanela : {false, true}) {
        SCOPED_TRACE(pelaJanela ? "a janela principal some" : "Sair");
        EXPECT_EXIT(
            {
                ui::Encerramento::modoTeste(false);
                // Once the program runs (its event loop has opened the entry window), the user leaves.
                QTimer usuario;
                QObject::connect(&usuario, &QTimer::timeout, [&] {
                    if (!IsLoaded<frmentradatormelan>()) return;
                    usuario.stop();
                    ui::Encerramento::aoEncerrar([&] {
                        const int fd = ::open(trava.constData(), O_RDONLY | O_CLOEXEC);
                        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK && !db().isOpen())
                            std::fputs("trava presa\n", stderr);
                    });
                    if (pelaJanela)
                        Unload<frmtrabalho>();
                    else
                        Form<frmtrabalho>().mnusair_Click();
                });
                usuario.start(1);
                const int codigo = IniciaPrograma();
                ui::Encerramento::executaGanchos();   // as main does once the start returns
                std::_Exit(10 + codigo);
            },
            ::testing::ExitedWithCode(pelaJanela ? 10 : 0), "trava presa\n$");
        EXPECT_FALSE(QFile::exists(QFile::decodeName(trava)));
        EXPECT_FALSE(QFile::exists(arquivoBanco() + u("-wal")));
    }
}

TEST_F(InicioTest, StartOnAnEmptyDatabaseGoesThroughFirstAccessToTheMainWindowAndTheOperators)
{
    // Splash Load: the first opening of the database, which loads the main window hidden.
    UnloadAll();
    frmrosto &rosto = Form<frmrosto>();
    EXPECT_EQ(rosto.Label1[1]->text(), u("KORVANDILE / 2017"));
    ASSERT_TRUE(IsLoaded<frmtrabalho>());
    EXPECT_FALSE(Form<frmtrabalho>().isVisible());

    // The entry window asks for the school's name, keeps it, and opens the school settings.
    caixas->esperaEntrada(u("Nome do Estabelecimento"), u("  ESCOLA ALFA "));
    int empresa = 0;
    fechaAoAbrir<frmempresa>(&empresa);
    rosto.AbreEntrada();
    ASSERT_TRUE(IsLoaded<frmentradatormelan>());
    auto &entrada = Form<frmentradatormelan>();
    EXPECT_EQ(empresa, 1);
    EXPECT_EQ(entrada.lblescola->text(), u("ESCOLA ALFA"));
    EXPECT_EQ(g.nomefantasia.toString(), u("ESCOLA ALFA"));
    EXPECT_EQ(g.razaosocial.toString(), u("ESCOLA ALFA"));
    EXPECT_EQ(ui::Configuracao::nomeFantasia(), u("ESCOLA ALFA"));
    EXPECT_EQ(ui::Configuracao::razaoSocial(), u("ESCOLA ALFA"));
    // The main window, loaded before the question, names the school at once.
    EXPECT_EQ(Form<frmtrabalho>().windowTitle(), u("KORVANDILE / 2017 - ESCOLA ALFA"));
    EXPECT_EQ(entrada.Label1->text(), u("KORVANDILE / 2017"));
    EXPECT_TRUE(entrada.windowTitle().endsWith(u("KORVANDILE / 2017    -     14/01/11")));
    EXPECT_TRUE(entrada.isVisible());

    // Entry window Activate: the splash goes.
    entrada.Form_Activate();
    EXPECT_FALSE(IsLoaded<frmrosto>());

    // "A&brir" with no operator: the first-access prompt; blanks around the code do not count.
    quandoAbrir<frmsenha>([](frmsenha &s) {
        QTest::keyClicks(s.txtsenha, u(" 8047 "));
        s.Command1_Click();
    });
    caixas->espera(u("Favor fazer a Configuraração do estabelecimento."));
    fechaAoAbrir<frmempresa>(&empresa);
    entrada.Command2_Click();

    EXPECT_EQ(empresa, 2);
    EXPECT_FALSE(IsLoaded<frmentradatormelan>());
    EXPECT_TRUE(Form<frmtrabalho>().isVisible());
    EXPECT_EQ(g.operadoratual.toString(), u("CADASTRE"));
    EXPECT_EQ(painel(1), u("CADASTRE"));
    EXPECT_EQ(painel(2), u("OPERADOR "));
    EXPECT_TRUE(g.primeiroacesso);
    // No post and no right: the first access may only reach the operators window.
    EXPECT_TRUE(g.cargooperador.isEmpty());
    EXPECT_TRUE(Form<frmtrabalho>().mnuoperador->isEnabled());
    int operadores = 0;
    fechaAoAbrir<frmoperador>(&operadores);
    Form<frmtrabalho>().mnuoperador->trigger();
    EXPECT_EQ(operadores, 1);
}

// The school settings that the entry window opens at the start, before anyone has logged in: a school
// without a record fills it in there; one whose record exists (its name lost with the settings) and
// every other way to the window after it ask for the right to alter, which nobody has yet. The
// school's name is asked and kept before a login only while no operator is registered.
TEST_F(InicioTest, FirstStartFillsTheSchoolRecordBeforeAnyLoginAndNoOtherWayDoes)
{
    const QString recusa =
        u("O Usuário  -  não tem Acesso  aos Módulos de ALTERAÇÃO  do Sistema ") + g.titulosistema.toString() + u(".");
    struct Caso {
        const char *descricao;
        bool comRegistro;
        bool comOperador;   // someone can log in already
    };
    const Caso casos[] = {
        {"escola nova", false, false},
        {"com o registro da escola", true, false},
        {"sem o registro, com um operador cadastrado", false, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        const bool altera = !c.comRegistro && !c.comOperador;
        db().execute(u("DELETE FROM empresa"));
        db().execute(u("DELETE FROM opusua"));
        if (c.comRegistro) db().execute(u("INSERT INTO empresa (cidade) VALUES ('NITERÓI')"));
        if (c.comOperador) criaOperadores({{"1", "BIA", "BEATRIZ", "1234", "USUARIO", false}});
        ui::Configuracao::defineNomeFantasia(QString());
        ui::Configuracao::defineRazaoSocial(QString());
        ASSERT_FALSE(abreBanco());
        // The school's name is asked before any login only while nobody can log in.
        if (!c.comOperador) caixas->esperaEntrada(u("Nome do Estabelecimento"), u("ESCOLA ALFA"));
        bool editou = false;
        quandoAbrir<frmempresa>([&](frmempresa &e) {
            if (!altera) caixas->espera(recusa);
            COM_CAIXAS(e.cmdalterar_Click());
            editou = e.quadroEmpresa->isEnabled();
            if (editou) {
                e.txtendereço->setText(u("RUA DAS FLORES, 10"));
                e.txtbairro->setText(u("CENTRO"));
                e.txtcidade->setText(u("NITERÓI"));
                e.lstestado->setCurrentItem(e.lstestado->findItems(u("RJ"), Qt::MatchExactly).value(0));
                QTest::keyClicks(e.mskcep, u("24020030"));
                caixas->espera(u("Cadastro atualizado com sucesso."));
                COM_CAIXAS(e.Cmdconfirma_Click());
            }
            e.cmdcancelar_Click();
        });
        Form<frmentradatormelan>();
        EXPECT_CAIXAS_OK(*caixas);
        EXPECT_EQ(ui::Configuracao::nomeFantasia(), c.comOperador ? u("") : u("ESCOLA ALFA"));
        EXPECT_EQ(ui::Configuracao::razaoSocial(), c.comOperador ? u("") : u("ESCOLA ALFA"));
        EXPECT_EQ(editou, altera);
        EXPECT_EQ(g.rsempresa.recordCount(), c.comOperador ? 0 : 1);
        EXPECT_EQ(db().scalar(u("SELECT COUNT(*) FROM empresa WHERE endereco IS NOT NULL")).toDouble(), altera ? 1 : 0);

        // The main menu's "Estabelecimento", still before any login.
        editou = true;
        quandoAbrir<frmempresa>([&](frmempresa &e) {
            caixas->espera(recusa);
            COM_CAIXAS(e.cmdalterar_Click());
            editou = e.quadroEmpresa->isEnabled();
            e.cmdcancelar_Click();
        });
        Form<frmtrabalho>().mnuestabelecimento_Click();
        EXPECT_CAIXAS_OK(*caixas);
        EXPECT_FALSE(editou);
        Unload<frmentradatormelan>();
    }
}

TEST_F(InicioTest, FirstAccessWithAWrongCodeOrCancelKeepsTheEntryWindow)
{
    ui::Configuracao::defineNomeFantasia(u("ESCOLA MODELO"));
    auto &entrada = Form<frmentradatormelan>();

    quandoAbrir<frmsenha>([](frmsenha &s) {
        QTest::keyClicks(s.txtsenha, u("1234"));
        s.Command1_Click();
    });
    caixas->espera(u(msgSenhaIncorreta));
    entrada.Command2_Click();
    EXPECT_TRUE(IsLoaded<frmentradatormelan>());
    EXPECT_FALSE(Form<frmtrabalho>().isVisible());
    EXPECT_EQ(g.operadoratual.toString(), u("CADASTRE"));
    EXPECT_FALSE(g.primeiroacesso);   // the name alone is no first access

    // Typed small letters arrive in capitals: "cancelar" is a cancel, without a message.
    quandoAbrir<frmsenha>([](frmsenha &s) {
        QTest::keyClicks(s.txtsenha, u("cancelar"));
        s.Command1_Click();
    });
    entrada.Command2_Click();
    EXPECT_TRUE(IsLoaded<frmentradatormelan>());
    EXPECT_FALSE(Form<frmtrabalho>().isVisible());
}

TEST_F(InicioTest, FirstAccessCodeComesFromTheSettings)
{
    qputenv("KORVANDILE_FIRST_ACCESS_CODE", "5511");
    ui::Configuracao::defineNomeFantasia(u("ESCOLA MODELO"));
    criaEmpresa();
    auto &entrada = Form<frmentradatormelan>();
    for (const char *codigo : {"8047", "5511"}) {
        quandoAbrir<frmsenha>([codigo](frmsenha &s) {
            QTest::keyClicks(s.txtsenha, u(codigo));
            s.Command1_Click();
        });
        if (QByteArray(codigo) == "8047")
            caixas->espera(u(msgSenhaIncorreta));
        entrada.Command2_Click();
    }
    qunsetenv("KORVANDILE_FIRST_ACCESS_CODE");
    EXPECT_FALSE(IsLoaded<frmentradatormelan>());
    EXPECT_TRUE(Form<frmtrabalho>().isVisible());
}

TEST_F(InicioTest, FirstAccessCodeSetWithSmallLettersIsTypedInCapitals)
{
    qputenv("KORVANDILE_FIRST_ACCESS_CODE", "ab12");
    ui::Configuracao::defineNomeFantasia(u("ESCOLA MODELO"));
    criaEmpresa();
    quandoAbrir<frmsenha>([](frmsenha &s) {
        QTest::keyClicks(s.txtsenha, u("ab12"));
        s.Command1_Click();
    });
    Form<frmentradatormelan>().Command2_Click();
    qunsetenv("KORVANDILE_FIRST_ACCESS_CODE");
    EXPECT_FALSE(IsLoaded<frmentradatormelan>());
    EXPECT_TRUE(Form<frmtrabalho>().isVisible());
    EXPECT_TRUE(g.primeiroacesso);
}

TEST_F(InicioTest, EmptyFirstAccessCodeSettingLetsNobodyIn)
{
    QSettings(ui::Configuracao::arquivo(), QSettings::IniFormat).setValue(u("seguranca/codigo_primeiro_acesso"), QString());
    ui::Configuracao::defineNomeFantasia(u("ESCOLA MODELO"));
    criaEmpresa();
    auto &entrada = Form<frmentradatormelan>();
    quandoAbrir<frmsenha>([](frmsenha &s) { s.Command1_Click(); });
    caixas->espera(u(msgSenhaIncorreta));
    entrada.Command2_Click();
    EXPECT_TRUE(IsLoaded<frmentradatormelan>());
    EXPECT_FALSE(Form<frmtrabalho>().isVisible());
    EXPECT_CAIXAS_OK(*caixas);
}

TEST_F(InicioTest, AbrirWithOperatorsLogsInAndShowsTheMainWindow)
{
    criaEmpresa();
    criaOperadores({{"01", "ANA", "ANA SILVA", "SENHA1", "ADMINISTRADOR", true}});
    auto &entrada = Form<frmentradatormelan>();
    EXPECT_EQ(entrada.lblescola->text(), u("ESCOLA MODELO"));

    quandoAbrir<frmlogin>([this](frmlogin &) { entra(u("ANA"), u("senha1")); });
    entrada.Command2_Click();
    EXPECT_FALSE(IsLoaded<frmentradatormelan>());
    EXPECT_TRUE(Form<frmtrabalho>().isVisible());
    EXPECT_EQ(g.operadoratual.toString(), u("ANA SILVA"));

    // A cancelled login leaves the entry window, without a message.
    auto &outra = Form<frmentradatormelan>();
    quandoAbrir<frmlogin>([](frmlogin &l) { l.cmdcancelar_Click(); });
    outra.Command2_Click();
    EXPECT_TRUE(IsLoaded<frmentradatormelan>());
}

// The dialog comes up with the keyboard in the login list (the first login chosen), also where the
// activation comes late: Enter moves on to "Senha" and the keys typed there log in.
TEST_F(InicioTest, LoginComesUpWithTheKeyboardInTheLoginList)
{
    criaEmpresa();
    criaOperadores({{"01", "ANA", "ANA SILVA", "SENHA1", "ADMINISTRADOR", true}});
    bool naLista = false;
    bool naSenha = false;
    quandoAbrir<frmlogin>([&](frmlogin &f) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &f; }));
        naLista = QApplication::focusWidget() == f.cbologin;
        EXPECT_EQ(f.cbologin->currentText(), u("ANA"));
        QTest::qWait(10);   // the first key comes after the focus change has run its course
        QTest::keyClick(f.windowHandle(), Qt::Key_Return);
        naSenha = QApplication::focusWidget() == f.txtsenha;
        for (char c : std::string("senha1"))   // keys to the window: they reach whatever has the focus
            QTest::keyClick(f.windowHandle(), c);
        QTest::keyClick(f.windowHandle(), Qt::Key_K, Qt::AltModifier);   // "O&K"
    });
    Form<frmentradatormelan>().Command2_Click();
    EXPECT_TRUE(naLista);
    EXPECT_TRUE(naSenha);
    EXPECT_FALSE(IsLoaded<frmlogin>());
    EXPECT_EQ(g.operadoratual.toString(), u("ANA SILVA"));
}

// ----- Screen size and date format -----

TEST_F(InicioTest, ScreenIsJudgedByItsPixelCount)
{
    const struct {
        QSize tela;
        AvaliacaoTela esperado;
    } casos[] = {
        {{800, 600}, AvaliacaoTela::Maximiza}, {{1024, 768}, AvaliacaoTela::Normal},
        {{640, 480}, AvaliacaoTela::Recusa},   {{1024, 400}, AvaliacaoTela::Recusa},
        {{640, 800}, AvaliacaoTela::Normal},   {{600, 800}, AvaliacaoTela::Maximiza},
    };
    for (const auto &c : casos)
        EXPECT_EQ(AvaliaTela(c.tela), c.esperado) << c.tela.width() << "x" << c.tela.height();
}

TEST_F(InicioTest, EntryWindowSetsTheWindowStatesOrRefusesTheScreen)
{
    ui::Configuracao::defineNomeFantasia(u("ESCOLA MODELO"));

    SistemaEntrada::fixaTela(QSize(800, 600));
    Form<frmentradatormelan>();
    EXPECT_TRUE(Form<frmtrabalho>().windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(Form<frmentradatormelan>().windowState() & Qt::WindowMaximized);
    UnloadAll();

    ASSERT_FALSE(abreBanco());
    SistemaEntrada::fixaTela(QSize(1024, 768));
    caixas->espera(u("O Programa ficará melhor com a resolução do monitor em 800 x 600"));
    Form<frmentradatormelan>();
    // Normal size where the designed size fits the screen (the entry window); the main window, larger
    // than this test's screen, takes its available area (the screens themselves: startup_telas_tests).
    EXPECT_TRUE(Form<frmtrabalho>().windowState() & Qt::WindowMaximized);
    EXPECT_EQ(Form<frmtrabalho>().geometry(), QGuiApplication::primaryScreen()->availableGeometry());
    EXPECT_FALSE(Form<frmentradatormelan>().windowState() & Qt::WindowMaximized);
    UnloadAll();

    ASSERT_FALSE(abreBanco());
    SistemaEntrada::fixaTela(QSize(1024, 400));
    caixas->espera(u("A resolução do monitor deverá ser no mínimo 800 x 600"));
    EXPECT_TRUE(encerra([] { Form<frmentradatormelan>(); }));
    EXPECT_EQ(ui::Encerramento::vezes(), 1);
}

TEST_F(InicioTest, DateFormatNeedsASlashAsItsThirdCharacter)
{
    const struct {
        const char *formato;
        bool aceito;
    } casos[] = {
        {"dd/MM/yy", true}, {"dd/MM/yyyy", true}, {"MM/dd/yyyy", true},  {"yyyy-MM-dd", false},
        {"d/M/yyyy", true}, {"dd.MM.yyyy", false}, {"yyyy/MM/dd", false},
    };
    // 15/03/2024: a two-digit day passes even when the format would write one digit.
    for (const auto &c : casos)
        EXPECT_EQ(FormatoDataAceito(QDate(2024, 3, 15).toString(u(c.formato))), c.aceito) << c.formato;
    EXPECT_FALSE(FormatoDataAceito(QDate(2024, 3, 5).toString(u("d/M/yyyy"))));
}

TEST_F(InicioTest, ActivateRefusesAWrongDateFormatAndEndsTheProgram)
{
    ui::Configuracao::defineNomeFantasia(u("ESCOLA MODELO"));
    auto &entrada = Form<frmentradatormelan>();
    Form<frmrosto>();
    entrada.Form_Activate();   // a good format: no message; the splash goes
    EXPECT_FALSE(IsLoaded<frmrosto>());

    SistemaEntrada::fixaFormatoData(u("yyyy-MM-dd"));
    caixas->espera(u(" Data em seu Sistema: [ 2024-03-15 ]  Impossível continuar com o formato de data configurado "
                     "em seu Sistema Operacional. Verifique em Configurações Regionais/Painel de Controle, alterando "
                     "para  dd/MM/aa  ou  dd/MM/aaaa  utilizando como separador de data a barra invertida / "));
    EXPECT_TRUE(encerra([&] { entrada.Form_Activate(); }));
    EXPECT_EQ(caixas->vistas().last().icone, int(vbCritical));
}

// ----- Entry window buttons -----

TEST_F(InicioTest, SairAsksAndFrequenciaOpensTheTimeClock)
{
    ui::Configuracao::defineNomeFantasia(u("ESCOLA MODELO"));
    auto &entrada = Form<frmentradatormelan>();

    caixas->espera(u("        Abandonar o Programa ?"), vbNo);
    EXPECT_FALSE(encerra([&] { entrada.cmdsair_Click(); }));
    EXPECT_EQ(caixas->vistas().last().botaoPadrao, 2);
    caixas->espera(u("        Abandonar o Programa ?"), vbYes);
    EXPECT_TRUE(encerra([&] { entrada.cmdsair_Click(); }));

    QString dataVista, modoVisto;
    GanchosEntrada::relogioPonto() = [&](const QString &hoje) {
        dataVista = hoje;
        modoVisto = g.modofrequencia.toString();
    };
    caixas->espera(u("Data do sitema: 15/03/2024"));
    entrada.cmdfrequência_Click();
    EXPECT_EQ(dataVista, u("15/03/2024"));
    EXPECT_EQ(modoVisto, u("SIM"));
    EXPECT_EQ(g.modofrequencia.toString(), u("NÃO"));
}

TEST_F(InicioTest, DatabaseErrorUnderAbrirIsShownAndEndsTheProgram)
{
    ui::Configuracao::defineNomeFantasia(u("ESCOLA MODELO"));
    auto &entrada = Form<frmentradatormelan>();
    g.rsopusua = dao::Recordset();   // no recordset where the button needs one
    caixas->espera(dao::DaoError::make(dao::errObjectNotSet).description() + u(" 91"));
    EXPECT_TRUE(encerra([&] { entrada.Command2->click(); }));
    EXPECT_EQ(caixas->vistas().last().icone, int(vbCritical));
}

// ----- Login -----

class InicioLoginTest : public InicioTest {
protected:
    void SetUp() override
    {
        InicioTest::SetUp();
        criaOperadores({{"01", "ZECA", "JOSE CARLOS", "ZC123", "PROFESSOR", false},
                        {"02", "ANA", "ANA SILVA", "SENHA1", "ADMINISTRADOR", true},
                        {"03", "BIA", "BEATRIZ", "BIA99", "administrador", false}});
        Form<frmtrabalho>();
    }
};

TEST_F(InicioLoginTest, ListShowsTheLoginsInLoginOrder)
{
    QStringList lista;
    for (int i = 0; i < Form<frmlogin>().cbologin->count(); ++i)
        lista << Form<frmlogin>().cbologin->itemText(i);
    EXPECT_EQ(lista, (QStringList{u("ANA"), u("BIA"), u("ZECA")}));
}

TEST_F(InicioLoginTest, RightPasswordLoadsTheOperatorRightsMenusAndStatusBar)
{
    entra(u("ANA"), u("senha1"));   // typed letters become capitals
    EXPECT_FALSE(IsLoaded<frmlogin>());
    EXPECT_EQ(g.operadoratual.toString(), u("ANA SILVA"));
    EXPECT_EQ(g.loginoperador.toString(), u("ANA"));
    EXPECT_EQ(g.codoperador.toString(), u("02"));
    EXPECT_EQ(g.cargooperador.toString(), u("ADMINISTRADOR"));
    EXPECT_TRUE(g.dirinclui_A.toBool());
    EXPECT_TRUE(g.dirinclui_C.toBool());
    EXPECT_FALSE(g.diraltera_C.toBool());
    EXPECT_FALSE(g.dirvisualiza_C);
    EXPECT_EQ(g.senhaesperada.toString(), g.senhadigitada.toString().trimmed());
    EXPECT_TRUE(EhHashSenha(g.senhadigitada.toString()));   // never the password in clear
    auto &t = Form<frmtrabalho>();
    EXPECT_TRUE(t.mnusupfinanceiro->isEnabled());
    EXPECT_TRUE(t.mnuoperador->isEnabled());
    EXPECT_EQ(painel(1), u("ANA SILVA"));
    EXPECT_EQ(painel(2), u("ADMINISTRADOR"));

    // A professor without "Acesso": finance and operators off. A post in small letters counts.
    entra(u("ZECA"), u("ZC123"));
    EXPECT_FALSE(t.mnusupfinanceiro->isEnabled());
    EXPECT_FALSE(t.Buttons(4)->isEnabled());
    EXPECT_FALSE(t.Buttons(7)->isEnabled());
    EXPECT_FALSE(t.mnuoperador->isEnabled());
    entra(u("BIA"), u("BIA99"));
    EXPECT_TRUE(t.mnuoperador->isEnabled());
    EXPECT_FALSE(t.mnusupfinanceiro->isEnabled());
}

// Each of the eight flags of groups A and C reaches its own right, and no other.
TEST_F(InicioTest, LoginLoadsEachRightFromItsOwnFlag)
{
    struct Direito {
        const char *campo;
        std::function<bool()> vale;
    };
    const Direito direitos[] = {
        {"inclui_A", [] { return g.dirinclui_A.toBool(); }},   {"exclui_A", [] { return g.direxclui_A.toBool(); }},
        {"altera_A", [] { return g.diraltera_A.toBool(); }},   {"visualiza_A", [] { return g.dirvisualiza_A; }},
        {"inclui_C", [] { return g.dirinclui_C.toBool(); }},   {"exclui_C", [] { return g.direxclui_C.toBool(); }},
        {"altera_C", [] { return g.diraltera_C.toBool(); }},   {"visualiza_C", [] { return g.dirvisualiza_C; }},
    };
    ASSERT_FALSE(abreBanco());
    const QString hash = HashSenha(u("ABC"));
    for (int i = 0; i < 8; ++i) {
        auto &rs = g.rsopusua;
        rs.addNew();
        rs[u("cod_operador")] = QString::number(10 + i);
        rs[u("login_operador")] = u("OP%1").arg(i);
        rs[u("operador")] = u("OPERADOR %1").arg(i);
        rs[u("senha")] = hash;
        rs[u("cargo")] = u("USUARIO");
        for (int j = 0; j < 8; ++j)
            rs[u(direitos[j].campo)] = i == j;
        rs.update();
    }
    ASSERT_FALSE(abreBanco());
    Form<frmtrabalho>();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(direitos[i].campo);
        entra(u("OP%1").arg(i), u("ABC"));
        ASSERT_FALSE(IsLoaded<frmlogin>());
        for (int j = 0; j < 8; ++j)
            EXPECT_EQ(direitos[j].vale(), i == j) << direitos[j].campo;
    }
}

TEST_F(InicioLoginTest, WrongPasswordAndUnknownLoginKeepTheDialogAndTheOperator)
{
    entra(u("ANA"), u("SENHA1"));
    const QString operador = g.operadoratual.toString();

    const struct {
        const char *login, *senha, *mensagem;
    } casos[] = {
        {"ZECA", "SENHA1", "Senha incorreta."},        // another operator's password
        {"ZECA", " zc12 ", "Senha incorreta."},
        {"", "ZC123", "Usuario não encontrado"},       // no choice made
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.login);
        caixas->espera(u(c.mensagem));
        auto &l = Form<frmlogin>();
        if (*c.login == 0)
            l.cbologin->setCurrentIndex(-1);
        else
            l.cbologin->setCurrentIndex(l.cbologin->findText(u(c.login)));
        l.txtsenha->setText(u(c.senha));
        l.cmdok_Click();
        EXPECT_EQ(caixas->vistas().last().icone, int(vbCritical));
        ASSERT_TRUE(IsLoaded<frmlogin>());
        EXPECT_EQ(l.txtsenha->text(), u(c.senha));
        EXPECT_EQ(g.operadoratual.toString(), operador);
        EXPECT_EQ(painel(1), operador);
        Unload<frmlogin>();
    }
}

TEST_F(InicioLoginTest, MasterPasswordLogsInAsSupervisorAndLeavesTheMenus)
{
    entra(u("ZECA"), u("ZC123"));
    ASSERT_FALSE(Form<frmtrabalho>().mnusupfinanceiro->isEnabled());

    // Any login, even none; the master password comes from the settings.
    Form<frmlogin>().cbologin->setCurrentIndex(-1);
    QTest::keyClicks(Form<frmlogin>().txtsenha, u("tolvek58143629"));
    Form<frmlogin>().cmdok_Click();
    EXPECT_FALSE(IsLoaded<frmlogin>());
    EXPECT_EQ(g.operadoratual.toString(), u("SUPERVISOR"));
    EXPECT_EQ(g.cargooperador.toString(), u("SUPERVISOR"));
    EXPECT_EQ(g.loginoperador.toString(), u("SUPERVISOR"));
    EXPECT_EQ(g.codoperador.toString(), u("01"));   // left as it was
    EXPECT_EQ(g.senhaesperada.toString(), g.senhadigitada.toString());
    for (int tipo : {0, 1, 12, 13, 14, 15, 16})
        EXPECT_TRUE(VerificaAcesso(tipo)) << tipo;
    EXPECT_FALSE(Form<frmtrabalho>().mnusupfinanceiro->isEnabled());
    EXPECT_FALSE(Form<frmtrabalho>().mnuoperador->isEnabled());
    EXPECT_EQ(painel(1), u("SUPERVISOR"));
    EXPECT_EQ(painel(2), u("SUPERVISOR"));
}

TEST_F(InicioLoginTest, MasterPasswordSettingReplacesTheBuiltInOne)
{
    qputenv("KORVANDILE_MASTER_PASSWORD", "OUTRA777");
    ASSERT_FALSE(abreBanco());
    qunsetenv("KORVANDILE_MASTER_PASSWORD");
    caixas->espera(u("Senha incorreta."));
    entra(u("ANA"), u("TOLVEK58143629"));
    Unload<frmlogin>();
    entra(u("ANA"), u("OUTRA777"));
    EXPECT_EQ(g.operadoratual.toString(), u("SUPERVISOR"));
}

// A new installation draws a master password of its own (as kvd_makedb does for it): the one built
// into the program is a wrong password there, the drawn one is typed at the login box as any other.
TEST_F(InicioLoginTest, NewInstallationRefusesTheBuiltInMasterPassword)
{
    ASSERT_TRUE(ui::Configuracao::criaSenhaMestre());
    const QString mestre =
        QSettings(ui::Configuracao::arquivo(), QSettings::IniFormat).value(u("seguranca/senha_mestre")).toString();
    ASSERT_FALSE(abreBanco());
    caixas->espera(u("Senha incorreta."));
    entra(u("ANA"), u("TOLVEK58143629"));
    EXPECT_EQ(g.operadoratual.toString(), QString());
    Unload<frmlogin>();
    entra(u("ANA"), mestre.toLower());
    EXPECT_EQ(g.operadoratual.toString(), u("SUPERVISOR"));
    // One named already is kept.
    ASSERT_TRUE(ui::Configuracao::criaSenhaMestre());
    EXPECT_EQ(ui::Configuracao::senhaMestre(), mestre);
}

TEST_F(InicioLoginTest, MasterPasswordSetWithSmallLettersIsTypedInCapitals)
{
    qputenv("KORVANDILE_MASTER_PASSWORD", "Mestre9x");
    ASSERT_FALSE(abreBanco());
    qunsetenv("KORVANDILE_MASTER_PASSWORD");
    g.primeiroacesso = true;
    entra(u("ANA"), u("mestre9x"));
    EXPECT_FALSE(IsLoaded<frmlogin>());
    EXPECT_EQ(g.operadoratual.toString(), u("SUPERVISOR"));
    EXPECT_EQ(g.senhaesperada.toString(), g.senhadigitada.toString());
    EXPECT_FALSE(g.primeiroacesso);   // a login ends the first access

    // The access-code prompt hands the caller what it compares with the master password.
    auto &s = Form<frmsenha2>();
    QTest::keyClicks(s.txtsenha, u("MESTRE9X"));
    s.Command1_Click();
    EXPECT_EQ(g.senhadigitada.toString(), g.senhamestre);
}

TEST_F(InicioLoginTest, EmptyMasterPasswordSettingLetsNoEmptyPasswordIn)
{
    QSettings(ui::Configuracao::arquivo(), QSettings::IniFormat).setValue(u("seguranca/senha_mestre"), QString());
    ASSERT_FALSE(abreBanco());
    ASSERT_TRUE(g.senhamestre.isEmpty());
    caixas->espera(u("Usuario não encontrado"));
    Form<frmlogin>().cbologin->setCurrentIndex(-1);
    Form<frmlogin>().cmdok_Click();
    EXPECT_TRUE(g.operadoratual.isEmpty());
}

// ----- Rights check -----

TEST_F(InicioTest, RightsCheckDeniesEachKindWithoutItsRight)
{
    g.operadoratual = u("CADASTRE");
    g.titulosistema = u("KORVANDILE / 2017");
    const struct {
        int tipo;
        const char *frase;
    } negados[] = {
        {0, " aos Módulos de INCLUSÃO "},  {1, " aos Módulos de ALTERAÇÃO "}, {12, " ao Módulo de FECHAMENTO "},
        {13, " aos Módulos de EXCLUSÃO "},
        {14, " aos Módulos de ALTERAÇÃO "}, {15, " aos Módulos de EXCLUSÃO "}, {16, " ao Módulo de VISUALIZAÇÃO "},
    };
    for (const auto &c : negados) {
        caixas->espera(u("O Usuário CADASTRE -  não tem Acesso ") + u(c.frase) + u(" do Sistema KORVANDILE / 2017."));
        EXPECT_FALSE(VerificaAcesso(c.tipo, vbExclamation, u("Pesquisa"))) << c.tipo;
        EXPECT_EQ(caixas->vistas().last().icone, int(vbExclamation));
        EXPECT_EQ(caixas->vistas().last().titulo, u("Pesquisa"));
    }
    for (int tipo : {2, 3, 5, 11, -1, 99})
        EXPECT_TRUE(VerificaAcesso(tipo)) << tipo;

    // Each kind reads its own right; False and a text deny like nothing loaded.
    g.dirinclui_A = true;
    g.diraltera_A = false;
    g.diraltera_C = u("SIM");
    g.direxclui_C = true;
    g.dirvisualiza_C = true;
    EXPECT_TRUE(VerificaAcesso(0));
    EXPECT_TRUE(VerificaAcesso(15));
    EXPECT_TRUE(VerificaAcesso(16));
    caixas->espera(u("O Usuário CADASTRE -  não tem Acesso  aos Módulos de ALTERAÇÃO  do Sistema KORVANDILE / 2017."));
    EXPECT_FALSE(VerificaAcesso(1));
    caixas->espera(u("O Usuário CADASTRE -  não tem Acesso  aos Módulos de ALTERAÇÃO  do Sistema KORVANDILE / 2017."));
    EXPECT_FALSE(VerificaAcesso(14));
}

// ----- Access-code prompt of the spreadsheet import -----

TEST_F(InicioLoginTest, AccessCodePromptReturnsTheTypedCodeAndChangesNoOperator)
{
    entra(u("ANA"), u("SENHA1"));
    const QString senhaesperada = g.senhaesperada.toString();
    const struct {
        const char *digitado, *resultado;
        bool cancela;
    } casos[] = {
        {" tolvek58143629 ", "TOLVEK58143629", false},
        {"8047", "8047", false},
        {"TOLVEK58143629", "CANCELAR", true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.digitado);
        ASSERT_FALSE(abreBanco());
        auto &s = Form<frmsenha2>();
        QTest::keyClicks(s.txtsenha, u(c.digitado));
        c.cancela ? s.cmdcancelar_Click() : s.Command1_Click();
        EXPECT_FALSE(IsLoaded<frmsenha2>());
        EXPECT_EQ(g.senhadigitada.toString(), u(c.resultado));
        EXPECT_EQ(g.senhamestre, u("TOLVEK58143629"));
        EXPECT_EQ(g.operadoratual.toString(), u("ANA SILVA"));
        EXPECT_EQ(g.loginoperador.toString(), u("ANA"));
        EXPECT_EQ(g.cargooperador.toString(), u("ADMINISTRADOR"));
        EXPECT_EQ(g.senhaesperada.toString(), senhaesperada);
        EXPECT_EQ(painel(1), u("ANA SILVA"));
    }
}

// ----- About and help -----

TEST_F(InicioTest, AboutBoxShowsTheTitleAndStaysLoadedWhenClosed)
{
    ASSERT_FALSE(abreBanco());
    auto &sobre = Form<frmsobre2>();
    sobre.Show();
    EXPECT_EQ(sobre.Label1[1]->text(), u("KORVANDILE / 2017"));
    EXPECT_EQ(sobre.windowTitle(), u("Korvandile - Sobre"));
    sobre.Command1_Click();
    EXPECT_FALSE(sobre.isVisible());
    ASSERT_TRUE(IsLoaded<frmsobre2>());
    EXPECT_EQ(&Form<frmsobre2>(), &sobre);
}

TEST_F(InicioTest, HelpWithoutItsFilesSaysWhichFileIsMissing)
{
    QTemporaryDir vazia;
    ui::Configuracao::definePastaRecursos(vazia.path());
    const QString arquivo = QDir(vazia.path()).filePath(u("help/index.html"));
    caixas->espera(u("O arquivo de ajuda não foi encontrado: ") + arquivo
                   + u(". Reinstale o programa para recuperar as páginas de ajuda."));
    AbreAjuda();
    EXPECT_EQ(caixas->vistas().last().icone, int(vbExclamation));
    EXPECT_FALSE(IsLoaded<frmajuda>());
    // Shown some other way, the window says the same instead of staying blank.
    EXPECT_TRUE(Form<frmajuda>().txtajuda->toPlainText().startsWith(u("O arquivo de ajuda não foi encontrado")));
}

TEST_F(InicioTest, HelpOpensTheContentsAndEveryPageItLinksExists)
{
    ASSERT_FALSE(abreBanco());
    ui::Configuracao::definePastaRecursos(u(KVD_RECURSOS_FONTE));
    AbreAjuda();
    ASSERT_TRUE(IsLoaded<frmajuda>());
    auto &ajuda = Form<frmajuda>();
    EXPECT_TRUE(ajuda.isVisible());
    EXPECT_EQ(ajuda.windowTitle(), u("KORVANDILE / 2017 - Ajuda"));
    EXPECT_EQ(ajuda.txtajuda->documentTitle(), u("Ajuda do Korvandile"));

    const QDir pasta(u(KVD_RECURSOS_FONTE "/help"));
    const QRegularExpression href(u("href=\"([^\"#]+)"));
    for (const QString &pagina : pasta.entryList({u("*.html")})) {
        QFile f(pasta.filePath(pagina));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(f.readAll());
        for (auto m = href.globalMatch(texto); m.hasNext();) {
            const QString alvo = m.next().captured(1);
            EXPECT_TRUE(pasta.exists(alvo)) << pagina.toStdString() << " -> " << alvo.toStdString();
        }
    }
    ajuda.cmdok_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(IsLoaded<frmajuda>());
}

// Root's power to look into any process (CAP_SYS_PTRACE), in the capabilities of this thread: of
// the bounding set and the inherited ones as well with `paraOQueComeca`, so that a program started
// now goes without it, as a user's do. Refused to a user, who has no such power.
void semPoderDeDepurar(bool paraOQueComeca)
{
    if (paraOQueComeca) prctl(PR_CAPBSET_DROP, CAP_SYS_PTRACE, 0, 0, 0);
    __user_cap_header_struct cabecalho{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct poderes[2]{};
    if (syscall(SYS_capget, &cabecalho, poderes) != 0) return;
    auto &p = poderes[CAP_SYS_PTRACE / 32];
    const unsigned bit = 1u << (CAP_SYS_PTRACE % 32);
    p.effective &= ~bit;
    if (paraOQueComeca) p.inheritable &= ~bit;
    syscall(SYS_capset, &cabecalho, poderes);
}

// Whether this process, as a process of its user, opens process `pid`'s memory through the
// debugging interface: with root's power to look into any process set aside for the look.
bool abreAMemoriaDe(qint64 pid)
{
    __user_cap_header_struct cabecalho{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct poderes[2]{};
    const bool guardados = syscall(SYS_capget, &cabecalho, poderes) == 0;
    semPoderDeDepurar(false);
    const int fd = ::open(QByteArray("/proc/" + QByteArray::number(pid) + "/mem").constData(), O_RDONLY);
    if (fd >= 0) ::close(fd);
    if (guardados) syscall(SYS_capset, &cabecalho, poderes);
    return fd >= 0;
}

// The running program holds the school's key and rows, and kvd_makedb a key it reads from its input
// or draws: from its start each writes no core file (soft and hard limit nil, so nothing it starts
// raises it again) and is not dumpable, which keeps the other processes of its user from reading its
// memory. Run as root, the programs and the process that tries go without root's power to look into
// any process, as a user's do.
TEST(ProgramaTest, RunsWithoutCoreFilesAndClosedToOtherProcesses)
{
    rlimit herdado{};
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &herdado), 0);
    if (herdado.rlim_max == 0) GTEST_SKIP() << "o limite de core deste processo já é zero";
    struct Caso {
        const char *programa;
        QStringList argumentos;
    };
    QTemporaryDir pasta;
    const Caso casos[] = {
        // Without a database it waits at the question that offers the restore.
        {KVD_KORVANDILE, {}},
        // It waits on its input for the key.
        {KVD_MAKEDB, {u("--senha-na-entrada"), pasta.filePath(u("novo.mdb"))}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.programa);
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        amb.insert(u("HOME"), pasta.path());
        amb.insert(u("XDG_CONFIG_HOME"), pasta.filePath(u("config")));
        amb.insert(u("XDG_STATE_HOME"), pasta.filePath(u("estado")));
        amb.insert(u("KORVANDILE_HOME"), pasta.filePath(u("programa")));
        amb.insert(u("QT_QPA_PLATFORM"), u("offscreen"));
        QProcess programa;
        programa.setProcessEnvironment(amb);
        // It starts with core files allowed as far as this process allows them.
        programa.setChildProcessModifier([] {
            rlimit r{};
            getrlimit(RLIMIT_CORE, &r);
            r.rlim_cur = r.rlim_max;
            setrlimit(RLIMIT_CORE, &r);
            semPoderDeDepurar(true);
        });
        programa.start(u(c.programa), c.argumentos);
        ASSERT_TRUE(programa.waitForStarted());
        const QString limites = u("/proc/%1/limits").arg(programa.processId());
        const QRegularExpression linha(u("^Max core file size\\s+(\\S+)\\s+(\\S+)"),
                                       QRegularExpression::MultilineOption);
        QRegularExpressionMatch m;
        for (QDeadlineTimer prazo(20000); !prazo.hasExpired() && programa.state() == QProcess::Running;
             QThread::msleep(10)) {
            QFile f(limites);
            if (!f.open(QIODevice::ReadOnly)) continue;
            m = linha.match(QString::fromLatin1(f.readAll()));
            if (m.hasMatch() && m.captured(1) == u("0")) break;
        }
        ASSERT_EQ(programa.state(), QProcess::Running) << programa.readAllStandardError().toStdString();
        ASSERT_TRUE(m.hasMatch());
        EXPECT_EQ(m.captured(1).toStdString(), "0");
        EXPECT_EQ(m.captured(2).toStdString(), "0");
        // Any other program of the user, started the same way, is open to it.
        QProcess outro;
        outro.setChildProcessModifier([] { semPoderDeDepurar(true); });
        outro.start(u("sleep"), {u("60")});
        ASSERT_TRUE(outro.waitForStarted());
        EXPECT_TRUE(abreAMemoriaDe(outro.processId()));
        outro.kill();
        outro.waitForFinished();
        EXPECT_FALSE(abreAMemoriaDe(programa.processId()));
        programa.kill();
        programa.waitForFinished();
    }
}

} // namespace
