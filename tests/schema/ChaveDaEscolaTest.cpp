// The school's own database key: a new installation draws one and makes its database with it; a
// school whose file is still under the key the program shipped with (or under the previous key the
// settings keep) is moved to its own at the start, whatever moment a kill comes at.
#include "FixtureEsquema.h"

#include "platform/dao/DaoError.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/RespondeCaixas.h"
#include "platform/ui/Relogio.h"
#include "schema/Esquema.h"
#include "tests/support/Configuracoes.h"
#include "tests/support/GravacaoQueFalha.h"
#include "tests/support/DiscoComFalhas.h"
#include "tests/support/LeituraQueFalha.h"
#include "tests/support/ModoArquivo.h"
#include "tests/support/OlharDoNome.h"
#include "tests/support/Queda.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <limits>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Whether `chave` reads the database file `arquivo` (its tables), the file left as it is.
bool abreCom(const QString &arquivo, const QString &chave)
{
    return dao::Database::fileKey(arquivo, {chave}).key == 0;
}

void defineNaConfiguracao(const QString &chave, const QString &valor) { ASSERT_TRUE(configuracoes::define(chave, valor)); }

const QString kDaEscola = QStringLiteral("chave da escola 2024");
const QString kMestreEmbutida = QStringLiteral("TOLVEK58143629");

QString mestreGuardada() { return configuracoes::valor(u("seguranca/senha_mestre")).value_or(QString()); }

// What the start says once it kept a typed key in settings that had no master password, and drew one;
// the key the settings kept before (`guardouAnterior`) stays among their earlier keys.
QString avisoChaveDigitadaGuardada(bool guardouAnterior)
{
    return u("O banco de dados da escola está gravado com a chave digitada, e ela passou a ser a chave do banco de "
             "dados desta instalação, guardada nas configurações do programa.%1 Como as configurações não tinham "
             "senha mestre, o programa sorteou uma para esta escola.\n\nA chave do banco de dados da escola "
             "(senha_banco) e a senha mestre (senha_mestre: letras maiúsculas e algarismos; entra como SUPERVISOR, "
             "com todos os direitos) estão guardadas, legíveis só por este usuário, em:\n  %2\n%3O banco e os "
             "backups só abrem em outro computador com essa chave: guarde uma cópia desse arquivo de configurações "
             "junto com os backups.\n")
        .arg(guardouAnterior ? u(" A chave que esta instalação tinha antes continua guardada nelas, como chave "
                                 "anterior: ela abre os dados que estavam aqui e os backups feitos com ela.")
                             : QString(),
             ui::Configuracao::arquivo(),
             guardouAnterior ? u("As chaves que esta instalação teve antes continuam guardadas nele "
                                 "(senha_banco_anterior): abrem as cópias e os backups feitos com elas.\n")
                             : QString());
}

// The master password the login compares with is one of the school's own, kept in its settings: the
// built-in one is refused.
void mestreDaEscola()
{
    const QString mestre = mestreGuardada();
    EXPECT_TRUE(QRegularExpression(u("^[A-HJ-NP-Z2-9]{16}$")).match(mestre).hasMatch()) << mestre.toStdString();
    EXPECT_EQ(g.senhamestre, mestre);
    EXPECT_NE(g.senhamestre, kMestreEmbutida);
}
const QString kAnterior = QStringLiteral("chave anterior");

// Boxes of a start that only inform (a file moved to the school's key, a key or master password kept) are
// taken as they come and kept; any other box is the script's.
struct AvisosAceitos : ui::CaixasRoteiro {
    QStringList avisos;
    void responde(ui::CaixaVista &c) override
    {
        if (c.tipo == ui::CaixaVista::Mensagem && c.icone == vbInformation) {
            avisos << c.texto;
            c.resposta = vbOK;
            return;
        }
        CaixasRoteiro::responde(c);
    }
};

class ChaveDaEscolaTest : public FixtureEsquema {
protected:
    // An installation whose key the program keeps as it keeps a new one's, its school, the copy a restore
    // kept and a backup made here under that key; then its settings edited by `edita`, as a clerk may. The
    // start asks for no key and sets nothing aside; each of those files opens afterwards with a key the
    // program holds, none under the key the program ships with, and the next start says nothing.
    void configuracoesEditadasNaoPerdemAChave(const std::function<void()> &edita)
    {
        const QString anterior = arquivo() + u(".anterior"), backup = doOperador.filePath(u("escola do backup.mdb"));
        reinicia();
        for (const QString &a : QDir(pastaPrograma()).entryList({u("escola.mdb*")}, QDir::Files | QDir::Hidden))
            QFile::remove(QDir(pastaPrograma()).filePath(a));
        QDir(QFileInfo(ui::Configuracao::arquivo()).absolutePath()).removeRecursively();
        configuracoes::esqueceChaves();
        ASSERT_EQ(ui::Configuracao::guardaChaveDaEscola(kDaEscola), kDaEscola);
        ui::Configuracao::avisouSegredos();
        QFile::remove(backup);
        for (const QString &f : {arquivo(), anterior, backup}) criaBancoVazioEm(f, kDaEscola);
        edita();
        {
            AvisosAceitos partida;
            EXPECT_FALSE(abre());
            EXPECT_CAIXAS_OK(partida);
            EXPECT_TRUE(db().isOpen());
        }
        reinicia();
        EXPECT_EQ(QDir(pastaPrograma()).entryList({u("escola.mdb*")}, QDir::Files | QDir::Hidden),
                  (QStringList{u("escola.mdb"), u("escola.mdb.anterior")}));
        const QStringList chaves = ui::Configuracao::senhasBancoConhecidas();
        for (const QString &f : {arquivo(), anterior, backup}) {
            EXPECT_EQ(dao::Database::fileKey(f, chaves).outcome, dao::Database::FileKey::Whole) << f.toStdString();
            EXPECT_FALSE(abreCom(f, ui::Configuracao::senhaBancoOriginal())) << f.toStdString();
        }
        AvisosAceitos outraPartida;
        EXPECT_FALSE(abre());
        EXPECT_CAIXAS_OK(outraPartida);
        EXPECT_TRUE(outraPartida.avisos.isEmpty()) << outraPartida.avisos.join(u'\n').toStdString();
    }

    // escola.mdb under `chave`, with twenty people and its statistics taken, then a crash after
    // CARLA's save, which left her in the file's log, recorded under that key.
    void escolaSob(const QString &chave)
    {
        reinicia();
        for (const QString &a : QDir(pastaPrograma()).entryList({u("escola.mdb*")}, QDir::Files | QDir::Hidden))
            QFile::remove(QDir(pastaPrograma()).filePath(a));
        criaBancoVazioEm(arquivo(), chave);
        db().open(arquivo(), chave);
        {
            dao::Transacao t;
            for (int i = 1; i <= 20; ++i)
                db().execute(
                    u("INSERT INTO pessoal (\"matrícula\", nome) VALUES (?, ?)"),
                    {u("A2024-%1").arg(i, 5, 10, QLatin1Char('0')), u("PESSOA %1").arg(i, 2, 10, QLatin1Char('0'))});
            t.commit();
        }
        db().analyze();
        db().close();
        quedaDepoisDeSalvar(arquivo(), chave,
                            {u("INSERT INTO pessoal (\"matrícula\", nome) VALUES ('A2024-00021', 'CARLA')")});
        ASSERT_GT(QFileInfo(arquivo() + "-wal").size(), 0);
    }

