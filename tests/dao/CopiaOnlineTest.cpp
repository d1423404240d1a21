// The online copy of the open database and the integrity check.
#include "DaoFixture.h"

#include "platform/dao/Connection.h"
#include "platform/dao/CopiaOnline.h"
#include "tests/support/AberturasDeConexao.h"
#include "tests/support/DiscoComFalhas.h"
#include "tests/support/ModoArquivo.h"
#include "tests/support/OlharDoNome.h"

#include <QFile>
#include <cerrno>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>

namespace {

class CopiaOnlineTest : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        db().createTable(QStringLiteral("pessoal"), {{QStringLiteral("nome"), dao::dbText, 50}},
                         {{QStringLiteral("indnome"), QStringLiteral("nome")}});
        for (const char *nome : {"ÂNGELA", "ANA", "JOÃO"})
            db().execute(QStringLiteral("INSERT INTO pessoal (nome) VALUES (?)"), {QString::fromUtf8(nome)});
    }
};

TEST_F(CopiaOnlineTest, CopiaTemAsMesmasLinhasEAMesmaSenha)
{
    const QString copia = file(QStringLiteral("copia.mdb"));
    dao::copiaOnline(db(), copia, password);
    EXPECT_TRUE(db().isOpen());
    EXPECT_EQ(dao::verificaIntegridade(copia, password), QStringList());
    EXPECT_FALSE(dao::verificaIntegridade(copia, QStringLiteral("outra")).isEmpty());
    EXPECT_FALSE(dao::Database::isPlainDatabase(copia));
    // Nobody else reading or saving: the file's own pages, not decrypted and encrypted again.
    auto bytes = [](const QString &f) {
        QFile a(f);
        return a.open(QIODevice::ReadOnly) ? a.readAll() : QByteArray();
    };
    EXPECT_EQ(bytes(copia), bytes(db().path()));

    const QString original = db().path();
    db().close();
    db().open(copia, password);
    const auto linhas = db().select(QStringLiteral("SELECT nome FROM pessoal ORDER BY nome")).rows;
    QStringList nomes;
    for (const auto &l : linhas) nomes << l[0].toString();
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("ANA"), QString::fromUtf8("ÂNGELA"), QString::fromUtf8("JOÃO")}));
    EXPECT_EQ(dao::verificaIntegridade(db()), QStringList());
    db().close();
    db().open(original, password);
}

// The look at the log that tells whether a save came between the checkpoint and the copy of the file as it
// lies, refused by the disk (each look at the log in turn): raised, naming the log, no copy left; never
// taken for an empty log, which would copy the file without that save.
TEST_F(CopiaOnlineTest, OlharRecusadoNoLogNaoETomadoPorUmLogVazio)
{
    ASSERT_TRUE(db().useWriteAheadLog());
    const QString copia = file(QStringLiteral("copia.mdb")), log = file() + QStringLiteral("-wal");
    int vez = 1;
    for (;; ++vez) {
        SCOPED_TRACE(testing::Message() << "olhar " << vez);
        QFile::remove(copia);
        olhar::falhaAoOlharNosFios(log, "", EIO, vez);
        QString recusado;
        try {
            dao::copiaOnline(db(), copia, password);
        } catch (const dao::DaoError &e) {
            EXPECT_TRUE(e.refusedBySystem()) << e.description().toStdString();
            recusado = e.file();
        }
        const bool recusou = olhar::recusou();
        olhar::falhaAoOlhar({}, 0);
        if (!recusou) {
            EXPECT_EQ(recusado, QString());
            break;
        }
        EXPECT_EQ(recusado, log);
        EXPECT_FALSE(QFile::exists(copia));
    }
    EXPECT_GT(vez, 1);
    EXPECT_EQ(dao::verificaIntegridade(copia, password), QStringList());
}

TEST_F(CopiaOnlineTest, CopiaRecusadaNaoDeixaArquivoPelaMetade)
{
    // Own writes not yet committed: the engine cannot copy from the middle of them.
    db().beginTrans();
    db().execute(QStringLiteral("INSERT INTO pessoal (nome) VALUES ('BIA')"));
    EXPECT_EQ(errorOf([&] { dao::copiaOnline(db(), file(QStringLiteral("a.mdb")), password); }), dao::errFileInUse);
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("a.mdb"))));
    EXPECT_EQ(db().transactionLevel(), 1);
    db().rollback();

    // An existing file is never overwritten; a folder that is not there cannot take the copy.
    { QFile f(file(QStringLiteral("b.mdb"))); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); f.write("meu"); }
    EXPECT_EQ(errorOf([&] { dao::copiaOnline(db(), file(QStringLiteral("b.mdb")), password); }), dao::errCannotOpenFile);
    EXPECT_EQ(errorOf([&] { dao::copiaOnline(db(), file(QStringLiteral("nada/c.mdb")), password); }),
              dao::errCannotOpenFile);
    QFile b(file(QStringLiteral("b.mdb")));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), QByteArray("meu"));
    EXPECT_FALSE(dao::verificaIntegridade(file(QStringLiteral("nada/c.mdb")), password).isEmpty());

    db().close();
    EXPECT_EQ(errorOf([&] { dao::copiaOnline(db(), file(QStringLiteral("d.mdb")), password); }), dao::errObjectNotSet);
    db().open(file(), password);
}

