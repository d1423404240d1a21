// Files from outside (a backup's database, the school's file a start finds) judged by their first
// page, which the program decrypts itself before the engine is given them: which key is theirs, and
// whether they are as the program writes them.
#define KVD_ABERTURAS_EM_OUTRO_ARQUIVO
#include "DaoFixture.h"

#include "platform/dao/CopiaOnline.h"
#include "tests/support/AberturasDeConexao.h"
#include "tests/support/ArquivosHostis.h"
#include "tests/support/OlharDoNome.h"
#include "tests/support/Queda.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <functional>

using namespace dao;

namespace {

QByteArray bytesDe(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A table of 200 people over some twenty pages, in the file open on `db`, which is then closed.
void enchePessoas(Database &db)
{
    db.createTable("pessoal", {{"nome", dbText, 50}});
    for (int i = 0; i < 200; ++i)
        db.execute("INSERT INTO pessoal (nome) VALUES (?)", {QString(40, QChar('A' + i % 26))});
    db.close();
}

class ArquivoDeFora : public DaoFixture {
protected:
    // `caminho` refused before the engine is given it, in the words `dano`, by every way the program
    // opens a file: nothing written into it or beside it.
    void recusadoAntesDoMotor(const QString &caminho, const QString &dano)
    {
        const QByteArray antes = bytesDe(caminho);
        const QStringList pasta = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        const QString palavras = QString("O banco de dados '%1' está danificado ou foi modificado fora do programa, e "
                                         "não pode ser usado: %2.")
                                     .arg(caminho, dano);
        aberturas::Olha olha;
        for (const auto &abre : {std::function<void()>([&] { db().open(caminho, password); }),
                                 std::function<void()>([&] { db().openReadOnly(caminho, password); }),
                                 std::function<void()>([&] { leEsquema(caminho, password); })}) {
            try {
                abre();
                ADD_FAILURE() << "aberto";
            } catch (const DaoError &e) {
                EXPECT_EQ(e.number(), errDamagedDatabase);
                EXPECT_EQ(e.description(), palavras);
            }
        }
        EXPECT_FALSE(db().isOpen());
        EXPECT_EQ(verificaIntegridade(caminho, password, [](int) {}), QStringList{dano});
        QString porque;
        EXPECT_FALSE(Database::rewriteUnderKey(caminho, password, "nova", &porque));
        EXPECT_EQ(porque, "o banco de dados está danificado: " + dano);
        for (const auto &[arquivo, camada] : olha.vistas()) EXPECT_NE(QString::fromUtf8(arquivo), caminho);
        EXPECT_EQ(bytesDe(caminho), antes);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), pasta);
    }
};

}   // namespace

