// Every read, and every opening, that the start makes of the settings, both files of the keys, the
// school's file and its log, refused in turn by the disk: the program never ends for it, says so in
// the disk's words with "Tentar de novo", and at the user's word opens the school with every save told
// done and taking saves, nothing asked, moved, set aside or written but what a start the disk let read
// writes, and the school's file under its own key, never under the one the program ships with. The same
// for every read of the school's file, its log and the log's record that gives nothing, with no error,
// before the file's end.
#include "platform/dao/DaoError.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/CaixaVista.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ProgramaEncerrado.h"
#include "platform/ui/RespondeCaixas.h"
#include "core/AbreBanco.h"
#include "startup/Inicio.h"
#include "startup/frmentradatormelan.h"
#include "startup/frmrosto.h"
#include "tests/support/Ambiente.h"
#include "tests/support/Configuracoes.h"
#include "tests/support/DiscoPequeno.h"
#include "tests/support/LeituraQueFalha.h"
#include "tests/support/Queda.h"

#include <QCoreApplication>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QScopeGuard>
#include <QTimer>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <tuple>

namespace {

// What the start refuses.
using leitura::Golpes;

// Where the installation keeps the school's key when the start comes: in the settings (as every start
// leaves it), or, the settings lacking their senha_banco line (an older file carried back, the line
// edited away), only in the program's own files of the keys: both, the one beside the settings, or the
// one out of their folder. The start takes the key back into the settings.
enum class OndeEstaAChave { NasConfiguracoes, NosDoisArquivos, SoNoDaPasta, SoNoDoEstado };

const char *nomeDe(OndeEstaAChave o)
{
    static const char *const nomes[] = {"NasConfiguracoes", "NosDoisArquivos", "SoNoDaPasta", "SoNoDoEstado"};
    return nomes[int(o)];
}

void PrintTo(OndeEstaAChave o, std::ostream *saida) { *saida << nomeDe(o); }

const char *const chaveDaEscola = "chave desta escola";

// The words that follow the disk's error in the box of a refused read at the start, when nothing was done
// before it.
const QString depoisDoErro =
    QString::fromUtf8("\n\nO sistema não deixou ler o que o programa precisa para abrir a escola, e nada foi alterado: "
                      "nenhum arquivo foi mudado de lugar nem gravado. Verifique o disco (ou peça a quem cuida do "
                      "computador que o verifique) e tente de novo.");

// The settings, then each file of the keys.
QStringList arquivosDeConfiguracao()
{
    return QStringList{ui::Configuracao::arquivo()} + ui::Configuracao::arquivosDasChaves();
}

QByteArray conteudo(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What each of arquivosDeConfiguracao holds now ("" for none).
std::vector<std::string> configuracaoAgora()
{
    std::vector<std::string> r;
    for (const QString &f : arquivosDeConfiguracao()) r.push_back(conteudo(f).toStdString());
    return r;
}

// Answers "Tentar de novo" to the box of a refused read, and records every box, and, with each box of a
// refused read, what the settings and the files of the keys held when it was shown.
struct TentaDeNovo : ui::RespondeCaixas {
    QList<ui::CaixaVista> vistas;
    QList<std::pair<QString, std::vector<std::string>>> recusas;
    void responde(ui::CaixaVista &c) override
    {
        const bool recusa = c.tipo == ui::CaixaVista::Mensagem && c.botoes % 16 == vbTentarDeNovoSair;
        if (recusa) recusas.append({c.texto, configuracaoAgora()});
        vistas << c;
        c.resposta = recusa ? vbRetry : vbCancel;
    }
};

// A school under a key of its own, named (the entry window asks nothing), as a new installation makes it:
// its file never opened by the program yet (still in rollback mode, as the program's empty database is made).
class EscolaComChave : public AmbienteTeste {
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        // The entry window, which the start opens at its event loop's first turn, asks nothing.
        SistemaEntrada::fixaTela(QSize(800, 600));
        SistemaEntrada::fixaFormatoData(u("dd/MM/yyyy"));
        criaBancoVazio();
        ASSERT_TRUE(configuracoes::define(u("seguranca/senha_banco"), u(chaveDaEscola)));
        ASSERT_TRUE(configuracoes::define(u("seguranca/senha_mestre"), u("MESTREDAESCOLA")));
        ASSERT_TRUE(configuracoes::define(u("escola/nome_fantasia"), u("ESCOLA MODELO")));
        ASSERT_TRUE(
            dao::Database::rewriteUnderKey(arquivoBanco(), ui::Configuracao::senhaBancoOriginal(), u(chaveDaEscola)));
    }

    void TearDown() override
    {
        leitura::desarma();
        UnloadAll();
        AmbienteTeste::TearDown();
    }

    // The program's start, up to its event loop's first turn: its exit code.
    int partida()
    {
        QTimer fim;
        QObject::connect(&fim, &QTimer::timeout, [] { QCoreApplication::exit(0); });
        fim.start(0);
        const int r = IniciaPrograma();
        fim.stop();
        return r;
    }

    void fecha()
    {
        UnloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        reinicia();
    }

    static QByteArray conteudo(const QString &arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // What the school's files (escola.mdb and what lies beside it) hold, by name.
    QMap<QString, QByteArray> arquivosDaEscola() const
    {
        QMap<QString, QByteArray> r;
        const QDir pasta(pastaPrograma());
        for (const QString &a : pasta.entryList({u("escola.mdb*")}, QDir::Files | QDir::Hidden))
            r[a] = conteudo(pasta.filePath(a));
        return r;
    }

    // The school's files as `arquivos` holds them, and no other.
    void poeArquivosDaEscola(const QMap<QString, QByteArray> &arquivos)
    {
        const QDir pasta(pastaPrograma());
        for (const QString &a : pasta.entryList({u("escola.mdb*")}, QDir::Files | QDir::Hidden))
            QFile::remove(pasta.filePath(a));
        for (auto i = arquivos.cbegin(); i != arquivos.cend(); ++i) {
            QFile f(pasta.filePath(i.key()));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(i.value()), i.value().size());
        }
    }
};

class LeiturasDaPartida : public EscolaComChave,
                          public ::testing::WithParamInterface<std::tuple<OndeEstaAChave, Golpes>> {
protected:
    void SetUp() override
    {
        // With ANA and BETO, closed once by the program, then killed right after a save of 300 people: their
        // saves are in the log beside the file.
        EscolaComChave::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_FALSE(abreBanco());
        insere(u("pessoal"), {{u("matrícula"), u("A2024-00001")}, {u("nome"), u("ANA")}});
        insere(u("pessoal"), {{u("matrícula"), u("A2024-00002")}, {u("nome"), u("BETO")}});
        insere(u("empresa"), {{u("fantasia"), u("ESCOLA MODELO")}, {u("razão_social"), u("ESCOLA MODELO LTDA")}});
        reinicia();
        QStringList pessoas;
        for (int i = 0; i < 300; ++i)
            pessoas << u("INSERT INTO pessoal (\"matrícula\", nome) VALUES ('X%1', 'PESSOA %1')").arg(i);
        quedaDepoisDeSalvar(arquivoBanco(), u(chaveDaEscola), pessoas);
        daQueda = arquivosDaEscola();
        ASSERT_TRUE(daQueda.contains(u("escola.mdb-wal")));
        for (const QString &f : ui::Configuracao::arquivosDasChaves())
            ASSERT_TRUE(configuracoes::temChave(f, u(chaveDaEscola))) << f.toStdString();
        const OndeEstaAChave onde = std::get<0>(GetParam());
        if (onde != OndeEstaAChave::NasConfiguracoes) {
            ASSERT_TRUE(configuracoes::define(u("seguranca/senha_banco"), std::nullopt));
            const QStringList arquivos = ui::Configuracao::arquivosDasChaves();
            if (onde == OndeEstaAChave::SoNoDaPasta) QFile::remove(arquivos[1]);
            if (onde == OndeEstaAChave::SoNoDoEstado) QFile::remove(arquivos[0]);
        }
        configuracaoDaQueda = configuracaoAgora();
    }

    // The program folder as the kill left it, and the settings and the files of the keys as they were then.
    void poeAQueda()
    {
        poeArquivosDaEscola(daQueda);
        const QStringList arquivos = arquivosDeConfiguracao();
        for (int i = 0; i < arquivos.size(); ++i) {
            QFile::remove(arquivos[i]);
            if (configuracaoDaQueda[i].empty()) continue;
            QFile f(arquivos[i]);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            const QByteArray bytes = QByteArray::fromStdString(configuracaoDaQueda[i]);
            ASSERT_EQ(f.write(bytes), bytes.size());
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }

    // The calls `g` names that a whole start makes, on the folder as the kill left it; what the settings
    // and the files of the keys hold after it, and the boxes it showed: none, but where it took the
    // school's key back into the settings, the one that says so.
    int contaNaPartida(const Golpes &g)
    {
        poeAQueda();
        leitura::arma(g, std::numeric_limits<int>::max());
        TentaDeNovo respostas;
        ui::RespondeCaixas *antes = ui::RespondeCaixas::instala(&respostas);
        EXPECT_EQ(partida(), 0);
        ui::RespondeCaixas::instala(antes);
        const int n = leitura::feitas(g);
        leitura::desarma();
        const bool retoma = std::get<0>(GetParam()) != OndeEstaAChave::NasConfiguracoes;
        EXPECT_EQ(respostas.vistas.size(), retoma ? 1 : 0);
        for (const auto &v : respostas.vistas)
            if (!retoma || v.icone != vbInformation) ADD_FAILURE() << v.texto.toStdString();
        fecha();
        configuracaoDepois = configuracaoAgora();
        // A start that finds the key where it left it writes nothing.
        if (!retoma) {
            EXPECT_EQ(configuracaoDepois, configuracaoDaQueda);
        }
        EXPECT_EQ(configuracoes::valor(u("seguranca/senha_banco")), u(chaveDaEscola));
        return n;
    }

    QMap<QString, QByteArray> daQueda;
    // The settings and each file of the keys (arquivosDeConfiguracao): as the kill left them, and as a
    // whole start the disk let read leaves them.
    std::vector<std::string> configuracaoDaQueda, configuracaoDepois;
};

TEST_P(LeiturasDaPartida, CadaLeituraRecusadaNaPartidaEDitaETentadaDeNovo)
{
    const Golpes &g = std::get<1>(GetParam());
    const int chamadas = contaNaPartida(g);
    ASSERT_GT(chamadas, 0);
    const QStringList pastaDepois = QDir(pastaPrograma()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs |
                                                                     QDir::NoDotAndDotDot);
    for (int vez = 1 + g.resto; vez <= chamadas; vez += g.passo) {
        SCOPED_TRACE(testing::Message() << g.nome << ", chamada " << vez << " de " << chamadas);
        poeAQueda();
        leitura::arma(g, vez);
        TentaDeNovo respostas;
        ui::RespondeCaixas *antes = ui::RespondeCaixas::instala(&respostas);
        EXPECT_EQ(partida(), 0);
        ui::RespondeCaixas::instala(antes);
        EXPECT_TRUE(leitura::golpeou(g));
        leitura::desarma();
        // At most one box of a refused read, in the disk's words, naming the file; besides it, only the
        // one that tells the key taken back into the settings, where that was done.
        for (const ui::CaixaVista &c : std::as_const(respostas.vistas))
            if (c.botoes % 16 != vbTentarDeNovoSair) {
                EXPECT_EQ(c.icone, vbInformation) << c.texto.toStdString();
            }
        EXPECT_LE(respostas.recusas.size(), 1);
        // It says that nothing was changed where the settings and the files of the keys are as the start
        // found them, else which of them the start wrote.
        for (const auto &[texto, naRecusa] : std::as_const(respostas.recusas)) {
            SCOPED_TRACE(texto.toStdString());
            EXPECT_TRUE(texto.contains(u("/korvandile.")) || texto.contains(arquivoBanco()));
            const bool configuracoes = naRecusa[0] != configuracaoDaQueda[0];
            const bool chaves = naRecusa[1] != configuracaoDaQueda[1] || naRecusa[2] != configuracaoDaQueda[2];
            EXPECT_EQ(texto.endsWith(depoisDoErro), !configuracoes && !chaves);
            EXPECT_EQ(texto.contains(u("gravou as configurações do programa, em %1").arg(ui::Configuracao::arquivo())),
                      configuracoes);
            EXPECT_EQ(texto.contains(u("gravou as chaves do banco de dados nos arquivos em que o programa as guarda")),
                      chaves);
            EXPECT_TRUE(texto.endsWith(u("Verifique o disco (ou peça a quem cuida do computador que o verifique) e "
                                         "tente de novo.")));
        }
        ASSERT_TRUE(db().isOpen());
        // Under the school's own key, never under the one the program ships with.
        EXPECT_EQ(db().key().toStdString(), chaveDaEscola);
        EXPECT_EQ(db().count(u("pessoal")), 302);
        // The school takes saves: no file of it was left to the engine for reading only.
        EXPECT_NO_THROW(db().execute(u("UPDATE pessoal SET nome = 'ANA MARIA' WHERE \"matrícula\" = 'A2024-00001'")));
        fecha();
        // Nothing moved, set aside or written.
        EXPECT_EQ(QDir(pastaPrograma()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
                  pastaDepois);
        EXPECT_EQ(configuracaoAgora(), configuracaoDepois);
        EXPECT_EQ(dao::Database::fileKey(arquivoBanco(), {u(chaveDaEscola)}).outcome, dao::Database::FileKey::Whole);
        if (HasFailure()) break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Partida, LeiturasDaPartida,
    ::testing::Combine(::testing::Values(OndeEstaAChave::NasConfiguracoes, OndeEstaAChave::NosDoisArquivos,
                                         OndeEstaAChave::SoNoDaPasta, OndeEstaAChave::SoNoDoEstado),
                       ::testing::Values(Golpes{"LeiturasDasConfiguracoes", "/korvandile.conf", false},
                      Golpes{"LeiturasDasChaves", "/korvandile.chaves", false},
                      Golpes{"LeiturasDoBancoPares", "/escola.mdb", false, 2, 1},
                      Golpes{"LeiturasDoBancoImpares", "/escola.mdb", false, 2, 0},
                      Golpes{"LeiturasDoLog1", "/escola.mdb-wal", false, 4, 0},
                      Golpes{"LeiturasDoLog2", "/escola.mdb-wal", false, 4, 1},
                      Golpes{"LeiturasDoLog3", "/escola.mdb-wal", false, 4, 2},
                      Golpes{"LeiturasDoLog4", "/escola.mdb-wal", false, 4, 3},
                      Golpes{"LeiturasDoRegistroDoLog", "/escola.mdb-walid", false},
                      Golpes{"AberturasDasConfiguracoes", "/korvandile.conf", true},
                      Golpes{"AberturasDasChaves", "/korvandile.chaves", true},
                      Golpes{"AberturasDoBanco", "/escola.mdb", true},
                      Golpes{"AberturasDoLog", "/escola.mdb-wal", true},
                      Golpes{"AberturasDoRegistroDoLog", "/escola.mdb-walid", true},
                      Golpes{"AberturasDoIndiceDoLog", "/escola.mdb-shm", true})),
    [](const auto &i) { return std::string(nomeDe(std::get<0>(i.param))) + '_' + std::get<1>(i.param).nome; });

// Reads that give nothing: where the key lies has no bearing on them.
INSTANTIATE_TEST_SUITE_P(
    LeiturasVazias, LeiturasDaPartida,
    ::testing::Combine(::testing::Values(OndeEstaAChave::NasConfiguracoes),
                       ::testing::Values(Golpes{"LeiturasDoLogQueNadaDao1", "/escola.mdb-wal", false, 4, 0, true},
                                         Golpes{"LeiturasDoLogQueNadaDao2", "/escola.mdb-wal", false, 4, 1, true},
                                         Golpes{"LeiturasDoLogQueNadaDao3", "/escola.mdb-wal", false, 4, 2, true},
                                         Golpes{"LeiturasDoLogQueNadaDao4", "/escola.mdb-wal", false, 4, 3, true},
                                         Golpes{"LeiturasDoRegistroDoLogQueNadaDao", "/escola.mdb-walid", false, 1,
                                                0, true},
                                         Golpes{"LeiturasDoBancoQueNadaDao1", "/escola.mdb", false, 2, 0, true},
                                         Golpes{"LeiturasDoBancoQueNadaDao2", "/escola.mdb", false, 2, 1, true})),
    [](const auto &i) { return std::string(std::get<1>(i.param).nome); });

// The school's file spelt as Windows left it (Escola.mdb), which the start finds by listing the program
// folder: each opening of that folder refused in turn is told with "Tentar de novo", never as a school's
// file that is missing (the restore offered in its place), and at the user's word the school opens.
TEST_F(EscolaComChave, ListagemRecusadaDaPastaNaoFazFaltarOBanco)
{
    const QString grafada = QDir(pastaPrograma()).filePath(u("Escola.mdb"));
    ASSERT_TRUE(QFile::rename(arquivoBanco(), grafada));
    // Counted at the second start: the first makes what the later ones find (the lock, the seal).
    int aberturas = 0;
    for (int i = 0; i < 2; ++i) {
        leitura::falhaNaAbertura(pastaPrograma(), std::numeric_limits<int>::max());
        TentaDeNovo respostas;
        ui::RespondeCaixas *antes = ui::RespondeCaixas::instala(&respostas);
        EXPECT_EQ(partida(), 0);
        ui::RespondeCaixas::instala(antes);
        EXPECT_EQ(respostas.vistas.size(), 0);
        aberturas = leitura::abertas();
        leitura::desarma();
        fecha();
    }
    ASSERT_GT(aberturas, 0);
    int ditas = 0;   // the refusals told: the listings' at least
    for (int vez = 1; vez <= aberturas; ++vez) {
        SCOPED_TRACE(testing::Message() << "abertura " << vez << " de " << aberturas);
        leitura::falhaNaAbertura(pastaPrograma(), vez);
        TentaDeNovo respostas;
        ui::RespondeCaixas *antes = ui::RespondeCaixas::instala(&respostas);
        try {
            EXPECT_EQ(partida(), 0);
        } catch (const ui::ProgramaEncerrado &) {
            ADD_FAILURE() << "a partida terminou";
        }
        ui::RespondeCaixas::instala(antes);
        EXPECT_TRUE(leitura::falhouAbertura());
        leitura::desarma();
        EXPECT_TRUE(db().isOpen());
        EXPECT_EQ(db().path().toStdString(), grafada.toStdString());
        fecha();
        EXPECT_LE(respostas.vistas.size(), 1);
        ditas += int(respostas.vistas.size());
        for (const ui::CaixaVista &c : std::as_const(respostas.vistas)) {
            EXPECT_EQ(c.botoes % 16, vbTentarDeNovoSair) << c.texto.toStdString();
            EXPECT_TRUE(c.texto.contains(u("'%1'").arg(pastaPrograma()))) << c.texto.toStdString();
            EXPECT_TRUE(c.texto.endsWith(depoisDoErro)) << c.texto.toStdString();
        }
        if (HasFailure()) break;
    }
    EXPECT_GT(ditas, 0);
}

// A school's file whose damage the start finds only once it reads the rows (the page of the school's record,
// which its key no longer reads, in a file the program sealed as it closed it: nothing else looks at it
// before): the restore is offered in its place. Every read of the settings on the way refused in turn, the
// ones the offer itself makes among them, is told with "Tentar de novo" and tried again; the start ends at
// the user's "no" to the restore, nothing set aside, and nothing of the program's own leaves the start.
class DanoNaPartida : public EscolaComChave {
protected:
    void SetUp() override
    {
        EscolaComChave::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_FALSE(abreBanco());
        insere(u("empresa"), {{u("fantasia"), u("ESCOLA MODELO")}, {u("razão_social"), u("ESCOLA MODELO LTDA")}});
        const qint64 pagina = db().scalar(u("SELECT rootpage FROM sqlite_master WHERE name = 'empresa'")).toLong();
        ASSERT_GT(pagina, 1);
        reinicia();
        // Bytes of that page changed as a failing disk changes them, the file's times kept: still the file
        // the program sealed.
        const QByteArray nome = QFile::encodeName(arquivoBanco());
        struct stat antes {};
        ASSERT_EQ(::stat(nome.constData(), &antes), 0);
        const int fd = ::open(nome.constData(), O_WRONLY);
        ASSERT_GE(fd, 0);
        const QByteArray lixo(64, '\x5a');
        EXPECT_EQ(::pwrite(fd, lixo.constData(), lixo.size(), (pagina - 1) * dao::Database::pageSize + 512), lixo.size());
        const struct timespec tempos[2] = {antes.st_atim, antes.st_mtim};
        EXPECT_EQ(::futimens(fd, tempos), 0);
        ::close(fd);
        configuracoesAntes = configuracoes::bytes();
    }

    std::string naPasta() const
    {
        return QDir(pastaPrograma())
            .entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot)
            .join(u' ')
            .toStdString();
    }

    // The start, which the user's "no" to the restore ends: the boxes it showed.
    QList<ui::CaixaVista> partidaAteARecuperacao()
    {
        TentaDeNovo respostas;
        ui::RespondeCaixas *antes = ui::RespondeCaixas::instala(&respostas);
        EXPECT_THROW(IniciaPrograma(), ui::ProgramaEncerrado);
        ui::RespondeCaixas::instala(antes);
        fecha();
        return respostas.vistas;
    }

    QByteArray configuracoesAntes;
};

TEST_F(DanoNaPartida, CadaLeituraRecusadaAoOferecerARecuperacaoETentadaDeNovo)
{
    const QString danificado = u("não pode ser usado pelo programa: ele está danificado");
    leitura::falhaNaLeitura(u("/korvandile.conf"), std::numeric_limits<int>::max());
    const QList<ui::CaixaVista> semFalha = partidaAteARecuperacao();
    const int leituras = leitura::lidas();
    leitura::desarma();
    const std::string pastaAntes = naPasta();
    ASSERT_EQ(semFalha.size(), 2);
    EXPECT_TRUE(semFalha[0].texto.contains(danificado)) << semFalha[0].texto.toStdString();
    EXPECT_EQ(semFalha[1].texto, u("Recuperar backup"));
    for (int vez = 1; vez <= leituras; ++vez) {
        SCOPED_TRACE(testing::Message() << "leitura " << vez << " de " << leituras);
        leitura::falhaNaLeitura(u("/korvandile.conf"), vez);
        const QList<ui::CaixaVista> vistas = partidaAteARecuperacao();
        EXPECT_TRUE(leitura::falhou());
        leitura::desarma();
        // The refused read's box, then what a start the disk let read shows.
        ASSERT_FALSE(vistas.isEmpty());
        EXPECT_EQ(vistas[0].botoes % 16, vbTentarDeNovoSair) << vistas[0].texto.toStdString();
        EXPECT_TRUE(vistas[0].texto.endsWith(depoisDoErro)) << vistas[0].texto.toStdString();
        ASSERT_EQ(vistas.size(), 3);
        EXPECT_TRUE(vistas[1].texto.contains(danificado)) << vistas[1].texto.toStdString();
        EXPECT_EQ(vistas[2].texto, u("Recuperar backup"));
        EXPECT_EQ(naPasta(), pastaAntes);
        EXPECT_EQ(configuracoes::bytes(), configuracoesAntes);
        if (HasFailure()) break;
    }
}

// Where the start opens the school's log or its index (a file the program has opened before, or one it
// never opened, which the first statement after the switch to the log makes them for) and the disk refuses
// it, or is full: the box names the file refused, says what to do (on a full disk where, and how much room
// to free), and the start goes on once the user tries again.
class AberturaDoLogRecusada : public EscolaComChave, public ::testing::WithParamInterface<std::tuple<bool, int>> {};

TEST_P(AberturaDoLogRecusada, DizQualArquivoEOQueFazer)
{
    const auto [nova, erro] = GetParam();
    if (!nova) {
        ASSERT_FALSE(abreBanco());
        reinicia();
    }
    const QString salva = arquivoBanco() + u(".como-estava");
    ASSERT_TRUE(QFile::copy(arquivoBanco(), salva));
    const auto comoEstava = [&] {
        QFile::remove(arquivoBanco());
        ASSERT_TRUE(QFile::copy(salva, arquivoBanco()));
    };
    for (const char *lado : {"-wal", "-shm"}) {
        const QString fim = u("/escola.mdb") + u(lado), refusado = arquivoBanco() + u(lado);
        comoEstava();
        leitura::falhaNaAbertura(fim, std::numeric_limits<int>::max());
        {
            TentaDeNovo respostas;
            ui::RespondeCaixas *antes = ui::RespondeCaixas::instala(&respostas);
            EXPECT_EQ(partida(), 0);
            ui::RespondeCaixas::instala(antes);
            EXPECT_EQ(respostas.vistas.size(), 0);
        }
        const int aberturas = leitura::abertas();
        leitura::desarma();
        fecha();
        ASSERT_GT(aberturas, 0) << lado;
        for (int vez = 1; vez <= aberturas; ++vez) {
            SCOPED_TRACE(testing::Message() << lado << ", abertura " << vez << " de " << aberturas);
            comoEstava();
            leitura::falhaNaAbertura(fim, vez, erro);
            TentaDeNovo respostas;
            ui::RespondeCaixas *antes = ui::RespondeCaixas::instala(&respostas);
            EXPECT_EQ(partida(), 0);
            ui::RespondeCaixas::instala(antes);
            EXPECT_TRUE(leitura::falhouAbertura());
            leitura::desarma();
            EXPECT_TRUE(db().isOpen());
            fecha();
            ASSERT_EQ(respostas.vistas.size(), 1);
            const QString &texto = respostas.vistas[0].texto;
            EXPECT_EQ(respostas.vistas[0].botoes % 16, vbTentarDeNovoSair);
            EXPECT_TRUE(texto.contains(u("'%1'").arg(refusado))) << texto.toStdString();
            if (erro != ENOSPC) {
                EXPECT_TRUE(texto.endsWith(depoisDoErro)) << texto.toStdString();
                continue;
            }
            EXPECT_TRUE(texto.contains(u("Disco cheio: não há espaço no disco da pasta %1 para o arquivo %2")
                                           .arg(pastaPrograma(), QFileInfo(refusado).fileName())))
                << texto.toStdString();
            EXPECT_TRUE(texto.contains(u("Libere pelo menos %1 KB nesse disco")
                                           .arg(ui::kbNoDisco(pastaPrograma(), 32 * 1024 + 2 * dao::Database::pageSize))))
                << texto.toStdString();
            EXPECT_FALSE(texto.contains(u("não deixou ler"))) << texto.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Partida, AberturaDoLogRecusada,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(EIO, ENOSPC)),
                         [](const auto &i) {
                             return std::string(std::get<0>(i.param) ? "Nova" : "JaAberta") +
                                    (std::get<1>(i.param) == EIO ? "_ErroDeDisco" : "_DiscoCheio");
                         });

// The entry window's Load opens the school again, the splash's opening having refreshed the statistics
// (their save, on a connection of their own, leaves the program's to read the file's pages anew): each
// read of the school's file that Load makes, refused in turn, is told with "Tentar de novo", and at the
// user's word the window loads, the school open and taking saves. (What the engine read before the
// refusal stayed with it while the recordsets' reads were pending: the next Load failed with "SQL logic
// error" and the program ended.)
class LeiturasDaEntrada : public EscolaComChave {
protected:
    void SetUp() override
    {
        EscolaComChave::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_FALSE(abreBanco());
        insere(u("empresa"), {{u("fantasia"), u("ESCOLA MODELO")}, {u("razão_social"), u("ESCOLA MODELO LTDA")}});
        insere(u("pessoal"), {{u("matrícula"), u("A2024-00001")}, {u("nome"), u("ANA")}});
        reinicia();
        antes = arquivosDaEscola();
    }

    // The school's files as they were, the splash loaded (which opens the school), and the entry window
    // opened as the start opens it, with the read `vez` of the school's file refused from there on: the
    // boxes shown, and whether the program ended.
    bool abreAEntrada(int vez, TentaDeNovo &respostas)
    {
        fecha();
        poeArquivosDaEscola(antes);
        LigaModulos();
        frmrosto &rosto = Form<frmrosto>();
        // The refresh of the statistics that the opening started, ended: its save on a connection of its
        // own leaves this one to read the file's pages again.
        AtualizaEstatisticas(true);
        leitura::falhaNaLeitura(u("/escola.mdb"), vez);
        ui::RespondeCaixas *era = ui::RespondeCaixas::instala(&respostas);
        bool encerrou = false;
        try {
            rosto.AbreEntrada();
        } catch (const ui::ProgramaEncerrado &) {
            encerrou = true;
        }
        ui::RespondeCaixas::instala(era);
        return encerrou;
    }

    QMap<QString, QByteArray> antes;
};

TEST_F(LeiturasDaEntrada, CadaLeituraRecusadaAoCarregarAEntradaETentadaDeNovo)
{
    int leituras = 0;
    {
        TentaDeNovo respostas;
        ASSERT_FALSE(abreAEntrada(std::numeric_limits<int>::max(), respostas));
        leituras = leitura::lidas();
        leitura::desarma();
        for (const auto &v : std::as_const(respostas.vistas)) ADD_FAILURE() << v.texto.toStdString();
        ASSERT_TRUE(IsLoaded<frmentradatormelan>());
    }
    ASSERT_GT(leituras, 0);
    for (int vez = 1; vez <= leituras; ++vez) {
        SCOPED_TRACE(testing::Message() << "leitura " << vez << " de " << leituras);
        TentaDeNovo respostas;
        EXPECT_FALSE(abreAEntrada(vez, respostas));
        EXPECT_TRUE(leitura::falhou());
        leitura::desarma();
        // The refused read's box alone, in the disk's words, naming the file; then the window, loaded.
        ASSERT_EQ(respostas.vistas.size(), 1);
        EXPECT_EQ(respostas.vistas[0].botoes % 16, vbTentarDeNovoSair) << respostas.vistas[0].texto.toStdString();
        EXPECT_TRUE(respostas.vistas[0].texto.contains(arquivoBanco())) << respostas.vistas[0].texto.toStdString();
        ASSERT_TRUE(IsLoaded<frmentradatormelan>());
        EXPECT_TRUE(Form<frmentradatormelan>().isVisible());
        EXPECT_EQ(Form<frmentradatormelan>().lblescola->text(), u("ESCOLA MODELO"));
        ASSERT_TRUE(db().isOpen());
        EXPECT_EQ(db().count(u("pessoal")), 1);
        EXPECT_NO_THROW(db().execute(u("UPDATE pessoal SET nome = 'ANA MARIA' WHERE \"matrícula\" = 'A2024-00001'")));
        if (HasFailure()) break;
    }
}

// A full disk at the start of a school the program opened before (in the log's mode): the engine makes
// the log and its index beside the file at its first read, and the disk will not let the index grow. The
// box names the index, where and how much room to free, and nothing of them is left beside the school's
// file; once room is freed, "Tentar de novo" opens the school.
TEST_F(EscolaComChave, DiscoCheioNaPartidaNomeiaOIndiceDoLogENadaDeixaAoLado)
{
    ASSERT_FALSE(abreBanco());
    reinicia();
    DiscoPequeno disco(4096);
    if (!disco.montado()) GTEST_SKIP() << "o sistema não deixa montar um disco pequeno";
    ASSERT_TRUE(QFile::copy(arquivoBanco(), disco.filePath(u("escola.mdb"))));
    qputenv("KORVANDILE_HOME", disco.path().toUtf8());
    const auto devolvePasta = qScopeGuard([&] { qputenv("KORVANDILE_HOME", pastaPrograma().toUtf8()); });
    ASSERT_TRUE(disco.enche());
    // Notes what lies beside the school's file when the box comes, and frees the room before "Tentar de novo".
    struct LiberaEspaco : TentaDeNovo {
        DiscoPequeno *disco = nullptr;
        QStringList aoLado;
        void responde(ui::CaixaVista &c) override
        {
            aoLado << QDir(disco->path()).entryList({u("escola.mdb*")}, QDir::Files | QDir::Hidden);
            disco->esvazia();
            TentaDeNovo::responde(c);
        }
    } respostas;
    respostas.disco = &disco;
    ui::RespondeCaixas *antes = ui::RespondeCaixas::instala(&respostas);
    EXPECT_EQ(partida(), 0);
    ui::RespondeCaixas::instala(antes);
    ASSERT_EQ(respostas.recusas.size(), 1);
    const QString &texto = respostas.recusas[0].first;
    const QString pasta = QDir::toNativeSeparators(disco.path());
    EXPECT_TRUE(texto.contains(u("Disco cheio: não há espaço no disco da pasta %1 para o arquivo escola.mdb-shm, que o "
                                 "programa grava ao abrir a escola, e nada foi alterado")
                                   .arg(pasta)))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(u("'%1'").arg(disco.filePath(u("escola.mdb-shm"))))) << texto.toStdString();
    EXPECT_EQ(respostas.aoLado, QStringList{u("escola.mdb")});
    EXPECT_TRUE(db().isOpen());
    fecha();
}

}   // namespace
