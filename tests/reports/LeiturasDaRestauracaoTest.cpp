// Reads the disk refuses in a restore. Every read, and every opening, that a restore of this computer's
// own backup makes of the school's file and of the copy of the backup's database it checks, of the
// archive, of the settings and of both files of the keys, refused in turn: the restore says so in the
// disk's words, naming the file, never as a damaged backup or a key that could not be kept; nothing is
// changed (the school's file, the copy kept before, the settings and the files of the keys byte for byte,
// nothing left in the program folder) and the school is open again; and the restore tried again goes
// through. And the repair of a restore cut short, which takes no look the disk refused for an answer.
#include "tests/reports/AmbienteCompactador.h"
#include "tests/support/LeituraQueFalha.h"
#include "tests/support/OlharDoNome.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The walk under way, and whether its refused call came before the restored file took escola.mdb's
// place (told by the rename that puts it there); and whether that rename is refused, as a failing disk
// would (EIO).
const leitura::Golpes *golpesAtuais = nullptr;
std::atomic<bool> recusadaAntesDePorNoLugar{false};
std::atomic<bool> recusaPorNoLugar{false};

}   // namespace

extern "C" int rename(const char *de, const char *para)
{
    const bool poeNoLugar = std::strstr(de, "/.restaura-") && QByteArray(para).endsWith("/escola.mdb");
    if (golpesAtuais && poeNoLugar) recusadaAntesDePorNoLugar = leitura::golpeou(*golpesAtuais);
    if (recusaPorNoLugar && poeNoLugar) {
        errno = EIO;
        return -1;
    }
    using Real = int (*)(const char *, const char *);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "rename"));
    return real(de, para);
}

// The toolkit asks whether a name is there by access (F_OK), past the stand-in for a refused look on every
// thread: it looks first (lstat) where the stand-in sees it, so that such a look is refused as any other.
extern "C" int access(const char *nome, int modo) noexcept
{
    struct stat st {};
    if (modo == F_OK && ::lstat(nome, &st) != 0 && errno != ENOENT && errno != ENOTDIR) return -1;
    using Real = int (*)(const char *, int);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "access"));
    return real(nome, modo);
}