    // The start finds the school whole, every save of it there, nothing put aside, nothing left beside
    // the file, the file under the school's key alone.
    void partidaComAEscolaInteiraSobASuaChave()
    {
        caixas->limpa();
        // A file the start moves to the school's key is said so, with where the key lies.
        if (!abreCom(arquivo(), kDaEscola))
            caixas->espera(configuracoes::avisoDeMudanca(arquivo(), abreCom(arquivo(), ui::Configuracao::senhaBancoOriginal())));
        EXPECT_FALSE(abre());
        EXPECT_CAIXAS_OK(*caixas);
        ASSERT_TRUE(db().isOpen());
        EXPECT_EQ(db().count(u("pessoal")), 21);
        EXPECT_EQ(db().scalar(u("SELECT nome FROM pessoal WHERE \"matrícula\" = 'A2024-00021'")),
                  dao::Variant(u("CARLA")));
        reinicia();
        EXPECT_EQ(QDir(pastaPrograma()).entryList({u("escola.mdb*")}, QDir::Files | QDir::Hidden),
                  QStringList{u("escola.mdb")});
        EXPECT_TRUE(abreCom(arquivo(), kDaEscola));
        EXPECT_FALSE(abreCom(arquivo(), ui::Configuracao::senhaBancoOriginal()));
        EXPECT_FALSE(abreCom(arquivo(), kAnterior));
        EXPECT_EQ(modoDoArquivo(arquivo()), 0600);
    }
};

// A school whose settings name its own key, its file still under the key the program shipped with
// or under the previous key the settings keep: the start moves the file to the school's key, its
// crash log (recorded under the key it was written with) going into it first. A file under a key
// the settings do not name stops at the password, the file and its log as they were.
TEST_F(ChaveDaEscolaTest, ArquivoSobUmaChaveAntigaPassaParaADaEscolaNaPartida)
{
    defineNaConfiguracao(u("seguranca/senha_banco"), kDaEscola);
    defineNaConfiguracao(u("seguranca/senha_mestre"), u("MESTREDAESCOLA"));
    struct Caso {
        const char *descricao;
        QString sob;        // the key the file is under
        QString anterior;   // what the settings keep as the previous key ("" none)
    };
    const QList<Caso> casos = {
        {"a chave com que o programa vinha", ui::Configuracao::senhaBancoOriginal(), {}},
        {"a chave anterior guardada na configuração", kAnterior, kAnterior},
        {"já a chave da escola", kDaEscola, kAnterior},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        defineNaConfiguracao(u("seguranca/senha_banco_anterior"), c.anterior);
        escolaSob(c.sob);
        partidaComAEscolaInteiraSobASuaChave();
    }

}

