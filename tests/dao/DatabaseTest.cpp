#include "DaoFixture.h"
#include "platform/ChaveDistribuida.h"

#include "platform/dao/Collation.h"
#include "tests/support/DiscoComFalhas.h"
#include "tests/support/SemPoderSobreArquivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sqlcipher/sqlite3.h>
#include <stdexcept>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dao;

namespace {

const QList<FieldDef> kEveryType = {
    {"matrícula", dbText, 11}, {"Nome", dbText, 50},  {"obs", dbMemo, 0},       {"ativo", dbBoolean, 0},
    {"turma", dbInteger, 0},   {"código", dbLong, 0}, {"valor", dbCurrency, 0}, {"peso", dbSingle, 0},
    {"taxa", dbDouble, 0},     {"nascimento", dbDate, 0}, {"foto", dbBinary, 16},
};

} // namespace

using DatabaseTest = DaoFixture;

TEST_F(DatabaseTest, OpenFailuresCarryTheirNumbersAndLeaveTheDatabaseReusable)
{
    db().createTable("t", {{"a", dbText, 5}});
    db().execute("INSERT INTO t (a) VALUES (?)", {"x"});
    db().close();

    EXPECT_EQ(errorOf([&] { db().open(file(), "outra"); }), errNotValidPassword);
    EXPECT_FALSE(db().isOpen());
    EXPECT_EQ(errorOf([&] { db().open(file(), ""); }), errNotValidPassword);

    QFile text(file("texto.mdb"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("isto não é um banco de dados\n");
    text.close();
    EXPECT_EQ(errorOf([&] { db().open(file("texto.mdb"), password); }), errNotADatabase);
    EXPECT_EQ(errorOf([&] { db().open(file("falta.mdb"), password); }), errCannotOpenFile);
    EXPECT_EQ(errorOf([&] { db().open(dir.filePath("nada/escola.mdb"), password, true); }), errCannotOpenFile);

    try {
        db().open(file(), "errada");
        FAIL();
    } catch (const DaoError &e) {
        EXPECT_TRUE(e.description().startsWith("Senha inválida")) << qPrintable(e.description());
    }

    // A disk error on the log at the opening of a file in log mode: the number of a file that cannot be
    // opened, naming the log, with the reason the disk gave.
    db().open(file(), password);
    ASSERT_TRUE(db().useWriteAheadLog());
    db().close();
    {
        DiscoComFalhas disk;
        disk.falhaAbertura("-wal");
        try {
            db().open(file(), password);
            FAIL();
        } catch (const DaoError &e) {
            EXPECT_EQ(e.number(), errCannotOpenFile);
            EXPECT_EQ(e.description().toStdString(),
                      QString("O mecanismo de banco de dados não pôde abrir o arquivo '%1': erro de "
                              "leitura ou gravação no disco (%2).")
                          .arg(file() + "-wal", QString::fromLocal8Bit(std::strerror(EIO)))
                          .toStdString());
            EXPECT_EQ(e.file(), file() + "-wal");
        }
        EXPECT_FALSE(db().isOpen());
    }

    db().open(file(), password);
    EXPECT_EQ(db().scalar("SELECT a FROM t"), Variant("x"));
}

TEST_F(DatabaseTest, LockedFileIsInUse)
{
    db().createTable("t", {{"a", dbLong}});
    db().close();

    // Another connection holding the file exclusively.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file()).constData(), &other), SQLITE_OK);
    const QByteArray key = password.toUtf8();
    sqlite3_key(other, key.constData(), int(key.size()));
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(errorOf([&] { db().open(file(), password); }), errFileInUse);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    db().open(file(), password);
    EXPECT_EQ(db().count("t"), 0);
}

// The look for another program at the file this connection has open leaves the connection's hold on it
// in place: another program looking the same way still finds the file held. (Closing a descriptor of the
// file would drop every lock of this process on it.)
TEST_F(DatabaseTest, LookingForAnotherProgramKeepsTheConnectionsHold)
{
    ASSERT_TRUE(db().useWriteAheadLog());
    db().createTable("t", {{"a", dbLong}});
    EXPECT_FALSE(Database::openElsewhere(file()));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(QFile::encodeName(file()).constData(), O_RDONLY);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0x40000000;
        lock.l_len = 512;
        std::_Exit(fd >= 0 && ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the file no longer looks held";
}

TEST_F(DatabaseTest, ReadOnlyFileCannotBeOpened)
{
    db().close();
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes read-only files";
    QFile::setPermissions(file(), QFile::ReadOwner);
    EXPECT_EQ(errorOf([&] { db().open(file(), password); }), errCannotOpenFile);
    QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(DatabaseTest, EncryptingAPlainFileKeepsEveryRow)
{
    const QString plainPath = file("plain.mdb");
    {
        sqlite3 *plain = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(plainPath).constData(), &plain), SQLITE_OK);
        PtBrCollation::registerOn(plain);
        ASSERT_EQ(sqlite3_exec(plain,
                               "CREATE TABLE pessoal (\"matrícula\" VARCHAR(11) COLLATE PTBR, nome VARCHAR(50) COLLATE PTBR);"
                               "CREATE INDEX \"pessoal.Primarykey\" ON pessoal (\"matrícula\");"
                               "PRAGMA user_version = 7;",
                               nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_exec(plain, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < 3000; ++i) {
            const QByteArray sql = "INSERT INTO pessoal VALUES ('" + QByteArray::number(i) + "', 'Conceição " + QByteArray::number(i) + "')";
            ASSERT_EQ(sqlite3_exec(plain, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
        sqlite3_exec(plain, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(plain);
    }
    ASSERT_TRUE(Database::isPlainDatabase(plainPath));
    db().close();

    EXPECT_FALSE(Database::encryptPlainFile(plainPath, ""));
    {
        // The file in rollback mode and its copy are saved together: no super-journal beside the file,
        // which the engine would make readable by everyone and a kill would leave there.
        DiscoComFalhas disco;
        EXPECT_TRUE(Database::encryptPlainFile(plainPath, password));
        const QStringList feitas = disco.operacoes();
        EXPECT_TRUE(feitas.contains("escrita plain.mdb.cifrando")) << feitas.join(' ').toStdString();
        EXPECT_FALSE(feitas.join(' ').contains("-mj")) << feitas.join(' ').toStdString();
    }
    EXPECT_FALSE(Database::isPlainDatabase(plainPath));
    EXPECT_FALSE(Database::encryptPlainFile(plainPath, password));   // already encrypted: left alone
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter("cifrando").size(), 0);

    EXPECT_EQ(errorOf([&] { db().open(plainPath, ""); }), errNotValidPassword);
    db().open(plainPath, password);
    EXPECT_EQ(db().count("pessoal"), 3000);
    EXPECT_EQ(db().scalar("PRAGMA user_version").toLong(), 7);
    EXPECT_EQ(db().indexes("pessoal"), (QList<IndexDef>{{"Primarykey", "matrícula", false}}));
    Recordset rs = db().openTable("pessoal");
    rs.setIndex("primarykey");
    rs.seek("=", "2999");
    ASSERT_FALSE(rs.noMatch());
    EXPECT_EQ(rs["nome"].toString(), "Conceição 2999");
}

// What a kill in a save across two files left beside the school's file: its super-journals go, each
// while no journal of the file that could name it lies beside it; whatever else only looks like one
// stays, and so do they all while the folder's listing is refused.
TEST_F(DatabaseTest, SuperJournalsLeftBesideTheFileGo)
{
    db().close();
    const QDir folder(dir.path());
    struct Case {
        const char *name;
        bool goes;
    };
    const QList<Case> cases = {
        {"escola.mdb-mj1A2B3C9D4", true},   {"Escola.MDB-mjFFFFFF900", true},   {"escola.mdb-mj1A2B3C8D4", false},
        {"escola.mdb-mj1a2b3c9d4", false},  {"escola.mdb-mj1A2B3C9D45", false}, {"notas.mdb-mj1A2B3C9D4", false},
        {"escola.mdb-mj1A2B3C9D", false},   {"xescola.mdb-mj1A2B3C9D4", false}, {"outra.mdb-mj000000900", false},
    };
    auto makeAll = [&] {
        for (const Case &c : cases) {
            QFile f(folder.filePath(c.name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("escola.mdb.cifrando-journal");
        }
    };
    auto left = [&] {
        QStringList r;
        for (const Case &c : cases)
            if (QFile::exists(folder.filePath(c.name))) r << c.name;
        return r;
    };
    QStringList all, stay;
    for (const Case &c : cases) {
        all << c.name;
        if (!c.goes) stay << c.name;
    }
    makeAll();
    {
        // A folder it may not list (root's power over files set aside): nothing goes.
        SemPoderSobreArquivos semPoder;
        ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::WriteOwner | QFile::ExeOwner));
        Database::removeSuperJournals(file());
        ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    EXPECT_EQ(left(), all);
    Database::removeSuperJournals(file());
    EXPECT_EQ(left(), stay);

    // A journal of the file beside them may name them: they stay with it.
    makeAll();
    QFile journal(file() + "-journal");
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.close();
    Database::removeSuperJournals(file());
    EXPECT_EQ(left(), (QStringList{"escola.mdb-mj1A2B3C9D4"} + stay));
    ASSERT_TRUE(QFile::remove(file() + "-journal"));

    // A link, or a folder, by such a name is none of the engine's: it stays, and so does what it leads to.
    ASSERT_TRUE(QFile::remove(folder.filePath("escola.mdb-mj1A2B3C9D4")));
    ASSERT_TRUE(QFile::link(file(), folder.filePath("escola.mdb-mj1A2B3C9D4")));
    ASSERT_TRUE(folder.mkdir("escola.mdb-mjABCDEF900"));
    Database::removeSuperJournals(file());
    EXPECT_TRUE(QFileInfo(folder.filePath("escola.mdb-mj1A2B3C9D4")).isSymLink());
    EXPECT_TRUE(QFileInfo(folder.filePath("escola.mdb-mjABCDEF900")).isDir());
    EXPECT_TRUE(QFileInfo(file()).isFile());
}

TEST_F(DatabaseTest, EncryptingSomethingElseChangesNothing)
{
    QFile junk(file("junk.mdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(2048, 'x'));
    junk.close();
    EXPECT_FALSE(Database::encryptPlainFile(file("junk.mdb"), password));
    EXPECT_FALSE(Database::encryptPlainFile(file("missing.mdb"), password));
    EXPECT_EQ(QFileInfo(file("junk.mdb")).size(), 2048);
    EXPECT_FALSE(QFile::exists(file("missing.mdb")));
}

TEST_F(DatabaseTest, EncryptionThatFailsHalfwayLeavesThePlainFileAsItWas)
{
    // A table collated by a rule this program does not know cannot be copied: the export fails
    // after the copy was begun.
    const QString plainPath = file("plain.mdb");
    {
        sqlite3 *plain = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(plainPath).constData(), &plain), SQLITE_OK);
        sqlite3_create_collation(plain, "OUTRA", SQLITE_UTF8, nullptr,
                                 [](void *, int na, const void *a, int nb, const void *b) {
                                     const int c = std::memcmp(a, b, size_t(std::min(na, nb)));
                                     return c != 0 ? c : na - nb;
                                 });
        ASSERT_EQ(sqlite3_exec(plain,
                               "CREATE TABLE pessoal (nome VARCHAR(50));"
                               "INSERT INTO pessoal VALUES ('Ana'), ('Bia');"
                               "CREATE TABLE outra (x VARCHAR(5) COLLATE OUTRA);",
                               nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(plain);
    }
    QFile before(plainPath);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();

    EXPECT_FALSE(Database::encryptPlainFile(plainPath, password));
    QFile after(plainPath);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
    EXPECT_TRUE(Database::isPlainDatabase(plainPath));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter("cifrando").size(), 0);
}

// A move under a new key is done only once the folder that took the copy in the file's place is on the
// disk: a sync of it that fails is the move's failure, said with the system's reason and with what
// stands (the file is the copy under the new key by then, and a power cut may bring the old one back).
TEST_F(DatabaseTest, KeyMoveWhoseFolderIsNotSyncedIsNotDone)
{
    db().createTable("pessoal", {{"nome", dbText, 50}});
    db().execute("INSERT INTO pessoal (nome) VALUES ('ANA')");
    const QString path = db().path();
    db().close();
    QString why;
    {
        DiscoComFalhas disk;
        disk.falhaSincroniaDoPrograma(QFileInfo(dir.path()).canonicalFilePath(), EIO);
        EXPECT_FALSE(Database::rewriteUnderKey(path, password, "nova", &why));
        EXPECT_EQ(disk.falhas(), 1);
    }
    EXPECT_EQ(why, QString("o arquivo já foi gravado com a nova chave, mas a gravação da pasta %1 no disco não foi "
                           "confirmada: erro de leitura ou gravação no disco (%2); se o computador for desligado, ele "
                           "pode voltar a ser o de antes")
                       .arg(dir.path(), QString::fromLocal8Bit(std::strerror(EIO))));
    EXPECT_EQ(Database::fileKey(path, {password, "nova"}).key, 1);
    db().open(path, "nova");
    EXPECT_EQ(db().count("pessoal"), 1);
}

// No file goes under the key the program ships with, which anyone with the source reads, whoever asks:
// neither from another key nor from none; one already under it may be written anew under it.
TEST_F(DatabaseTest, NoFileGoesUnderTheShippedKey)
{
    db().createTable("pessoal", {{"nome", dbText, 50}});
    db().execute("INSERT INTO pessoal (nome) VALUES ('ANA')");
    const QString path = db().path();
    db().close();
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    original.close();
    QString why;
    EXPECT_FALSE(Database::rewriteUnderKey(path, password, chaveDistribuida(), &why));
    EXPECT_EQ(why, QString::fromUtf8("a chave com que o programa é distribuído, a mesma em todas as instalações, não "
                                     "guarda escola nenhuma"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), bytes);
    original.close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});

    const QString plain = file("plano.mdb");
    db().open(plain, QString(), true);
    db().createTable("pessoal", {{"nome", dbText, 50}});
    db().close();
    EXPECT_FALSE(Database::rewriteUnderKey(plain, QString(), chaveDistribuida()));
    EXPECT_FALSE(Database::encryptPlainFile(plain, chaveDistribuida()));
    EXPECT_TRUE(Database::isPlainDatabase(plain));

    // Under it already (a school installed before keys of its own): written anew all the same.
    const QString antiga = file("antiga.mdb");
    db().open(antiga, chaveDistribuida(), true);
    db().createTable("pessoal", {{"nome", dbText, 50}});
    db().close();
    EXPECT_TRUE(Database::rewriteUnderKey(antiga, chaveDistribuida(), chaveDistribuida()));
    EXPECT_EQ(Database::fileKey(antiga, {chaveDistribuida()}).outcome, Database::FileKey::Whole);
}

TEST_F(DatabaseTest, DefinitionsRoundTripWithNamesWithoutCase)
{
    db().createTable("situação", kEveryType, {{"Primarykey", "MATRÍCULA"}, {"IndNome", "nome"}});
    EXPECT_EQ(db().fields("SITUAÇÃO"), kEveryType);
    EXPECT_EQ(db().indexes("situação"), (QList<IndexDef>{{"Primarykey", "matrícula", false}, {"IndNome", "Nome", false}}));
    EXPECT_TRUE(db().tableExists("Situação"));
    EXPECT_FALSE(db().tableExists("situacao"));          // accents count
    EXPECT_TRUE(db().fieldExists("situação", "NOME"));
    EXPECT_FALSE(db().fieldExists("situação", "matricula"));

    // The same index name on another table is another index.
    db().createTable("turmas", {{"código", dbLong}}, {{"Primarykey", "código"}});
    EXPECT_EQ(db().indexes("turmas").size(), 1);

    EXPECT_EQ(errorOf([&] { db().createTable("SITUAÇÃO", kEveryType); }), errTableExists);
    EXPECT_EQ(errorOf([&] { db().fields("nada"); }), errTableNotFound);
    EXPECT_EQ(errorOf([&] { db().openTable("nada"); }), errTableNotFound);
    EXPECT_EQ(errorOf([&] { db().addField("nada", {"x", dbLong}); }), errTableNotFound);
    EXPECT_EQ(errorOf([&] { db().addField("situação", {"nome", dbText, 3}); }), errFieldExists);
    EXPECT_EQ(errorOf([&] { db().dropField("situação", "sobrenome"); }), errItemNotFound);
    EXPECT_EQ(errorOf([&] { db().dropIndex("situação", "IndNada"); }), errIndexNotFound);
    EXPECT_EQ(errorOf([&] { db().createIndex("situação", {"indnome", "obs"}); }), errIndexExists);
    EXPECT_EQ(errorOf([&] { db().createIndex("situação", {"IndX", "sobrenome"}); }), errItemNotFound);

    db().dropIndex("situação", "INDNOME");
    EXPECT_EQ(db().indexes("situação").size(), 1);
    db().dropTable("Situação");
    EXPECT_FALSE(db().tableExists("situação"));
    EXPECT_EQ(db().indexes("turmas").size(), 1);
}

TEST_F(DatabaseTest, AddAndDropFieldKeepRowsTypesAndIndexes)
{
    db().createTable("pessoal", {{"matrícula", dbText, 11}, {"nome", dbText, 50}, {"valor", dbCurrency}, {"turma", dbInteger}},
                     {{"Primarykey", "matrícula"}, {"IndNome", "nome"}, {"IndTurma", "turma"}});
    db().execute("INSERT INTO pessoal (\"matrícula\", nome, valor, turma) VALUES (?, ?, ?, ?)", {"2", "Beto", Currency{12345}, 1});
    db().execute("INSERT INTO pessoal (\"matrícula\", nome, valor, turma) VALUES (?, ?, ?, ?)", {"1", "Ana", Currency{-1}, 2});
    Recordset rs = db().openTable("pessoal");   // stays usable across the changes

    db().addField("pessoal", {"ativo", dbBoolean});
    db().addField("pessoal", {"diário", dbText, 4});
    EXPECT_EQ(db().fields("pessoal").last(), (FieldDef{"diário", dbText, 4}));
    rs.moveFirst();
    EXPECT_EQ(rs["ativo"].value().type(), Variant::Type::Boolean);   // a Yes/No field reads False, never Null
    EXPECT_FALSE(rs["ativo"].toBool());
    EXPECT_TRUE(rs["diário"].isNull());

    db().dropField("pessoal", "turma");
    EXPECT_EQ(db().fields("pessoal"), (QList<FieldDef>{{"matrícula", dbText, 11}, {"nome", dbText, 50}, {"valor", dbCurrency, 0},
                                                        {"ativo", dbBoolean, 0}, {"diário", dbText, 4}}));
    EXPECT_EQ(db().indexes("pessoal"), (QList<IndexDef>{{"Primarykey", "matrícula", false}, {"IndNome", "nome", false}}));
    EXPECT_EQ(errorOf([&] { rs.value("turma"); }), errItemNotFound);

    // Table order and values survive; the index on nome still orders Portuguese text.
    rs.moveFirst();
    EXPECT_EQ(rs["nome"].toString(), "Beto");
    EXPECT_EQ(rs["valor"].toCurrency(), Currency{12345});
    rs.setIndex("IndNome");
    rs.seek(">=", "a");
    EXPECT_EQ(rs["matrícula"].toString(), "1");
    EXPECT_EQ(rs["valor"].toCurrency(), Currency{-1});
    EXPECT_EQ(errorOf([&] { rs.setIndex("IndTurma"); }), errIndexNotFound);
}

TEST_F(DatabaseTest, WidenFieldKeepsPositionRowsAndIndexesAndTakesTheWiderText)
{
    db().createTable("historico", {{"matrícula", dbText, 15}, {"curso", dbText, 40}, {"nota", dbCurrency}},
                     {{"Primarykey", "matrícula"}, {"IndCurso", "curso"}});
    db().execute("CREATE INDEX historico_curso_nota ON historico (curso, nota)");
    db().addField("historico", {"firma", dbText, 50});   // declared by ALTER TABLE, at the end of the definition
    const QString curso40(40, QChar(0x00C9)), curso50 = QString(50, QChar(0x00C7));
    db().execute("INSERT INTO historico VALUES (?, ?, ?, ?)", {"A1", curso40, Currency{5}, "ESCOLA"});
    Recordset rs = db().openTable("historico");   // stays usable across the change
    rs.setIndex("IndCurso");

    db().widenField("historico", {"CURSO", dbText, 50});
    db().widenField("historico", {"firma", dbText, 100});
    EXPECT_EQ(db().fields("historico"),
              (QList<FieldDef>{
                  {"matrícula", dbText, 15}, {"curso", dbText, 50}, {"nota", dbCurrency, 0}, {"firma", dbText, 100}}));
    EXPECT_EQ(db().indexes("historico"),
              (QList<IndexDef>{{"Primarykey", "matrícula", false}, {"IndCurso", "curso", false}}));
    EXPECT_EQ(db().scalar("SELECT count(*) FROM sqlite_master WHERE name = 'historico_curso_nota'").toLong(), 1);
    rs.seek("=", curso40);
    ASSERT_FALSE(rs.noMatch());
    EXPECT_EQ(rs["matrícula"].toString(), "A1");
    rs.edit();
    rs["curso"] = curso50;
    rs["firma"] = QString(100, QChar('F'));
    rs.update();
    rs.addNew();
    EXPECT_EQ(errorOf([&] { rs["curso"] = curso50 + "X"; }), errFieldTooSmall);   // the new size is the limit
    rs.cancelUpdate();

    // The definition the file keeps: a connection opened anew reads the new sizes and the rows.
    db().close();
    db().open(file(), password);
    EXPECT_EQ(db().fields("historico")[1], (FieldDef{"curso", dbText, 50}));
    EXPECT_EQ(db().scalar("SELECT curso FROM historico INDEXED BY \"historico.IndCurso\" WHERE curso = ?", {curso50})
                  .toString(),
              curso50);
    EXPECT_EQ(db().scalar("PRAGMA integrity_check").toString(), "ok");

    // A rolled back transaction takes the change back with it.
    db().beginTrans();
    db().widenField("historico", {"matrícula", dbText, 80});
    EXPECT_EQ(db().fields("historico")[0].size, 80);
    db().rollback();
    EXPECT_EQ(db().fields("historico")[0].size, 15);
    Recordset outro = db().openTable("historico");
    outro.addNew();
    EXPECT_EQ(errorOf([&] { outro["matrícula"] = QString(16, 'M'); }), errFieldTooSmall);
    outro.cancelUpdate();
}

TEST_F(DatabaseTest, WidenFieldRefusesWhatIsNoWiderTextAndChangesNothing)
{
    db().createTable("historico", {{"curso", dbText, 40}, {"nota", dbCurrency}});
    db().execute("CREATE TABLE outra (\"curso\" VARCHAR(40), \"cópia\" TEXT DEFAULT ' \"curso\" VARCHAR(40)')");
    db().execute("CREATE TABLE feita (\"curso\" CHAR(40))");
    const QByteArray antes = db().scalar("SELECT group_concat(sql, ';') FROM sqlite_master").toString().toUtf8();
    struct Caso {
        const char *tabela;
        FieldDef campo;
        int erro;
    };
    const Caso casos[] = {
        {"historico", {"série", dbText, 50}, errItemNotFound},
        {"historico", {"curso", dbText, 39}, errGeneric},
        {"historico", {"curso", dbMemo, 0}, errGeneric},
        {"historico", {"nota", dbText, 50}, errGeneric},
        {"nada", {"curso", dbText, 50}, errTableNotFound},
        // Declared otherwise, or seemingly twice (once inside a default): not the layer's own.
        {"feita", {"curso", dbText, 50}, errGeneric},
        {"outra", {"curso", dbText, 50}, errGeneric},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.campo.name.toStdString() + " " + std::to_string(c.campo.size));
        EXPECT_EQ(errorOf([&] { db().widenField(c.tabela, c.campo); }), c.erro);
    }
    EXPECT_EQ(db().scalar("SELECT group_concat(sql, ';') FROM sqlite_master").toString().toUtf8(), antes);
    EXPECT_EQ(db().fields("historico")[0], (FieldDef{"curso", dbText, 40}));
    db().widenField("historico", {"curso", dbText, 40});   // the size it has: nothing to do
    EXPECT_EQ(db().scalar("SELECT group_concat(sql, ';') FROM sqlite_master").toString().toUtf8(), antes);
}

TEST_F(DatabaseTest, NestedTransactionsCommitOnlyAtTheOuterLevel)
{
    db().createTable("caixa", {{"valor", dbCurrency}});
    db().beginTrans();
    db().execute("INSERT INTO caixa VALUES (?)", {Currency{1}});
    db().beginTrans();
    db().execute("INSERT INTO caixa VALUES (?)", {Currency{2}});
    db().commitTrans();
    EXPECT_EQ(db().transactionLevel(), 1);
    db().commitTrans();
    EXPECT_EQ(db().count("caixa"), 2);

    // A rollback at an inner level undoes the whole transaction; the outer commit then fails loudly.
    db().beginTrans();
    db().execute("INSERT INTO caixa VALUES (?)", {Currency{3}});
    db().beginTrans();
    db().execute("INSERT INTO caixa VALUES (?)", {Currency{4}});
    db().rollback();
    EXPECT_EQ(db().transactionLevel(), 0);
    EXPECT_EQ(errorOf([&] { db().commitTrans(); }), errNoTransaction);
    EXPECT_EQ(errorOf([&] { db().rollback(); }), errNoTransaction);
    EXPECT_EQ(db().count("caixa"), 2);
}

TEST_F(DatabaseTest, TransacaoRollsBackUnlessCommitted)
{
    db().createTable("caixa", {{"valor", dbCurrency}}, {{"IndValor", "valor"}});
    Recordset rs = db().openTable("caixa");
    rs.setIndex("IndValor");
    auto save = [&](int units, bool fail) {
        Transacao t;
        rs.addNew();
        rs["valor"] = Currency::fromUnits(units);
        rs.update();
        {
            Transacao inner;
            db().execute("INSERT INTO caixa VALUES (?)", {Currency::fromUnits(units + 1)});
            if (fail)
                throw std::runtime_error("falhou");
            inner.commit();
        }
        t.commit();
    };
    save(10, false);
    EXPECT_THROW(save(20, true), std::runtime_error);
    EXPECT_EQ(db().transactionLevel(), 0);
    EXPECT_EQ(db().count("caixa"), 2);
    rs.moveLast();
    EXPECT_EQ(rs["valor"].toCurrency(), Currency::fromUnits(11));

    // An inner guard that rolled back makes the outer commit fail instead of reporting success.
    {
        Transacao outer;
        { Transacao inner; db().execute("INSERT INTO caixa VALUES (?)", {Currency{5}}); }
        EXPECT_EQ(errorOf([&] { outer.commit(); }), errNoTransaction);
    }
    EXPECT_EQ(db().count("caixa"), 2);
}

TEST_F(DatabaseTest, StatementsTakeBoundValuesOnly)
{
    db().createTable("opusua", {{"login", dbText, 20}, {"valor", dbCurrency}, {"quando", dbDate}});
    const QString tricky = "x'); DROP TABLE opusua; --";
    db().execute("INSERT INTO opusua VALUES (?, ?, ?)", {tricky, Currency{5}, QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5))});
    EXPECT_TRUE(db().tableExists("opusua"));
    EXPECT_EQ(db().scalar("SELECT login FROM opusua WHERE login = ?", {tricky}), Variant(tricky));
    EXPECT_TRUE(db().scalar("SELECT login FROM opusua WHERE login = ?", {"ninguém"}).isEmpty());
    const QueryResult r = db().select("SELECT valor, quando FROM opusua");
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][size_t(r.column("VALOR"))].type(), Variant::Type::Currency);
    EXPECT_EQ(r.rows[0][size_t(r.column("quando"))].toString(), "02/01/2020 03:04:05");
    EXPECT_EQ(r.column("outro"), -1);
    EXPECT_EQ(errorOf([&] { db().execute("INSERT INTO opusua VALUES (?, ?, ?)", {"só um"}); }), errTooFewParameters);
    EXPECT_EQ(errorOf([&] { db().scalar("SELECT * FROM nada"); }), errTableNotFound);
}
