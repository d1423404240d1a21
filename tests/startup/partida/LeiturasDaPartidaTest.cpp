// Every read, and every opening, that the start makes of the settings, both files of the keys, the
// school's file and its log, refused in turn by the disk: the program never ends for it, says so in
// the disk's words with "Tentar de novo", and at the user's word opens the school with every save told
// done and taking saves, nothing asked, moved, set aside or written but what a start the disk let read
// writes, and the school's file under its own key, never under the one the program ships with.
#include "platform/dao/DaoError.h"
#include "platform/ui/CaixaVista.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ProgramaEncerrado.h"
#include "platform/ui/RespondeCaixas.h"
#include "core/AbreBanco.h"
#include "startup/Inicio.h"
#include "startup/frmentradatormelan.h"
#include "tests/support/Ambiente.h"
#include "tests/support/Configuracoes.h"
#include "tests/support/LeituraQueFalha.h"
#include "tests/support/Queda.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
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

// The words that follow the disk's error in the box of a refused read at the start.
const QString depoisDoErro =
    QString::fromUtf8("\n\nO sistema não deixou ler o que o programa precisa para abrir a escola, e nada foi alterado: "
                      "nenhum arquivo foi mudado de lugar nem gravado. Verifique o disco (ou peça a quem cuida do "
                      "computador que o verifique) e tente de novo.");

// Answers "Tentar de novo" to the box of a refused read, and records every box.
struct TentaDeNovo : ui::RespondeCaixas {
    QList<ui::CaixaVista> vistas;
    void responde(ui::CaixaVista &c) override
    {
        vistas << c;
        c.resposta = c.tipo == ui::CaixaVista::Mensagem && c.botoes % 16 == vbTentarDeNovoSair ? vbRetry : vbCancel;
    }
};