// A start whose file does not open with the key the settings keep (settings lost, or brought from
// another school): the box says so in words and asks for the school's key, hiding it; nothing is
// written to the file or beside it until a key opens it. Cancel offers the restore (declined here, the
// program ends with every file as it was); a key that does not open the file is told and asked again;
// one that opens it becomes the settings' key, the key they kept before staying among their earlier
// keys, so that the school that key opens still starts with nothing typed.
TEST_F(ChaveDaEscolaTest, PartidaComAsConfiguracoesDeOutraEscolaPedeAChave)
{
    defineNaConfiguracao(u("seguranca/senha_banco"), kDaEscola);
    escolaSob(kAnterior);
    QMap<QString, QByteArray> antes;
    for (const char *lado : {"", "-wal", "-shm", "-walid"}) antes[u(lado)] = bytes(arquivo() + lado);
    const QString fim = u(" Nada foi gravado no banco de dados.\n\nSe você tem a chave do banco de dados desta escola, "
                          "digite-a abaixo. Sem ela, Cancelar leva a recuperar um backup da escola.");
    const QString pedido =
        u("O banco de dados da escola, em:\n%1\nnão abre com a chave do banco de dados guardada nas configurações do "
          "programa, em:\n%2\nOu essas configurações não são desta escola (o arquivo de configurações se perdeu, ou "
          "veio de outra escola ou de outro computador), ou o banco de dados está danificado.")
            .arg(arquivo(), ui::Configuracao::arquivo()) +
        fim;
    // Cancel: the restore is offered for a file that cannot be used, and declined.
    auto desiste = [&](const QString &oPedido) {
        caixas->esperaEntrada(oPedido, {})
            .espera(u("O banco de dados da escola, em:\n%1\nnão pode ser usado pelo programa: nenhuma chave do banco "
                      "de dados que o programa conhece o abre, e nenhuma foi digitada.\n\nSe você tem um backup da "
                      "escola, recupere-o: esse arquivo será guardado à parte, sem ser apagado, "
                      "como:\n%1.inutilizavel-%2\nO que foi gravado na escola depois desse backup fica só nesse "
                      "arquivo: não o apague.\n\nQuando tiver a chave do banco de dados com que ele foi gravado, ele "
                      "pode voltar a ser usado: feche o programa, mova para outro lugar, sem apagá-lo, o banco de "
                      "dados que estiver em %1, dê a esse arquivo o nome escola.mdb e abra o programa de novo; digite "
                      "a chave quando ela for pedida.")
                        .arg(arquivo(), ui::Relogio::agora().toString(u("yyyyMMdd-HHmmss"))))
            .espera(u("Recuperar backup"), vbNo);
    };

    caixas->limpa();
    desiste(pedido);
    EXPECT_TRUE(abre());
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_TRUE(caixas->vistas()[0].oculta);
    EXPECT_FALSE(db().isOpen());
    for (auto l = antes.cbegin(); l != antes.cend(); ++l) EXPECT_EQ(bytes(arquivo() + l.key()), l.value()) << l.key().toStdString();
    EXPECT_EQ(QDir(pastaPrograma()).entryList({u("escola.mdb*")}, QDir::Files | QDir::Hidden).size(), 4);
    EXPECT_EQ(ui::Configuracao::senhaBanco(), kDaEscola);

    reinicia();
    caixas->limpa();
    caixas->esperaEntrada(pedido, u("chave errada"))
        .espera(u("A chave digitada não abre o banco de dados da escola."))
        .esperaEntrada(pedido, kAnterior)
        .espera(avisoChaveDigitadaGuardada(true));
    EXPECT_FALSE(abre());
    EXPECT_CAIXAS_OK(*caixas);
    ASSERT_TRUE(db().isOpen());
    EXPECT_EQ(db().count(u("pessoal")), 21);   // CARLA's save, from the file's own log
    EXPECT_EQ(ui::Configuracao::senhaBanco(), kAnterior);
    EXPECT_EQ(ui::Configuracao::senhasBancoGuardadas(), QStringList{kDaEscola});
    EXPECT_EQ(modoDoArquivo(ui::Configuracao::arquivo()), 0600);
    mestreDaEscola();
    reinicia();
    caixas->limpa();
    EXPECT_FALSE(abre());
    EXPECT_CAIXAS_OK(*caixas);

    {
        SCOPED_TRACE("a escola desta instalação, na sua pasta, abre sem nada digitado");
        reinicia();
        QTemporaryDir suaPasta;
        const QByteArray home = qgetenv("KORVANDILE_HOME");
        qputenv("KORVANDILE_HOME", suaPasta.path().toUtf8());
        const QString suaEscola = suaPasta.filePath(u("escola.mdb"));
        criaBancoVazioEm(suaEscola, kDaEscola);
        caixas->limpa();
        caixas->espera(configuracoes::avisoDeMudanca(suaEscola, false));
        EXPECT_FALSE(abre());
        EXPECT_CAIXAS_OK(*caixas);
        EXPECT_TRUE(db().isOpen());
        reinicia();
        qputenv("KORVANDILE_HOME", home);
        EXPECT_TRUE(abreCom(suaEscola, kAnterior));
        EXPECT_TRUE(ui::Configuracao::senhasBancoConhecidas().contains(kDaEscola));
    }

    SCOPED_TRACE("as configurações perdidas, com os arquivos das chaves: a chave com que o programa vem não abre o "
                 "arquivo");
    reinicia();
    ASSERT_TRUE(QDir(QFileInfo(ui::Configuracao::arquivo()).absolutePath()).removeRecursively());
    configuracoes::esqueceChaves();
    const QString semConfiguracoes =
        u("O banco de dados da escola, em:\n%1\nnão abre com a chave do banco de dados com que o programa é "
          "distribuído: não há arquivo de configurações do programa, que guardaria a chave desta escola, em:\n%2\nOu "
          "esse arquivo se perdeu (ou ficou no computador de onde a escola veio), ou o banco de dados está "
          "danificado.")
            .arg(arquivo(), ui::Configuracao::arquivo()) +
        fim;
    const QByteArray fechado = bytes(arquivo());
    caixas->limpa();
    desiste(semConfiguracoes);
    EXPECT_TRUE(abre());
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_EQ(QDir(pastaPrograma()).entryList({u("escola.mdb*")}, QDir::Files | QDir::Hidden),
              QStringList{u("escola.mdb")});
    EXPECT_EQ(bytes(arquivo()), fechado);
    EXPECT_FALSE(QFileInfo::exists(ui::Configuracao::arquivo()));
    reinicia();
    caixas->limpa();
    caixas->esperaEntrada(semConfiguracoes, kAnterior).espera(avisoChaveDigitadaGuardada(false));
    EXPECT_FALSE(abre());
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_EQ(db().count(u("pessoal")), 21);
    EXPECT_EQ(ui::Configuracao::senhaBancoDaEscola(), kAnterior);
    mestreDaEscola();
    EXPECT_EQ(modoDoArquivo(ui::Configuracao::arquivo()), 0600);
    // Kept: the next start asks nothing and draws nothing.
    const QString mestre = mestreGuardada();
    reinicia();
    caixas->limpa();
    EXPECT_FALSE(abre());
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_EQ(g.senhamestre, mestre);

    // Settings that cannot keep the key: it holds until the program closes, said with the reason, and
    // no built-in master password opens the school meanwhile. A symbolic link in the settings' place is
    // never written through: its target stays as it was. (Anything else in their place is settings
    // that cannot be read: the start refuses, below.)
    const QString alvoDoLink = QDir(pastaPrograma()).filePath(u("outro.conf"));
    const QString semChave =
        u("O banco de dados da escola, em:\n%1\nnão abre com a chave do banco de dados com que o programa é "
          "distribuído: as configurações do programa, em:\n%2\nnão guardam chave de escola nenhuma. Ou essas "
          "configurações não são desta escola, ou o banco de dados está danificado.")
            .arg(arquivo(), ui::Configuracao::arquivo()) +
        fim;
    struct Caso {
        const char *descricao;
        std::function<void()> prepara;
        QString motivo;
    };
    const QList<Caso> casos = {
        {"as configurações, um link simbólico",
         [&] {
             grava(alvoDoLink, "[escola]\nnome_fantasia=OUTRA\n");
             ASSERT_TRUE(QFile::setPermissions(alvoDoLink, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                               QFileDevice::ReadGroup | QFileDevice::ReadOther));
             ASSERT_TRUE(QFile::link(alvoDoLink, ui::Configuracao::arquivo()));
         },
         u("o arquivo de configurações é um link simbólico, e o programa só grava a chave do banco de dados e a "
           "senha mestre num arquivo que ele mesmo fez legível só por este usuário")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        reinicia();
        ASSERT_TRUE(QFile::remove(ui::Configuracao::arquivo()) ||
                    QDir(ui::Configuracao::arquivo()).removeRecursively());
        configuracoes::esqueceChaves();   // no key kept anywhere
        c.prepara();
        caixas->limpa();
        caixas->esperaEntrada(semChave, kAnterior)
            .espera(u("A chave digitada abre o banco de dados, mas não pôde ser guardada nas configurações do "
                      "programa, em:\n%1\nMotivo: %2.\nAs configurações ficaram como estavam. O programa usa a chave "
                      "digitada até ser fechado, sem senha mestre, e a pedirá de novo no próximo início. Peça a quem "
                      "cuida do computador que resolva isso.")
                        .arg(ui::Configuracao::arquivo(), c.motivo));
        EXPECT_FALSE(abre());
        EXPECT_CAIXAS_OK(*caixas);
        EXPECT_EQ(db().count(u("pessoal")), 21);
        EXPECT_EQ(ui::Configuracao::senhaBanco(), kAnterior);
        EXPECT_TRUE(g.senhamestre.isEmpty());
        ui::Configuracao::defineSenhaBancoDestaExecucao({});
    }
    EXPECT_EQ(bytes(alvoDoLink), QByteArray("[escola]\nnome_fantasia=OUTRA\n"));
    EXPECT_EQ(modoDoArquivo(alvoDoLink), 0644);
}

// Files of a school the program keeps beside the school's file (the copy a restore kept, a file set aside
// as unusable) that no key of the settings opens any more (settings carried whole from another computer):
// each start names them and says where their key goes; one that opens, or that is no database, is not
// named, and the school opens as usual.
TEST_F(ChaveDaEscolaTest, PartidaDizQualArquivoDaEscolaNenhumaChaveAbre)
{
    defineNaConfiguracao(u("seguranca/senha_banco"), kDaEscola);
    defineNaConfiguracao(u("seguranca/senha_mestre"), u("MESTREDAESCOLA"));
    const QString anterior = arquivo() + u(".anterior"), aParte = arquivo() + u(".inutilizavel-20240101-120000"),
                  estranho = arquivo() + u(".inutilizavel-20240102-120000");
    criaBancoVazioEm(anterior, u("chave de outro computador"));
    criaBancoVazioEm(aParte, u("chave de outro computador"));
    grava(estranho, "%PDF-1.4\n" + QByteArray(5000, 'x'));
    criaBancoVazioEm(arquivo(), kDaEscola);
    const QString aviso =
        u("Na pasta do programa há arquivos da escola que nenhuma chave do banco de dados guardada nas configurações "
          "do programa abre:\n%1\n%2\nEles foram gravados com uma chave que essas configurações não guardam (a de "
          "outro computador, ou uma que estava num arquivo de configurações que foi substituído), ou não são bancos "
          "de dados do programa.\n\nSe você tem a chave com que eles foram gravados, acrescente-a às configurações "
          "do programa, em:\n%3\nna seção [seguranca], numa linha senha_banco_anterior (ou senha_banco_anterior2, e "
          "assim por diante, se essa já existe). Um arquivo de que a escola não precisa mais pode ser movido para "
          "fora da pasta do programa; enquanto estiver nela, este aviso aparece a cada início.")
            .arg(anterior, aParte, ui::Configuracao::arquivo());
    for (int partida = 0; partida < 2; ++partida) {
        reinicia();
        caixas->limpa();
        caixas->espera(aviso);
        COM_CAIXAS(EXPECT_FALSE(abre()));
        EXPECT_CAIXAS_OK(*caixas);
        EXPECT_TRUE(db().isOpen());
    }
    // Its key kept: nothing to say of them, and the copy kept before stays under the key it is under.
    defineNaConfiguracao(u("seguranca/senha_banco_anterior"), u("chave de outro computador"));
    const QByteArray doAnterior = bytes(anterior);
    reinicia();
    caixas->limpa();
    COM_CAIXAS(EXPECT_FALSE(abre()));
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_EQ(bytes(anterior), doAnterior);
}

// Answers "Tentar de novo" to the box of a refused read, counting them, and no to any other question (no
// key typed, no restore), noting its words.
struct Respostas : ui::RespondeCaixas {
    int recusas = 0;
    QStringList outras;
    void responde(ui::CaixaVista &c) override
    {
        if (c.botoes % 16 == vbTentarDeNovoSair) {
            ++recusas;
            c.resposta = vbRetry;
            return;
        }
        outras << c.texto;
        if (c.botoes % 16 != vbOKOnly) c.resposta = vbNo;
    }
};

// The same start with each look at those files, and each opening of the program folder to list them,
// refused in turn: told with "Tentar de novo", never taken for no file there; tried again, the start names
// them as before.
TEST_F(ChaveDaEscolaTest, OlharRecusadoNosArquivosQueNenhumaChaveAbreEDitoETentadoDeNovo)
{
    defineNaConfiguracao(u("seguranca/senha_banco"), kDaEscola);
    defineNaConfiguracao(u("seguranca/senha_mestre"), u("MESTREDAESCOLA"));
    const QString anterior = arquivo() + u(".anterior"), aParte = arquivo() + u(".inutilizavel-20240101-120000");
    schema::criaBancoVazio(anterior, u("chave de outro computador"));
    schema::criaBancoVazio(aParte, u("chave de outro computador"));
    schema::criaBancoVazio(arquivo(), kDaEscola);
    // The start with the call `vez` that `arma` arms refused: how many such calls it made, and its boxes.
    const auto partida = [&](const std::function<void(int)> &arma, const std::function<int()> &feitas, int vez,
                             Respostas &r) {
        reinicia();
        arma(vez);
        ui::RespondeCaixas *antes = ui::RespondeCaixas::instala(&r);
        EXPECT_FALSE(abre());
        ui::RespondeCaixas::instala(antes);
        const int n = feitas();
        olhar::falhaAoOlharNosFios({}, "", 0);
        leitura::desarma();
        EXPECT_TRUE(db().isOpen());
        return n;
    };
    struct Golpe {
        const char *nome;
        std::function<void(int)> arma;
        std::function<int()> feitas;
        std::function<bool()> golpeou;
    };
    const QString pasta = pastaPrograma();
    const Golpe golpes[] = {
        {"olhar a cópia", [&](int vez) { olhar::falhaAoOlharNosFios(u("/escola.mdb.anterior"), "", EIO, vez); },
         olhar::olhadas, olhar::recusou},
        {"olhar o arquivo à parte", [&](int vez) { olhar::falhaAoOlharNosFios(u(".inutilizavel-20240101-120000"), "", EIO, vez); },
         olhar::olhadas, olhar::recusou},
        {"listar a pasta", [&](int vez) { leitura::falhaNaAbertura(pasta, vez); }, leitura::abertas,
         leitura::falhouAbertura},
    };
    for (const Golpe &g : golpes) {
        Respostas semFalha;
        const int chamadas = partida(g.arma, g.feitas, std::numeric_limits<int>::max(), semFalha);
        ASSERT_GT(chamadas, 0) << g.nome;
        ASSERT_EQ(semFalha.recusas, 0) << g.nome;
        ASSERT_EQ(semFalha.outras.size(), 1) << g.nome;
        for (int vez = 1; vez <= chamadas; ++vez) {
            SCOPED_TRACE(testing::Message() << g.nome << ", " << vez << " de " << chamadas);
            Respostas r;
            EXPECT_EQ(partida(g.arma, [&] { return int(g.golpeou()); }, vez, r), 1);
            EXPECT_EQ(r.recusas, 1);
            EXPECT_EQ(r.outras, semFalha.outras);
            if (HasFailure()) return;
        }
    }
}

// A school's file the settings' key does not open: the box that asks for its key says why from a look at
// the settings; a look at them refused is never said to be no settings file: that look's refusal is told
// with "Tentar de novo", and tried again the start asks as before (and, given up, ends at the restore
// refused).
TEST_F(ChaveDaEscolaTest, OlharRecusadoNasConfiguracoesNaoDizQueElasFaltam)
{
    defineNaConfiguracao(u("seguranca/senha_banco"), u("chave de outra escola"));
    schema::criaBancoVazio(arquivo(), kDaEscola);
    const auto partida = [&](int vez, Respostas &r) {
        reinicia();
        olhar::falhaAoOlharNosFios(u("/korvandile.conf"), "", EIO, vez);
        ui::RespondeCaixas *antes = ui::RespondeCaixas::instala(&r);
        EXPECT_TRUE(abre());
        ui::RespondeCaixas::instala(antes);
        const int n = vez == std::numeric_limits<int>::max() ? olhar::olhadas() : int(olhar::recusou());
        olhar::falhaAoOlharNosFios({}, "", 0);
        return n;
    };
    Respostas semFalha;
    const int olhadas = partida(std::numeric_limits<int>::max(), semFalha);
    ASSERT_GT(olhadas, 0);
    ASSERT_EQ(semFalha.recusas, 0);
    ASSERT_FALSE(semFalha.outras.isEmpty());
    ASSERT_TRUE(semFalha.outras[0].contains(u("guardada nas configurações do programa"))) << semFalha.outras[0].toStdString();
    // (A look the settings' own reading makes is told in words of its own.)
    int tentadas = 0;
    for (int vez = 1; vez <= olhadas; ++vez) {
        SCOPED_TRACE(testing::Message() << "olhada " << vez << " de " << olhadas);
        Respostas r;
        EXPECT_EQ(partida(vez, r), 1);
        for (const QString &t : std::as_const(r.outras))
            EXPECT_FALSE(t.contains(u("não há arquivo de configurações"))) << t.toStdString();
        tentadas += r.recusas == 1 && r.outras == semFalha.outras;
        if (HasFailure()) return;
    }
    EXPECT_GT(tentadas, 0);
}

// The settings file is the clerk's to edit and carry, and no edit of it loses the school's key, which the
// program keeps in files of its own as well, beside the settings and out of their folder: settings
// replaced whole by another computer's, their two key lines replaced by its lines, a blank senha_banco line
// typed last; the settings folder copied over by another computer's, its file of the keys with it; that
// file removed; that file saved by an editor (its keys alone, the other file removed).
TEST_F(ChaveDaEscolaTest, ConfiguracoesEditadasNaoPerdemAChaveDaEscola)
{
    const QString outra = u("chave do outro computador");
    const auto deOutroComputador = [&] {
        ASSERT_TRUE(configuracoes::grava("[seguranca]\nsenha_banco=" + outra.toUtf8() +
                                         "\nsenha_mestre=MESTREDOOUTRO\n\n[escola]\nnome_fantasia=OUTRA\n"));
    };
    const QStringList arquivosDasChaves = ui::Configuracao::arquivosDasChaves();
    struct Caso {
        const char *descricao;
        std::function<void()> edita;
    };
    const QList<Caso> casos = {
        {"as configurações de outro computador, inteiras",
         [&] {
             ASSERT_TRUE(configuracoes::grava("[seguranca]\nsenha_banco=" + outra.toUtf8() +
                                              "\nsenha_mestre=MESTREDOOUTRO\n\n[escola]\nnome_fantasia=OUTRA\n"));
         }},
        {"as linhas senha_banco e senha_mestre trocadas pelas do outro computador",
         [&] {
             defineNaConfiguracao(u("seguranca/senha_banco"), outra);
             defineNaConfiguracao(u("seguranca/senha_mestre"), u("MESTREDOOUTRO"));
         }},
        {"uma linha senha_banco vazia por último",
         [&] { ASSERT_TRUE(configuracoes::grava(configuracoes::bytes() + "senha_banco=\n")); }},
        {"a pasta das configurações de outro computador copiada por cima desta",
         [&] {
             deOutroComputador();
             grava(arquivosDasChaves[0], configuracoes::textoDasChaves({outra}));
         }},
        {"as configurações de outro computador, e o arquivo das chaves ao lado delas apagado",
         [&] {
             deOutroComputador();
             ASSERT_TRUE(QFile::remove(arquivosDasChaves[0]));
         }},
        {"o arquivo das chaves salvo por um editor, com as configurações de outro computador",
         [&] {
             deOutroComputador();
             // A byte-order mark, CR LF line ends, a blank line and no newline after the last line.
             QByteArray editado = bytes(arquivosDasChaves[0]).trimmed().replace("\n", "\r\n\r\n");
             grava(arquivosDasChaves[0], "\xEF\xBB\xBF" + editado);
             ASSERT_TRUE(QFile::remove(arquivosDasChaves[1]));
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        configuracoesEditadasNaoPerdemAChave(c.edita);
    }
}

// The same where the settings are left naming no key of their own (the key lines removed, the file
// removed): the start takes the key the program keeps, which opens the school.
TEST_F(ChaveDaEscolaTest, ConfiguracoesSemChavePropriaNaoPerdemAChaveDaEscola)
{
    struct Caso {
        const char *descricao;
        std::function<void()> edita;
    };
    const QList<Caso> casos = {
        {"as linhas das chaves apagadas",
         [&] { ASSERT_TRUE(configuracoes::define(u("seguranca/senha_banco"), std::nullopt)); }},
        {"o arquivo de configurações apagado", [&] { ASSERT_TRUE(QFile::remove(ui::Configuracao::arquivo())); }},
        {"a linha senha_banco com a chave com que o programa é distribuído",
         [&] { defineNaConfiguracao(u("seguranca/senha_banco"), ui::Configuracao::senhaBancoOriginal()); }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        configuracoesEditadasNaoPerdemAChave(c.edita);
    }
}

// Settings whose senha_banco line holds the key the program ships with (a person typed it from the source)
// name no key of the school's own. A school under its own key opens under it, taken back from the files of
// the keys as with no line at all: no box promises a move that cannot be made; the box says what the line
// held and what stands there now, the master password the installation's. The next start says nothing.
TEST_F(ChaveDaEscolaTest, ChaveDistribuidaNasConfiguracoesNaoEChaveDaEscola)
{
    ASSERT_EQ(ui::Configuracao::guardaChaveDaEscola(kDaEscola), kDaEscola);
    ui::Configuracao::avisouSegredos();
    const QString mestre = mestreGuardada();
    criaBancoVazioEm(arquivo(), kDaEscola);
    defineNaConfiguracao(u("seguranca/senha_banco"), ui::Configuracao::senhaBancoOriginal());
    {
        AvisosAceitos partida;
        EXPECT_FALSE(abre());
        EXPECT_CAIXAS_OK(partida);
        ASSERT_EQ(partida.avisos.size(), 1);
        EXPECT_TRUE(partida.avisos[0].startsWith(
            u("A linha senha_banco das configurações do programa guardava a chave com que o programa é distribuído, "
              "a mesma em todas as instalações, que não guarda escola nenhuma: no lugar dela está agora a chave do "
              "banco de dados desta escola. O banco de dados da escola está gravado com uma chave que esta "
              "instalação teve antes, e ela passou a ser a chave do banco de dados desta instalação, guardada nas "
              "configurações do programa. A senha mestre continua a desta instalação.\n\nA chave do banco de dados "
              "da escola (senha_banco) e a senha mestre")))
            << partida.avisos[0].toStdString();
        ASSERT_TRUE(db().isOpen());
        EXPECT_EQ(db().key(), kDaEscola);
        EXPECT_EQ(g.senhamestre, mestre);
    }
    EXPECT_EQ(configuracoes::valor(u("seguranca/senha_banco")), kDaEscola);
    EXPECT_EQ(mestreGuardada(), mestre);
    reinicia();
    EXPECT_TRUE(abreCom(arquivo(), kDaEscola));
    EXPECT_EQ(QDir(pastaPrograma()).entryList({u("escola.mdb*")}, QDir::Files | QDir::Hidden),
              QStringList{u("escola.mdb")});
    AvisosAceitos outraPartida;
    EXPECT_FALSE(abre());
    EXPECT_CAIXAS_OK(outraPartida);
    EXPECT_TRUE(outraPartida.avisos.isEmpty()) << outraPartida.avisos.join(u'\n').toStdString();
}

// Settings that are there but cannot be read (something else than a plain file in their place, a file
// where their folder should be, a link to a disk not plugged in) may hold the school's key: the start
// says what lies where and what to do, and ends. No key is asked for (whose "Cancelar" would set the
// school aside), none drawn, and the school and what lies in the settings' place stay as they were.
TEST_F(ChaveDaEscolaTest, ConfiguracoesQueNaoSeLeemParamAPartida)
{
    defineNaConfiguracao(u("seguranca/senha_banco"), kDaEscola);
    defineNaConfiguracao(u("seguranca/senha_mestre"), u("MESTREDAESCOLA"));
    escolaSob(kDaEscola);
    reinicia();
    QMap<QString, QByteArray> escola;
    for (const char *lado : {"", "-wal", "-shm", "-walid"}) escola[u(lado)] = bytes(arquivo() + lado);
    const QByteArray configuracao = configuracoes::bytes();
    const QString conf = ui::Configuracao::arquivo(), pastaConf = QFileInfo(conf).absolutePath();
    const QString pendrive = QDir(pastaPrograma()).filePath(u("pendrive/korvandile.conf"));
    const QString outraCoisa =
        u("Peça a quem cuida do computador que mova o que está nesse lugar para outro, sem apagar nada (o arquivo de "
          "configurações desta escola pode estar lá dentro), e que ponha ali o arquivo de configurações desta escola, "
          "se houver uma cópia dele. Então abra o programa de novo.");
    struct Caso {
        const char *descricao;
        std::function<void()> prepara;
        QString onde;   // where what lies there is looked at afterwards
        QString oQueHa, oQueFazer;
    };
    const QList<Caso> casos = {
        {"as configurações numa pasta com o seu nome",
         [&] {
             ASSERT_TRUE(QDir().mkpath(conf));
             ASSERT_TRUE(QFile::setPermissions(conf, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                         QFileDevice::ExeGroup));
             grava(conf + u("/korvandile.conf"), configuracao);
         },
         conf, u("em %1, onde fica o arquivo de configurações, há uma pasta, e não um arquivo comum").arg(conf),
         outraCoisa},
        {"um pipe no lugar das configurações",
         [&] {
             ASSERT_TRUE(QDir().mkpath(pastaConf));
             ASSERT_EQ(::mkfifo(QFile::encodeName(conf).constData(), 0644), 0);
         },
         conf, u("em %1, onde fica o arquivo de configurações, há um pipe (FIFO), e não um arquivo comum").arg(conf),
         outraCoisa},
        {"o arquivo de configurações no lugar da sua pasta", [&] { grava(pastaConf, configuracao); }, pastaConf,
         u("em %1 há um arquivo, onde deveria haver a pasta em que fica o arquivo de configurações (%2)")
             .arg(pastaConf, conf),
         u("Peça a quem cuida do computador que mova esse arquivo para outro lugar, sem apagá-lo (se ele for o arquivo "
           "de configurações desta escola, que o ponha na pasta que deve haver ali, com o nome korvandile.conf). Então "
           "abra o programa de novo.")},
        {"um link para um disco desligado",
         [&] {
             ASSERT_TRUE(QDir().mkpath(pastaConf));
             ASSERT_TRUE(QFile::link(pendrive, conf));
         },
         conf, u("o arquivo de configurações, em %1, é um link simbólico para %2, que não existe").arg(conf, pendrive),
         u("Se o link leva a um disco que não está ligado ao computador, ligue-o. Se não, peça a quem cuida do "
           "computador que ponha no lugar do link o que ele deveria mostrar (o arquivo de configurações desta escola, "
           "ou a pasta dele), ou que o remova, se não houver nada a pôr. Então abra o programa de novo.")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        reinicia();
        QDir(pastaConf).removeRecursively();
        QFile::remove(pastaConf);
        c.prepara();
        struct stat antes {};
        ASSERT_EQ(::lstat(QFile::encodeName(c.onde).constData(), &antes), 0);
        caixas->limpa();
        caixas->espera(u("As configurações do programa não puderam ser lidas: %1.\n\nElas guardam a chave do banco de "
                         "dados da escola e a senha mestre, e sem elas o programa não abre a escola. %2\n\nO programa "
                         "será fechado agora. Nada foi alterado.")
                           .arg(c.oQueHa, c.oQueFazer));
        EXPECT_TRUE(abre());
        EXPECT_CAIXAS_OK(*caixas);
        EXPECT_FALSE(db().isOpen());
        for (auto l = escola.cbegin(); l != escola.cend(); ++l)
            EXPECT_EQ(bytes(arquivo() + l.key()), l.value()) << l.key().toStdString();
        struct stat depois {};
        ASSERT_EQ(::lstat(QFile::encodeName(c.onde).constData(), &depois), 0);
        EXPECT_EQ(depois.st_mode, antes.st_mode);
        EXPECT_EQ(depois.st_size, antes.st_size);
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(pendrive).absolutePath()));
    }
}

// Keys only the settings hold (from an installation before the files of the keys, or typed by a clerk, at
// the end of the file too) are in both files of the keys after one start. Where the disk is full for them,
// the start says that they could not be kept there and why, and goes on: the settings hold them still, and
// the next start keeps them; the one after it writes nothing.
TEST_F(ChaveDaEscolaTest, ChavesSoDasConfiguracoesVaoParaOsArquivosDasChavesNaPartida)
{
    ASSERT_TRUE(configuracoes::grava(
        "[seguranca]\nsenha_banco=" + kDaEscola.toUtf8() +
        "\nsenha_mestre=MESTREDAESCOLA\n\n[escola]\nnome_fantasia=ALFA\nsenha_banco=" + kAnterior.toUtf8() + "\n"));
    const QByteArray configuracao = configuracoes::bytes();
    criaBancoVazioEm(arquivo(), kDaEscola);
    configuracoes::esqueceChaves();
    const QStringList arquivosDasChaves = ui::Configuracao::arquivosDasChaves();

    // The disk full for the program's own new files of the keys: every write into one fails so.
    gravacao::falhaNaEscrita(u("/korvandile.chaves.novo"), ENOSPC, true);
    caixas->limpa();
    caixas->espera(u("As chaves do banco de dados guardadas nas configurações do programa, em:\n%1\nnão puderam ser "
                     "guardadas também nos arquivos em que o programa guarda as chaves: o arquivo das chaves do banco "
                     "de dados não pôde ser gravado: %2.\n\nAs configurações continuam guardando essas chaves, e o "
                     "programa tenta guardá-las de novo a cada início. Peça a quem cuida do computador que resolva "
                     "isso.")
                       .arg(ui::Configuracao::arquivo(), ui::motivoDoSistema(ENOSPC)));
    const bool encerrou = abre();
    gravacao::desarma();
    EXPECT_FALSE(encerrou);
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_TRUE(db().isOpen());
    for (const QString &f : arquivosDasChaves) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_EQ(configuracoes::bytes(), configuracao);

    reinicia();
    caixas->limpa();
    EXPECT_FALSE(abre());
    EXPECT_CAIXAS_OK(*caixas);
    for (const QString &f : arquivosDasChaves)
        for (const QString &k : {kDaEscola, kAnterior})
            EXPECT_TRUE(configuracoes::temChave(f, k)) << f.toStdString() << ": " << k.toStdString();

    // A start that finds nothing new writes neither file (a write puts a new file in its place).
    const QList<ino_t> antes = configuracoes::inodesDasChaves();
    reinicia();
    caixas->limpa();
    EXPECT_FALSE(abre());
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_EQ(configuracoes::inodesDasChaves(), antes);
}

// A file in the place of a file of the keys that the program never wrote (a settings file saved there by
// mistake) may hold the installation's keys. Where the other file of the keys holds keys, the start keeps
// it beside itself under a name of its own, readable by its owner only, writes the keys anew in its place
// and says where it lies, and the school opens; where the other holds none, the start says what that file
// is and to keep it, and ends with nothing moved or written.
TEST_F(ChaveDaEscolaTest, ArquivoEstranhoNoLugarDasChavesFicaGuardadoAParte)
{
    const QByteArray estranho = "[seguranca]\nsenha_banco=chave de outro lugar\n";
    const QStringList arquivosDasChaves = ui::Configuracao::arquivosDasChaves();
    const QString nomes[] = {u("O arquivo das chaves do banco de dados"),
                             u("O arquivo reserva das chaves do banco de dados")};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(arquivosDasChaves[i].toStdString());
        reinicia();
        configuracoes::esqueceChaves();
        ASSERT_EQ(ui::Configuracao::guardaChaveDaEscola(kDaEscola), kDaEscola);
        ui::Configuracao::avisouSegredos();
        QFile::remove(arquivo());
        criaBancoVazioEm(arquivo(), kDaEscola);
        grava(arquivosDasChaves[i], estranho);
        const QString guardadoComo =
            arquivosDasChaves[i] + u(".") + ui::Relogio::agora().toString(u("yyyy-MM-dd_HH-mm-ss"));
        caixas->limpa();
        caixas->espera(u("%1, em %2, não tem o que o programa grava nele. Ele pode guardar chaves do banco de dados "
                         "desta instalação, e foi guardado, sem ser apagado, como:\n%3\nNão apague esse arquivo.\n\nAs "
                         "chaves do banco de dados que o programa guarda também em:\n%4\nforam gravadas de novo no "
                         "lugar dele.")
                           .arg(nomes[i], arquivosDasChaves[i], guardadoComo, arquivosDasChaves[1 - i]));
        EXPECT_FALSE(abre());
        EXPECT_CAIXAS_OK(*caixas);
        EXPECT_TRUE(db().isOpen());
        EXPECT_EQ(bytes(guardadoComo), estranho);
        EXPECT_EQ(modoDoArquivo(guardadoComo), 0600);
        EXPECT_TRUE(configuracoes::temChave(arquivosDasChaves[i], kDaEscola));
        reinicia();
        caixas->limpa();
        EXPECT_FALSE(abre());
        EXPECT_CAIXAS_OK(*caixas);
        EXPECT_EQ(bytes(guardadoComo), estranho);
        ASSERT_TRUE(QFile::remove(guardadoComo));
    }

    SCOPED_TRACE("sem chaves no outro arquivo");
    reinicia();
    configuracoes::esqueceChaves();
    grava(arquivosDasChaves[0], estranho);
    const auto oQueHa = [&] {
        QStringList r;
        for (const QString &f : arquivosDasChaves)
            r << QDir(QFileInfo(f).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        return r;
    };
    const QStringList antes = oQueHa();
    const QByteArray escola = bytes(arquivo());
    caixas->limpa();
    caixas->espera(
        u("O arquivo das chaves do banco de dados, em %1, não tem o que o programa grava nele.\n\nNesse lugar "
          "o programa guarda as chaves do banco de dados que esta instalação já teve (as que abrem a "
          "escola, a cópia que uma recuperação guardou e os backups feitos aqui), e esse arquivo guarda, ou "
          "pode guardar, algumas delas: não o apague. Peça a quem cuida do computador que veja o que há com "
          "ele, sem apagá-lo (o programa grava nele uma primeira linha korvandile-chaves 1 e, depois dela, "
          "uma chave por linha), e abra o programa de novo.\n\nO programa será fechado agora. Nada foi "
          "alterado.")
            .arg(arquivosDasChaves[0]));
    EXPECT_TRUE(abre());
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_FALSE(db().isOpen());
    EXPECT_EQ(oQueHa(), antes);
    EXPECT_EQ(bytes(arquivosDasChaves[0]), estranho);
    EXPECT_EQ(bytes(arquivo()), escola);
}

// A typed key is kept only when it opens the school: one that decrypts the first page of a school cut
// short is that file's key, but the file is damaged: no key box again, no key kept, the restore offered.
TEST_F(ChaveDaEscolaTest, ChaveDigitadaParaUmaEscolaDanificadaNaoEGuardada)
{
    defineNaConfiguracao(u("seguranca/senha_banco"), kDaEscola);
    defineNaConfiguracao(u("seguranca/senha_mestre"), u("MESTREDAESCOLA"));
    escolaSob(kAnterior);
    reinicia();
    for (const char *lado : {"-wal", "-shm", "-walid"}) QFile::remove(arquivo() + lado);
    QByteArray cortada = bytes(arquivo());
    const qsizetype paginas = cortada.size() / 1024;
    cortada.truncate((paginas / 2) * 1024);
    grava(arquivo(), cortada);
    const QByteArray configuracao = configuracoes::bytes();
    caixas->limpa();
    caixas
        ->esperaEntrada(u("O banco de dados da escola, em:\n%1\nnão abre com a chave do banco de dados guardada nas "
                          "configurações do programa, em:\n%2\nOu essas configurações não são desta escola (o "
                          "arquivo de configurações se perdeu, ou veio de outra escola ou de outro computador), ou o "
                          "banco de dados está danificado. Nada foi gravado no banco de dados.\n\nSe você tem a chave "
                          "do banco de dados desta escola, digite-a abaixo. Sem ela, Cancelar leva a recuperar um "
                          "backup da escola.")
                            .arg(arquivo(), ui::Configuracao::arquivo()),
                        kAnterior)
        .espera(u("O banco de dados da escola, em:\n%1\nnão pode ser usado pelo programa: ele está danificado ou foi "
                  "modificado fora do programa (o arquivo tem %2 páginas inteiras, e o seu cabeçalho conta %3).\n\nSe "
                  "você tem um backup da escola, recupere-o: esse arquivo será guardado à parte, sem ser apagado, "
                  "como:\n%1.inutilizavel-%4\nO que foi gravado na escola depois desse backup fica só nesse arquivo: "
                  "não o apague.")
                    .arg(arquivo())
                    .arg(paginas / 2)
                    .arg(paginas)
                    .arg(ui::Relogio::agora().toString(u("yyyyMMdd-HHmmss"))))
        .espera(u("Recuperar backup"), vbNo);
    EXPECT_TRUE(abre());
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_EQ(configuracoes::bytes(), configuracao);
    EXPECT_EQ(bytes(arquivo()), cortada);
}

// The start that moves the file killed at every step: each sync of any file and the write after it,
// and the first and the last write of each run of writes to one file (the log's copy into the file,
// the copy under the school's key, ...), as a start that nothing kills makes them. The next start finds the file under
// one key or the other, finishes the move, and has every save of the school, its crash log included, nothing put aside.
TEST_F(ChaveDaEscolaTest, MudancaDeChaveMortaEmCadaPassoDeixaOArquivoQueAbre)
{
    defineNaConfiguracao(u("seguranca/senha_banco"), kDaEscola);
    defineNaConfiguracao(u("seguranca/senha_mestre"), u("MESTREDAESCOLA"));
    escolaSob(ui::Configuracao::senhaBancoOriginal());
    QMap<QString, QByteArray> antes;
    for (const char *lado : {"", "-wal", "-shm", "-walid"}) antes[u(lado)] = bytes(arquivo() + lado);
    auto poeAntes = [&] {
        reinicia();
        for (const QString &a : QDir(pastaPrograma()).entryList({u("escola.mdb*")}, QDir::Files | QDir::Hidden))
            QFile::remove(QDir(pastaPrograma()).filePath(a));
        for (auto l = antes.cbegin(); l != antes.cend(); ++l) grava(arquivo() + l.key(), l.value());
    };
    // The start in a process of its own, on the failing disk dying at write or sync `passo` (0:
    // never); its exit status, and the writes and syncs it made.
    auto partida = [&](int passo, QStringList *operacoes) {
        return morrendoNoPasso(
            [&](DiscoComFalhas &disco, QStringList &feitas) {
                caixas->limpa();
                caixas->espera(configuracoes::avisoDeMudanca(arquivo(), true));
                disco.morreNaOperacao(passo);
                AbreBanco();
                feitas = disco.operacoes();
                return true;
            },
            operacoes);
    };

    poeAntes();
    QStringList operacoes;
    const int inteira = partida(0, &operacoes);
    ASSERT_TRUE(WIFEXITED(inteira) && WEXITSTATUS(inteira) == 0);
    ASSERT_TRUE(operacoes.contains(u("escrita escola.mdb.cifrando")));
    const QList<int> passos = passosParaMorrer(operacoes);
    for (const int passo : std::as_const(passos)) {
        SCOPED_TRACE(operacoes[passo - 1].toStdString() + " (" + std::to_string(passo) + ")");
        poeAntes();
        const int estado = partida(passo, nullptr);
        ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << "não morreu";
        partidaComAEscolaInteiraSobASuaChave();
    }
    // The copy's own sync among them, before it takes the file's place.
    EXPECT_TRUE(operacoes.contains(u("sincronia escola.mdb.cifrando"))) << operacoes.join(u' ').toStdString();
    EXPECT_GE(passos.size(), 7);
}

// kvd_makedb as `run` runs it, on a program folder and settings of its own in `pasta`.
struct MakeDb {
    int saida;
    QString texto;   // what it printed
    QString erros;   // what it printed on its error output
};
MakeDb rodaMakeDb(const QTemporaryDir &pasta, QStringList argumentos, const QByteArray &entrada = {},
                  const QString &ambiente = {})
{
    QProcess p;
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(u("XDG_CONFIG_HOME"), pasta.filePath(u("config")));
    amb.insert(u("XDG_STATE_HOME"), pasta.filePath(u("estado")));
    amb.insert(u("KORVANDILE_HOME"), pasta.path());
    for (const char *v : {"KORVANDILE_DB_PASSWORD", "KORVANDILE_MASTER_PASSWORD", "KORVANDILE_FIRST_ACCESS_CODE"})
        amb.remove(u(v));
    if (!ambiente.isEmpty()) amb.insert(u("KORVANDILE_DB_PASSWORD"), ambiente);
    p.setProcessEnvironment(amb);
    p.start(QStringLiteral(KVD_MAKEDB), argumentos << pasta.filePath(u("escola.mdb")));
    if (!p.waitForStarted()) return {-1, {}, {}};
    p.write(entrada);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) return {-1, {}, {}};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString confDe(const QTemporaryDir &pasta) { return pasta.filePath(u("config/korvandile/korvandile.conf")); }

std::optional<QString> configuracaoDe(const QTemporaryDir &pasta, const char *nome)
{
    QFile f(confDe(pasta));
    return ui::ArquivoIni::le(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray()).valor(u("seguranca/") + u(nome));
}

QString segredo(const QTemporaryDir &pasta, const char *nome) { return configuracaoDe(pasta, nome).value_or(QString()); }

// kvd_makedb, which makes a new installation's database: the key never on its command line. With
// nothing named, a key and a master password are drawn at random and kept in the settings, readable
// by their owner only, and it says where they lie and the first-access code, never the secrets; the
// key in the environment or on standard input is used as given, not written, and the environment's
// gets a master password of its own (the built-in one never enters a school with a key of its own). The
// key the program ships with starts no school: given in the environment or on standard input it makes no
// file; in the settings it is no key of the school's own, and a key and a master password are drawn as
// with none there, and it is said what the line held; the empty database the program ships, under that
// key, is never made in the program folder.
TEST(MakeDb, ChaveDaNovaInstalacaoSorteadaEGuardadaNuncaNaLinhaDeComando)
{
    struct Caso {
        const char *descricao;
        QStringList argumentos;   // before the file
        QByteArray entrada;
        QString ambiente;   // KORVANDILE_DB_PASSWORD ("" none)
        int saida;
        QString chave;   // the file's key ("": drawn and kept in the settings)
        QByteArray configuracao = {};   // the settings there before ("" none)
    };
    const QList<Caso> casos = {
        {"nova instalação", {}, {}, {}, 0, {}},
        {"outra nova instalação", {}, {}, {}, 0, {}},
        {"chave no ambiente", {}, {}, u("chave do ambiente"), 0, u("chave do ambiente")},
        {"chave na entrada", {u("--senha-na-entrada")}, "chave da entrada\n", {}, 0, u("chave da entrada")},
        // The empty database the program ships is no school's: never in the program folder.
        {"chave original", {u("--original")}, {}, {}, 1, {}},
        {"senha na linha de comando", {u("senha")}, {}, {}, 2, {}},
        {"a chave com que o programa é distribuído no ambiente", {}, {}, ui::Configuracao::senhaBancoOriginal(), 1, {}, {}},
        {"a chave com que o programa é distribuído na entrada",
         {u("--senha-na-entrada")},
         ui::Configuracao::senhaBancoOriginal().toUtf8() + "\n",
         {},
         1,
         {}},
        // Typed from the source into the settings: no key of the school's own, as if the line were not there.
        {"a chave com que o programa é distribuído nas configurações",
         {},
         {},
         {},
         0,
         {},
         "[seguranca]\nsenha_banco=" + ui::Configuracao::senhaBancoOriginal().toUtf8() + "\n"},
        // The mark an editor puts at the start of a UTF-8 file: the key read, nothing drawn over it.
        {"configurações com a marca UTF-8",
         {},
         {},
         {},
         0,
         kDaEscola,
         "\xEF\xBB\xBF[seguranca]\nsenha_banco=" + kDaEscola.toUtf8() + "\nsenha_mestre=MESTREDAESCOLA\n"},
    };
    QStringList sorteadas;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        QTemporaryDir pasta;
        const QString banco = pasta.filePath(u("escola.mdb")), conf = confDe(pasta);
        if (!c.configuracao.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(conf).absolutePath()));
            grava(conf, c.configuracao);
        }
        const MakeDb r = rodaMakeDb(pasta, c.argumentos, c.entrada, c.ambiente);
        EXPECT_EQ(r.saida, c.saida);
        if (c.saida != 0) {
            EXPECT_FALSE(QFile::exists(banco));
            EXPECT_FALSE(QFile::exists(banco + u(".novo")));
            EXPECT_TRUE(r.erros.contains(u("distribuído")) || c.saida == 2) << r.erros.toStdString();
            continue;
        }
        // What the settings' senha_banco held before is told: the key the program ships with is set aside.
        const QString tirada = u("A linha senha_banco das configurações do programa guardava a chave com que o "
                                 "programa é distribuído, a mesma em todas as instalações, que não guarda escola "
                                 "nenhuma: no lugar dela está agora a chave do banco de dados desta escola.");
        EXPECT_EQ(r.texto.contains(tirada), c.configuracao.contains(ui::Configuracao::senhaBancoOriginal().toUtf8()))
            << r.texto.toStdString();
        QString chave = c.chave;
        if (chave.isEmpty()) {
            chave = segredo(pasta, "senha_banco");
            EXPECT_GE(chave.size(), 40);
            const QString mestre = segredo(pasta, "senha_mestre");
            EXPECT_TRUE(QRegularExpression(u("^[A-HJ-NP-Z2-9]{16}$")).match(mestre).hasMatch()) << mestre.toStdString();
            EXPECT_EQ(modoDoArquivo(conf), 0600);
            sorteadas << chave << mestre;
            EXPECT_TRUE(r.texto.contains(conf)) << r.texto.toStdString();
            EXPECT_FALSE(r.texto.contains(chave));
            EXPECT_FALSE(r.texto.contains(mestre));
            // Kept in both files of the keys as well, out of reach of any edit of the settings.
            for (const QString &f : {pasta.filePath(u("config/korvandile/korvandile.chaves")),
                                     pasta.filePath(u("estado/korvandile/korvandile.chaves"))})
                EXPECT_TRUE(configuracoes::temChave(f, chave)) << f.toStdString();
        } else if (!c.ambiente.isEmpty()) {
            // A key given for the run gets a master password of its own, kept; the key is not written.
            EXPECT_FALSE(configuracaoDe(pasta, "senha_banco"));
            const QString mestre = segredo(pasta, "senha_mestre");
            EXPECT_TRUE(QRegularExpression(u("^[A-HJ-NP-Z2-9]{16}$")).match(mestre).hasMatch()) << mestre.toStdString();
            EXPECT_TRUE(r.texto.contains(conf)) << r.texto.toStdString();
        } else if (!c.configuracao.isEmpty()) {
            EXPECT_EQ(bytes(conf), c.configuracao);
        } else {
            EXPECT_FALSE(QFile::exists(conf));
        }
        // What the office needs: the first-access code in force, and where the key lies.
        EXPECT_TRUE(r.texto.contains(u("primeiro acesso: 8047"))) << r.texto.toStdString();
        EXPECT_TRUE(r.texto.contains(u("outro computador"))) << r.texto.toStdString();
        EXPECT_TRUE(abreCom(banco, chave));
        EXPECT_FALSE(abreCom(banco, ui::Configuracao::senhaBancoOriginal()));
        EXPECT_EQ(modoDoArquivo(banco), 0600);
    }
    // Each new installation draws its own key and master password.
    ASSERT_EQ(sorteadas.size(), 6);
    EXPECT_NE(sorteadas[0], sorteadas[2]);
    EXPECT_NE(sorteadas[1], sorteadas[3]);
    EXPECT_NE(sorteadas[4], sorteadas[0]);
}

