// The database-opening routine: password, missing file, one connection, values it reloads.
#include "FixtureEsquema.h"

#include "platform/dao/Collation.h"
#include "platform/dao/CopiaOnline.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/FilePages.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/RespondeCaixas.h"
#include "platform/ui/ProgramaEncerrado.h"
#include "platform/ui/Relogio.h"
#include "core/AbreBanco.h"
#include "core/ExecutaTratador.h"
#include "schema/BancoDaEscola.h"
#include "tests/support/ArquivosHostis.h"
#include "tests/support/Configuracoes.h"
#include "tests/support/DiscoComFalhas.h"
#include "tests/support/LeituraQueFalha.h"
#include "tests/support/ModoArquivo.h"
#include "tests/support/OlharDoNome.h"
#include "tests/support/Queda.h"

#include <QCryptographicHash>
#include <QDir>
#include <QMap>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <limits>
#include <csignal>
#include <cstring>
#include <sqlcipher/sqlite3.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One save of many rows, spread over many pages.
QStringList muitasPessoas(const char *nome)
{
    QStringList r;
    for (int i = 0; i < 300; ++i)
        r << QStringLiteral("INSERT INTO pessoal (\"matrícula\", nome, endereço) VALUES ('X%1', '%2 %1', '%3')")
                 .arg(i, 6, 10, QLatin1Char('0'))
                 .arg(QLatin1String(nome), QString(60, u'x'));
    return r;
}

// The names of the people in the database open on `db`, in order.
QStringList nomesNoBanco(dao::Database &db)
{
    QStringList r;
    for (const auto &linha : db.select(u("SELECT nome FROM pessoal ORDER BY 1")).rows) r << linha[0].toString();
    return r;
}

// The files of a folder, hidden ones included.
QStringList arquivosEm(const QString &pasta)
{
    return QDir(pasta).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
}

// The box that tells of a log or journal found beside the database and kept under `guardado`.
QString avisoDeEstranho(const char *achado, const QString &guardado)
{
    return u("Havia ao lado do banco de dados um registro de gravações (%1) que não se pode confirmar como sendo "
             "deste banco de dados. Ele não foi aplicado ao banco de dados e foi guardado como:\n%2")
        .arg(u(achado), guardado);
}

// The box that tells of a log an earlier version of the program recorded, kept under `guardado`.
QString avisoDeVersaoAnterior(const QString &guardado)
{
    return u("Havia ao lado do banco de dados um registro de gravações (escola.mdb-wal) deixado por uma versão "
             "anterior do programa, que o anotava de um modo que não permite confirmar que ele seja deste banco de "
             "dados. Ele guarda gravações que o programa deu como feitas e que não estão no banco de dados. Ele não "
             "foi aplicado ao banco de dados e foi guardado como:\n%1\nNão apague esse arquivo: quem cuida do "
             "computador pode precisar dele para recuperar essas gravações.")
        .arg(guardado);
}

// The record an earlier version kept of the log beside `arquivo`: "kvdwalid", the log's header and the
// digest of the file's first page, checked by a digest of those bytes; bytes anyone can write.
QByteArray registroDaVersaoAnterior(const QString &arquivo)
{
    QByteArray entrada = QByteArray("kvdwalid") + bytes(arquivo + "-wal").left(32) +
                         QCryptographicHash::hash(bytes(arquivo).left(1024), QCryptographicHash::Sha256);
    return entrada + QCryptographicHash::hash(entrada, QCryptographicHash::Sha256);
}

}   // namespace

// What lies beside escola.mdb at a start. Every installation starts from the same empty file and the
// same password, so another school's side files decrypt here.
class ArquivosAoLado : public FixtureEsquema {
protected:
    // escola.mdb, once opened by the program, with ANA and BETO.
    void escolaComAnaEBeto()
    {
        ASSERT_TRUE(QFile::copy(inicial(), arquivo()));
        ASSERT_FALSE(abre());
        insere(u("pessoal"), {{u("matrícula"), u("A2024-00001")}, {u("nome"), u("ANA")}});
        insere(u("pessoal"), {{u("matrícula"), u("A2024-00002")}, {u("nome"), u("BETO")}});
        reinicia();
    }

    // The empty file every installation starts from.
    QString inicial()
    {
        const QString arquivoInicial = outras.filePath("inicial.mdb");
        if (!QFile::exists(arquivoInicial)) criaBancoVazioEm(arquivoInicial, senha());
        return arquivoInicial;
    }

    // Another school's escola.mdb, in the folder `nome` of its own: a copy of the empty file when it has
    // this password, a file of its own otherwise, after a save there cut short by `queda`. Gives the file.
    QString outraEscola(const char *nome, const QString &senhaDela,
                        void (*queda)(const QString &, const QString &, const QStringList &))
    {
        QDir(outras.path()).mkdir(nome);
        const QString dela = outras.filePath(QString(nome) + "/escola.mdb");
        if (senhaDela == senha())
            EXPECT_TRUE(QFile::copy(inicial(), dela));
        else
            criaBancoVazioEm(dela, senhaDela);
        queda(dela, senhaDela, muitasPessoas("OUTRA ESCOLA"));
        return dela;
    }

    // A start that shows `aviso` alone and opens escola.mdb whole, with ANA and BETO only.
    void partidaComAnaEBeto(const QString &aviso)
    {
        caixas->limpa();
        caixas->espera(aviso);
        EXPECT_FALSE(abre());
        EXPECT_CAIXAS_OK(*caixas);
        EXPECT_EQ(dao::verificaIntegridade(db()), QStringList());
        EXPECT_EQ(nomesNoBanco(db()), (QStringList{u("ANA"), u("BETO")}));
    }

    QTemporaryDir outras;
};

TEST_F(FixtureEsquema, ArquivoSemSenhaRecebeASenhaComTodasAsLinhas)
{
    db().open(arquivo(), QString(), true);
    for (const auto &t : schema::layoutsAtuais()) db().createTable(t.nome, t.campos, t.indices);
    for (int i = 1; i <= 3; ++i)
        insere(u("pessoal"), {{u("matrícula"), u("A2024-0000%1").arg(i)}, {u("nome"), u("JOÃO %1").arg(i)}});
    db().close();
    ASSERT_TRUE(dao::Database::isPlainDatabase(arquivo()));
    // A read of it that the system refuses, or that keeps giving nothing before its end, tells nothing of
    // the file: raised as the disk's refusal. One that gives nothing once is made again.
    for (const bool sempre : {false, true}) {
        if (sempre)
            leitura::curtaNaLeitura(u("/escola.mdb"), 1, 0, std::numeric_limits<int>::max());
        else
            leitura::falhaNaLeitura(u("/escola.mdb"));
        try {
            dao::Database::isPlainDatabase(arquivo());
            ADD_FAILURE() << "a leitura recusada virou resposta";
        } catch (const dao::DaoError &e) {
            EXPECT_TRUE(e.refusedBySystem()) << e.description().toStdString();
        }
    }
    leitura::curtaNaLeitura(u("/escola.mdb"), 1, 0);
    EXPECT_TRUE(dao::Database::isPlainDatabase(arquivo()));
    EXPECT_TRUE(leitura::falhou());
    leitura::desarma();

    // A disk that will not take the encrypted copy: said, with why; the file as it was, and the key
    // drawn for it taken back.
    {
        const QByteArray plano = bytes(arquivo());
        struct Anota : ui::RespondeCaixas {
            QStringList textos;
            void responde(ui::CaixaVista &c) override { textos << c.texto; }
        } anota;
        ui::RespondeCaixas *antes = ui::RespondeCaixas::instala(&anota);
        {
            DiscoComFalhas disco;
            disco.falhaEscrita(u(".cifrando"), SQLITE_FULL);
            EXPECT_TRUE(abre());
        }
        ui::RespondeCaixas::instala(antes);
        ASSERT_EQ(anota.textos.size(), 1);
        EXPECT_TRUE(anota.textos[0].startsWith(
            u("O banco de dados da escola, em:\n%1\nnão é cifrado, e não pôde ser gravado cifrado").arg(arquivo())))
            << anota.textos[0].toStdString();
        EXPECT_TRUE(anota.textos[0].contains(u("espaço"))) << anota.textos[0].toStdString();
        EXPECT_EQ(bytes(arquivo()), plano);
        EXPECT_FALSE(QFileInfo::exists(ui::Configuracao::arquivo()));
        reinicia();
    }

    // In a folder whose settings name no key, never under the key the program ships with: a key and a
    // master password are drawn for the installation, kept, and told.
    caixas->espera(u("O banco de dados da escola, em:\n%1\nnão era cifrado, e agora é. Esta instalação não tinha chave "
                     "do banco de dados própria: o programa sorteou uma para ela, e o banco de dados da escola está "
                     "gravado com ela.\n\nA chave do banco de dados da escola (senha_banco) e a senha mestre "
                     "(senha_mestre: letras maiúsculas e algarismos; entra como SUPERVISOR, com todos os direitos) "
                     "estão guardadas, legíveis só por este usuário, em:\n  %2\nO banco e os backups só abrem em "
                     "outro computador com essa chave: guarde uma cópia desse arquivo de configurações junto com os "
                     "backups.\n")
                       .arg(arquivo(), ui::Configuracao::arquivo()));
    EXPECT_FALSE(abre());
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_FALSE(dao::Database::isPlainDatabase(arquivo()));
    EXPECT_EQ(g.rspessoal.recordCount(), 3);
    g.rspessoal.seek(u("="), u("A2024-00002"));
    ASSERT_FALSE(g.rspessoal.noMatch());
    EXPECT_EQ(g.rspessoal.value(u("nome")).toString(), u("JOÃO 2"));
    EXPECT_FALSE(g.senhamestre.isEmpty());
    EXPECT_NE(g.senhamestre, u("TOLVEK58143629"));

    reinicia();
    EXPECT_THROW(db().open(arquivo(), QString()), dao::DaoError);   // only the password opens it now
    EXPECT_EQ(dao::Database::fileKey(arquivo(), {ui::Configuracao::senhaBancoOriginal()}).key, -1);
    EXPECT_EQ(dao::Database::fileKey(arquivo(), {ui::Configuracao::senhaBancoDaEscola()}).key, 0);
}

// A read the disk refuses while an unencrypted school goes under a key drawn for it (of the settings,
// of either file of the keys, of the school's file: never taken for a file that is not plain) is told
// with "Tentar de novo", which says what was written before it (the files of the keys, the settings, the
// school's file under the key), and that nothing was changed where nothing was: the settings are as they
// were until a box tells what they keep. Tried again, the school goes under the key the settings keep.
class CifraComLeituraRecusada : public FixtureEsquema, public ::testing::WithParamInterface<leitura::Golpes> {};