// A key is the file's when it decrypts the file's first page, whatever its header says; past that,
// everything is damage. A file beginning with the engine's unencrypted header is no key's. The header
// is the one the program writes or the file is damaged, and such a file never reaches the engine:
// the engine's library, given a header of pages smaller than its cipher's, reads past its buffer.
TEST_F(ArquivoDeFora, AChaveQueDecifraAPrimeiraPaginaEDoArquivoEOQueNaoEDoProgramaEDano)
{
    enchePessoas(db());
    const QByteArray escola = bytesDe(file());
    const qint64 paginas = escola.size() / 1024;
    ASSERT_GT(paginas, 8);
    const QString plana = file("plana.mdb");
    db().open(plana, "", true);
    enchePessoas(db());
    const QByteArray plano = bytesDe(plana);
    ASSERT_TRUE(plano.startsWith(QByteArray("SQLite format 3\0", 16)));
    const int paginaPlana = qFromBigEndian<quint16>(plano.constData() + 16);
    const quint32 paginasPlanas = qFromBigEndian<quint32>(plano.constData() + 28);
    ASSERT_GT(paginasPlanas, 2u);
    QFile::remove(plana);

    const QString caso = file("caso.mdb");
    auto comCabecalho = [&](const std::function<void(QByteArray &)> &muda) {
        return [&, muda] {
            ASSERT_TRUE(hostis::grava(caso, escola));
            ASSERT_TRUE(hostis::reescrevePagina(caso, password.toUtf8(), 1, muda));
        };
    };
    auto comBytes = [&](const QByteArray &b) { return [&, b] { ASSERT_TRUE(hostis::grava(caso, b)); }; };
    const QString naoCifrado = "o arquivo não é cifrado, como o programa grava o banco de dados";
    struct Caso {
        const char *descricao;
        std::function<void()> prepara;
        Database::FileKey::Outcome leitura;
        QString dano;     // what the look at it says is wrong
        QString recusa;   // what an opening says is wrong, before the engine is given it ("" when it opens)
    };
    const QList<Caso> casos = {
        {"o arquivo do programa", comBytes(escola), Database::FileKey::Whole, {}, {}},
        {"páginas de 512 bytes", comCabecalho([](QByteArray &h) { qToBigEndian(quint16(512), h.data() + 16); }),
         Database::FileKey::Damaged, "o seu cabeçalho diz páginas de 512 bytes, e o programa grava páginas de 1024",
         "o seu cabeçalho diz páginas de 512 bytes, e o programa grava páginas de 1024"},
        {"páginas de 2048 bytes", comCabecalho([](QByteArray &h) { qToBigEndian(quint16(2048), h.data() + 16); }),
         Database::FileKey::Damaged, "o seu cabeçalho diz páginas de 2048 bytes, e o programa grava páginas de 1024",
         "o seu cabeçalho diz páginas de 2048 bytes, e o programa grava páginas de 1024"},
        {"páginas de 65536 bytes", comCabecalho([](QByteArray &h) { qToBigEndian(quint16(1), h.data() + 16); }),
         Database::FileKey::Damaged, "o seu cabeçalho diz páginas de 65536 bytes, e o programa grava páginas de 1024",
         "o seu cabeçalho diz páginas de 65536 bytes, e o programa grava páginas de 1024"},
        {"outros bytes reservados", comCabecalho([](QByteArray &h) { h[20] = 32; }), Database::FileKey::Damaged,
         "o seu cabeçalho reserva 32 bytes no fim de cada página, e o programa reserva 48",
         "o seu cabeçalho reserva 32 bytes no fim de cada página, e o programa reserva 48"},
        {"formato de esquema 0", comCabecalho([](QByteArray &h) { hostis::poe32(h, 44, 0); }),
         Database::FileKey::Damaged, "o seu cabeçalho diz um formato de esquema (0) que o programa não conhece",
         "o seu cabeçalho diz um formato de esquema (0) que o programa não conhece"},
        {"formato de esquema 5", comCabecalho([](QByteArray &h) { hostis::poe32(h, 44, 5); }),
         Database::FileKey::Damaged, "o seu cabeçalho diz um formato de esquema (5) que o programa não conhece",
         "o seu cabeçalho diz um formato de esquema (5) que o programa não conhece"},
        {"formato de arquivo 3", comCabecalho([](QByteArray &h) { h[18] = h[19] = 3; }), Database::FileKey::Damaged,
         "o seu cabeçalho diz um formato de arquivo (3 e 3) que o programa não grava",
         "o seu cabeçalho diz um formato de arquivo (3 e 3) que o programa não grava"},
        {"cache padrão no cabeçalho", comCabecalho([](QByteArray &h) { h[51] = 1; }), Database::FileKey::Damaged,
         "o seu cabeçalho traz, nos bytes 48 a 55, valores que o programa nunca grava",
         "o seu cabeçalho traz, nos bytes 48 a 55, valores que o programa nunca grava"},
        {"marca de aplicativo", comCabecalho([](QByteArray &h) { hostis::poe32(h, 68, 0x4b564431); }),
         Database::FileKey::Damaged, "o seu cabeçalho traz, nos bytes 64 a 91, valores que o programa nunca grava",
         "o seu cabeçalho traz, nos bytes 64 a 91, valores que o programa nunca grava"},
        // The engine reads the first page from the log's last save that holds it: the file's own first
        // page is the program's, the key the file's, but the engine is never given the two.
        {"registro de gravações com a primeira página de 512 bytes",
         [&] {
             ASSERT_TRUE(hostis::grava(caso, escola));
             QStringList pessoas;
             for (int i = 0; i < 200; ++i) pessoas << "INSERT INTO pessoal (nome) VALUES ('" + QString(40, u'L') + "')";
             quedaDepoisDeSalvar(caso, password, pessoas);
             ASSERT_TRUE(hostis::reescrevePaginaNoLog(
                 caso, password.toUtf8(), 1, [](QByteArray &h) { qToBigEndian(quint16(512), h.data() + 16); }));
         },
         Database::FileKey::Whole,
         {},
         "a primeira página, como o registro de gravações ao lado dele a guarda, não é a do programa: o seu "
         "cabeçalho diz páginas de 512 bytes, e o programa grava páginas de 1024"},
        {"cortado", comBytes(escola.left(4 * 1024)), Database::FileKey::Damaged,
         QString("o arquivo tem 4 páginas inteiras, e o seu cabeçalho conta %1").arg(paginas),
         QString("o arquivo tem 4 páginas inteiras, e o seu cabeçalho conta %1").arg(paginas)},
        {"cortado no meio da última página", comBytes(escola.left(escola.size() - 100)), Database::FileKey::Damaged,
         QString("o arquivo tem %1 páginas inteiras, e o seu cabeçalho conta %2").arg(paginas - 1).arg(paginas),
         QString("o arquivo tem %1 páginas inteiras, e o seu cabeçalho conta %2").arg(paginas - 1).arg(paginas)},
        {"com o que não é dele depois das páginas", comBytes(escola + "fim"), Database::FileKey::Whole, {}, {}},
        {"de outra chave",
         [&] {
             ASSERT_TRUE(hostis::grava(caso, escola));
             ASSERT_TRUE(Database::rewriteUnderKey(caso, password, "terceira"));
         },
         Database::FileKey::NoKey,
         {},
         {}},
        {"cabeçalho sem cifra e lixo", comBytes(QByteArray("SQLite format 3\0", 16) + QByteArray(8176, 'x')),
         Database::FileKey::Unencrypted,
         "o seu cabeçalho diz páginas de 30840 bytes, que o mecanismo de banco de dados "
         "não usa",
         naoCifrado},
        {"escola sem cifra cortada", comBytes(plano.left(2 * paginaPlana)), Database::FileKey::Unencrypted,
         QString("o arquivo tem 2 páginas inteiras, e o seu cabeçalho conta %1").arg(paginasPlanas), naoCifrado},
        {"escola sem cifra", comBytes(plano), Database::FileKey::Unencrypted, {}, naoCifrado},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        QFile::remove(caso);
        Database::removeSideFiles(caso);
        c.prepara();
        const auto lida = Database::fileKey(caso, {"outra", password});
        EXPECT_EQ(lida.outcome, c.leitura);
        EXPECT_EQ(lida.key, c.leitura == Database::FileKey::Whole || c.leitura == Database::FileKey::Damaged ? 1 : -1);
        EXPECT_EQ(lida.damage, c.dano);
        if (!c.recusa.isEmpty()) recusadoAntesDoMotor(caso, c.recusa);
    }

    // A key spelt as the cipher's raw key (x' and 64 hex digits) is that key, not a password stretched.
    const QString bruta = "x'" + QString(64, u'7') + "'";
    QFile::remove(caso);
    db().open(caso, bruta, true);
    db().createTable("t", {{"a", dbText, 5}});
    db().close();
    EXPECT_EQ(Database::fileKey(caso, {password, bruta}).outcome, Database::FileKey::Whole);
    EXPECT_EQ(Database::fileKey(caso, {password, bruta}).key, 1);
}