// Each file the storage layer makes that holds a school is its owner's alone from its first byte, as
// it is being written (with no umask, a file made the usual way is anyone's to read and write): a new
// database, the copy under another key of a file that others may read (never more than its owner's),
// the copy page by page while another program reads the file, and the copy of the file as it lies.
TEST_F(CopiaOnlineTest, ArquivosDaEscolaSaoDoDonoDesdeOPrimeiroByte)
{
    const QString original = db().path();
    db().close();
    const mode_t mascara = ::umask(0);
    DiscoComFalhas disco;   // every connection from here on
    db().open(original, password);
    ASSERT_TRUE(db().useWriteAheadLog());
    QList<int> modos;
    auto olha = [&modos](const QString &arquivo) { modos << modoDoArquivo(arquivo); };
    struct Caso {
        const char *arquivo;
        std::function<void(const QString &)> faz;
    };
    const QList<Caso> casos = {
        {"novo.mdb",
         [&](const QString &novo) {
             db().close();
             db().open(novo, password, true);
             db().createTable(QStringLiteral("t"), {{QStringLiteral("x"), dao::dbText, 5}});
             db().close();
             db().open(original, password);
         }},
        {"outra.mdb.cifrando",
         [&](const QString &) {
             db().close();
             ASSERT_TRUE(QFile::copy(original, file(QStringLiteral("outra.mdb"))));
             ASSERT_TRUE(QFile::setPermissions(file(QStringLiteral("outra.mdb")),
                                               QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadGroup | QFileDevice::ReadOther));
             EXPECT_TRUE(dao::Database::rewriteUnderKey(file(QStringLiteral("outra.mdb")), password,
                                                        QStringLiteral("outra chave")));
             db().open(original, password);
         }},
        {"paginas.mdb",
         [&](const QString &copia) {
             db().execute(QStringLiteral("INSERT INTO pessoal (nome) VALUES ('BIA')"));   // in the log
             sqlite3 *leitor = nullptr;
             ASSERT_EQ(
                 sqlite3_open_v2(QFile::encodeName(original).constData(), &leitor, SQLITE_OPEN_READWRITE, nullptr),
                 SQLITE_OK);
             sqlite3_key(leitor, password.toUtf8().constData(), int(password.toUtf8().size()));
             EXPECT_EQ(sqlite3_exec(leitor, "BEGIN; SELECT count(*) FROM pessoal", nullptr, nullptr, nullptr),
                       SQLITE_OK);
             dao::copiaOnline(db(), copia, password);
             sqlite3_close(leitor);
         }},
        {"bytes.mdb",
         [&](const QString &copia) {
             dao::copiaOnline(db(), copia, password, {{}, [&](int) { olha(copia); }});
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.arquivo);
        modos.clear();
        disco.olhaAoEscrever(QString::fromUtf8(c.arquivo), olha);
        c.faz(file(QString::fromUtf8(c.arquivo)));
        disco.olhaAoEscrever({}, {});
        EXPECT_FALSE(modos.isEmpty());
        for (const int modo : std::as_const(modos)) EXPECT_EQ(modo, 0600);
    }
    db().close();
    ::umask(mascara);
    db().open(original, password);
}

} // namespace

namespace {

// A file whose tables and indexes are then spoilt as a hand with the password could spoil them,
// each as the engine's own full check finds it: the check of a file about to take the school's
// place, made on several connections at once, must find every one.
class VerificacaoTest : public DaoFixture {
protected:
    // Runs `sql` on a connection of its own to the file, with the schema writable.
    void executa(const QByteArray &sql)
    {
        db().close();
        const dao::Connection c = dao::openConnection(file(), password.toUtf8(), SQLITE_OPEN_READWRITE);
        ASSERT_NE(c.db, nullptr);
        char *erro = nullptr;
        EXPECT_EQ(sqlite3_exec(c.db, "PRAGMA writable_schema = ON; " + sql, nullptr, nullptr, &erro), SQLITE_OK)
            << (erro ? erro : "");
        sqlite3_free(erro);
        sqlite3_close(c.db);
        db().open(file(), password);
    }
    QStringList emParalelo()
    {
        db().close();
        const QStringList r = dao::verificaIntegridade(file(), password, [](int) {});
        db().open(file(), password);
        return r;
    }
};

}   // namespace