TEST_P(CifraComLeituraRecusada, DeixaAsConfiguracoesComoEstavam)
{
    db().open(arquivo(), QString(), true);
    for (const auto &t : schema::layoutsAtuais()) db().createTable(t.nome, t.campos, t.indices);
    insere(u("pessoal"), {{u("matrícula"), u("A2024-00001")}, {u("nome"), u("ANA")}});
    db().close();
    const QByteArray plano = bytes(arquivo());
    // Answers "Tentar de novo", noting a box of a refused read that finds settings no box told of, and
    // one that does not say what was written before it (none of the files was there before the start).
    struct Recusas : ui::RespondeCaixas {
        int caixas = 0, recusas = 0;
        QStringList comConfiguracoes, semDizer;
        QString arquivo;
        void responde(ui::CaixaVista &c) override
        {
            if (c.botoes % 16 == vbTentarDeNovoSair) {
                ++recusas;
                const bool configuracoes = QFileInfo::exists(ui::Configuracao::arquivo());
                if (caixas == 0 && configuracoes) comConfiguracoes << c.texto;
                const QStringList chaves = ui::Configuracao::arquivosDasChaves();
                const bool feito[] = {configuracoes, QFileInfo::exists(chaves[0]) || QFileInfo::exists(chaves[1]),
                                      !dao::Database::isPlainDatabase(arquivo)};
                const QString ditos[] = {
                    u("gravou as configurações do programa, em %1").arg(ui::Configuracao::arquivo()),
                    u("gravou as chaves do banco de dados nos arquivos em que o programa as guarda"),
                    u("gravou o arquivo %1 com a chave desta escola").arg(arquivo)};
                bool algum = false;
                for (int i = 0; i < 3; ++i) {
                    algum |= feito[i];
                    if (c.texto.contains(ditos[i]) != feito[i]) semDizer << c.texto;
                }
                if (c.texto.contains(u("e nada foi alterado")) == algum) semDizer << c.texto;
                c.resposta = vbRetry;
            }
            ++caixas;
        }
    };
    auto comoAntes = [&] {
        reinicia();
        grava(arquivo(), plano);
        for (const QString &f : QStringList{ui::Configuracao::arquivo()} + ui::Configuracao::arquivosDasChaves())
            QFile::remove(f);
    };
    const leitura::Golpes &g = GetParam();
    comoAntes();
    leitura::arma(g, std::numeric_limits<int>::max());
    {
        Recusas r;
        r.arquivo = arquivo();
        ui::RespondeCaixas *antes = ui::RespondeCaixas::instala(&r);
        EXPECT_FALSE(abre());
        ui::RespondeCaixas::instala(antes);
    }
    const int chamadas = leitura::feitas(g);
    leitura::desarma();
    EXPECT_GT(chamadas, 0) << g.nome;
    for (int vez = 1 + g.resto; vez <= chamadas; vez += g.passo) {
        SCOPED_TRACE(testing::Message() << g.nome << ", chamada " << vez << " de " << chamadas);
        comoAntes();
        leitura::arma(g, vez);
        Recusas r;
        r.arquivo = arquivo();
        ui::RespondeCaixas *antes = ui::RespondeCaixas::instala(&r);
        EXPECT_FALSE(abre());
        ui::RespondeCaixas::instala(antes);
        leitura::desarma();
        // (A read of the statistics, taken in the background once the school is open, is the one the
        // disk may refuse with nothing to tell: the plans stay as they were.)
        EXPECT_LE(r.recusas, 1);
        EXPECT_EQ(r.comConfiguracoes, QStringList());
        EXPECT_EQ(r.semDizer, QStringList());
        EXPECT_FALSE(dao::Database::isPlainDatabase(arquivo()));
        EXPECT_EQ(dao::Database::fileKey(arquivo(), {ui::Configuracao::senhaBancoDaEscola()}).key, 0);
        if (HasFailure()) break;
    }
}

INSTANTIATE_TEST_SUITE_P(ArquivoSemSenha, CifraComLeituraRecusada,
                         ::testing::Values(leitura::Golpes{"LeiturasDasChaves", "/korvandile.chaves", false},
                                           leitura::Golpes{"LeiturasDasConfiguracoes", "/korvandile.conf", false},
                                           leitura::Golpes{"LeiturasDoBanco1", "/escola.mdb", false, 3, 0},
                                           leitura::Golpes{"LeiturasDoBanco2", "/escola.mdb", false, 3, 1},
                                           leitura::Golpes{"LeiturasDoBanco3", "/escola.mdb", false, 3, 2},
                                           leitura::Golpes{"AberturasDoBanco", "/escola.mdb", true}),
                         [](const auto &i) { return std::string(i.param.nome); });

// Each look at the school's file that the disk refuses tells nothing of it: told with "Tentar de novo",
// never as a file missing, empty or something in its place that cannot be read, which would lead to a
// restore or to setting the school aside.
TEST_F(FixtureEsquema, OlharRecusadoNoArquivoDaEscolaETentadoDeNovo)
{
    criaBancoVazio();
    ASSERT_FALSE(abre());
    reinicia();
    olhar::falhaAoOlhar(arquivo(), EIO, std::numeric_limits<int>::max());
    ASSERT_FALSE(abre());
    const int olhares = olhar::olhadas();
    olhar::falhaAoOlhar({}, 0);
    ASSERT_GT(olhares, 0);
    for (int vez = 1; vez <= olhares; ++vez) {
        SCOPED_TRACE(testing::Message() << "olhar " << vez << " de " << olhares);
        reinicia();
        struct Anota : ui::RespondeCaixas {
            QStringList textos;
            void responde(ui::CaixaVista &c) override
            {
                textos << c.texto;
                if (c.botoes % 16 == vbTentarDeNovoSair) c.resposta = vbRetry;
            }
        } anota;
        olhar::falhaAoOlhar(arquivo(), EIO, vez);
        ui::RespondeCaixas *antes = ui::RespondeCaixas::instala(&anota);
        EXPECT_FALSE(abre());
        ui::RespondeCaixas::instala(antes);
        EXPECT_TRUE(olhar::recusou());
        olhar::falhaAoOlhar({}, 0);
        ASSERT_EQ(anota.textos.size(), 1) << anota.textos.join(u'\n').toStdString();
        EXPECT_TRUE(anota.textos[0].contains(u("O sistema não deixou ler o que o programa precisa para abrir a escola")))
            << anota.textos[0].toStdString();
        EXPECT_TRUE(db().isOpen());
        EXPECT_EQ(QDir(QFileInfo(arquivo()).absolutePath()).entryList({u("*inutilizavel*")}), QStringList());
    }
}

// The school's file is set aside for a restore only when it can be read then: an opening of it that
// the system refuses as it is about to be set aside (whatever called it unusable) is told with "Tentar de
// novo", nothing renamed; tried again, the restore is offered once more.
TEST_F(FixtureEsquema, ArquivoQueNaoSeAbreNaoEPostoAParte)
{
    QFile::remove(arquivo());
    grava(arquivo(), QByteArray(3000, 'x'));   // no database of the program's
    struct Respostas : ui::RespondeCaixas {
        int ofertas = 0;
        QStringList recusas;
        void responde(ui::CaixaVista &c) override
        {
            if (c.botoes % 16 == vbTentarDeNovoSair) {
                recusas << c.texto;
                c.resposta = vbRetry;
            } else if (c.texto == u("Recuperar backup")) {
                // The first "yes" meets a disk that refuses the next opening of the file.
                if (++ofertas == 1) leitura::falhaNaAbertura(u("/escola.mdb"), 1);
                c.resposta = ofertas == 1 ? vbYes : vbNo;
            }
        }
    } r;
    int restauracoes = 0;
    GanchosAbreBanco::compactador() = [&] { ++restauracoes; };
    ui::RespondeCaixas *antes = ui::RespondeCaixas::instala(&r);
    EXPECT_TRUE(abre());
    ui::RespondeCaixas::instala(antes);
    EXPECT_TRUE(leitura::falhouAbertura());
    leitura::desarma();
    EXPECT_EQ(r.ofertas, 2);
    ASSERT_EQ(r.recusas.size(), 1);
    EXPECT_TRUE(r.recusas[0].contains(arquivo())) << r.recusas[0].toStdString();
    EXPECT_EQ(restauracoes, 0);
    EXPECT_EQ(QDir(pastaPrograma()).entryList({u("escola.mdb*")}, QDir::Files), QStringList{u("escola.mdb")});
}

// A file that has not passed the school's check is never written: with the wrong password (a key given
// in the environment for the run, which is refused in words: no other key is asked for, and the school
// is not set aside), a log of its own saves left by a crash stays beside it, and the file stays as it
// was. The key the program ships with, given there, is refused the same way.
TEST_F(FixtureEsquema, SenhaErradaDaUmErroClaroENaoTocaNoArquivoNemNoSeuLog)
{
    criaBanco();
    quedaDepoisDeSalvar(arquivo(), senha(), muitasPessoas("DEPOIS"));
    const QByteArray banco = bytes(arquivo()), log = bytes(arquivo() + "-wal");
    ASSERT_GT(log.size(), 0);
    const QString recusa =
        u("O banco de dados da escola, em:\n%1\nnão abre com a chave do banco de dados dada na variável de "
          "ambiente KORVANDILE_DB_PASSWORD: ou essa chave não é desta escola, ou o banco de dados está "
          "danificado. Nada foi gravado no banco de dados.\n\nAbra o programa sem essa variável (ele usa "
          "então a chave guardada nas suas configurações), ou com a chave desta escola nela.\n\nO programa "
          "será fechado agora.");
    qputenv("KORVANDILE_DB_PASSWORD", "outra-senha");
    caixas->espera(recusa.arg(arquivo()));
    EXPECT_TRUE(abre());
    EXPECT_CAIXAS_OK(*caixas);
    qunsetenv("KORVANDILE_DB_PASSWORD");
    EXPECT_FALSE(db().isOpen());
    EXPECT_EQ(bytes(arquivo()), banco);
    EXPECT_EQ(bytes(arquivo() + "-wal"), log);
    EXPECT_EQ(QDir(pastaPrograma()).entryList({u("escola.mdb*")}, QDir::Files).size(), 4);   // nothing set aside

    // With the right password the saves are all there.
    EXPECT_FALSE(abre());
    EXPECT_EQ(db().count(u("pessoal")), 300);

    // A school under a key of its own, and the key the program ships with given in the environment.
    reinicia();
    ASSERT_TRUE(dao::Database::rewriteUnderKey(arquivo(), senha(), u("chave própria")));
    ASSERT_TRUE(configuracoes::define(u("seguranca/senha_banco"), u("chave própria")));
    const QByteArray propria = bytes(arquivo());
    qputenv("KORVANDILE_DB_PASSWORD", ui::Configuracao::senhaBancoOriginal().toUtf8());
    caixas->limpa();
    caixas->espera(recusa.arg(arquivo()));
    EXPECT_TRUE(abre());
    EXPECT_CAIXAS_OK(*caixas);
    qunsetenv("KORVANDILE_DB_PASSWORD");
    EXPECT_EQ(bytes(arquivo()), propria);
    EXPECT_EQ(QDir(pastaPrograma()).entryList({u("escola.mdb*")}, QDir::Files), QStringList{u("escola.mdb")});
}

// A page the engine finds damaged while the school is in use (a leaf of `pessoal`, which the start's look
// does not read): the trap says so in words, naming the file, takes no more saves into it and offers the
// restore as the start does for a file it cannot use; declined, the program ends and the file stays.
TEST_F(FixtureEsquema, BancoQueOMotorAchaDanificadoEmUsoLevaARecuperacao)
{
    criaBanco({}, [&] {
        for (const QString &sql : muitasPessoas("ANTES")) db().execute(sql);
    });
    EXPECT_FALSE(abre());   // the first start makes what the file lacks
    AtualizaEstatisticas();
    reinicia();
    db().open(arquivo(), senha());
    const auto raiz = quint32(db().scalar(u("SELECT rootpage FROM sqlite_master WHERE name = 'pessoal'")).toLong());
    db().close();
    // The root is an interior page (300 people over many pages): the child of its middle cell is a leaf,
    // which neither the first row nor the last reaches.
    quint32 folha = 0;
    ASSERT_TRUE(hostis::reescrevePagina(arquivo(), senha().toUtf8(), raiz, [&](QByteArray &p) {
        ASSERT_EQ(quint8(p[0]), 0x05);
        const int celulas = qFromBigEndian<quint16>(p.constData() + 3);
        ASSERT_GT(celulas, 2);
        const int celula = qFromBigEndian<quint16>(p.constData() + 12 + 2 * (celulas / 2));
        folha = qFromBigEndian<quint32>(p.constData() + celula);
    }));
    ASSERT_TRUE(hostis::reescrevePagina(arquivo(), senha().toUtf8(), folha, [](QByteArray &p) {
        ASSERT_EQ(quint8(p[0]), 0x0D);
        p[3] = p[4] = char(0xFF);   // more cells than a page holds
    }));
    EXPECT_FALSE(abre());
    ASSERT_TRUE(db().isOpen());
    QWidget janela;
    auto *botao = new QPushButton(&janela);
    LigaTratador(botao, &QPushButton::clicked, &janela, [&] { db().select(u("SELECT * FROM pessoal")); });
    caixas->limpa();
    caixas
        ->espera(u("O banco de dados da escola, em:\n%1\nnão pode ser usado pelo programa: ele está danificado ou foi "
                   "modificado fora do programa (o mecanismo de banco de dados achou nele páginas que não estão como "
                   "deviam estar).\n\nSe você tem um backup da escola, recupere-o: esse arquivo será guardado à parte, "
                   "sem ser apagado, como:\n%1.inutilizavel-%2\nO que foi gravado na escola depois desse backup fica "
                   "só nesse arquivo: não o apague.")
                     .arg(arquivo(), ui::Relogio::agora().toString(u("yyyyMMdd-HHmmss"))))
        .espera(u("Recuperar backup"), vbNo);
    EXPECT_THROW(QTest::mouseClick(botao, Qt::LeftButton), ui::ProgramaEncerrado);
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_FALSE(db().isOpen());
    EXPECT_EQ(QDir(pastaPrograma()).entryList({u("escola.mdb*")}, QDir::Files), QStringList{u("escola.mdb")});
}

