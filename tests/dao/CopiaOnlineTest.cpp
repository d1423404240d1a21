// The online copy of the open database and the integrity check.
#include "DaoFixture.h"

#include "platform/dao/CopiaOnline.h"

#include <QFile>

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

} // namespace
