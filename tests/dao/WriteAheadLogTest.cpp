// The write-ahead log: what is switched on, what lies beside the file, and saves cut short by a
// process killed at any moment.
#include "DaoFixture.h"

#include "platform/dao/Connection.h"
#include "platform/dao/LogRecord.h"
#include "tests/support/DiscoComFalhas.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <optional>
#include <sqlcipher/sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dao;

namespace {

class WriteAheadLogTest : public DaoFixture {
protected:
    QByteArray pragma(const char *name)
    {
        return db().scalar(QString::fromLatin1("PRAGMA %1").arg(QLatin1String(name))).toString().toLatin1();
    }
    bool exists(const char *side) const { return QFileInfo::exists(file() + QLatin1String(side)); }
};

TEST_F(WriteAheadLogTest, SwitchedOnWithFullSyncAndEmptiedIntoTheFileAtClose)
{
    db().createTable("caixa", {{"n", dbLong}});
    EXPECT_EQ(pragma("journal_mode"), "delete");
    EXPECT_FALSE(db().writeAheadLog());

    ASSERT_TRUE(db().useWriteAheadLog());
    EXPECT_TRUE(db().writeAheadLog());
    EXPECT_EQ(pragma("journal_mode"), "wal");
    EXPECT_EQ(pragma("synchronous"), "2");   // FULL
    {
        Transacao t;
        for (int i = 0; i < 500; ++i)
            db().execute("INSERT INTO caixa VALUES (?)", {i});
        t.commit();
    }
    EXPECT_TRUE(exists("-wal"));
    EXPECT_TRUE(exists("-shm"));

    // Checkpointed, the file copied as a file holds every save.
    ASSERT_TRUE(db().checkpoint());
    EXPECT_EQ(QFileInfo(file() + "-wal").size(), 0);
    ASSERT_TRUE(QFile::copy(file(), file("copia.mdb")));
    db().execute("INSERT INTO caixa VALUES (500)");

    // A checkpoint inside a transaction would copy half a save: refused.
    db().beginTrans();
    EXPECT_FALSE(db().checkpoint());
    db().rollback();

    db().close();
    EXPECT_FALSE(exists("-wal"));
    EXPECT_FALSE(exists("-shm"));
    for (const auto &[name, rows] : {std::pair{"copia.mdb", 500}, std::pair{"escola.mdb", 501}}) {
        SCOPED_TRACE(name);
        db().open(file(name), password);
        EXPECT_EQ(db().count("caixa"), rows);
        db().close();
    }
    db().open(file(), password);
}

// Each log the file begins writes a mark into the file's first page, in the bytes the cipher leaves
// unchecked at the end of each page: any bytes there, on every page, leave the file whole and its rows
// as they were; a byte before them makes the file unreadable.
TEST_F(WriteAheadLogTest, TheMarkLiesInBytesTheCipherLeavesUnchecked)
{
    ASSERT_EQ(pageMarkSize(), 12);
    db().createTable("caixa", {{"n", dbLong}, {"texto", dbText, 255}});
    {
        Transacao t;
        for (int i = 0; i < 40; ++i) db().execute("INSERT INTO caixa VALUES (?, ?)", {i, QString(200, u'x')});
        t.commit();
    }
    db().close();
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 pages = f.size() / Database::pageSize;
    ASSERT_GT(pages, 5);
    auto writeAt = [&](qint64 at, const QByteArray &b) {
        ASSERT_TRUE(f.seek(at));
        ASSERT_EQ(f.write(b), b.size());
        f.flush();
    };
    for (qint64 page = 1; page <= pages; ++page) {
        QByteArray mark(pageMarkSize(), '\0');
        for (char &c : mark) c = char(QRandomGenerator::global()->bounded(256));
        writeAt(page * Database::pageSize - mark.size(), mark);
    }
    db().open(file(), password);
    EXPECT_EQ(db().select("PRAGMA integrity_check").rows.at(0).at(0).toString(), "ok");
    EXPECT_EQ(db().count("caixa"), 40);
    db().close();

    ASSERT_TRUE(f.seek(Database::pageSize - pageMarkSize() - 1));
    const char before = f.read(1).at(0);
    writeAt(Database::pageSize - pageMarkSize() - 1, QByteArray(1, char(before ^ 1)));
    EXPECT_EQ(errorOf([&] { db().open(file(), password); }), errNotValidPassword);
    writeAt(Database::pageSize - pageMarkSize() - 1, QByteArray(1, before));
    db().open(file(), password);
}

class KilledSavesTest : public WriteAheadLogTest {
protected:
    static constexpr int kRows = 7;   // rows of one batch, spread over pages

