// The database file as others touch it: a second connection saving at the same time, a file locked
// while a layout is read, and writes that the disk or the folder refuse.
#include "DaoFixture.h"

#include "platform/dao/Connection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <sqlcipher/sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace dao;

namespace {

class SharedFileTest : public DaoFixture {
protected:
    // A connection of its own on the test's file, as another instance of the program would have.
    sqlite3 *other(int busyMs)
    {
        sqlite3 *h = nullptr;
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(file()).constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const QByteArray key = password.toUtf8();
        sqlite3_key(h, key.constData(), int(key.size()));
        sqlite3_busy_timeout(h, busyMs);
        return h;
    }

    // A copy of the test's file, anyone may write, in a folder of `base` another user can reach (whose
    // own mode is `folderMode`); its path.
    QString copyOtherUsersReach(QTemporaryDir &base, mode_t folderMode)
    {
        EXPECT_TRUE(base.isValid());
        ::chmod(QFile::encodeName(base.path()).constData(), 0755);
        const QString folder = base.filePath("escola");
        EXPECT_TRUE(QDir().mkdir(folder));
        ::chmod(QFile::encodeName(folder).constData(), folderMode);
        const QString path = folder + "/escola.mdb";
        EXPECT_TRUE(QFile::copy(file(), path));
        ::chmod(QFile::encodeName(path).constData(), 0666);
        return path;
    }

    // In a child process: goes on as another user when the tests run as root (who may write anything).
    static void asAnotherUser()
    {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(3);
    }