// A school already in the place stays as it was unless the replacement is asked in so many words; a
// key that the settings could not keep makes no database (the school would not open at its next start).
TEST(MakeDb, EscolaExistenteSoSubstituidaAPedidoEChaveNaoGuardadaNaoFazBanco)
{
    const QByteArray antiga = "a escola de antes";
    struct Caso {
        const char *descricao;
        bool existente;
        QStringList argumentos;
        bool configuracaoImpossivel;   // where the settings folder goes lies a file
        bool configuracaoLink;         // the settings file is a symbolic link to another file
        int saida;
    } casos[] = {
        {"escola existente", true, {}, false, false, 1},
        {"escola existente com a chave original", true, {u("--original")}, false, false, 1},
        {"substituição pedida", true, {u("--substituir")}, false, false, 0},
        {"configurações que não se gravam", false, {}, true, false, 1},
        {"configurações que são um link simbólico", false, {}, false, true, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        QTemporaryDir pasta;
        const QString banco = pasta.filePath(u("escola.mdb"));
        if (c.existente) {
            QFile f(banco);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(antiga);
        }
        if (c.configuracaoImpossivel) {
            QFile f(pasta.filePath(u("config")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        const QString alvo = pasta.filePath(u("alvo.conf"));
        if (c.configuracaoLink) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(confDe(pasta)).absolutePath()));
            grava(alvo, "[escola]\nnome_fantasia=ALFA\n");
            ASSERT_TRUE(QFile::link(alvo, confDe(pasta)));
        }
        const MakeDb r = rodaMakeDb(pasta, c.argumentos);
        // Nothing written through the link: its target stays as it was, with no secret in it.
        if (c.configuracaoLink) {
            EXPECT_EQ(bytes(alvo), QByteArray("[escola]\nnome_fantasia=ALFA\n"));
            EXPECT_TRUE(r.erros.contains(u("link simbólico"))) << r.erros.toStdString();
        }
        EXPECT_EQ(r.saida, c.saida);
        EXPECT_FALSE(QFile::exists(banco + u(".novo")));
        if (c.saida == 0) {
            EXPECT_TRUE(abreCom(banco, segredo(pasta, "senha_banco")));
            continue;
        }
        EXPECT_TRUE(r.texto.isEmpty());
        if (c.existente) {
            QFile f(banco);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), antiga);
            EXPECT_FALSE(QFileInfo::exists(confDe(pasta)));   // no key drawn for nothing
        } else {
            EXPECT_FALSE(QFile::exists(banco));
        }
    }
}

}   // namespace