    struct Tally {
        int told = 0;       // the last batch a child reported saved
        int walSeen = 0;    // runs that left a log beside the file
        int setAside = 0;   // side files put aside at the next start
        int restarts = 0;   // saves that started the log over
        int atHeader = 0;   // children killed between the log's record and its header
    };

    void SetUp() override
    {
        WriteAheadLogTest::SetUp();
        db().createTable("lote", {{"lote", dbLong}, {"k", dbLong}, {"texto", dbText, 255}}, {{"PorLote", "lote"}});
        db().createTable("contador", {{"n", dbLong}});
        db().execute("INSERT INTO contador VALUES (0)");
        db().close();
    }

    // Runs `runs` children on the same file, one after the other. Each saves batches as fast as it can
    // and tells each commit down a pipe; it is killed at a random moment after its first save, and the
    // file must then pass the integrity check and hold every told batch, each whole, and no batch in
    // part. With `restartEachSave`, every save is followed by a checkpoint that copies the whole log
    // into the file, so that the next save starts the log over, and one child in four dies right when
    // the log's new header was about to be written, after its record.
    Tally killAtRandom(int runs, bool restartEachSave)
    {
        auto *random = QRandomGenerator::global();
        Tally t;
        for (int run = 0; run < runs; ++run) {
            SCOPED_TRACE(run);
            const bool atHeader = restartEachSave && run % 4 == 3;
            const int savesBeforeHeader = int(random->bounded(1, 4));
            int fds[2];
            EXPECT_EQ(::pipe(fds), 0);
            const pid_t child = ::fork();
            EXPECT_GE(child, 0);
            if (child == 0) {
                ::close(fds[0]);
                try {
                    std::optional<DiscoComFalhas> disk;
                    if (atHeader) disk.emplace();
                    db().open(file(), password);
                    if (!db().useWriteAheadLog()) std::_Exit(3);
                    int n = int(db().scalar("SELECT n FROM contador").toLong());
                    const int pronto = 0;   // the key is derived: the saves start now
                    if (::write(fds[1], &pronto, sizeof pronto) != sizeof pronto) std::_Exit(4);
                    for (int saves = 1;; ++saves) {
                        ++n;
                        Transacao tr;
                        for (int k = 0; k < kRows; ++k)
                            db().execute("INSERT INTO lote VALUES (?, ?, ?)", {n, k, QString(200, QChar(u'a' + k))});
                        db().execute("UPDATE contador SET n = ?", {n});
                        tr.commit();
                        if (::write(fds[1], &n, sizeof n) != sizeof n) std::_Exit(4);
                        if (restartEachSave)
                            sqlite3_wal_checkpoint_v2(db().handle(), "main", SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                                      nullptr);
                        if (atHeader && saves == savesBeforeHeader) disk->morreAoEscrever("-wal", 0);
                        if (atHeader && saves > savesBeforeHeader + 3) std::_Exit(6);   // the log never started over
                    }
                } catch (...) {
                    std::_Exit(5);
                }
            }
            ::close(fds[1]);
            int n = -1;
            EXPECT_EQ(::read(fds[0], &n, sizeof n), ssize_t(sizeof n));
            // The moment is counted from the child's first save: on a loaded machine a synced commit can
            // take longer than the whole window, and a run that never saves tests nothing.
            EXPECT_EQ(::read(fds[0], &n, sizeof n), ssize_t(sizeof n));
            const int first = t.told;
            t.told = std::max(t.told, n);
            if (!atHeader) {
                ::usleep(useconds_t(random->bounded(0, 30000)));
                ::kill(child, SIGKILL);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status)) << "o processo filho terminou sozinho: " << WEXITSTATUS(status);
            while (::read(fds[0], &n, sizeof n) == sizeof n) t.told = std::max(t.told, n);
            ::close(fds[0]);
            t.walSeen += exists("-wal") ? 1 : 0;
            t.atHeader += atHeader ? 1 : 0;
            if (restartEachSave) t.restarts += t.told - first;

            // Whenever the process died, the log is known for the file's own: its header went on record
            // before the header went into it.
            t.setAside += int(Database::setAsideSideFiles(file(), password, QDateTime::currentDateTime()).size());

            db().open(file(), password);
            EXPECT_TRUE(db().select("PRAGMA integrity_check").rows.at(0).at(0).toString() == "ok");
            const qint64 last = db().scalar("SELECT n FROM contador").toLong();
            EXPECT_GE(last, t.told);
            // Every batch up to the counter, whole; none past it.
            EXPECT_EQ(db().count("lote"), last * kRows);
            EXPECT_EQ(
                db().scalar("SELECT count(*) FROM (SELECT lote FROM lote GROUP BY lote HAVING count(*) <> ?)", {kRows}),
                Variant(qint64(0)));
            EXPECT_EQ(db().scalar("SELECT count(*) FROM lote WHERE lote > ?", {last}), Variant(qint64(0)));
            t.told = int(last);
            db().close();
        }
        return t;
    }
};

