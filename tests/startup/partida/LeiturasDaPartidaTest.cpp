// Every read, and every opening, that the start makes of the settings, both files of the keys, the
// school's file and its log, refused in turn by the disk: the program never ends for it, says so in
// the disk's words with "Tentar de novo", and at the user's word opens the school with every save told
// done and taking saves, nothing asked, moved, set aside or written. The same for every read of the
// school's file, its log and the log's record that gives nothing, with no error, before the file's end.
#include "platform/dao/DaoError.h"
#include "platform/ui/CaixaVista.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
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

namespace {

// What the start refuses: the reads or the openings of the files whose path ends with `fim`, those
// whose number (from 1) leaves `resto` when divided by `passo` (a long walk spread over several tests).
// With `nada`, a read is not refused but gives nothing, as at the file's end, though the file holds more.
struct Golpes {
    const char *nome;
    const char *fim;
    bool aberturas;
    int passo = 1;
    int resto = 0;
    bool nada = false;
};

std::ostream &operator<<(std::ostream &o, const Golpes &g) { return o << g.nome; }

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

class LeiturasDaPartida : public AmbienteTeste, public ::testing::WithParamInterface<Golpes> {
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        // The entry window, which the start opens at its event loop's first turn, asks nothing.
        SistemaEntrada::fixaTela(QSize(800, 600));
        SistemaEntrada::fixaFormatoData(u("dd/MM/yyyy"));
        // A school under a key of its own, with ANA and BETO, opened and closed once by the program (its
        // keys kept where the program keeps them), then killed right after a save of 300 people: their
        // saves are in the log beside the file.
        criaBancoVazio();
        ASSERT_TRUE(configuracoes::define(u("seguranca/senha_banco"), u(chaveDaEscola)));
        ASSERT_TRUE(configuracoes::define(u("seguranca/senha_mestre"), u("MESTREDAESCOLA")));
        ASSERT_TRUE(
            dao::Database::rewriteUnderKey(arquivoBanco(), ui::Configuracao::senhaBancoOriginal(), u(chaveDaEscola)));
        ASSERT_FALSE(abreBanco());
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
        configuracoesAntes = conteudo(ui::Configuracao::arquivo());
        for (const QString &f : ui::Configuracao::arquivosDasChaves()) {
            chavesAntes << conteudo(f);
            ASSERT_FALSE(chavesAntes.last().isEmpty()) << f.toStdString();
        }
    }

    void TearDown() override
    {
        leitura::desarma();
        UnloadAll();
        AmbienteTeste::TearDown();
    }

    static QByteArray conteudo(const QString &arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The program folder as the kill left it.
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

    // The calls `g` names that a whole start makes, on the folder as the kill left it.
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
        EXPECT_EQ(respostas.vistas.size(), 0);
        for (const auto &v : respostas.vistas) ADD_FAILURE() << v.texto.toStdString();
        fecha();
        return n;
    }

    static void arma(const Golpes &g, int vez)
    {
        if (g.aberturas)
            leitura::falhaNaAbertura(u(g.fim), vez);
        else if (g.nada)
            leitura::curtaNaLeitura(u(g.fim), vez, 0);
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
    QByteArray configuracoesAntes;
    QByteArrayList chavesAntes;   // each file of the keys, in their order
};

TEST_P(LeiturasDaPartida, CadaLeituraRecusadaNaPartidaEDitaETentadaDeNovo)
{
    const Golpes &g = GetParam();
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
        // At most one box, the refused read's, in the disk's words, naming the file.
        ASSERT_LE(respostas.vistas.size(), 1);
        if (!respostas.vistas.isEmpty()) {
            const ui::CaixaVista &c = respostas.vistas[0];
            EXPECT_EQ(c.botoes % 16, vbTentarDeNovoSair) << c.texto.toStdString();
            EXPECT_TRUE(c.texto.endsWith(depoisDoErro)) << c.texto.toStdString();
            EXPECT_TRUE(c.texto.contains(u("/korvandile.")) || c.texto.contains(arquivoBanco())) << c.texto.toStdString();
        }
        ASSERT_TRUE(db().isOpen());
        EXPECT_EQ(db().count(u("pessoal")), 302);
        // The school takes saves: no file of it was left to the engine for reading only.
        EXPECT_NO_THROW(db().execute(u("UPDATE pessoal SET nome = 'ANA MARIA' WHERE \"matrícula\" = 'A2024-00001'")));
        fecha();
        // Nothing moved, set aside or written.
        EXPECT_EQ(QDir(pastaPrograma()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
                  pastaDepois);
        EXPECT_EQ(conteudo(ui::Configuracao::arquivo()), configuracoesAntes);
        QByteArrayList chaves;
        for (const QString &f : ui::Configuracao::arquivosDasChaves()) chaves << conteudo(f);
        EXPECT_EQ(chaves, chavesAntes);
        if (HasFailure()) break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Partida, LeiturasDaPartida,
    ::testing::Values(Golpes{"LeiturasDasConfiguracoes", "/korvandile.conf", false},
                      Golpes{"LeiturasDasChaves", "/korvandile.chaves", false},
                      Golpes{"LeiturasDoBancoPares", "/escola.mdb", false, 2, 1},
                      Golpes{"LeiturasDoBancoImpares", "/escola.mdb", false, 2, 0},
                      Golpes{"LeiturasDoLog1", "/escola.mdb-wal", false, 4, 0},
                      Golpes{"LeiturasDoLog2", "/escola.mdb-wal", false, 4, 1},
                      Golpes{"LeiturasDoLog3", "/escola.mdb-wal", false, 4, 2},
                      Golpes{"LeiturasDoLog4", "/escola.mdb-wal", false, 4, 3},
                      Golpes{"LeiturasDoRegistroDoLog", "/escola.mdb-walid", false},
                      Golpes{"LeiturasDoLogQueNadaDao1", "/escola.mdb-wal", false, 4, 0, true},
                      Golpes{"LeiturasDoLogQueNadaDao2", "/escola.mdb-wal", false, 4, 1, true},
                      Golpes{"LeiturasDoLogQueNadaDao3", "/escola.mdb-wal", false, 4, 2, true},
                      Golpes{"LeiturasDoLogQueNadaDao4", "/escola.mdb-wal", false, 4, 3, true},
                      Golpes{"LeiturasDoRegistroDoLogQueNadaDao", "/escola.mdb-walid", false, 1, 0, true},
                      Golpes{"LeiturasDoBancoQueNadaDao1", "/escola.mdb", false, 2, 0, true},
                      Golpes{"LeiturasDoBancoQueNadaDao2", "/escola.mdb", false, 2, 1, true},
                      Golpes{"AberturasDasConfiguracoes", "/korvandile.conf", true},
                      Golpes{"AberturasDasChaves", "/korvandile.chaves", true},
                      Golpes{"AberturasDoBanco", "/escola.mdb", true},
                      Golpes{"AberturasDoLog", "/escola.mdb-wal", true},
                      Golpes{"AberturasDoRegistroDoLog", "/escola.mdb-walid", true},
                      Golpes{"AberturasDoIndiceDoLog", "/escola.mdb-shm", true}),
    [](const ::testing::TestParamInfo<Golpes> &i) { return std::string(i.param.nome); });

}   // namespace