// The look at the structure reads the pages as the engine reads them: the saves still in the log
// beside the file, not what the file holds from before them. Here the file's pages hold the free
// pages of people taken out, and the log's, a table made since and people put in over those pages.
TEST_F(ArquivoDeFora, OlharDaEstruturaLeAsPaginasQueOLogGuarda)
{
    ASSERT_TRUE(db().useWriteAheadLog());
    db().createTable("pessoal", {{"nome", dbText, 50}});
    auto poe = [&] {
        Transacao t;
        for (int i = 0; i < 400; ++i) db().execute("INSERT INTO pessoal (nome) VALUES (?)", {QString(45, u'P')});
        t.commit();
    };
    poe();
    db().execute("DELETE FROM pessoal");
    ASSERT_TRUE(db().checkpoint());
    ASSERT_GT(db().scalar("PRAGMA freelist_count").toLong(), 10);
    db().createTable("turmas", {{"turma", dbText, 10}}, {{"Primarykey", "turma"}});
    poe();
    ASSERT_EQ(db().scalar("PRAGMA freelist_count").toLong(), 0);
    ASSERT_GT(QFileInfo(file() + "-wal").size(), 0);
    EXPECT_EQ(olhaEstrutura(db()), QStringList());
}

// A chain of free pages that are all trunks, each naming none, is a whole file (the engine's full
// check takes it). The look reads it through one opening of the file whatever its length: the file is
// opened (each opening begins with a look at its name) as many times as for the same pages on one
// trunk. And no more trunks are walked than the header counts of free pages.
TEST_F(ArquivoDeFora, ListaLivreSoDeTroncosLidaNumaAberturaDoArquivo)
{
    db().createTable("pessoal", {{"nome", dbText, 50}});
    {
        Transacao t;
        for (int i = 0; i < 1000; ++i) db().execute("INSERT INTO pessoal (nome) VALUES (?)", {QString(45, u'P')});
        t.commit();
    }
    db().execute("DELETE FROM pessoal");
    db().close();
    const QByteArray primeira = hostis::lePagina(file(), password.toUtf8(), 1);
    const quint32 contadas = qFromBigEndian<quint32>(primeira.constData() + 36);
    QList<quint32> livres;
    for (quint32 tronco = qFromBigEndian<quint32>(primeira.constData() + 32); tronco != 0;) {
        const QByteArray p = hostis::lePagina(file(), password.toUtf8(), tronco);
        livres << tronco;
        for (quint32 i = 0; i < qFromBigEndian<quint32>(p.constData() + 4); ++i)
            livres << qFromBigEndian<quint32>(p.constData() + 8 + 4 * i);
        tronco = qFromBigEndian<quint32>(p.constData());
    }
    ASSERT_EQ(quint32(livres.size()), contadas);
    ASSERT_GT(contadas, 40u);
    const auto aberturas = [&] {
        db().open(file(), password);
        olhar::aoOlhar(file(), {});
        EXPECT_EQ(olhaEstrutura(db()), QStringList());
        const int vezes = olhar::vezes();
        olhar::aoOlhar({}, {});
        EXPECT_EQ(verificaIntegridade(db()), QStringList());
        db().close();
        return vezes;
    };
    const int numTronco = aberturas();
    ASSERT_GT(numTronco, 0);
    ASSERT_TRUE(hostis::reescrevePaginas(file(), password.toUtf8(), livres, [&](quint32 n, QByteArray &p) {
        const qsizetype i = livres.indexOf(n);
        hostis::poe32(p, 0, i + 1 < livres.size() ? livres[i + 1] : 0);
        hostis::poe32(p, 4, 0);
    }));
    EXPECT_EQ(aberturas(), numTronco) << numTronco;

    ASSERT_TRUE(hostis::reescrevePagina(file(), password.toUtf8(), 1,
                                        [&](QByteArray &h) { hostis::poe32(h, 36, contadas - 1); }));
    db().open(file(), password);
    EXPECT_EQ(olhaEstrutura(db()),
              QStringList{QString("o cabeçalho conta %1 páginas livres, e a lista delas tem mais").arg(contadas - 1)});
}