TEST_F(KilledSavesTest, KilledAtAnyMomentEverySaveIsWholeOrAbsentAndNothingToldIsLost)
{
    constexpr int kRuns = 40;
    const Tally t = killAtRandom(kRuns, false);
    EXPECT_GE(t.told, kRuns);      // every child got to save
    EXPECT_EQ(t.walSeen, kRuns);   // and they saved into the log
    EXPECT_EQ(t.setAside, 0);      // and their logs went in
}

// The same across many restarts of the log, among them kills right between the log's record and its
// header: the log left behind is always taken for the file's own. KVD_QUEDAS sets the number of runs
// (scripts/campanha-quedas runs many more).
TEST_F(KilledSavesTest, KilledAcrossManyLogRestartsTheLogLeftIsAlwaysTheFilesOwn)
{
    const int runs = qEnvironmentVariableIsSet("KVD_QUEDAS") ? qEnvironmentVariableIntValue("KVD_QUEDAS") : 24;
    const Tally t = killAtRandom(runs, true);
    EXPECT_GE(t.told, runs);
    EXPECT_EQ(t.atHeader, runs / 4);
    EXPECT_GE(t.restarts, runs);
    EXPECT_EQ(t.setAside, 0);
    std::printf("%d quedas, %d reinícios do log, %d entre o registro e o cabeçalho, %d logs postos de lado\n", runs,
                t.restarts, t.atHeader, t.setAside);
}