// A school under a key of its own, open in the program (its keys kept where the program keeps them).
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
        ASSERT_TRUE(
            dao::Database::rewriteUnderKey(arquivoBanco(), ui::Configuracao::senhaBancoOriginal(), u(chaveDaEscola)));
        ASSERT_FALSE(abreBanco());
    }

    void TearDown() override
    {
        leitura::desarma();
        UnloadAll();
        AmbienteTeste::TearDown();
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
        insere(u("pessoal"), {{u("matrícula"), u("A2024-00001")}, {u("nome"), u("ANA")}});
        insere(u("pessoal"), {{u("matrícula"), u("A2024-00002")}, {u("nome"), u("BETO")}});
        insere(u("empresa"), {{u("fantasia"), u("ESCOLA MODELO")}, {u("razão_social"), u("ESCOLA MODELO LTDA")}});
        reinicia();
        QStringList pessoas;
        for (int i = 0; i < 300; ++i)
            pessoas << u("INSERT INTO pessoal (\"matrícula\", nome) VALUES ('X%1', 'PESSOA %1')").arg(i);
        quedaDepoisDeSalvar(arquivoBanco(), u(chaveDaEscola), pessoas);
        for (const QString &a : QDir(pastaPrograma()).entryList({u("escola.mdb*")}, QDir::Files | QDir::Hidden))
            daQueda[a] = conteudo(QDir(pastaPrograma()).filePath(a));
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

    static QByteArray conteudo(const QString &arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The settings, then each file of the keys.
    static QStringList arquivosDeConfiguracao()
    {
        return QStringList{ui::Configuracao::arquivo()} + ui::Configuracao::arquivosDasChaves();
    }

    // What each of arquivosDeConfiguracao holds now ("" for none).
    static std::vector<std::string> configuracaoAgora()
    {
        std::vector<std::string> r;
        for (const QString &f : arquivosDeConfiguracao()) r.push_back(conteudo(f).toStdString());
        return r;
    }

    // The program folder as the kill left it, and the settings and the files of the keys as they were then.
    void poeAQueda()
    {
        const QDir pasta(pastaPrograma());
        for (const QString &a : pasta.entryList({u("escola.mdb*")}, QDir::Files | QDir::Hidden))
            QFile::remove(pasta.filePath(a));
        for (auto i = daQueda.cbegin(); i != daQueda.cend(); ++i) {
            QFile f(pasta.filePath(i.key()));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(i.value()), i.value().size());
        }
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

    // The calls `g` names that a whole start makes, on the folder as the kill left it; what the settings
    // and the files of the keys hold after it, and the boxes it showed: none, but where it took the
    // school's key back into the settings, the one that says so.
    int contaNaPartida(const Golpes &g)
    {
        poeAQueda();
        arma(g, std::numeric_limits<int>::max());
        TentaDeNovo respostas;
        ui::RespondeCaixas *antes = ui::RespondeCaixas::instala(&respostas);
        EXPECT_EQ(partida(), 0);
        ui::RespondeCaixas::instala(antes);
        const int n = g.aberturas ? leitura::abertas() : leitura::lidas();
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

    static void arma(const Golpes &g, int vez)
    {
        if (g.aberturas)
            leitura::falhaNaAbertura(u(g.fim), vez);
        else
            leitura::falhaNaLeitura(u(g.fim), vez);
    }

    void fecha()
    {
        UnloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        reinicia();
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
        arma(g, vez);
        TentaDeNovo respostas;
        ui::RespondeCaixas *antes = ui::RespondeCaixas::instala(&respostas);
        EXPECT_EQ(partida(), 0);
        ui::RespondeCaixas::instala(antes);
        EXPECT_TRUE(g.aberturas ? leitura::falhouAbertura() : leitura::falhou());
        leitura::desarma();
        // At most one box of a refused read, in the disk's words, naming the file; besides it, only the
        // one that tells the key taken back into the settings, where that was done.
        int recusas = 0;
        for (const ui::CaixaVista &c : std::as_const(respostas.vistas)) {
            if (c.botoes % 16 != vbTentarDeNovoSair) {
                EXPECT_EQ(c.icone, vbInformation) << c.texto.toStdString();
                continue;
            }
            ++recusas;
            EXPECT_TRUE(c.texto.endsWith(depoisDoErro)) << c.texto.toStdString();
            EXPECT_TRUE(c.texto.contains(u("/korvandile.")) || c.texto.contains(arquivoBanco())) << c.texto.toStdString();
        }
        EXPECT_LE(recusas, 1);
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
    QList<ui::CaixaVista> partida()
    {
        TentaDeNovo respostas;
        ui::RespondeCaixas *antes = ui::RespondeCaixas::instala(&respostas);
        EXPECT_THROW(IniciaPrograma(), ui::ProgramaEncerrado);
        ui::RespondeCaixas::instala(antes);
        UnloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        reinicia();
        return respostas.vistas;
    }

    QByteArray configuracoesAntes;
};

TEST_F(DanoNaPartida, CadaLeituraRecusadaAoOferecerARecuperacaoETentadaDeNovo)
{
    const QString danificado = u("não pode ser usado pelo programa: ele está danificado");
    leitura::falhaNaLeitura(u("/korvandile.conf"), std::numeric_limits<int>::max());
    const QList<ui::CaixaVista> semFalha = partida();
    const int leituras = leitura::lidas();
    leitura::desarma();
    const std::string pastaAntes = naPasta();
    ASSERT_EQ(semFalha.size(), 2);
    EXPECT_TRUE(semFalha[0].texto.contains(danificado)) << semFalha[0].texto.toStdString();
    EXPECT_EQ(semFalha[1].texto, u("Recuperar backup"));
    for (int vez = 1; vez <= leituras; ++vez) {
        SCOPED_TRACE(testing::Message() << "leitura " << vez << " de " << leituras);
        leitura::falhaNaLeitura(u("/korvandile.conf"), vez);
        const QList<ui::CaixaVista> vistas = partida();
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

}   // namespace