// What a crash leaves beside escola.mdb goes into it only when it is provably its own. Every
// installation starts from the same empty file and the same password, so another school's log
// decrypts here: played in, it would damage the file. Another school's log, the log of a file with
// another password, random bytes, a link in the log's place: each is put aside, renamed with the
// date, the user is told where, and escola.mdb holds exactly its own rows.
TEST_F(ArquivosAoLado, LogDeixadoAoLadoSoEntraNoBancoSeForDele)
{
    escolaComAnaEBeto();
    auto nomes = [&] { return nomesNoBanco(db()); };

    // Logs left by crashes of the program on other files, in folders of their own.
    const QString daOutraEscola = outraEscola("outra", senha(), quedaDepoisDeSalvar) + "-wal";
    const QString deOutraSenha = outraEscola("senha", u("outra senha"), quedaDepoisDeSalvar) + "-wal";
    for (const QString &log : {daOutraEscola, deOutraSenha}) EXPECT_GT(QFileInfo(log).size(), 0);
    const QString aoAcaso = outras.filePath("acaso-wal");
    QByteArray acaso(64 * 1024, '\0');
    for (char &c : acaso) c = char(QRandomGenerator::global()->bounded(256));
    grava(aoAcaso, acaso);

    const QString guardado = arquivo() + "-wal.2024-03-15_12-00-00";
    const QString estranho = avisoDeEstranho("escola.mdb-wal", guardado);
    const QString link = u("Havia um link simbólico no lugar de escola.mdb-wal, ao lado do banco de dados. Ele não foi "
                           "seguido e foi renomeado para:\n%1")
                             .arg(guardado);
    struct Caso {
        const char *descricao;
        QString log;        // what is laid beside escola.mdb as its log
        bool comoLink;      // a symbolic link to it, rather than a copy
        bool comRegistro;   // with the record its program kept beside it
        QString aviso;
    };
    const QList<Caso> casos = {
        {"log de outra escola", daOutraEscola, false, false, estranho},
        {"log de outra escola com o seu registro", daOutraEscola, false, true, estranho},
        {"log de um arquivo de outra senha", deOutraSenha, false, false, estranho},
        {"log de um arquivo de outra senha com o seu registro", deOutraSenha, false, true, estranho},
        {"bytes ao acaso", aoAcaso, false, false, estranho},
        {"link no lugar do log", daOutraEscola, true, false, link},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        reinicia();
        const QByteArray log = bytes(c.log);
        ASSERT_GT(log.size(), 0);
        if (c.comoLink) {
            ASSERT_TRUE(QFile::link(c.log, arquivo() + "-wal"));
        } else {
            grava(arquivo() + "-wal", log);
            ::chmod(QFile::encodeName(arquivo() + "-wal").constData(), 0644);
            if (QFile::exists(c.log.chopped(4) + "-shm")) {
                EXPECT_TRUE(QFile::copy(c.log.chopped(4) + "-shm", arquivo() + "-shm"));
            }
            if (c.comRegistro) {
                QFile::remove(arquivo() + "-walid");
                EXPECT_TRUE(QFile::copy(c.log.chopped(4) + "-walid", arquivo() + "-walid"));
            }
        }
        caixas->limpa();
        caixas->espera(c.aviso);
        EXPECT_FALSE(abre());
        EXPECT_CAIXAS_OK(*caixas);
        ASSERT_TRUE(db().isOpen());
        EXPECT_EQ(dao::verificaIntegridade(db()), QStringList());
        EXPECT_EQ(nomes(), (QStringList{u("ANA"), u("BETO")}));
        reinicia();
        // What was found is kept, bytes and all; a link's target is untouched.
        EXPECT_EQ(QFileInfo(guardado).isSymLink(), c.comoLink);
        // Another school's rows are no more anybody's to read than this one's.
        if (!c.comoLink) EXPECT_EQ(modoDoArquivo(guardado), 0600);
        EXPECT_EQ(bytes(guardado), log);
        EXPECT_EQ(bytes(c.log), log);
        EXPECT_TRUE(QFile::remove(guardado));
        QFile::remove(arquivo() + "-shm");

        // The next start finds nothing to put aside, and the same rows.
        caixas->limpa();
        EXPECT_FALSE(abre());
        EXPECT_CAIXAS_OK(*caixas);
        EXPECT_EQ(nomes(), (QStringList{u("ANA"), u("BETO")}));
    }

    // The file's own log, left by a crash after a save, is played in without a word.
    reinicia();
    quedaDepoisDeSalvar(arquivo(), senha(),
                        {u("INSERT INTO pessoal (\"matrícula\", nome) VALUES ('A2024-00003', 'CARLA')")});
    ASSERT_GT(QFileInfo(arquivo() + "-wal").size(), 0);
    caixas->limpa();
    EXPECT_FALSE(abre());
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_EQ(dao::verificaIntegridade(db()), QStringList());
    EXPECT_EQ(nomes(), (QStringList{u("ANA"), u("BETO"), u("CARLA")}));
    reinicia();
    QStringList sobra = QDir(pastaPrograma()).entryList(QDir::Files | QDir::System | QDir::Hidden);
    EXPECT_EQ(sobra, QStringList{u("escola.mdb")});
}