    // The description of the DaoError that `f` raises, after its number.
    template <typename F>
    static QString failure(F &&f)
    {
        try {
            f();
        } catch (const DaoError &e) {
            return QString::number(e.number()) + u' ' + e.description();
        }
        return {};
    }
};

TEST_F(SharedFileTest, TwoConnectionsSavingAtOnceEachSaveHoldsOrIsRefusedInWords)
{
    db().createTable("caixa", {{"n", dbLong}, {"quem", dbLong}}, {{"Primarykey", "n"}});
    Recordset rs = db().openTable("caixa");
    rs.setIndex("Primarykey");

    // The other connection is in the middle of a save: this one's save, which reads before it
    // writes, waits for it instead of failing at its first write.
    {
        std::atomic<bool> holding{false};
        std::thread saver([&] {
            sqlite3 *h = other(5000);
            EXPECT_EQ(sqlite3_exec(h, "BEGIN IMMEDIATE; INSERT INTO caixa VALUES (-1, 2);", nullptr, nullptr, nullptr), SQLITE_OK);
            holding = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_EQ(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(h);
        });
        while (!holding)
            std::this_thread::yield();
        const QString msg = failure([&] {
            Transacao t;
            rs.seek("=", -1);
            rs.addNew();
            rs["n"] = rs.noMatch() ? -2 : -3;
            rs.update();
            t.commit();
        });
        saver.join();
        EXPECT_TRUE(msg.isEmpty()) << qPrintable(msg);
        EXPECT_EQ(db().scalar("SELECT count(*) FROM caixa WHERE n = -3"), Variant(qint64(1)));
    }

    // Both keep saving at once, each save waiting for the other's as long as a lock is waited for. The
    // lock is not fair: on a busy machine one side may be kept from it past that wait, and its save
    // is then refused in words, once the wait is over, never at once. Every save either holds or is
    // refused so, and the file holds the saves that held, each once.
    constexpr int kSaves = 150;
    const QString inUse =
        QString::number(errFileInUse) + " Não foi possível usar '" + file() + "'; o arquivo já está em uso.";

    // The other connection saves as the program does: the write lock first, then read, then write.
    int otherSaved = 0;
    QStringList otherFailures;   // the engine's code and words of each refused save
    std::thread writer([&] {
        sqlite3 *h = other(kBusyTimeoutMs);
        for (int i = 0; i < kSaves; ++i) {
            int rc = SQLITE_OK;
            for (const char *sql : {"BEGIN IMMEDIATE", "SELECT max(n) FROM caixa",
                                    "INSERT INTO caixa VALUES (100000 + (SELECT count(*) FROM caixa), 2)", "COMMIT"})
                if (rc == SQLITE_OK) rc = sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) {
                ++otherSaved;
            } else {
                otherFailures << QString::number(rc) + u' ' + QString::fromUtf8(sqlite3_errmsg(h));
                sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
            }
        }
        sqlite3_close(h);
    });

    // This one reads through a recordset inside each save, and keeps a recordset standing on a row
    // in between, as the windows do.
    Recordset shown = db().openTable("caixa");
    QList<qint64> saved;          // the rows of the saves that held
    QStringList failures;         // the error of each refused one, in words
    QList<qint64> msOfFailures;   // how long each of those waited
    for (int i = 0; i < kSaves; ++i) {
        QElapsedTimer clock;
        clock.start();
        try {
            Transacao t;
            rs.seek("=", i);
            // Reads that take a while between the first read and the write, as a window's checks do.
            for (int k = 0; k < 20 && !shown.eof(); ++k)
                shown.moveNext();
            if (rs.noMatch()) {
                rs.addNew();
                rs["n"] = i;
                rs["quem"] = 1;
                rs.update();
            }
            t.commit();
            saved << i;
            if (shown.recordCount() > 0)
                shown.moveFirst();
        } catch (const DaoError &e) {
            if (rs.editMode() != Recordset::dbEditNone) rs.cancelUpdate();
            failures << QString::number(e.number()) + u' ' + e.description();
            msOfFailures << clock.elapsed();
        }
    }
    shown.close();
    rs.close();
    writer.join();

    for (qsizetype i = 0; i < failures.size(); ++i) {
        EXPECT_EQ(failures[i], inUse);
        EXPECT_GE(msOfFailures[i], kBusyTimeoutMs) << qPrintable(failures[i]);
    }
    for (const QString &f : std::as_const(otherFailures))
        EXPECT_TRUE(f.startsWith(QString::number(SQLITE_BUSY) + u' ')) << qPrintable(f);
    QList<qint64> rows;
    for (const auto &row : db().select("SELECT n FROM caixa WHERE quem = 1 ORDER BY n").rows) rows << row[0].toLong();
    EXPECT_EQ(rows, saved);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM caixa WHERE n >= 100000 AND quem = 2"), Variant(qint64(otherSaved)));
    EXPECT_EQ(db().count("caixa"), 2 + saved.size() + otherSaved);
}

TEST_F(SharedFileTest, SaveAgainstAHeldWriteLockIsToldPlainly)
{
    db().createTable("caixa", {{"n", dbLong}});
    sqlite3 *h = other(0);
    ASSERT_EQ(sqlite3_exec(h, "BEGIN IMMEDIATE; INSERT INTO caixa VALUES (1);", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(db().handle(), 0);   // what the timeout would end in, without the wait

    const QString inUse = "3045 Não foi possível usar '" + file() + "'; o arquivo já está em uso.";
    EXPECT_EQ(failure([&] { Transacao t; db().execute("INSERT INTO caixa VALUES (2)"); t.commit(); }), inUse);
    EXPECT_EQ(db().transactionLevel(), 0);
    EXPECT_EQ(failure([&] { db().execute("INSERT INTO caixa VALUES (3)"); }), inUse);

    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    db().execute("INSERT INTO caixa VALUES (4)");
    EXPECT_EQ(db().select("SELECT n FROM caixa ORDER BY n").rows.size(), 2u);
}

TEST_F(SharedFileTest, LayoutReadOfALockedFileRaisesAndIsReadAgainLater)
{
    db().createTable("pessoal", {{"matrícula", dbText, 11}, {"nome", dbText, 50}},
                     {{"Primarykey", "matrícula"}, {"IndNome", "nome"}});
    db().close();
    db().open(file(), password);
    sqlite3_busy_timeout(db().handle(), 0);
    ASSERT_TRUE(db().tableExists("pessoal"));   // the list of tables is known; the layout is not read yet

    sqlite3 *h = other(0);
    ASSERT_EQ(sqlite3_exec(h, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(errorOf([&] { db().indexes("pessoal"); }), errFileInUse);
    EXPECT_EQ(errorOf([&] { db().openTable("pessoal"); }), errFileInUse);
    EXPECT_EQ(errorOf([&] { db().tableNames(); }), errFileInUse);
    sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(h);

    // Nothing of the failed reads was kept.
    EXPECT_EQ(db().indexes("pessoal").size(), 2);
    Recordset rs = db().openTable("pessoal");
    EXPECT_NO_THROW(rs.setIndex("Primarykey"));
    EXPECT_EQ(db().tableNames(), QStringList{"pessoal"});
}

TEST_F(SharedFileTest, WriteThatTheDiskRefusesNamesTheFile)
{
    db().createTable("caixa", {{"n", dbLong}});
    // A folder in the journal's place: the engine cannot read or write it, whoever runs the test.
    ASSERT_TRUE(QDir().mkdir(file() + "-journal"));
    const QString msg = failure([&] { db().execute("INSERT INTO caixa VALUES (1)"); });
    EXPECT_TRUE(msg.startsWith("3043 ")) << qPrintable(msg);
    EXPECT_TRUE(msg.contains("'" + file() + "'")) << qPrintable(msg);
    QDir().rmdir(file() + "-journal");
    db().execute("INSERT INTO caixa VALUES (1)");
    EXPECT_EQ(db().count("caixa"), 1);
}

// The refused write runs in a child process: as another user when the tests run as root (who writes
// into any folder), and with its own limits. Exit code 0 when the error is the expected one.
TEST_F(SharedFileTest, WriteInAProtectedFolderOrOnAFullDiskSaysSoAndNamesTheFile)
{
    db().createTable("caixa", {{"n", dbLong}, {"foto", dbMemo}});
    db().close();

    // A folder the other user can reach, holding a database file anyone may write.
    QTemporaryDir base;
    const QString path = copyOtherUsersReach(base, 0755);
    const QString folder = QFileInfo(path).absolutePath();

    auto expectError = [&](int number, const char *words) {
        try {
            db().open(path, password);
            db().execute("INSERT INTO caixa VALUES (1, ?)", {QString(200000, u'x')});
        } catch (const DaoError &e) {
            std::fprintf(stderr, "%d %s\n", e.number(), qPrintable(e.description()));
            std::_Exit(e.number() == number && e.description().contains("'" + path + "'")
                               && e.description().contains(QString::fromUtf8(words)) ? 0 : 1);
        }
        std::_Exit(2);
    };

    ::chmod(QFile::encodeName(folder).constData(), 0555);
    EXPECT_EXIT(
        {
            asAnotherUser();
            expectError(errReadOnly, "protegido contra gravação");
        },
        ::testing::ExitedWithCode(0), "");
    ::chmod(QFile::encodeName(folder).constData(), 0755);

    // A full disk: the file may not grow past its size.
    const auto size = rlim_t(QFileInfo(path).size());
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit;
            limit.rlim_cur = limit.rlim_max = size;
            setrlimit(RLIMIT_FSIZE, &limit);
            expectError(errDiskFull, "disco está cheio");
        },
        ::testing::ExitedWithCode(0), "");
}

// The side files the engine must write for saves to work (the log, its index, the log's record): a
// folder in the place of one, or one this user may not write, is named before the file is opened. The
// check runs as another user when the tests run as root, who may write anything.
TEST_F(SharedFileTest, SideFilesThatCannotBeWrittenAreNamed)
{
    db().close();
    QTemporaryDir base;
    const QString path = copyOtherUsersReach(base, 0777);
    const QString folder = QFileInfo(path).absolutePath();
    EXPECT_TRUE(Database::unusableSideFiles(path).isEmpty());

    const QStringList sides{"escola.mdb-wal", "escola.mdb-shm", "escola.mdb-walid"};
    for (const QString &side : sides) {
        QFile f(folder + "/" + side);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        ::chmod(QFile::encodeName(f.fileName()).constData(), 0444);
    }
    EXPECT_EXIT(
        {
            asAnotherUser();
            QStringList named;
            for (const auto &s : Database::unusableSideFiles(path))
                if (s.kind == Database::UnusableSideFile::NotWritable) named << s.name;
            std::_Exit(named == sides ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");

    for (const QString &side : sides) {
        SCOPED_TRACE(qPrintable(side));
        ASSERT_TRUE(QFile::remove(folder + "/" + side));
        ASSERT_TRUE(QDir().mkdir(folder + "/" + side));
        const auto unusable = Database::unusableSideFiles(path);
        ASSERT_EQ(unusable.size(), 1);
        EXPECT_EQ(unusable[0].kind, Database::UnusableSideFile::Folder);
        EXPECT_EQ(unusable[0].name, side);
        ASSERT_TRUE(QDir().rmdir(folder + "/" + side));
    }
    db().open(file(), password);
}

} // namespace