// The moments a process can die in around a restart of the log, each left for the next start: the
// file's own log is always taken for its own, and every save reported done is there.
TEST_F(WriteAheadLogTest, EveryCrashAroundALogRestartLeavesTheFilesOwnLog)
{
    db().createTable("caixa", {{"n", dbLong}, {"texto", dbText, 255}});
    db().close();
    enum Moment {
        BetweenRecordAndHeader,   // the record of the new log synced, its header not yet written
        AfterFirstPageCopied,     // a checkpoint copied the first page into the file, the log went on
        AfterSave,                // a save done in the new log
    };
    struct Case {
        const char *description;
        Moment moment;
        int rowsAfter;   // rows the file holds at the next start
    };
    for (const Case c : {Case{"entre o registro e o cabeçalho", BetweenRecordAndHeader, 100},
                         Case{"depois de levar a primeira página ao arquivo", AfterFirstPageCopied, 400},
                         Case{"depois de salvar", AfterSave, 600}}) {
        SCOPED_TRACE(c.description);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                std::optional<DiscoComFalhas> disk;
                if (c.moment == BetweenRecordAndHeader) disk.emplace();
                db().open(file(), password);
                if (!db().useWriteAheadLog()) std::_Exit(3);
                // Each save grows the file: its first page (the file's size) goes into the log.
                auto save = [&] {
                    Transacao t;
                    for (int i = 0; i < 100; ++i)
                        db().execute("INSERT INTO caixa VALUES (?, ?)", {i, QString(200, u'x')});
                    t.commit();
                };
                auto copyLog = [] {
                    sqlite3_wal_checkpoint_v2(db().handle(), "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
                };
                save();
                copyLog();
                switch (c.moment) {
                case BetweenRecordAndHeader:
                    disk->morreAoEscrever("-wal", 0);
                    save();   // starts the log over
                    std::_Exit(6);
                case AfterFirstPageCopied: {
                    // A reader keeps the log from starting over, so the next save goes on after the pages
                    // the checkpoint copied.
                    save();
                    sqlite3 *reader = openConnection(file(), password.toUtf8(), SQLITE_OPEN_READONLY).db;
                    if (!reader || sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM caixa", nullptr, nullptr,
                                                nullptr) != SQLITE_OK)
                        std::_Exit(7);
                    copyLog();
                    save();
                    break;
                }
                case AfterSave: save(); break;
                }
            } catch (...) {
                std::_Exit(5);
            }
            ::raise(SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "o processo filho terminou sozinho: " << WEXITSTATUS(status);
        ASSERT_GT(QFileInfo(file() + "-wal").size(), 0);

        EXPECT_EQ(Database::setAsideSideFiles(file(), password, QDateTime::currentDateTime()).size(), 0);
        db().open(file(), password);
        EXPECT_EQ(db().select("PRAGMA integrity_check").rows.at(0).at(0).toString(), "ok");
        EXPECT_EQ(db().count("caixa"), c.rowsAfter);   // each case adds to the file the case before left
        db().close();
    }
    db().open(file(), password);
}

// A save whose last disk sync fails is reported failed, and nothing of it is left where the next
// start would find it: the log it was written into is emptied into the file at once. The
// connection goes on saving.
TEST_F(WriteAheadLogTest, SaveWhoseLastSyncFailsLeavesNothingForTheNextStart)
{
    db().close();
    DiscoComFalhas disk;
    db().open(file(), password);
    db().createTable("caixa", {{"n", dbLong}});
    ASSERT_TRUE(db().useWriteAheadLog());
    db().execute("INSERT INTO caixa VALUES (1)");
    // What a crash now would leave: the file and its log, opened elsewhere.
    auto rowsAfterCrash = [&] {
        QTemporaryDir copy;
        for (const char *side : {"", "-wal"})
            if (exists(side) || !*side) {
                EXPECT_TRUE(QFile::copy(file() + side, copy.filePath(QStringLiteral("escola.mdb") + side)));
            }
        sqlite3 *c = nullptr;
        sqlite3_open_v2(QFile::encodeName(copy.filePath("escola.mdb")).constData(), &c, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_key(c, password.toUtf8().constData(), int(password.toUtf8().size()));
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(c, "SELECT count(*) FROM caixa", -1, &st, nullptr);
        const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        sqlite3_close(c);
        return n;
    };
    ASSERT_EQ(rowsAfterCrash(), 1);

    disk.falhaSync("-wal", 32);
    try {
        Transacao t;
        for (int i = 2; i <= 50; ++i) db().execute("INSERT INTO caixa VALUES (?)", {i});
        t.commit();
        ADD_FAILURE() << "the save was reported done";
    } catch (const DaoError &e) {
        EXPECT_EQ(e.number(), errDiskIo);
        EXPECT_TRUE(e.description().endsWith(" Nada desta gravação ficou no banco de dados."))
            << e.description().toStdString();
    }
    EXPECT_EQ(disk.falhas(), 1);
    EXPECT_EQ(db().transactionLevel(), 0);
    EXPECT_EQ(db().count("caixa"), 1);
    EXPECT_EQ(rowsAfterCrash(), 1);

    db().execute("INSERT INTO caixa VALUES (2)");
    EXPECT_EQ(db().count("caixa"), 2);
    EXPECT_EQ(rowsAfterCrash(), 2);
    db().close();
}

} // namespace