// The two indexes `a` and `b` each take the other's entries.
QByteArray troca(const QByteArray &a, const QByteArray &b)
{
    return "CREATE TEMP TABLE raizes AS SELECT name, rootpage FROM sqlite_master WHERE name IN ('" + a + "', '" + b +
           "'); UPDATE sqlite_master SET rootpage = (SELECT rootpage FROM raizes WHERE name = CASE sqlite_master.name "
           "WHEN '" +
           a + "' THEN '" + b + "' ELSE '" + a + "' END) WHERE name IN ('" + a + "', '" + b + "')";
}

TEST_F(VerificacaoTest, AchaNosIndicesOQueAVerificacaoInteiraAcha)
{
    const QString nomes[] = {QString::fromUtf8("ÂNGELA"), QStringLiteral("ana"),     QString::fromUtf8("JOÃO"),
                             QStringLiteral("Bruno"),     QString::fromUtf8("éder"), QStringLiteral("ZÉLIA")};
    struct Caso {
        const char *descricao;
        QList<QByteArray> estragos;   // run one after the other once the file is made
    };
    // Beside the people, three lists made as theirs: ten people fewer, one person of another name and
    // class, and one person more; their indexes are swapped with the people's.
    const QList<Caso> casos = {
        {"intacto", {}},
        // The index of names made over the classes: each entry holds another value than its row.
        {"índice com os valores de outro campo",
         {"UPDATE sqlite_master SET sql = 'CREATE INDEX \"pessoal.indnome\" ON \"pessoal\" (\"turma\")' "
          "WHERE name = 'pessoal.indnome'"}},
        {"índice com menos entradas", {troca("pessoal.indnome", "poucos.indnome")}},
        {"índice com uma entrada de outro nome", {troca("pessoal.indnome", "outros.indnome")}},
        // Entries in the order of bytes where the index says the program's text order.
        {"índice em outra ordem",
         {"UPDATE sqlite_master SET sql = 'CREATE INDEX \"pessoal.binario\" ON \"pessoal\" (\"nome\")' "
          "WHERE name = 'pessoal.binario'"}},
        // A unique index over repeated numbers.
        {"único com repetidos",
         {"UPDATE sqlite_master SET sql = 'CREATE UNIQUE INDEX \"pessoal.numero\" ON \"pessoal\" (\"numero\")' "
          "WHERE name = 'pessoal.numero'"}},
        // Indexes of an expression: one entry of another value; one entry of a row that is not there
        // (the one more, taken out of its own list after the swap: that list is whole again).
        {"índice de expressão com uma entrada de outro valor", {troca("pessoal_turma", "outros_turma")}},
        {"índice de expressão com uma entrada a mais",
         {troca("pessoal_turma", "mais_turma"), "DELETE FROM mais WHERE rowid = 601"}},
        {"campo NOT NULL vazio",
         {"UPDATE sqlite_master SET sql = replace(sql, '\"numero\" INTEGER', '\"numero\" INTEGER NOT NULL') "
          "WHERE name = 'pessoal'"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        db().close();
        QFile::remove(file());
        db().open(file(), password, true);
        const QList<dao::FieldDef> campos{{QStringLiteral("nome"), dao::dbText, 50},
                                          {QStringLiteral("turma"), dao::dbText, 10},
                                          {QStringLiteral("numero"), dao::dbLong, 0}};
        for (const char *t : {"pessoal", "poucos", "outros", "mais"}) {
            db().createTable(QString::fromUtf8(t), campos, {{QStringLiteral("indnome"), QStringLiteral("nome")}});
            db().execute(QStringLiteral("CREATE INDEX %1_turma ON %1 (TRIM(turma))").arg(QString::fromUtf8(t)));
        }
        db().createIndex(QStringLiteral("pessoal"), {QStringLiteral("numero"), QStringLiteral("numero")});
        db().execute(QStringLiteral("CREATE INDEX \"pessoal.binario\" ON pessoal (nome COLLATE BINARY)"));
        dao::Transacao t(db());
        for (int i = 1; i <= 601; ++i) {
            const QString nome = nomes[i % 6] + QString::number(i / 6), turma = QStringLiteral(" T%1 ").arg(i % 7);
            const QList<dao::Variant> linha{i, nome, turma, i % 300};
            const QString insere = QStringLiteral("INSERT INTO %1 (rowid, nome, turma, numero) VALUES (?, ?, ?, ?)");
            if (i <= 600) db().execute(insere.arg(u"pessoal"), linha);
            if (i <= 590) db().execute(insere.arg(u"poucos"), linha);
            if (i <= 600)
                db().execute(insere.arg(u"outros"),
                             i == 400 ? QList<dao::Variant>{i, QStringLiteral("OUTRO"), QStringLiteral("T9"), i % 300}
                                      : linha);
            db().execute(insere.arg(u"mais"), linha);
        }
        db().execute(QStringLiteral("UPDATE pessoal SET numero = NULL WHERE rowid = 7"));
        t.commit();
        for (const QByteArray &estrago : c.estragos) executa(estrago);
        db().close();
        const QStringList inteira = dao::verificaIntegridade(file(), password);
        db().open(file(), password);
        const QStringList paralela = emParalelo();
        EXPECT_EQ(inteira.isEmpty(), c.estragos.isEmpty()) << inteira.join(u'|').toStdString();
        EXPECT_EQ(paralela.isEmpty(), c.estragos.isEmpty()) << paralela.join(u'|').toStdString();
    }
}

// Every file the program has opened holds the planner's statistics, by which a table of a row or two
// (the school's own data) is best scanned whole: its rows are still looked up by rowid on connections
// of their own, and the check is not left to the engine's full check on one connection.
TEST_F(VerificacaoTest, ComAsEstatisticasDoPlanejadorAVerificacaoSegueEmParalelo)
{
    db().createTable(QStringLiteral("empresa"),
                     {{QStringLiteral("firma"), dao::dbText, 100}, {QStringLiteral("cidade"), dao::dbText, 50}},
                     {{QStringLiteral("indfirma"), QStringLiteral("firma")}});
    db().execute(QStringLiteral("INSERT INTO empresa (firma, cidade) VALUES ('ESCOLA', 'RECIFE')"));
    db().analyze();
    db().close();
    aberturas::Olha olha;
    EXPECT_EQ(dao::verificaIntegridade(file(), password, [](int) {}), QStringList());
    EXPECT_GT(olha.vistas().size(), 1);
    db().open(file(), password);
}

// The copy, the checks, the schema read and the plain file's probe and encryption open their
// connections as every other connection of the program is opened, through the layer that records
// the log's header (or the check's count over it). The page-size probe opens none: the program
// looks at the first page itself.
TEST_F(VerificacaoTest, TodaConexaoAbrePelaMesmaCamada)
{
    db().createTable(QStringLiteral("pessoal"), {{QStringLiteral("nome"), dao::dbText, 50}},
                     {{QStringLiteral("indnome"), QStringLiteral("nome")}});
    db().execute(QStringLiteral("INSERT INTO pessoal (nome) VALUES ('ANA')"));
    const QString plano = file(QStringLiteral("plano.mdb"));
    {
        sqlite3 *c = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(plano).constData(), &c, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                  nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(c, "CREATE TABLE t (x)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(c);
    }
    aberturas::Olha olha;
    dao::copiaOnline(db(), file(QStringLiteral("copia.mdb")), password);
    dao::copiaOnline(file(), file(QStringLiteral("outra.mdb")), password);
    EXPECT_EQ(dao::verificaIntegridade(file(QStringLiteral("copia.mdb")), password), QStringList());
    EXPECT_EQ(dao::verificaEstrutura(file(QStringLiteral("copia.mdb")), password), QStringList());
    EXPECT_EQ(dao::verificaIntegridade(file(QStringLiteral("copia.mdb")), password, [](int) {}), QStringList());
    EXPECT_EQ(dao::cortaAlemDasPaginas(file(QStringLiteral("copia.mdb")), password), 0);
    EXPECT_TRUE(dao::leEsquema(file(QStringLiteral("copia.mdb")), password).campos.contains(QStringLiteral("pessoal")));
    const qsizetype antesDaSonda = olha.vistas().size();
    EXPECT_EQ(dao::paginaQueAbre(file(QStringLiteral("copia.mdb")), QStringLiteral("outra senha")), 0);
    EXPECT_EQ(olha.vistas().size(), antesDaSonda);
    EXPECT_TRUE(dao::Database::isPlainDatabase(plano));
    EXPECT_TRUE(dao::Database::encryptPlainFile(plano, password));
    const auto vistas = olha.vistas();
    EXPECT_GE(vistas.size(), 8);
    for (const auto &[arquivo, camada] : vistas)
        EXPECT_TRUE(camada == "korvandile" || camada == "korvandile-verificacao")
            << arquivo.constData() << " por " << camada.constData();
}