// The toolkit lists a folder through the C library's opendir, which opens it past the stand-in for a
// refused opening: here it opens it by open, as the program's own listings do, so that every listing of
// a folder counts as its opening, and is refused as one.
extern "C" DIR *opendir(const char *nome)
{
    const int fd = ::open(nome, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    DIR *d = ::fdopendir(fd);
    if (!d) {
        const int erro = errno;
        ::close(fd);
        errno = erro;
    }
    return d;
}

namespace {

using leitura::Golpes;

// What a restore refuses: the calls `golpes` walks, in a restore of this computer's own backup or of
// another computer's (its key typed, and taken on by the installation).
struct Passeio {
    Golpes golpes;
    bool deOutroComputador = false;
};

std::ostream &operator<<(std::ostream &o, const Passeio &p)
{
    return o << (p.deOutroComputador ? "DeOutroComputador_" : "") << p.golpes.nome;
}

const char *const msgFechar = "O programa será fechado para atualização. Favor Reiniciá-lo.";

// A box as it came up.
struct Vista {
    QString texto;
    int botoes;
    int icone;
};

class LeiturasDaRestauracao : public CompactadorTest, public ::testing::WithParamInterface<Passeio> {
protected:
    void SetUp() override
    {
        // The school (ANA, and MARIA saved after its backup on the drive was made), the copy an earlier
        // restore kept beside it, and the settings and files of the keys the program keeps for them; on
        // the drive, the backup of this school or of another computer's (ZECA, under that one's key).
        CompactadorTest::SetUp();
        if (HasFatalFailure()) return;
        const QString doOutro = drive.filePath(u("do outro computador.qbk"));
        if (deOutroComputador()) {
            chaveDoOutro = backupDeOutroComputador({u("ZECA")});
            ASSERT_TRUE(QFile::rename(arquivoBackup(), doOutro));
        }
        // The installation's key given as the cipher takes a key of its own bytes, which it does not
        // stretch: each of the hundreds of restores opens its files a dozen times.
        gravaConfiguracoes("[seguranca]\nsenha_banco=x'" + QByteArray(64, '7') + "'\nsenha_mestre=" + mestreDaInstalacao +
                           "\n");
        escola = escolaComAnterior();
        doBackup = escola.doBackup;
        if (deOutroComputador()) {
            ASSERT_TRUE(QFile::remove(arquivoBackup()) && QFile::rename(doOutro, arquivoBackup()));
            doBackup = QStringList{u("A2024-00001 ZECA")};
        }
        poe(escola);
        AbreBanco();
        // Its planner statistics taken for its rows: no opening takes them again, writing into the file.
        AtualizaEstatisticas();
        reinicia();
        for (const QString &f : arquivosGuardados()) antes[f] = bytes(f);
        ASSERT_TRUE(antes.value(banco() + u(".anterior")) == escola.anterior);
        ASSERT_FALSE(antes.value(ui::Configuracao::arquivo()).isEmpty());
        pastaAntes = noPrograma();
    }

    void TearDown() override
    {
        golpesAtuais = nullptr;
        leitura::desarma();
        olhar::falhaAoOlhar({}, 0);
        CompactadorTest::TearDown();
    }

    bool deOutroComputador() const { return GetParam().deOutroComputador; }

    // The files a refused read must leave as they were: the school's, the copy kept before, the settings
    // and each file of the keys.
    QStringList arquivosGuardados() const
    {
        return QStringList{banco(), banco() + u(".anterior"), ui::Configuracao::arquivo()} +
               ui::Configuracao::arquivosDasChaves();
    }

    // The program folder, the settings and the files of the keys as the setup left them, the school open
    // in the program.
    void poeAEscola()
    {
        reinicia();
        for (const QString &a : noPrograma()) {
            QDir(pasta.filePath(a)).removeRecursively();
            QFile::remove(pasta.filePath(a));
        }
        for (auto i = antes.cbegin(); i != antes.cend(); ++i) {
            QFile::remove(i.key());
            if (i.value().isEmpty()) continue;
            ASSERT_TRUE(hostis::grava(i.key(), i.value())) << i.key().toStdString();
            QFile::setPermissions(i.key(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        AbreBanco();
    }

    // A restore from the window, every box taken and kept in `vistas` (the question answered "Sim"):
    // whether it ended the program, as a restore that comes to pass does.
    bool restauraVendo(QList<Vista> &vistas)
    {
        vistas.clear();
        caixas->limpa();
        // The key of another computer's backup, typed when asked.
        caixas->aceita = deOutroComputador();
        caixas->entrada = chaveDoOutro;
        caixas->foraDoRoteiro = [&vistas](const ui::CaixaVista &c) {
            vistas << Vista{c.texto, c.botoes, c.icone};
            return true;
        };
        const bool encerrou = restaura(janela());
        caixas->foraDoRoteiro = nullptr;
        EXPECT_CAIXAS_OK(*caixas);
        UnloadAll();
        return encerrou;
    }

    // The restore that comes to pass: the backup's people in the school's place, the closing box last,
    // after the one that tells the key another computer's backup brought. With `semAvisoDaChave`, that box
    // may be missing: a try before, refused, left that key in the program's own files of the keys, which
    // never give a key up (the installation knows it then as one it had, and the school goes under its
    // own key, nothing to tell); or the disk refused a read of the settings once the restored file was in
    // place (the next start tells where the secrets lie).
    void confereRestauracaoFeita(bool encerrou, const QList<Vista> &vistas, bool semAvisoDaChave = false)
    {
        EXPECT_TRUE(encerrou);
        const bool tomaAChave = deOutroComputador() && (!semAvisoDaChave || vistas.size() == 2);
        ASSERT_EQ(vistas.size(), tomaAChave ? 2 : 1) << vistas.value(0).texto.toStdString();
        if (tomaAChave) EXPECT_EQ(vistas[0].icone, vbInformation) << vistas[0].texto.toStdString();
        EXPECT_EQ(vistas.last().texto, u(msgFechar));
        reinicia();
        caixas->aceitaAvisos = true;
        AbreBanco();
        caixas->aceitaAvisos = false;
        EXPECT_EQ(pessoas(), doBackup);
        EXPECT_TRUE(bytes(banco() + u(".anterior")) == antes.value(banco()));
    }

    // The files a refused read left as they were: byte for byte, but for the key of another computer's
    // backup that a file of the keys may have taken (they never give one up).
    void confereArquivosGuardados()
    {
        const QStringList dasChaves = ui::Configuracao::arquivosDasChaves();
        for (const QString &f : arquivosGuardados()) {
            const QByteArray agora = bytes(f), antes_ = antes.value(f);
            if (agora == antes_) continue;
            EXPECT_TRUE(deOutroComputador() && dasChaves.contains(f) &&
                        agora == antes_ + chaveDoOutro.toUtf8().toBase64() + '\n')
                << f.toStdString();
        }
    }

    // The box of a refused read: in the disk's words, naming the file, never a damaged backup or a key
    // that could not be kept. The copy of the backup's database that the system would not make in the
    // restore's folder is a write it refused, told as such.
    void confereRecusa(const Golpes &g, const Vista &v)
    {
        EXPECT_EQ(v.botoes, vbOKOnly);
        if (g.aberturas && v.texto == mensagemErroRestauracao(75, banco(), EIO)) return;
        EXPECT_EQ(v.icone, vbCritical);
        EXPECT_TRUE(v.texto.endsWith(depoisDaLeituraRecusada)) << v.texto.toStdString();
        EXPECT_TRUE(v.texto.contains(u("não pôde ser lido: erro de leitura ou gravação no disco")) ||
                    v.texto.contains(u("não pôde ser lida: erro de leitura ou gravação no disco")))   // a folder
            << v.texto.toStdString();
        EXPECT_TRUE(v.texto.contains(pasta.path()) || v.texto.contains(drive.path())) << v.texto.toStdString();
        for (const char *nunca : {"danificad", "não pôde ser guardada", "3043"})
            EXPECT_FALSE(v.texto.contains(u(nunca))) << v.texto.toStdString();
    }

    // A restore refused by the disk (whether it ended the program, and its boxes): told in the one box of
    // a refused read; the school open again, as it was, nothing changed or left behind; tried again, the
    // restore goes through.
    void confereRecusadaETentadaDeNovo(const Golpes &g, bool encerrou, QList<Vista> &vistas)
    {
        EXPECT_FALSE(encerrou);
        ASSERT_EQ(vistas.size(), 1) << (vistas.isEmpty() ? std::string() : vistas[0].texto.toStdString());
        confereRecusa(g, vistas[0]);
        EXPECT_TRUE(db().isOpen());
        EXPECT_EQ(pessoas(), escola.pessoas);
        reinicia();
        confereArquivosGuardados();
        EXPECT_EQ(noPrograma(), pastaAntes);
        AbreBanco();
        confereRestauracaoFeita(restauraVendo(vistas), vistas, true);
    }

    EscolaComAnterior escola;
    QString chaveDoOutro;
    QStringList doBackup;   // who is in the backup on the drive
    QMap<QString, QByteArray> antes;
    QStringList pastaAntes;
};

TEST_P(LeiturasDaRestauracao, CadaLeituraRecusadaEDitaENadaMuda)
{
    const Golpes &g = GetParam().golpes;
    golpesAtuais = &g;
    // The calls a restore the disk lets read makes.
    poeAEscola();
    leitura::arma(g, std::numeric_limits<int>::max());
    QList<Vista> vistas;
    const bool encerrou = restauraVendo(vistas);
    const int chamadas = leitura::feitas(g);
    leitura::desarma();
    confereRestauracaoFeita(encerrou, vistas);
    ASSERT_GT(chamadas, 0);

    for (int vez = 1 + g.resto; vez <= chamadas; vez += g.passo) {
        SCOPED_TRACE(testing::Message() << g.nome << ", chamada " << vez << " de " << chamadas);
        poeAEscola();
        recusadaAntesDePorNoLugar = true;
        leitura::arma(g, vez);
        const bool encerrouAqui = restauraVendo(vistas);
        const bool recusada = leitura::golpeou(g);
        const int feitasAqui = leitura::feitas(g);
        leitura::desarma();
        if (!recusada || !recusadaAntesDePorNoLugar) {
            // This restore made fewer such calls than the one counted (the check shares its work among
            // connections as they come), or the refused one came once the restored file was in place:
            // it came to pass.
            if (!recusada) EXPECT_LT(feitasAqui, vez);
            confereRestauracaoFeita(encerrouAqui, vistas, recusada);
            if (HasFailure()) break;
            continue;
        }
        confereRecusadaETentadaDeNovo(g, encerrouAqui, vistas);
        if (HasFailure()) break;
    }
}

// The look at the school's file that tells whether its data are kept as the copy kept before, refused
// by the disk: told as a refused read, nothing changed; never a restore that lets the school's data go.
class OlharRecusadoNaRestauracao : public LeiturasDaRestauracao {};

TEST_P(OlharRecusadoNaRestauracao, EDitoENadaMuda)
{
    poeAEscola();
    olhar::falhaAoOlhar(banco(), EIO);
    QList<Vista> vistas;
    const bool encerrou = restauraVendo(vistas);
    olhar::falhaAoOlhar({}, 0);
    confereRecusadaETentadaDeNovo(GetParam().golpes, encerrou, vistas);
}

INSTANTIATE_TEST_SUITE_P(Restauracao, OlharRecusadoNaRestauracao,
                         ::testing::Values(Passeio{Golpes{"OlharDaEscola", "/escola.mdb", false}}),
                         [](const auto &i) { return std::string(i.param.golpes.nome); });

// The check of the backup's database, on connections of its own on threads of their own: each look they
// make at the file and at its log refused in turn by the disk is told as a refused read, nothing changed;
// never a damaged backup, nor a program that ends.
class OlharesDaVerificacaoNaRestauracao : public LeiturasDaRestauracao {};

TEST_P(OlharesDaVerificacaoNaRestauracao, EDitoENadaMuda)
{
    for (const char *fim : {"/escola.mdb", "/escola.mdb-wal"}) {
        int vez = 1;
        for (;; ++vez) {
            SCOPED_TRACE(testing::Message() << fim << ", olhar " << vez);
            poeAEscola();
            QList<Vista> vistas;
            olhar::falhaAoOlharNosFios(u(fim), "kvd-verifica", EIO, vez);
            const bool encerrou = restauraVendo(vistas);
            const bool recusou = olhar::recusou();
            olhar::falhaAoOlhar({}, 0);
            if (!recusou) {
                confereRestauracaoFeita(encerrou, vistas);
                break;
            }
            confereRecusadaETentadaDeNovo(GetParam().golpes, encerrou, vistas);
            if (HasFailure()) return;
        }
        EXPECT_GT(vez, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Restauracao, OlharesDaVerificacaoNaRestauracao,
                         ::testing::Values(Passeio{Golpes{"OlharesDaVerificacao", "/escola.mdb", false}}),
                         [](const auto &i) { return std::string(i.param.golpes.nome); });

// An old copy of the school's file spelt otherwise (ESCOLA.MDB), which a restore that comes to pass moves
// away, found by listing the program folder. Each opening of that folder (every listing of it) and each
// look at that copy refused in turn by the disk: before the restored file takes escola.mdb's place, told
// as a refused read, nothing changed (the copy still there), and tried again the restore goes through and
// moves it away; after (the folder's sync), the restore has come to pass, the copy moved away all the same.
class OutraGrafiaNaRestauracao : public LeiturasDaRestauracao {};

TEST_P(OutraGrafiaNaRestauracao, ListagemOuOlharRecusadoEDitoENadaMuda)
{
    const QString grafada = pasta.filePath(u("ESCOLA.MDB"));
    antes[grafada] = escola.anterior;
    poeAEscola();
    reinicia();
    pastaAntes = noPrograma();
    ASSERT_TRUE(pastaAntes.contains(u("ESCOLA.MDB")));
    const std::string daPasta = QFile::encodeName(pasta.path()).toStdString(),
                      daCopia = QFile::encodeName(grafada).toStdString();
    for (const Golpes &g : {Golpes{"AberturasDaPasta", daPasta.c_str(), true},
                            Golpes{"OlharesDaCopia", daCopia.c_str(), false}}) {
        int vez = 1;
        for (;; ++vez) {
            SCOPED_TRACE(testing::Message() << g.nome << ", vez " << vez);
            poeAEscola();
            QList<Vista> vistas;
            if (g.aberturas) leitura::arma(g, vez);
            else olhar::falhaAoOlharNosFios(QFile::decodeName(g.fim), "", EIO, vez);
            const bool encerrou = restauraVendo(vistas);
            const bool recusada = g.aberturas ? leitura::golpeou(g) : olhar::recusou();
            leitura::desarma();
            olhar::falhaAoOlhar({}, 0);
            if (encerrou) {
                // Come to pass (the refusal, if any, the folder's sync once the restored file was in place,
                // told; or one the engine passes over): the copy spelt otherwise moved away.
                EXPECT_FALSE(QFileInfo::exists(grafada));
                ASSERT_FALSE(vistas.isEmpty());
                if (vistas.last().texto.startsWith(u("Erro 75 - O backup foi posto no lugar"))) {
                    EXPECT_TRUE(recusada);
                    reinicia();
                    AbreBanco();
                    EXPECT_EQ(pessoas(), doBackup);
                } else {
                    confereRestauracaoFeita(encerrou, vistas);
                }
                if (HasFailure() || !recusada) break;
                continue;
            }
            EXPECT_TRUE(recusada);
            EXPECT_TRUE(QFileInfo::exists(grafada));
            confereRecusadaETentadaDeNovo(g, encerrou, vistas);
            EXPECT_FALSE(QFileInfo::exists(grafada));
            if (HasFailure()) return;
        }
        EXPECT_GT(vez, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Restauracao, OutraGrafiaNaRestauracao,
                         ::testing::Values(Passeio{Golpes{"OutraGrafia", "/ESCOLA.MDB", false}}),
                         [](const auto &i) { return std::string(i.param.golpes.nome); });

// A restore the disk stops once the school's file has taken its second name beside it (the rename that
// puts the restored file in place refused), with each look at that name refused in turn: the second name
// goes all the same (never kept for a look that said nothing), nothing changed, and tried again the
// restore goes through. The box is of the refusal that stopped it: the look's, when it came first.
class SegundoNomeNaRestauracao : public LeiturasDaRestauracao {};

TEST_P(SegundoNomeNaRestauracao, SaiMesmoComOOlharRecusado)
{
    const QString segundo = banco() + u(".anterior.tmp");
    // The rename refused is a write the system refused: its box names escola.mdb (75).
    const Golpes g{"SegundoNome", "/escola.mdb.anterior.tmp", true};
    int vez = 1;
    for (;; ++vez) {
        SCOPED_TRACE(testing::Message() << "olhar " << vez);
        poeAEscola();
        QList<Vista> vistas;
        olhar::falhaAoOlharNosFios(segundo, "", EIO, vez);
        recusaPorNoLugar = true;
        const bool encerrou = restauraVendo(vistas);
        recusaPorNoLugar = false;
        const bool recusou = olhar::recusou();
        fprintf(stderr, "DEBUG vez %d olhadas %d recusou %d\n", vez, olhar::olhadas(), int(recusou));
        olhar::falhaAoOlhar({}, 0);
        EXPECT_FALSE(QFileInfo::exists(segundo));
        confereRecusadaETentadaDeNovo(g, encerrou, vistas);
        if (HasFailure() || !recusou) break;
    }
    EXPECT_GT(vez, 1);
}

INSTANTIATE_TEST_SUITE_P(Restauracao, SegundoNomeNaRestauracao,
                         ::testing::Values(Passeio{Golpes{"SegundoNome", "/escola.mdb.anterior.tmp", false}}),
                         [](const auto &i) { return std::string(i.param.golpes.nome); });

// This computer's backup: the reads of the school's file and of the copy of the backup's database (some
// five hundred in a restore, most of them the check's) in eight parts, so that none runs long, and every
// other call. Another computer's: the settings and the files of the keys, which take its key.
std::vector<Passeio> passeios()
{
    std::vector<Passeio> r;
    static const char *const partes[] = {"LeiturasDoBanco1", "LeiturasDoBanco2", "LeiturasDoBanco3",
                                         "LeiturasDoBanco4", "LeiturasDoBanco5", "LeiturasDoBanco6",
                                         "LeiturasDoBanco7", "LeiturasDoBanco8"};
    for (int i = 0; i < 8; ++i) r.push_back({{partes[i], "/escola.mdb", false, 8, i}});
    for (const Golpes &g : {Golpes{"AberturasDoBanco", "/escola.mdb", true},
                            Golpes{"LeiturasDoBackup", "/kvd_bck.qbk", false},
                            Golpes{"AberturasDoBackup", "/kvd_bck.qbk", true}})
        r.push_back({g});
    for (const bool deOutro : {false, true})
        for (const Golpes &g : {Golpes{"LeiturasDasConfiguracoes", "/korvandile.conf", false},
                                Golpes{"AberturasDasConfiguracoes", "/korvandile.conf", true},
                                Golpes{"LeiturasDasChaves", "/korvandile.chaves", false},
                                Golpes{"AberturasDasChaves", "/korvandile.chaves", true}})
            r.push_back({g, deOutro});
    return r;
}

INSTANTIATE_TEST_SUITE_P(Restauracao, LeiturasDaRestauracao, ::testing::ValuesIn(passeios()),
                         [](const auto &i) {
                             return std::string(i.param.deOutroComputador ? "DeOutroComputador_" : "") +
                                    i.param.golpes.nome;
                         });

// A restore killed on a disk without links, before the file it brought back took escola.mdb's place (the
// restore's folder still holds it) or after: beside escola.mdb lie the copy of the school's file under the
// restore's name for it and the copy kept before. The look at one of those names refused by the disk is
// no answer (a file it could not look at is no file that is not there): the repair raises it, nothing
// moved, and the start tells it and tries again. Then the repair puts them right: the school's file and
// the copy kept before as they were, the restore's copy gone; or the file it replaced as the copy kept.
// So too for the listing of the program folder refused (its opening), which would hide the restore's folder.
TEST_F(CompactadorTest, ReparoDaRestauracaoCortadaNaoTomaUmOlharRecusadoPorNada)
{
    const EscolaComAnterior e = escolaComAnterior();
    const QString anterior = banco() + u(".anterior"), segundo = anterior + u(".tmp"),
                  trazido = pasta.filePath(u(".restaura-abc123/escola.mdb"));
    struct Caso {
        bool posto;         // the restored file had taken escola.mdb's place
        QString recusado;   // the name whose look, or the folder whose listing, the disk refuses
    };
    for (const Caso &c : {Caso{false, trazido}, Caso{false, segundo}, Caso{true, segundo}, Caso{true, anterior},
                          Caso{false, pasta.path()}, Caso{true, pasta.path()}}) {
        SCOPED_TRACE(testing::Message() << (c.posto ? "posto no lugar, " : "antes de pôr no lugar, ")
                                        << c.recusado.toStdString());
        poe(e);
        ASSERT_TRUE(hostis::grava(segundo, e.escola));
        if (c.posto) {
            ASSERT_TRUE(hostis::grava(banco(), e.anterior));   // the backup brought back
        } else {
            ASSERT_TRUE(QDir().mkdir(QFileInfo(trazido).path()));
            ASSERT_TRUE(hostis::grava(trazido, e.anterior));
        }
        const QStringList antes = noPrograma();
        if (c.recusado == pasta.path())
            leitura::falhaNaAbertura(c.recusado);
        else
            olhar::falhaAoOlharNosFios(c.recusado, "", EIO);
        try {
            ConcluiRestauracaoInterrompida();
            ADD_FAILURE() << "o olhar recusado não foi dito";
        } catch (const dao::DaoError &erro) {
            EXPECT_TRUE(erro.refusedBySystem());
            EXPECT_TRUE(erro.description().contains(c.recusado)) << erro.description().toStdString();
        }
        EsperaConclusaoDaRestauracao();
        olhar::falhaAoOlhar({}, 0);
        leitura::desarma();
        EXPECT_EQ(noPrograma(), antes);
        EXPECT_TRUE(bytes(anterior) == e.anterior);
        EXPECT_TRUE(bytes(segundo) == e.escola);
        ConcluiRestauracaoInterrompida();
        EsperaConclusaoDaRestauracao();
        EXPECT_EQ(noPrograma(), (QStringList{"escola.mdb", "escola.mdb.anterior"}));
        EXPECT_TRUE(bytes(banco()) == (c.posto ? e.anterior : e.escola));
        EXPECT_TRUE(bytes(anterior) == (c.posto ? e.escola : e.anterior));
    }
}

// A school still under the key the program ships with (its installation had no key of its own), whose
// copy kept before goes under the key the restore draws once the restored file is in place. Each look at
// that copy refused in turn by the disk: the one before the question (which says whether the copy goes) is
// told as a refused read, nothing changed; the one before the copy is written anew leaves it under the key
// it is under, for the next start to move, and the box of the key says that the system would not let it be
// read, never that it merely waits for the next start. (Any other look refused on the way leaves the copy
// moved, or says why it is not.)
TEST_F(CompactadorTest, OlharRecusadoNaCopiaGuardadaSobAChaveDistribuidaEDito)
{
    const QString original = ui::Configuracao::senhaBancoOriginal(), anterior = banco() + u(".anterior");
    // The school under that key (ANA, then MARIA after its backup on the drive), closed.
    semConfiguracoes();
    db().open(banco(), original, true);
    for (const auto &t : schema::layoutsAtuais()) db().createTable(t.nome, t.campos, t.indices);
    insere(u("ANA"));
    ASSERT_TRUE(CompactaBanco(arquivoBackup(), db(), u("escola.mdb")));
    insere(u("MARIA"));
    db().close();
    const QByteArray escola = bytes(banco());
    int vez = 1, ditos = 0;
    for (;; ++vez) {
        SCOPED_TRACE(testing::Message() << "olhar " << vez);
        reinicia();
        semConfiguracoes();
        for (const QString &a : noPrograma()) QFile::remove(pasta.filePath(a));
        ASSERT_TRUE(hostis::grava(banco(), escola) && hostis::grava(anterior, escola));
        db().open(banco(), original);
        caixas->limpa();
        caixas->avisos.clear();
        caixas->foraDoRoteiro = [](const ui::CaixaVista &) { return true; };
        olhar::falhaAoOlharNosFios(anterior, "", EIO, vez);
        const bool encerrou = restaura(janela());
        const bool recusou = olhar::recusou();
        olhar::falhaAoOlhar({}, 0);
        caixas->foraDoRoteiro = nullptr;
        UnloadAll();
        reinicia();
        const QStringList &vistas = caixas->avisos;
        if (!encerrou) {
            EXPECT_TRUE(recusou);
            ASSERT_EQ(vistas.size(), 1);
            EXPECT_TRUE(vistas[0].endsWith(depoisDaLeituraRecusada)) << vistas[0].toStdString();
            EXPECT_TRUE(vistas[0].contains(anterior)) << vistas[0].toStdString();
            EXPECT_TRUE(bytes(banco()) == escola && bytes(anterior) == escola);
            continue;
        }
        ASSERT_EQ(vistas.size(), 2);
        EXPECT_EQ(vistas[1], u(msgFechar));
        // The copy under the school's key, or the reason it is not.
        if (vistas[0].contains(u("já gravados com a chave do banco de dados da escola"))) {
            EXPECT_EQ(dao::Database::fileKey(anterior, {original}).key, -1);
        } else {
            ++ditos;
            EXPECT_TRUE(recusou);
            for (const char *dito : {"ainda com a chave que esta instalação tinha antes, pois não puderam ser gravados "
                                     "com a chave nova: o sistema não deixou ler o arquivo: erro de leitura ou gravação "
                                     "no disco",
                                     "O programa tentará de novo ao ser aberto."})
                EXPECT_TRUE(vistas[0].contains(u(dito))) << vistas[0].toStdString();
            EXPECT_EQ(dao::Database::fileKey(anterior, {original}).key, 0);
        }
        if (HasFailure() || !recusou) break;
    }
    EXPECT_GT(vez, 2);
    EXPECT_GT(ditos, 0);
}

// The box of a read the disk refused in a restore, as the program draws it: of the settings (the
// longest path), and of the copy of the backup's database being checked.
TEST_F(CompactadorTest, Capturas)
{
    if (qEnvironmentVariableIsEmpty("KVD_CAPTURAS")) GTEST_SKIP();
    criaBanco({u("ANA")});
    janela().cmdCompactar_Click();
    UnloadAll();
    for (const char *fim : {"/korvandile.conf", "/escola.mdb"}) {
        reinicia();
        AbreBanco();
        auto &f = janela();
        f.Show();
        // The first read of the settings once the question is answered; a read of the copy in the check.
        leitura::falhaNaLeitura(u(fim), QByteArray(fim) == "/korvandile.conf" ? 1 : 60);
        {
            CaixasDesenhadas caixasReais(u("frmCompactador-leitura-recusada"));
            EXPECT_FALSE(restaura(f));
        }
        leitura::desarma();
        UnloadAll();
    }
}

}   // namespace