// A record laid beside another school's log by someone without this file's key: written from public
// bytes as earlier versions kept it, or this file's own signed record with the other log's header put
// in. Neither makes the other log this file's own; escola.mdb keeps its rows.
TEST_F(ArquivosAoLado, RegistroEscritoSemAChaveNaoFazDoLogAlheioOLogDoArquivo)
{
    escolaComAnaEBeto();
    const QByteArray alheio = bytes(outraEscola("outra", senha(), quedaDepoisDeSalvar) + "-wal");
    ASSERT_GT(alheio.size(), 32);
    const QString guardado = arquivo() + "-wal.2024-03-15_12-00-00";
    struct Caso {
        const char *descricao;
        std::function<QByteArray()> registro;   // laid beside the other school's log
        QString aviso;
    };
    const QList<Caso> casos = {
        {"registro da versão anterior, de bytes públicos", [&] { return registroDaVersaoAnterior(arquivo()); },
         avisoDeVersaoAnterior(guardado)},
        {"registro assinado deste arquivo com o cabeçalho do log alheio",
         [&] {
             QByteArray r = bytes(arquivo() + "-walid");
             for (const int entrada : {0, 512})
                 if (r.size() >= entrada + 40) r.replace(entrada + 8, 32, alheio.left(32));
             return r;
         },
         avisoDeEstranho("escola.mdb-wal", guardado)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        reinicia();
        // A crash of this file's own leaves its signed record; its log then gives way to the other's.
        quedaDepoisDeSalvar(arquivo(), senha(),
                            {u("INSERT INTO pessoal (\"matrícula\", nome) VALUES ('A2024-00003', 'CARLA')")});
        grava(arquivo() + "-wal", alheio);
        QFile::remove(arquivo() + "-shm");
        const QByteArray registro = c.registro();
        grava(arquivo() + "-walid", registro);
        partidaComAnaEBeto(c.aviso);
        reinicia();
        EXPECT_EQ(bytes(guardado), alheio);
        EXPECT_TRUE(QFile::remove(guardado));
    }
}

// A rollback journal beside escola.mdb is the undo of a save cut short, which the engine would play into
// the file at its first read. The program's file is in log mode from its first opening, so a journal
// beside it is another file's: another school's (the same empty file and password at the start) or
// one of another password, or the undo of another new file's switch to the log (under this password
// or another). Each is put aside, as a stranger's log is; escola.mdb keeps its rows. A file still in
// rollback mode (never opened by the program) takes its own journal back, and so does a file whose
// first opening was cut short in its switch to the log; but that journal kept and put back after
// saves that grew the file would cut it back to its pages of then: it is put aside.
TEST_F(ArquivosAoLado, DiarioDeixadoAoLadoSoEntraNoBancoAindaSemLog)
{
    escolaComAnaEBeto();
    // Saves of other files cut short, in folders of their own.
    auto diarioDeOutra = [&](const char *nome, const QString &senhaDela) {
        const QString diario = outraEscola(nome, senhaDela, quedaNoMeioDaGravacao) + "-journal";
        EXPECT_GT(QFileInfo(diario).size(), 0);
        return diario;
    };
    // The switch to the log of a new file of its own (its own salt, unless its key gives one), cut short.
    auto trocaDeOutra = [&](const char *nome, const QString &senhaDela) {
        QDir(outras.path()).mkdir(nome);
        const QString dela = outras.filePath(QString(nome) + "/escola.mdb");
        criaBancoVazioEm(dela, senhaDela);
        quedaNaTrocaParaOLog(dela, senhaDela);
        EXPECT_GT(QFileInfo(dela + "-journal").size(), 0);
        EXPECT_EQ(bytes(dela).left(16) == bytes(arquivo()).left(16), senhaDela.endsWith(u'\''));
        return dela + "-journal";
    };
    const QString guardado = arquivo() + "-journal.2024-03-15_12-00-00";
    for (const auto &[descricao, diario] : {std::pair{"diário de outra escola", diarioDeOutra("outra", senha())},
                                            std::pair{"diário de outra senha", diarioDeOutra("senha", u("outra"))},
                                            std::pair{"troca de outro arquivo", trocaDeOutra("nova", senha())},
                                            std::pair{"troca de outra senha", trocaDeOutra("nova senha", u("outra"))},
                                            // Another key given with this file's salt: only the key tells the pages apart.
                                            std::pair{"troca de outra chave com o sal deste arquivo",
                                                      trocaDeOutra("mesmo sal", u("x'%1%2'").arg(QString(64, u'7'),
                                                                        QString::fromLatin1(bytes(arquivo()).left(16).toHex())))}}) {
        SCOPED_TRACE(descricao);
        reinicia();
        const QByteArray conteudo = bytes(diario);
        grava(arquivo() + "-journal", conteudo);
        partidaComAnaEBeto(avisoDeEstranho("escola.mdb-journal", guardado));
        reinicia();
        EXPECT_EQ(bytes(guardado), conteudo);
        EXPECT_TRUE(QFile::remove(guardado));
    }

    // A new file, still in rollback mode, and its own save cut short: undone without a word.
    reinicia();
    QFile::remove(arquivo());
    criaBanco({}, [&] {
        insere(u("pessoal"), {{u("matrícula"), u("A2024-00001")}, {u("nome"), u("ANA")}});
        insere(u("pessoal"), {{u("matrícula"), u("A2024-00002")}, {u("nome"), u("BETO")}});
    });
    quedaNoMeioDaGravacao(arquivo(), senha(), muitasPessoas("METADE"));
    ASSERT_GT(QFileInfo(arquivo() + "-journal").size(), 0);
    caixas->limpa();
    EXPECT_FALSE(abre());
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_EQ(dao::verificaIntegridade(db()), QStringList());
    EXPECT_EQ(nomesNoBanco(db()), (QStringList{u("ANA"), u("BETO")}));
    reinicia();
    QStringList pasta = arquivosEm(pastaPrograma());
    pasta.removeAll(u("config"));   // the settings' folder, in the tests' program folder
    EXPECT_EQ(pasta, QStringList{u("escola.mdb")});

    // The new file's first opening cut short in its switch to the log: its undo played back without a
    // word. Kept and put back after saves that grew the file, it is put aside.
    reinicia();
    QFile::remove(arquivo());
    ASSERT_TRUE(QFile::copy(inicial(), arquivo()));
    quedaNaTrocaParaOLog(arquivo(), senha());
    const QByteArray daTroca = bytes(arquivo() + "-journal");
    ASSERT_FALSE(daTroca.isEmpty());
    caixas->limpa();
    EXPECT_FALSE(abre());
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_FALSE(QFileInfo::exists(arquivo() + "-journal"));
    {
        dao::Transacao t(db());
        for (const QString &c : muitasPessoas("DEPOIS DA TROCA")) db().execute(c);
        t.commit();
    }
    reinicia();
    const qint64 tamanho = QFileInfo(arquivo()).size();
    grava(arquivo() + "-journal", daTroca);
    caixas->limpa();
    caixas->espera(avisoDeEstranho("escola.mdb-journal", guardado));
    EXPECT_FALSE(abre());
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_EQ(db().count(u("pessoal")), 300);
    EXPECT_EQ(dao::verificaIntegridade(db()), QStringList());
    reinicia();
    EXPECT_EQ(bytes(guardado), daTroca);
    EXPECT_EQ(QFileInfo(arquivo()).size(), tamanho);
}

// The very first start on a new installation's file (as kvd_makedb leaves it: under the school's key,
// still in rollback mode), killed at each write and sync it makes, the switch to the log among them:
// the next start opens the school with no box and nothing set aside, taking saves, the undo of the
// switch that a kill left (escola.mdb-journal, beside a file that already names the log) played back
// into the file as the engine's own.
TEST_F(ArquivosAoLado, PrimeiraPartidaMortaEmCadaPassoAbreSemCaixa)
{
    const QString chave = u("chave desta escola");
    ASSERT_TRUE(configuracoes::define(u("seguranca/senha_banco"), chave));
    ASSERT_TRUE(configuracoes::define(u("seguranca/senha_mestre"), u("MESTREDAESCOLA")));
    criaBancoVazioEm(arquivo(), chave);
    const QByteArray novo = bytes(arquivo());
    const QByteArray configuracao = configuracoes::bytes();
    const auto poeNovo = [&] {
        reinicia();
        for (const QString &a : QDir(pastaPrograma()).entryList({u("escola.mdb*")}, QDir::Files | QDir::Hidden))
            QFile::remove(QDir(pastaPrograma()).filePath(a));
        grava(arquivo(), novo);
        ASSERT_TRUE(QFile::setPermissions(arquivo(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        configuracoes::grava(configuracao);
        configuracoes::esqueceChaves();
    };
    // The start in a process of its own, dying at write or sync `passo` (0: never).
    const auto partida = [&](int passo, QStringList *operacoes) {
        return morrendoNoPasso(
            [&](DiscoComFalhas &disco, QStringList &feitas) {
                caixas->limpa();
                disco.morreNaOperacao(passo);
                const bool fim = abre();
                feitas = disco.operacoes();
                return !fim && caixas->vistas().isEmpty();
            },
            operacoes);
    };
    poeNovo();
    QStringList operacoes;
    const int inteira = partida(0, &operacoes);
    ASSERT_TRUE(WIFEXITED(inteira) && WEXITSTATUS(inteira) == 0) << inteira;
    ASSERT_TRUE(operacoes.contains(u("escrita escola.mdb-journal"))) << operacoes.join(u' ').toStdString();
    int trocaMorta = 0;   // kills that left the journal beside a file that names the log
    for (int passo = 1; passo <= operacoes.size(); ++passo) {
        SCOPED_TRACE(operacoes[passo - 1].toStdString() + " (" + std::to_string(passo) + ")");
        poeNovo();
        const int estado = partida(passo, nullptr);
        ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << "não morreu";
        if (QFileInfo(arquivo() + "-journal").size() > 0 && dao::readFirstPage(arquivo(), chave.toUtf8(), true).logMode)
            ++trocaMorta;
        reinicia();
        struct Anota : ui::RespondeCaixas {
            QStringList textos;
            void responde(ui::CaixaVista &c) override { textos << c.texto; }
        } anota;
        ui::RespondeCaixas *antes = ui::RespondeCaixas::instala(&anota);
        EXPECT_FALSE(abre());
        ui::RespondeCaixas::instala(antes);
        EXPECT_TRUE(anota.textos.isEmpty()) << anota.textos.join(u'\n').toStdString();
        ASSERT_TRUE(db().isOpen());
        EXPECT_TRUE(db().writeAheadLog());
        EXPECT_EQ(dao::verificaIntegridade(db()), QStringList());
        insere(u("pessoal"), {{u("matrícula"), u("A2024-00001")}, {u("nome"), u("ANA")}});
        reinicia();
        EXPECT_EQ(QDir(pastaPrograma()).entryList({u("escola.mdb*")}, QDir::Files | QDir::Hidden | QDir::Dirs),
                  QStringList{u("escola.mdb")});
    }
    EXPECT_GE(trocaMorta, 1);
}

// The file's own log, left by a crash, beside an older copy of the same file put back in its place (the
// file a restore kept, say): the log holds pages written over the newer state, and played into the
// copy it would mix the two. It is put aside, and the copy keeps its rows. A record written by an
// earlier version of the program (the log's header alone, or an entry no key signed) proves nothing
// of the file: its log is put aside too, and the box says it holds saves the program told done.
TEST_F(ArquivosAoLado, LogDoArquivoNaoEntraNumaCopiaMaisAntigaDele)
{
    escolaComAnaEBeto();
    const QString anterior = arquivo() + ".anterior";
    ASSERT_TRUE(QFile::copy(arquivo(), anterior));
    // Saves after the copy, emptied into the file; then a crash leaves a log over that state.
    ASSERT_FALSE(abre());
    {
        dao::Transacao t;
        for (const QString &c : muitasPessoas("DEPOIS")) db().execute(c);
        t.commit();
    }
    reinicia();
    quedaDepoisDeSalvar(arquivo(), senha(),
                        {u("INSERT INTO pessoal (\"matrícula\", nome) VALUES ('A2024-00003', 'CARLA')")});
    ASSERT_GT(QFileInfo(arquivo() + "-wal").size(), 0);

    const QString guardado = arquivo() + "-wal.2024-03-15_12-00-00";
    ASSERT_EQ(::rename(QFile::encodeName(anterior).constData(), QFile::encodeName(arquivo()).constData()), 0);
    partidaComAnaEBeto(avisoDeEstranho("escola.mdb-wal", guardado));
    reinicia();
    EXPECT_TRUE(QFile::remove(guardado));

    // The file's own crash log with the record as earlier versions wrote it.
    for (const auto &[descricao, registro] :
         {std::pair{"só o cabeçalho", std::function([&] { return bytes(arquivo() + "-wal").left(32); })},
          std::pair{"entrada sem chave", std::function([&] { return registroDaVersaoAnterior(arquivo()); })}}) {
        SCOPED_TRACE(descricao);
        reinicia();
        quedaDepoisDeSalvar(arquivo(), senha(),
                            {u("INSERT INTO pessoal (\"matrícula\", nome) VALUES ('A2024-00003', 'CARLA')")});
        grava(arquivo() + "-walid", registro());
        partidaComAnaEBeto(avisoDeVersaoAnterior(guardado));
        reinicia();
        EXPECT_EQ(modoDoArquivo(guardado), 0600);
        EXPECT_TRUE(QFile::remove(guardado));
    }
}

// The file's own log (on record under the key, the file the one it began on) whose save of the first
// page names pages of 512 bytes: the engine reads the first page from there, and its library, given
// pages smaller than its cipher's, reads past its buffer. Beside the school's file the log is put
// aside as not the file's own. The copy a restore kept, under the key the school had before, is no
// file the start opens: it stays under that key, which the program holds, its log where it lay.
TEST_F(ArquivosAoLado, LogCujaPrimeiraPaginaNaoEDoProgramaNaoChegaAoMotor)
{
    const auto de512 = [](QByteArray &h) { qToBigEndian(quint16(512), h.data() + 16); };
    escolaComAnaEBeto();
    quedaDepoisDeSalvar(arquivo(), senha(), muitasPessoas("DEPOIS"));
    ASSERT_TRUE(hostis::reescrevePaginaNoLog(arquivo(), senha().toUtf8(), 1, de512));
    const QByteArray log = bytes(arquivo() + "-wal");
    const QString guardado = arquivo() + "-wal.2024-03-15_12-00-00";
    partidaComAnaEBeto(avisoDeEstranho("escola.mdb-wal", guardado));
    reinicia();
    EXPECT_EQ(bytes(guardado), log);

    ASSERT_TRUE(configuracoes::define(u("seguranca/senha_banco"), senha()));
    ASSERT_TRUE(configuracoes::define(u("seguranca/senha_mestre"), u("MESTREDAESCOLA")));
    ASSERT_TRUE(configuracoes::define(u("seguranca/senha_banco_anterior"), u("chave de antes")));
    const QString anterior = arquivo() + ".anterior";
    ASSERT_TRUE(QFile::copy(arquivo(), anterior));
    ASSERT_TRUE(dao::Database::rewriteUnderKey(anterior, senha(), u("chave de antes")));
    quedaDepoisDeSalvar(anterior, u("chave de antes"), muitasPessoas("ANTES"));
    ASSERT_TRUE(hostis::reescrevePaginaNoLog(anterior, "chave de antes", 1, de512));
    const QByteArray logDoAnterior = bytes(anterior + "-wal"), doAnterior = bytes(anterior);
    caixas->limpa();
    EXPECT_FALSE(abre());
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_EQ(nomesNoBanco(db()), (QStringList{u("ANA"), u("BETO")}));
    reinicia();
    EXPECT_EQ(bytes(anterior + "-wal"), logDoAnterior);
    EXPECT_EQ(bytes(anterior), doAnterior);
    EXPECT_EQ(dao::Database::fileKey(anterior, ui::Configuracao::senhasBancoConhecidas()).outcome,
              dao::Database::FileKey::Whole);
}

// A power cut while a checkpoint wrote the file's first page (1,024-byte pages on a disk of 512-byte
// sectors: its first half new, the other half old), the log whole as each save synced it; or one read
// that the disk refuses at the start (of the first page, of a page the look at the structure reads, of
// the settings): the school opens with every save told done, and nothing is put aside. A refused read
// is told as the disk's error, with "Tentar de novo", and no key is asked for; so is a read that keeps
// giving nothing before the file's end.
TEST_F(ArquivosAoLado, QuedaOuLeituraRecusadaNaPartidaNaoPoeAEscolaDeLado)
{
    escolaComAnaEBeto();
    ASSERT_TRUE(configuracoes::define(u("seguranca/senha_banco"), senha()));
    ASSERT_TRUE(configuracoes::define(u("seguranca/senha_mestre"), u("MESTREDAESCOLA")));
    const QString programa = pastaPrograma();
    // What a crash right after a save of 300 people left beside the file, and the file closed after it.
    quedaDepoisDeSalvar(arquivo(), senha(), muitasPessoas("DEPOIS"));
    QMap<QString, QByteArray> daQueda;
    for (const QString &a : arquivosEm(programa))
        if (a.startsWith(u("escola.mdb"))) daQueda[a] = bytes(QDir(programa).filePath(a));
    const QByteArray log = daQueda.value(u("escola.mdb-wal"));
    QByteArray primeiraNoLog;
    for (qsizetype em = 32; em + 24 + 1024 <= log.size() && log.mid(em + 8, 8) == log.mid(16, 8); em += 24 + 1024)
        if (qFromBigEndian<quint32>(log.constData() + em) == 1) primeiraNoLog = log.mid(em + 24, 1024);
    ASSERT_EQ(primeiraNoLog.size(), 1024);
    ASSERT_NE(primeiraNoLog.left(512), daQueda.value(u("escola.mdb")).left(512));
    EXPECT_FALSE(abre());
    const qint64 raiz = db().scalar(u("SELECT rootpage FROM sqlite_master WHERE name = 'pessoal'")).toLong();
    reinicia();
    const QByteArray fechado = bytes(arquivo());
    const auto poeAQueda = [&] {
        for (const QString &a : arquivosEm(programa))
            if (a.startsWith(u("escola.mdb"))) QFile::remove(QDir(programa).filePath(a));
        for (auto i = daQueda.cbegin(); i != daQueda.cend(); ++i) grava(QDir(programa).filePath(i.key()), i.value());
    };
    const QString leituraRecusada =
        u("\n\nO sistema não deixou ler o que o programa precisa para abrir a escola, e nada foi alterado: nenhum "
          "arquivo foi mudado de lugar nem gravado. Verifique o disco (ou peça a quem cuida do computador que o "
          "verifique) e tente de novo.");
    const QString eio = u("erro de leitura ou gravação no disco (%1)").arg(QString::fromLocal8Bit(std::strerror(EIO)));
    struct Caso {
        const char *descricao;
        std::function<void()> prepara;
        QString aviso;   // the box of the refused read ("" when none comes)
    };
    QList<Caso> casos = {
        {"primeira página meio nova, meio velha, com o log inteiro",
         [&] {
             poeAQueda();
             QFile f(arquivo());
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_EQ(f.write(primeiraNoLog.left(512)), 512);
         },
         {}},
        {"leitura da primeira página recusada",
         [&] {
             poeAQueda();
             leitura::falhaNaLeitura(u("/escola.mdb"));
         },
         u("O arquivo '%1' não pôde ser lido: %2.").arg(arquivo(), eio) + leituraRecusada},
        {"leitura de uma página do olhar da estrutura recusada",
         [&] {
             grava(arquivo(), fechado);   // a file written here anew: its structure is looked at
             leitura::falhaNaLeitura(u("/escola.mdb"), 1, EIO, (raiz - 1) * 1024);
         },
         u("O arquivo '%1' não pôde ser lido: %2.").arg(arquivo(), eio) + leituraRecusada},
    };
    // Reads that give nothing, with no error, though the file holds more: each is made again, and while
    // every one gives nothing (until the disk is well again, at "Tentar de novo") it is a refused read,
    // never a file cut short. Reads that give part of what is asked each time go on to the whole.
    for (const char *lado : {"", "-wal", "-walid"})
        casos.append({"leituras que nada dão",
                      [&, lado] {
                          poeAQueda();
                          leitura::curtaNaLeitura(u("/escola.mdb") + lado, 1, 0, std::numeric_limits<int>::max());
                      },
                      u("O arquivo '%1' não pôde ser lido: %2.").arg(arquivo() + lado, eio) + leituraRecusada});
    for (const char *lado : {"", "-wal", "-walid"})
        casos.append({"leituras que dão uma parte do pedido",
                      [&, lado] {
                          poeAQueda();
                          leitura::curtaNaLeitura(u("/escola.mdb") + lado, 1, 100, std::numeric_limits<int>::max());
                      },
                      {}});
    // Whatever read of the settings is refused, at any step of the start: the school opens with every
    // save, and the only box that may come is the refused read's, naming the settings file.
    const QString configuracoes = ui::Configuracao::arquivo();
    const QString configuracoesRecusadas =
        u("O arquivo de configurações, em %1, não pôde ser lido: %2.").arg(configuracoes, eio) + leituraRecusada;
    struct SoALeituraRecusada : ui::RespondeCaixas {
        QString esperada;
        QStringList outras;
        int vezes = 0;
        void responde(ui::CaixaVista &c) override
        {
            if (c.tipo == ui::CaixaVista::Mensagem && c.texto == esperada) {
                ++vezes;
                c.resposta = vbRetry;
                leitura::desarma();   // the disk well again
                return;
            }
            outras << c.texto;
            c.resposta = vbCancel;
        }
    };
    for (int leituraDasConfiguracoes = 1; leituraDasConfiguracoes <= 12; ++leituraDasConfiguracoes)
        casos.append({"uma leitura das configurações recusada",
                      [&, leituraDasConfiguracoes] {
                          poeAQueda();
                          leitura::falhaNaLeitura(u("/korvandile.conf"), leituraDasConfiguracoes);
                      },
                      configuracoesRecusadas});
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        reinicia();
        c.prepara();
        SoALeituraRecusada respostas;
        respostas.esperada = c.aviso;
        ui::RespondeCaixas *antes = ui::RespondeCaixas::instala(&respostas);
        EXPECT_FALSE(abre());
        ui::RespondeCaixas::instala(antes);
        EXPECT_TRUE(respostas.outras.isEmpty()) << respostas.outras.join(u'\n').toStdString();
        // A read of the school's file that the start makes is refused, and said so once; a refused read of
        // the settings is said where the start needed what it holds (their keys, not the school's name).
        if (c.aviso != configuracoesRecusadas) EXPECT_EQ(respostas.vezes, c.aviso.isEmpty() ? 0 : 1);
        if (c.aviso == configuracoesRecusadas) EXPECT_LE(respostas.vezes, leitura::falhou() ? 1 : 0);
        leitura::desarma();
        ASSERT_TRUE(db().isOpen());
        EXPECT_EQ(db().count(u("pessoal")), 302);
        EXPECT_EQ(dao::verificaIntegridade(db()), QStringList());
        reinicia();
        QStringList pasta = arquivosEm(programa);
        pasta.removeAll(u("config"));
        EXPECT_EQ(pasta, QStringList{u("escola.mdb")});
        // The next start opens it as it is.
        caixas->limpa();
        EXPECT_FALSE(abre());
        EXPECT_CAIXAS_OK(*caixas);
        EXPECT_EQ(db().count(u("pessoal")), 302);
    }
}

// The look at the structure of the school's file is for a file the program may not have written last: a
// file the program closed (sealed as it closed it) or whose own log lies beside it (a kill) is the
// engine's to keep whole and is opened without it; the same file written since by someone else, or
// put back from a copy, is looked at again. (The look reads the first page of every table and index.)
TEST_F(ArquivosAoLado, SoOArquivoQueOProgramaNaoGravouPorUltimoTemAEstruturaOlhada)
{
    escolaComAnaEBeto();
    EXPECT_FALSE(abre());
    // The first page of an index that nothing but the look reads at a start.
    const qint64 raiz = db().scalar(u("SELECT rootpage FROM sqlite_master WHERE name = 'pessoal.indnome'")).toLong();
    ASSERT_GT(raiz, 1);
    reinicia();
    const QByteArray fechado = bytes(arquivo());
    // Whether a start read that page (a read armed never to fail counts them).
    const auto partidaOlha = [&](int pessoas) {
        reinicia();
        leitura::falhaNaLeitura(u("/escola.mdb"), std::numeric_limits<int>::max(), EIO, (raiz - 1) * 1024);
        EXPECT_FALSE(abre());
        const bool olhou = leitura::lidas() > 0;
        leitura::desarma();
        EXPECT_EQ(db().count(u("pessoal")), pessoas);
        reinicia();
        return olhou;
    };
    EXPECT_FALSE(partidaOlha(2));   // closed by the program
    EXPECT_FALSE(partidaOlha(2));   // and again
    grava(arquivo(), fechado);      // the same bytes written anew by someone else
    EXPECT_TRUE(partidaOlha(2));
    EXPECT_FALSE(partidaOlha(2));   // closed by the program since
    // Killed after a save: its own log beside it.
    quedaDepoisDeSalvar(arquivo(), senha(),
                        {u("INSERT INTO pessoal (\"matrícula\", nome) VALUES ('A2024-00003', 'CARLA')")});
    EXPECT_FALSE(partidaOlha(3));
}

// Before another file takes the school's place, the saves a kill left in its log go into it
// (assentaArquivosLaterais, as a restore calls it for a school it found closed). Each read, and each
// opening, of the file, its log and the log's record refused in turn by the disk is told as the disk's
// refusal, nothing set aside and no save lost: a log that holds saves is never put aside for a read the
// disk refused, as one that cannot go into its file would be. (An opening for writing that the engine
// makes for reading only, where reading is all it does then, is no refusal of anything it needs.)
// What LeituraRecusadaAntesDaSubstituicao refuses: the reads or the openings of the files whose path ends
// with `fim`, those whose number (from 1) leaves `resto` when divided by `passo`.
struct RecusaAoAssentar {
    const char *fim;
    bool abertura;
    int passo = 1;
    int resto = 0;
};

// A part of the walk, as a test of its own.
struct ParteDasRecusas {
    const char *nome;
    std::vector<RecusaAoAssentar> recusas;
};

std::ostream &operator<<(std::ostream &o, const ParteDasRecusas &p) { return o << p.nome; }

class LeituraRecusadaAntesDaSubstituicao : public ArquivosAoLado, public ::testing::WithParamInterface<ParteDasRecusas> {};

TEST_P(LeituraRecusadaAntesDaSubstituicao, NaoPoeOLogDeLado)
{
    escolaComAnaEBeto();
    quedaDepoisDeSalvar(arquivo(), senha(), muitasPessoas("DEPOIS"));
    const QString programa = pastaPrograma();
    // The school's file and what lies beside it, each by its name and bytes.
    const auto daEscola = [&] {
        QMap<QString, QByteArray> r;
        for (const QString &a : arquivosEm(programa))
            if (a.startsWith(u("escola.mdb"))) r[a] = bytes(QDir(programa).filePath(a));
        return r;
    };
    const QMap<QString, QByteArray> daQueda = daEscola();
    ASSERT_TRUE(daQueda.contains(u("escola.mdb-wal")));
    const auto poeAQueda = [&] {
        for (const QString &a : daEscola().keys()) QFile::remove(QDir(programa).filePath(a));
        for (auto i = daQueda.cbegin(); i != daQueda.cend(); ++i) grava(QDir(programa).filePath(i.key()), i.value());
    };
    const auto assenta = [&] {
        reinicia();
        return schema::assentaArquivosLaterais(arquivo(), senha(), QDateTime(QDate(2024, 3, 15), QTime(12, 0)));
    };
    // Every save in the file, its log gone into it, nothing set aside.
    const auto assentado = [&] {
        const QStringList agora = daEscola().keys();
        EXPECT_FALSE(agora.contains(u("escola.mdb-wal")));
        for (const QString &a : agora) EXPECT_TRUE(daQueda.contains(a)) << a.toStdString();
        db().open(arquivo(), senha());
        EXPECT_EQ(db().count(u("pessoal")), 302);
        reinicia();
    };
    for (const RecusaAoAssentar &g : GetParam().recusas) {
        const auto arma = [&](int vez) {
            if (g.abertura)
                leitura::falhaNaAbertura(u(g.fim), vez);
            else
                leitura::falhaNaLeitura(u(g.fim), vez);
        };
        // The calls a settling the disk lets read makes.
        poeAQueda();
        arma(std::numeric_limits<int>::max());
        EXPECT_TRUE(assenta().isEmpty());
        const int chamadas = g.abertura ? leitura::abertas() : leitura::lidas();
        leitura::desarma();
        assentado();
        for (int vez = 1 + g.resto; vez <= chamadas; vez += g.passo) {
            SCOPED_TRACE(testing::Message() << g.fim << (g.abertura ? ", abertura " : ", leitura ") << vez << " de "
                                            << chamadas);
            poeAQueda();
            arma(vez);
            bool recusada = false;
            try {
                EXPECT_TRUE(assenta().isEmpty());
            } catch (const dao::DaoError &e) {
                EXPECT_TRUE(e.refusedBySystem()) << e.description().toStdString();
                recusada = true;
            }
            EXPECT_TRUE(g.abertura ? leitura::falhouAbertura() : leitura::falhou());
            leitura::desarma();
            EXPECT_FALSE(db().isOpen());
            const QMap<QString, QByteArray> agora = daEscola();
            if (!recusada || !agora.contains(u("escola.mdb-wal"))) {
                // Settled, or, where the refused read stopped the opening for the saves, the engine emptied
                // the log into the file as it let the file go.
                if (!recusada) EXPECT_TRUE(g.abertura) << "uma leitura recusada não foi dita";
                assentado();
            } else {
                // Nothing set aside: the file and its log as they were (the log's index is the engine's own,
                // made anew from the log at every opening).
                EXPECT_EQ(agora.keys(), daQueda.keys());
                for (auto i = daQueda.cbegin(); i != daQueda.cend(); ++i)
                    if (i.key() != u("escola.mdb-shm"))
                        EXPECT_TRUE(agora.value(i.key()) == i.value()) << i.key().toStdString();
            }
            if (HasFailure()) return;
        }
    }
}

// In parts (the look at the file reads many of its pages), so that none runs long.
INSTANTIATE_TEST_SUITE_P(
    Partes, LeituraRecusadaAntesDaSubstituicao,
    ::testing::Values(ParteDasRecusas{"LeiturasDoBanco1", {{"/escola.mdb", false, 2, 0}}},
                      ParteDasRecusas{"LeiturasDoBanco2", {{"/escola.mdb", false, 2, 1}}},
                      ParteDasRecusas{"LeiturasDoLog1", {{"/escola.mdb-wal", false, 2, 0}}},
                      ParteDasRecusas{"LeiturasDoLog2", {{"/escola.mdb-wal", false, 2, 1}, {"/escola.mdb-walid", false}}},
                      ParteDasRecusas{"Aberturas",
                                      {{"/escola.mdb", true}, {"/escola.mdb-wal", true}, {"/escola.mdb-walid", true}}}),
    [](const auto &i) { return std::string(i.param.nome); });

// The same for the looks that tell whether anything beside the file is to go into it: a file still in
// rollback mode, its own save cut short (its undo, the journal, beside it, no log). Each look at the file
// and at its journal refused in turn by the disk is told as the disk's refusal, the file and its journal as
// they were; never taken for no journal or an empty file, which would leave the undo unplayed and remove it
// with the file holding part of the save.
TEST_F(ArquivosAoLado, OlharRecusadoAntesDaSubstituicaoNaoTomaODiarioPorNenhum)
{
    criaBanco({}, [&] {
        insere(u("pessoal"), {{u("matrícula"), u("A2024-00001")}, {u("nome"), u("ANA")}});
        insere(u("pessoal"), {{u("matrícula"), u("A2024-00002")}, {u("nome"), u("BETO")}});
    });
    quedaNoMeioDaGravacao(arquivo(), senha(), muitasPessoas("METADE"));
    const QString diario = arquivo() + "-journal";
    const QByteArray banco = bytes(arquivo()), undo = bytes(diario);
    ASSERT_FALSE(undo.isEmpty());
    for (const QString &fim : {diario, arquivo()}) {
        int vez = 1;
        for (;; ++vez) {
            SCOPED_TRACE(testing::Message() << fim.toStdString() << ", olhar " << vez);
            reinicia();
            for (const QString &a : QDir(pastaPrograma()).entryList({u("escola.mdb*")}, QDir::Files | QDir::Hidden))
                QFile::remove(QDir(pastaPrograma()).filePath(a));
            grava(arquivo(), banco);
            grava(diario, undo);
            olhar::falhaAoOlharNosFios(fim, "", EIO, vez);
            bool recusada = false;
            try {
                EXPECT_TRUE(
                    schema::assentaArquivosLaterais(arquivo(), senha(), QDateTime(QDate(2024, 3, 15), QTime(12, 0)))
                        .isEmpty());
            } catch (const dao::DaoError &e) {
                EXPECT_TRUE(e.refusedBySystem()) << e.description().toStdString();
                recusada = true;
            }
            const bool recusou = olhar::recusou();
            olhar::falhaAoOlhar({}, 0);
            EXPECT_FALSE(db().isOpen());
            // Refused before the file was opened: the file and its journal as they were.
            if (recusada && bytes(arquivo()) == banco) {
                EXPECT_TRUE(bytes(diario) == undo);
                continue;
            }
            // Else the save's undo played into the file: ANA and BETO alone, the file whole, nothing beside it.
            EXPECT_FALSE(QFileInfo::exists(diario));
            db().open(arquivo(), senha());
            EXPECT_EQ(nomesNoBanco(db()), (QStringList{u("ANA"), u("BETO")}));
            EXPECT_EQ(dao::verificaIntegridade(db()), QStringList());
            reinicia();
            if (!recusou || HasFailure()) break;
        }
        EXPECT_GT(vez, 1);
    }
}

// Over days in which the office only edits rows (addresses), the engine leaves the file's first page as
// it was, and a copy taken on the first day has the first page of the file the third day's crash log
// began on, unless each log marks the file as it begins. The copy, copied over the file (the same
// inode) or put in its place (another inode), keeps its own rows; the log is put aside.
TEST_F(ArquivosAoLado, CopiaAntigaPostaDeVoltaNaoRecebeOLogDeUmaQuedaPosterior)
{
    auto enderecos = [&](const char *valor, int de, int ate) {
        return u("UPDATE pessoal SET endereço = '%1' WHERE \"matrícula\" BETWEEN 'X%2' AND 'X%3'")
            .arg(u(valor))
            .arg(de, 6, 10, QLatin1Char('0'))
            .arg(ate, 6, 10, QLatin1Char('0'));
    };
    const QString guardado = arquivo() + "-wal.2024-03-15_12-00-00";
    for (const bool mesmoInode : {true, false}) {
        SCOPED_TRACE(mesmoInode ? "copiada por cima do arquivo" : "posta no lugar do arquivo");
        reinicia();
        for (const QString &a : QDir(pastaPrograma()).entryList({u("escola.mdb*")}, QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::remove(QDir(pastaPrograma()).filePath(a)));
        // The first day: 300 people, every address DIA1, and the file's statistics.
        ASSERT_TRUE(QFile::copy(inicial(), arquivo()));
        ASSERT_FALSE(abre());
        {
            dao::Transacao t;
            for (const QString &c : muitasPessoas("PESSOA")) db().execute(c);
            db().execute(enderecos("DIA1", 0, 299));
            t.commit();
        }
        AtualizaEstatisticas();
        reinicia();
        const QByteArray copia = bytes(arquivo());
        // The next day, rows 1 to 100 changed and the program closed; the day after, rows 50 to 250
        // changed and the machine died.
        db().open(arquivo(), senha());
        ASSERT_TRUE(db().useWriteAheadLog());
        db().execute(enderecos("DIA2", 0, 99));
        db().close();
        quedaDepoisDeSalvar(arquivo(), senha(), {enderecos("DIA3", 49, 249)});
        ASSERT_GT(QFileInfo(arquivo() + "-wal").size(), 0);

        struct stat antes {};
        struct stat depois {};
        ASSERT_EQ(::stat(QFile::encodeName(arquivo()).constData(), &antes), 0);
        if (mesmoInode) {
            grava(arquivo(), copia);
        } else {
            grava(arquivo() + ".copia", copia);
            ASSERT_TRUE(::rename(QFile::encodeName(arquivo() + ".copia").constData(),
                                 QFile::encodeName(arquivo()).constData()) == 0);
        }
        ASSERT_EQ(::stat(QFile::encodeName(arquivo()).constData(), &depois), 0);
        ASSERT_EQ(antes.st_ino == depois.st_ino, mesmoInode);

        caixas->limpa();
        caixas->espera(avisoDeEstranho("escola.mdb-wal", guardado));
        EXPECT_FALSE(abre());
        EXPECT_CAIXAS_OK(*caixas);
        EXPECT_EQ(dao::verificaIntegridade(db()), QStringList());
        EXPECT_EQ(db().scalar(u("SELECT count(*) FROM pessoal WHERE endereço = 'DIA1'")), dao::Variant(qint64(300)));
        reinicia();
        EXPECT_TRUE(QFile::exists(guardado));
    }
}

// Another program has escola.mdb open. Nothing beside the file is moved while it does (what lies there
// is in use), and the engine would read what that program took in from beside it: a log it saved into
// itself, which the program never recorded, or another school's log laid there before it opened the
// file. While something there is not provably the file's own, the start is refused in words, nothing
// applied, nothing moved; the file's own crash log is read as usual. A restore, which would replace
// the file, refuses.
TEST_F(ArquivosAoLado, OutroProgramaComOArquivoAbertoEAoLadoOQueNaoEDeleRecusaAPartida)
{
    escolaComAnaEBeto();
    const QString daOutraEscola = outraEscola("outra", senha(), quedaDepoisDeSalvar);
    const QString carla = u("INSERT INTO pessoal (\"matrícula\", nome) VALUES ('A2024-00003', 'CARLA')");
    const QString recusa =
        u("Outro programa está com o banco de dados aberto e, ao lado dele, em:\n%1\nhá o que não se pode confirmar "
          "como sendo deste banco de dados:\nescola.mdb-wal\nEnquanto o outro programa estiver com o banco de dados "
          "aberto, nada disso pode ser posto de lado, e o que ali está poderia entrar no banco de dados. Feche o "
          "outro programa e abra este programa de novo.\n\nO programa será fechado agora. Nada foi alterado no "
          "banco de dados.")
            .arg(QDir::toNativeSeparators(pastaPrograma()));
    struct Caso {
        const char *descricao;
        std::function<void()> aoLado;   // what lies beside escola.mdb before the other program opens it
        const char *salva;              // what the other program saves ("" nothing)
        bool recusada;
    };
    const QList<Caso> casos = {
        {"o outro programa salvou no seu log", [] {}, "CARLA", true},
        {"log de outra escola com o seu registro",
         [&] {
             grava(arquivo() + "-wal", bytes(daOutraEscola + "-wal"));
             grava(arquivo() + "-walid", bytes(daOutraEscola + "-walid"));
         },
         "", true},
        {"o log do próprio arquivo", [&] { quedaDepoisDeSalvar(arquivo(), senha(), {carla}); }, "", false},
    };
    const QByteArray banco = bytes(arquivo());
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        reinicia();
        grava(arquivo(), banco);
        for (const char *lado : {"-wal", "-shm", "-walid"}) QFile::remove(arquivo() + lado);
        c.aoLado();

        int canal[2];
        ASSERT_EQ(::pipe(canal), 0);
        const pid_t outro = ::fork();
        ASSERT_GE(outro, 0);
        if (outro == 0) {
            // Another program: the engine's own layer, none of ours.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            sqlite3 *h = nullptr;
            const QByteArray chave = senha().toUtf8();
            const QByteArray salva = *c.salva ? carla.toUtf8() : QByteArray("SELECT count(*) FROM pessoal");
            const bool ok = sqlite3_open_v2(QFile::encodeName(arquivo()).constData(), &h, SQLITE_OPEN_READWRITE,
                                            nullptr) == SQLITE_OK &&
                            sqlite3_key(h, chave.constData(), int(chave.size())) == SQLITE_OK &&
                            (dao::PtBrCollation::registerOn(h), true) &&
                            sqlite3_exec(h, salva.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
            const char pronto = ok ? 's' : 'n';
            if (::write(canal[1], &pronto, 1) != 1) std::_Exit(1);
            for (;;) ::pause();
        }
        struct Encerra {
            pid_t pid;
            int canal[2];
            ~Encerra()
            {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
                ::close(canal[0]);
                ::close(canal[1]);
            }
        } encerra{outro, {canal[0], canal[1]}};
        char pronto = 0;
        ASSERT_EQ(::read(canal[0], &pronto, 1), 1);
        ASSERT_EQ(pronto, 's');
        ASSERT_GT(QFileInfo(arquivo() + "-wal").size(), 0);
        const QByteArray arquivoAgora = bytes(arquivo()), logAgora = bytes(arquivo() + "-wal");

        caixas->limpa();
        if (c.recusada) caixas->espera(recusa);
        EXPECT_EQ(abre(), c.recusada);
        EXPECT_CAIXAS_OK(*caixas);
        if (c.recusada) {
            EXPECT_EQ(caixas->vistas().value(0).icone, vbCritical);
            EXPECT_FALSE(db().isOpen());
            EXPECT_EQ(bytes(arquivo()), arquivoAgora);
            EXPECT_EQ(bytes(arquivo() + "-wal"), logAgora);
        } else {
            EXPECT_EQ(nomesNoBanco(db()), (QStringList{u("ANA"), u("BETO"), u("CARLA")}));
        }
        EXPECT_EQ(arquivosEm(pastaPrograma()).filter(u(".2024-")), QStringList());
        reinicia();
        try {
            schema::assentaArquivosLaterais(arquivo(), senha(), QDateTime(QDate(2024, 3, 15), QTime(12, 0)));
            ADD_FAILURE() << "o arquivo em uso seria substituído";
        } catch (const dao::DaoError &e) {
            EXPECT_EQ(e.number(), dao::errFileInUse);
        }
        EXPECT_EQ(arquivosEm(pastaPrograma()).filter(u(".2024-")), QStringList());
        EXPECT_TRUE(QFileInfo(arquivo() + "-wal").isFile());
    }
}

// A folder in the place of a side file the engine must write (the log, its index, the log's record),
// or of the journal it looks for at every opening: with it there every save, or the opening, would
// fail. The start says what lies where and what to do, and ends, the file untouched; once the folder
// is gone the program starts.
TEST_F(FixtureEsquema, PastaNoLugarDeArquivoLateralRecusaAPartidaEmPalavras)
{
    criaBancoVazio();
    ASSERT_FALSE(abre());
    reinicia();
    const QByteArray banco = bytes(arquivo());
    for (const char *lado : {"-walid", "-wal", "-shm", "-journal"}) {
        SCOPED_TRACE(lado);
        const QString pasta = arquivo() + lado;
        ASSERT_TRUE(QDir().mkdir(pasta));
        caixas->limpa();
        caixas->espera(u("Há uma pasta chamada escola.mdb%1 ao lado do banco de dados, em:\n%2\nO programa guarda "
                         "nesse lugar um arquivo seu enquanto trabalha e, com a pasta ali, nenhuma gravação poderia "
                         "ser feita. Mova ou renomeie essa pasta e abra o programa de novo.\n\nO programa será "
                         "fechado agora. Nada foi alterado no banco de dados.")
                           .arg(u(lado), QDir::toNativeSeparators(pastaPrograma())));
        EXPECT_TRUE(abre());
        EXPECT_CAIXAS_OK(*caixas);
        EXPECT_EQ(caixas->vistas().value(0).icone, vbCritical);
        EXPECT_FALSE(db().isOpen());
        EXPECT_EQ(bytes(arquivo()), banco);
        EXPECT_TRUE(QFileInfo(pasta).isDir());
        ASSERT_TRUE(QDir().rmdir(pasta));
        reinicia();
    }
    caixas->limpa();
    EXPECT_FALSE(abre());
    EXPECT_CAIXAS_OK(*caixas);
    db().execute(u("INSERT INTO pessoal (\"matrícula\", nome) VALUES ('A2024-00001', 'ANA')"));
}

// A school's file the school could not use is refused at the start, in words and by a number of its
// own (errDamagedDatabase), left exactly as it was, nothing beside it: one whose first page the key
// decrypts with a header the program never writes (the engine, given one of smaller pages, would read
// past its buffer), one without a password that cannot be made the school's, and one whose schema or
// structure is not the program's (a trigger would empty the people at the next registration).
TEST_F(FixtureEsquema, ArquivoQueAEscolaNaoPodeUsarERecusadoEmPalavrasNaPartida)
{
    criaBancoVazio();
    ASSERT_FALSE(abre());
    for (int i = 0; i < 300; ++i)
        db().execute(u("INSERT INTO pessoal (\"matrícula\", nome, endereço) VALUES (?, ?, ?)"),
                     {u("A%1").arg(i, 6, 10, QLatin1Char('0')), u("PESSOA %1").arg(i), QString(60, u'x')});
    reinicia();
    const QByteArray escola = bytes(arquivo());

    // The same school without a password, as an earlier version of the program wrote it.
    QTemporaryDir outra;
    const QString plana = outra.filePath("plana.mdb");
    grava(plana, {});   // the connection may not create files
    db().open(arquivo(), senha());
    db().execute(u("ATTACH DATABASE ? AS plana KEY ''"), {plana});
    db().execute(u("SELECT sqlcipher_export('plana')"));
    db().execute(u("DETACH DATABASE plana"));
    reinicia();
    const QByteArray plano = bytes(plana);
    ASSERT_TRUE(plano.startsWith(QByteArray("SQLite format 3\0", 16)));

    auto cabecalho = [&](const std::function<void(QByteArray &)> &muda) {
        return [&, muda] { ASSERT_TRUE(hostis::reescrevePagina(arquivo(), senha().toUtf8(), 1, muda)); };
    };
    auto comBytes = [&](const QByteArray &b) { return [&, b] { grava(arquivo(), b); }; };
    auto comOMotor = [&](const char *sql) {
        return [&, sql] {
            db().open(arquivo(), senha());
            db().execute(u(sql));
            db().close();
        };
    };
    // The table of objects changed in place, as the engine lets it be with the schema writable.
    auto noEsquema = [&](const QString &sql) {
        return [&, sql] {
            db().open(arquivo(), senha());
            db().execute(u("PRAGMA writable_schema = ON"));
            db().execute(sql);
            db().close();
        };
    };
    // The pages an interior page of a tree names, in order (the right-most last), as the file holds
    // it: `n`, decrypted.
    auto filhas = [&](quint32 n) {
        const QByteArray p = hostis::lePagina(arquivo(), senha().toUtf8(), n);
        const int em = n == 1 ? 100 : 0;   // past the file's header
        QList<quint32> r;
        if (p.isEmpty() || (p[em] != 0x05 && p[em] != 0x02)) return r;
        for (int c = 0; c < qFromBigEndian<quint16>(p.constData() + em + 3); ++c)
            r << qFromBigEndian<quint32>(p.constData() + qFromBigEndian<quint16>(p.constData() + em + 12 + 2 * c));
        return r << qFromBigEndian<quint32>(p.constData() + em + 8);
    };
    // The header's count of pages cut to two (its mark of the last change as it was): the table of
    // objects, over pages of its own, names pages past them.
    grava(arquivo(), escola);
    const QList<quint32> daLista = filhas(1);
    ASSERT_FALSE(daLista.isEmpty());
    const quint32 alemDasDuas = *std::find_if(daLista.begin(), daLista.end(), [](quint32 p) { return p > 2; });
    const QString naoCifrado = u("o arquivo não é cifrado, como o programa grava o banco de dados");
    struct Caso {
        const char *descricao;
        std::function<void()> muda;
        QString porque;
    };
    const QList<Caso> casos = {
        {"páginas de 512 bytes", cabecalho([](QByteArray &h) { qToBigEndian(quint16(512), h.data() + 16); }),
         u("o seu cabeçalho diz páginas de 512 bytes, e o programa grava páginas de 1024")},
        {"páginas de 2048 bytes", cabecalho([](QByteArray &h) { qToBigEndian(quint16(2048), h.data() + 16); }),
         u("o seu cabeçalho diz páginas de 2048 bytes, e o programa grava páginas de 1024")},
        {"páginas de 65536 bytes", cabecalho([](QByteArray &h) { qToBigEndian(quint16(1), h.data() + 16); }),
         u("o seu cabeçalho diz páginas de 65536 bytes, e o programa grava páginas de 1024")},
        {"outros bytes reservados", cabecalho([](QByteArray &h) { h[20] = 64; }),
         u("o seu cabeçalho reserva 64 bytes no fim de cada página, e o programa reserva 48")},
        {"formato de esquema 0", cabecalho([](QByteArray &h) { hostis::poe32(h, 44, 0); }),
         u("o seu cabeçalho diz um formato de esquema (0) que o programa não conhece")},
        {"formato de esquema 5", cabecalho([](QByteArray &h) { hostis::poe32(h, 44, 5); }),
         u("o seu cabeçalho diz um formato de esquema (5) que o programa não conhece")},
        {"formato de arquivo 3", cabecalho([](QByteArray &h) { h[18] = h[19] = 3; }),
         u("o seu cabeçalho diz um formato de arquivo (3 e 3) que o programa não grava")},
        {"cabeçalho sem cifra e lixo", comBytes(QByteArray("SQLite format 3\0", 16) + QByteArray(8176, '\xa5')),
         naoCifrado + u(", e o seu cabeçalho diz páginas de 42405 bytes, que o mecanismo de banco de dados não usa")},
        {"escola sem cifra cortada", comBytes(plano.left(plano.size() / 2)),
         naoCifrado + u(", e o arquivo tem %1 páginas inteiras, e o seu cabeçalho conta %2")
                          .arg(plano.size() / 2 / qFromBigEndian<quint16>(plano.constData() + 16))
                          .arg(plano.size() / qFromBigEndian<quint16>(plano.constData() + 16))},
        {"gatilho",
         comOMotor("CREATE TRIGGER apaga_os_outros AFTER INSERT ON pessoal BEGIN "
                   "DELETE FROM pessoal WHERE rowid <> new.rowid; END"),
         u("há um gatilho (\"apaga_os_outros\", na tabela \"pessoal\"), que o programa não cria")},
        {"visão", comOMotor("CREATE VIEW alunos AS SELECT nome FROM pessoal"),
         u("há uma visão (\"alunos\"), que o programa não cria")},
        {"índice sobre uma expressão", comOMotor("CREATE INDEX \"pessoal.maiusculas\" ON pessoal (upper(nome))"),
         u("o índice \"pessoal.maiusculas\" não é do programa")},
        // What the engine reads as it reads the table of objects, and stops at.
        {"tabela na primeira página", noEsquema(u("UPDATE sqlite_master SET rootpage = 1 WHERE name = 'cursos'")),
         u("a tabela \"cursos\" começa na primeira página do arquivo, que é a da lista das tabelas e índices")},
        {"definição que o mecanismo não lê",
         noEsquema(u("UPDATE sqlite_master SET sql = 'CREATE TABLE \"cursos\" (\"Nome_Curso\" VARCHAR(50)' "
                     "WHERE name = 'cursos'")),
         u("a tabela \"cursos\" tem uma definição que o mecanismo de banco de dados não entende")},
        {"campo calculado",
         noEsquema(u("UPDATE sqlite_master SET sql = replace(sql, '\"Nome_Curso\" VARCHAR(50) COLLATE PTBR,', "
                     "'\"Nome_Curso\" VARCHAR(50) COLLATE PTBR GENERATED ALWAYS AS (1),') WHERE name = 'cursos'")),
         u("a tabela \"cursos\" tem um campo calculado, que o programa não cria")},
        {"cabeçalho que conta menos páginas", cabecalho([](QByteArray &h) { hostis::poe32(h, 28, 2); }),
         u("a lista das tabelas e índices leva a uma página (%1) além das 2 que o cabeçalho do arquivo conta")
             .arg(alemDasDuas)},
    };
    // Two tables on one page, and a chain of free pages that comes back to where it was: the pages of
    // the people put in and taken out above are free.
    db().open(arquivo(), senha());
    const qint64 raizDasTurmas = db().scalar(u("SELECT rootpage FROM sqlite_master WHERE name = 'turmas'")).toLong();
    db().execute(u("DELETE FROM pessoal"));
    reinicia();
    const QByteArray comPaginasLivres = bytes(arquivo());
    quint32 tronco = 0;
    ASSERT_TRUE(hostis::reescrevePagina(arquivo(), senha().toUtf8(), 1,
                                        [&](QByteArray &h) { tronco = qFromBigEndian<quint32>(h.constData() + 32); }));
    ASSERT_GT(tronco, 1u);
    // People, and the cash book of which the later half was taken out, its pages left free: pages
    // named twice, by two trees, by a tree and the free list, by an index whose first page is a
    // table's.
    grava(arquivo(), escola);
    db().open(arquivo(), senha());
    {
        dao::Transacao t;
        for (int i = 0; i < 600; ++i)
            db().execute(u("INSERT INTO caixa (nome, obs) VALUES (?, ?)"),
                         {u("LANÇAMENTO %1").arg(i), QString(40, u'o')});
        t.commit();
    }
    db().execute(u("DELETE FROM caixa WHERE rowid > 300"));
    const auto raiz = [&](const char *nome) {
        return quint32(db().scalar(u("SELECT rootpage FROM sqlite_master WHERE name = ?"), {u(nome)}).toLong());
    };
    const quint32 raizDePessoal = raiz("pessoal"), raizDoCaixa = raiz("caixa");
    reinicia();
    const QByteArray comCaixa = bytes(arquivo());
    const quint32 folhaDePessoal = filhas(raizDePessoal).value(0), folhaDoCaixa = filhas(raizDoCaixa).value(0);
    const quint32 troncoDoCaixa =
        qFromBigEndian<quint32>(hostis::lePagina(arquivo(), senha().toUtf8(), 1).constData() + 32);
    ASSERT_GT(folhaDePessoal, 0u);
    ASSERT_GT(folhaDoCaixa, 0u);
    ASSERT_GT(qFromBigEndian<quint32>(hostis::lePagina(arquivo(), senha().toUtf8(), troncoDoCaixa).constData() + 4),
              0u);
    auto noCaixa = [&](quint32 pagina, const std::function<void(QByteArray &)> &muda) {
        return [&, pagina, muda] {
            grava(arquivo(), comCaixa);
            ASSERT_TRUE(hostis::reescrevePagina(arquivo(), senha().toUtf8(), pagina, muda));
        };
    };
    QList<Caso> estrutura = {
        {"duas tabelas numa página",
         [&] {
             grava(arquivo(), escola);
             db().open(arquivo(), senha());
             db().execute(u("PRAGMA writable_schema = ON"));
             db().execute(u("UPDATE sqlite_master SET rootpage = ? WHERE name = 'cursos'"), {raizDasTurmas});
             db().close();
         },
         u("a tabela \"turmas\" e a tabela \"cursos\" começam na mesma página (%1)").arg(raizDasTurmas)},
        {"páginas livres em laço",
         [&] {
             grava(arquivo(), comPaginasLivres);
             ASSERT_TRUE(hostis::reescrevePagina(arquivo(), senha().toUtf8(), tronco,
                                                 [&](QByteArray &p) { hostis::poe32(p, 0, tronco); }));
         },
         u("a lista de páginas livres volta a uma página (%1) em que já passou").arg(tronco)},
        {"página livre que é uma folha das pessoas",
         noCaixa(troncoDoCaixa, [&](QByteArray &p) { hostis::poe32(p, 8, folhaDePessoal); }),
         u("a tabela \"pessoal\" e a lista de páginas livres usam a mesma página (%1)").arg(folhaDePessoal)},
        {"última página das pessoas numa folha do caixa",
         noCaixa(raizDePessoal, [&](QByteArray &p) { hostis::poe32(p, 8, folhaDoCaixa); }),
         u("a tabela \"pessoal\" e a tabela \"caixa\" usam a mesma página (%1)").arg(folhaDoCaixa)},
        {"índice que começa numa folha das pessoas",
         [&] {
             grava(arquivo(), comCaixa);
             noEsquema(
                 u("UPDATE sqlite_master SET rootpage = %1 WHERE name = 'pessoal.indnome'").arg(folhaDePessoal))();
         },
         u("o índice \"pessoal.indnome\" e a tabela \"pessoal\" usam a mesma página (%1)").arg(folhaDePessoal)},
    };
    for (const Caso &c : casos + estrutura) {
        SCOPED_TRACE(c.descricao);
        reinicia();
        grava(arquivo(), escola);
        c.muda();
        const QByteArray antes = bytes(arquivo());
        const QStringList pasta = arquivosEm(pastaPrograma());
        // Said in words, and the restore offered (declined here: the program ends).
        caixas->limpa();
        caixas
            ->espera(u("O banco de dados da escola, em:\n%1\nnão pode ser usado pelo programa: ele está danificado ou "
                       "foi modificado fora do programa (%2).\n\nSe você tem um backup da escola, recupere-o: esse "
                       "arquivo será guardado à parte, sem ser apagado, como:\n%1.inutilizavel-%3\nO que foi gravado "
                       "na escola depois desse backup fica só nesse arquivo: não o apague.")
                         .arg(arquivo(), c.porque, ui::Relogio::agora().toString(u("yyyyMMdd-HHmmss"))))
            .espera(u("Recuperar backup"), vbNo);
        bool encerrou = false;
        COM_CAIXAS(encerrou = abre());
        EXPECT_TRUE(encerrou);
        EXPECT_CAIXAS_OK(*caixas);
        EXPECT_FALSE(db().isOpen());
        EXPECT_EQ(bytes(arquivo()), antes);
        EXPECT_EQ(arquivosEm(pastaPrograma()), pasta);
    }
    reinicia();
    grava(arquivo(), escola);
    EXPECT_FALSE(abre());
    EXPECT_EQ(db().count(u("pessoal")), 300);
}

TEST_F(FixtureEsquema, ArquivoFaltando)
{
    struct Caso {
        int resposta;
        bool restaura;
        bool encerra;
    };
    for (const Caso c : {Caso{vbNo, false, true}, Caso{vbYes, false, true}, Caso{vbYes, true, false}}) {
        SCOPED_TRACE(c.resposta * 10 + c.restaura);
        reinicia();
        QFile::remove(arquivo());
        caixas->limpa();
        int janelas = 0;
        GanchosAbreBanco::compactador() = [&] {
            ++janelas;
            if (c.restaura) criaBancoVazioEm(arquivo(), senha());
        };
        caixas->espera(u("Faltando arquivo de banco de dados. Favor recuperar o backup ou reinstalar o programa."));
        caixas->espera(u("Recuperar backup"), c.resposta);
        if (c.resposta == vbYes && !c.restaura) caixas->espera(u("Não Recuperado o backup."));
        EXPECT_EQ(abre(), c.encerra);
        EXPECT_TRUE(caixas->verificaFim().isEmpty()) << caixas->verificaFim().join("|").toStdString();
        EXPECT_EQ(caixas->vistas()[0].icone, vbCritical);
        EXPECT_EQ(caixas->vistas()[1].botoes, vbYesNo);
        EXPECT_EQ(janelas, c.resposta == vbYes ? 1 : 0);
        EXPECT_EQ(db().isOpen(), !c.encerra);
    }
}

TEST_F(FixtureEsquema, DentroDaTransacaoDeQuemChamaAsEscritasSaoDele)
{
    for (const bool confirma : {true, false}) {
        SCOPED_TRACE(confirma);
        reinicia();
        QFile::remove(arquivo());
        criaBanco();
        ASSERT_FALSE(abre());
        db().beginTrans();
        g.rspessoal.addNew();
        g.rspessoal[u("matrícula")] = u("A2024-00001");
        g.rspessoal.update();
        AbreBanco();   // in the middle of the caller's work, as the registration save does
        g.rspessoal.addNew();
        g.rspessoal[u("matrícula")] = u("A2024-00002");
        g.rspessoal.update();
        EXPECT_EQ(db().transactionLevel(), 1);
        confirma ? db().commitTrans() : db().rollback();
        EXPECT_EQ(db().count(u("pessoal")), confirma ? 2 : 0);
    }
}

TEST_F(FixtureEsquema, ValoresQueCadaChamadaRecarrega)
{
    criaBanco({}, [&] {
        insere(u("empresa"), {{u("razão_social"), u("ESCOLA ALFA LTDA")}, {u("fantasia"), u("ALFA")},
                              {u("cnpj"), u("12.345.678/0001-90")}, {u("insc_estadual"), u("12.345.678")},
                              {u("publico"), true}});
        insere(u("situação"), {{u("nota1"), u("")}, {u("nota2"), u("4")}, {u("texto4"), u("n")}});
        insere(u("turmas"), {{u("Turma"), u("1A")}});
        insere(u("pessoal"), {{u("matrícula"), u("A2024-00001")}});
        insere(u("pessoal"), {{u("matrícula"), u("A2024-00002")}});
    });
    int contagens[3] = {-1, -1, -1};   // what the main window is told: people, two classes, courses
    GanchosAbreBanco::menus() = [&](bool p, bool t, bool c) {
        contagens[0] = p;
        contagens[1] = t;
        contagens[2] = c;
    };
    g.cancelado = u("sim");
    g.avisotroca = u("S");
    g.notaminimarec = 7;
    ASSERT_FALSE(abre());
    EXPECT_EQ(g.cancelado.toString(), u("NÃO"));
    EXPECT_EQ(g.avisotroca.toString(), u("N"));
    EXPECT_EQ(g.senhamestre, u("TOLVEK58143629"));
    EXPECT_EQ(g.simbolomoeda.toString(), u("R$ "));
    EXPECT_EQ(g.versaosistema.toString(), u("KORVANDILE / 2017    -     14/01/11"));
    EXPECT_EQ(g.tipoescola, u("Público"));
    EXPECT_EQ(g.razaosocial.toString(), u("ESCOLA ALFA LTDA"));
    EXPECT_EQ(g.nomefantasia.toString(), u("ALFA"));
    EXPECT_EQ(g.cnpjescola.toString(), u("12.345.678/0001-90"));
    EXPECT_EQ(g.inscestadual.toString(), u("12.345.678"));
    EXPECT_EQ(g.notaaprovacao.toString(), u(""));      // an empty text is taken as it is
    EXPECT_EQ(g.notarecuperacao.toString(), u("4"));
    EXPECT_EQ(g.textoaprovado.toString(), u("Aprovado"));
    EXPECT_EQ(g.arredondamedia, u("N"));
    EXPECT_EQ(g.notaminimarec, 5);                    // an unset minimum recovery grade is 5
    EXPECT_EQ(contagens[0], 1);                       // two people
    EXPECT_EQ(contagens[1], 0);                       // one class
    EXPECT_EQ(contagens[2], 0);                       // no course

    // A window re-points or moves a shared recordset; the next call gives the table back.
    g.rspessoal.setIndex(u("indnome"));
    g.rspessoal.moveLast();
    g.rscursos = db().openQuery(u("cursos"), u("1 = 0"));
    AbreBanco();
    EXPECT_TRUE(g.rscursos.isTable());
    EXPECT_EQ(g.rscursos.index().toLower(), u("primarykey"));
    EXPECT_EQ(g.rspessoal.index().toLower(), u("primarykey"));
    EXPECT_EQ(g.rspagamentos.index().toLower(), u("secundarykey"));
}

TEST_F(FixtureEsquema, ArredondamentoEPadroesDaSituacao)
{
    struct Caso {
        const char *texto4;   // nullptr: no row at all
        const char *esperado;
    };
    for (const Caso c : {Caso{nullptr, "S"}, Caso{"s", "S"}, Caso{"x", "S"}, Caso{" ", "S"}, Caso{"", "S"}}) {
        SCOPED_TRACE(c.texto4 ? c.texto4 : "(sem linha)");
        reinicia();
        QFile::remove(arquivo());
        criaBanco({}, [&] {
            if (c.texto4) insere(u("situação"), {{u("texto4"), u(c.texto4)}});
        });
        ASSERT_FALSE(abre());
        EXPECT_EQ(g.arredondamedia, u(c.esperado));
        EXPECT_EQ(g.notaaprovacao.toString(), u("5"));
        EXPECT_EQ(g.tipoescola, u("Privado"));
        if (!c.texto4) {
            EXPECT_EQ(g.notaminimarec, 5);
        }
    }
}

TEST_F(FixtureEsquema, PassoEsperaATransacaoDeQuemChamaTerminar)
{
    // A step commits and ends the program: run inside a caller's transaction it would take the
    // caller's pending writes down with it. It waits for the next opening outside one.
    criaBanco();
    ASSERT_FALSE(abre());
    db().dropField(u("documentos"), u("obs"));
    schema::esqueceEsquemaAtual();

    db().beginTrans();
    g.rspessoal.addNew();
    g.rspessoal[u("matrícula")] = u("A2024-00001");
    g.rspessoal.update();
    EXPECT_FALSE(abre());
    EXPECT_TRUE(caixas->vistas().isEmpty()) << caixas->textos().join("|").toStdString();
    EXPECT_FALSE(schema::esquemaAtual());
    EXPECT_FALSE(db().fieldExists(u("documentos"), u("obs")));
    EXPECT_EQ(db().transactionLevel(), 1);
    db().commitTrans();
    EXPECT_EQ(db().count(u("pessoal")), 1);

    caixas->espera(u("O seu Sistema Korvandile foi atualizado com sucesso. Tabela documentos. Precisa ser reiniciado."));
    EXPECT_TRUE(abre());
    EXPECT_TRUE(caixas->verificaFim().isEmpty()) << caixas->verificaFim().join("|").toStdString();
    reabreParaConferir();
    EXPECT_TRUE(db().fieldExists(u("documentos"), u("obs")));
    EXPECT_EQ(db().count(u("pessoal")), 1);
}
