// The program's work on threads of its own, struck by the disk: a look (stat, lstat) at the school's file or
// at its log that the disk refuses on the statistics' thread, the log's checkpoints' or the parallel check's
// connections, each such look in turn, and what a page walk's reader raises on a thread of the walk's. An
// exception that left a thread's function would end the program (and this test): the statistics and the
// checkpoint are left to the next turn, which does them; the check raises the refusal, naming the file, never
// a list of problems; the walk raises what its reader raised to whoever asked for the pages.
#include "DaoFixture.h"

#include "platform/dao/CopiaOnline.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/FilePages.h"
#include "platform/dao/LogCheckpointer.h"
#include "tests/support/OlharDoNome.h"

#include <QFile>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class OlharNosFios : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        db().createTable(QStringLiteral("pessoal"),
                         {{QStringLiteral("nome"), dao::dbText, 50}, {QStringLiteral("cidade"), dao::dbText, 50}},
                         {{QStringLiteral("indnome"), QStringLiteral("nome")}});
        for (const char *nome : {"ANA", "BETO", "CARLA"})
            db().execute(QStringLiteral("INSERT INTO pessoal (nome, cidade) VALUES (?, 'RECIFE')"),
                         {QString::fromUtf8(nome)});
        ASSERT_TRUE(db().useWriteAheadLog());
    }
    void TearDown() override
    {
        olhar::falhaAoOlhar({}, 0);
        DaoFixture::TearDown();
    }

    QString log() const { return file() + QStringLiteral("-wal"); }
    QByteArray bytes(const QString &f) const
    {
        QFile a(f);
        return a.open(QIODevice::ReadOnly) ? a.readAll() : QByteArray();
    }

    // Look `vez` at `fim` by the threads named `fio` refused while `faz` runs: whether it struck.
    template <class Faz>
    static bool recusandoOlhar(const QString &fim, const char *fio, int vez, Faz faz)
    {
        olhar::falhaAoOlharNosFios(fim, fio, EIO, vez);
        faz();
        const bool recusou = olhar::recusou();
        olhar::falhaAoOlhar({}, 0);
        return recusou;
    }
};

// The statistics: never taken, each look of the refresh refused in turn; the next refresh takes them.
TEST_F(OlharNosFios, EstatisticasFicamParaAProximaVez)
{
    const QStringList vigiadas{QStringLiteral("pessoal")};
    int vez = 1;
    for (;; ++vez) {
        SCOPED_TRACE(testing::Message() << "olhar " << vez);
        db().execute(QStringLiteral("DROP TABLE IF EXISTS sqlite_stat1"));
        ASSERT_FALSE(db().analyzedRows(QStringLiteral("pessoal")));
        const bool recusou =
            recusandoOlhar(log(), "kvd-fundo-estat", vez, [&] { db().refreshStatistics(vigiadas, true); });
        if (!recusou) break;
        db().refreshStatistics(vigiadas, true);
        EXPECT_EQ(db().analyzedRows(QStringLiteral("pessoal")), 3);
    }
    EXPECT_GT(vez, 1);
    EXPECT_EQ(db().analyzedRows(QStringLiteral("pessoal")), 3);
}

// The log's checkpoint on its thread: each look refused in turn; the next request copies the save.
TEST_F(OlharNosFios, CheckpointFicaParaOProximoPedido)
{
    int vez = 1;
    for (;; ++vez) {
        SCOPED_TRACE(testing::Message() << "olhar " << vez);
        ASSERT_TRUE(db().checkpoint());
        dao::LogCheckpointer copia(file(), password.toUtf8());
        db().execute(QStringLiteral("INSERT INTO pessoal (nome, cidade) VALUES ('DAVI', 'RECIFE')"));   // in the log
        const QByteArray antes = bytes(file());
        const bool recusou = recusandoOlhar(log(), "kvd-fundo-log", vez, [&] { copia.checkpointAndWait(); });
        if (!recusou) break;
        copia.checkpointAndWait();
        EXPECT_NE(bytes(file()), antes);
    }
    EXPECT_GT(vez, 1);
}

// The parallel check's connections, each look at the file and at its log refused in turn: the refusal,
// naming the file, never problems found.
TEST_F(OlharNosFios, VerificacaoEmParaleloDizARecusa)
{
    db().analyze();   // as every file the program opened: its rows are looked up on connections of their own
    db().close();
    for (const QString &fim : {file(), log()}) {
        int vez = 1;
        for (;; ++vez) {
            SCOPED_TRACE(testing::Message() << fim.toStdString() << ", olhar " << vez);
            QStringList achados{QStringLiteral("nada dito")};
            QString recusado;
            const bool recusou = recusandoOlhar(fim, "kvd-verifica", vez, [&] {
                try {
                    achados = dao::verificaIntegridade(file(), password, [](int) {});
                } catch (const dao::DaoError &e) {
                    EXPECT_TRUE(e.refusedBySystem()) << e.description().toStdString();
                    recusado = e.file();
                }
            });
            if (!recusou) {
                EXPECT_EQ(achados, QStringList());
                break;
            }
            EXPECT_EQ(recusado, fim);
        }
        EXPECT_GT(vez, 1);
    }
    db().open(file(), password);
}

// What the reader of a page walk raises, on a thread of the walk's or on the caller's: raised to the
// caller once every thread has ended.
TEST_F(OlharNosFios, LeituraDasPaginasLevantaAQuemPediu)
{
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "a leitura não teria fios seus";
    const dao::FilePages paginas(file(), password.toUtf8());
    const std::vector<quint32> numeros(256, 1);
    for (const bool deUmFioSeu : {true, false}) {
        SCOPED_TRACE(deUmFioSeu ? "num fio da leitura" : "no fio de quem pediu");
        // The other side waits in its first page until this one has raised: both have pages then.
        std::mutex trava;
        std::condition_variable levantou;
        bool ja = false;
        const std::thread::id quemPediu = std::this_thread::get_id();
        const auto cada = [&](size_t, const QByteArray &) {
            std::unique_lock<std::mutex> l(trava);
            if ((std::this_thread::get_id() != quemPediu) != deUmFioSeu) {
                levantou.wait(l, [&] { return ja; });
                return;
            }
            ja = true;
            levantou.notify_all();
            throw dao::DaoError::readFailure(QStringLiteral("pagina"), EIO);
        };
        try {
            paginas.read(numeros, cada);
            ADD_FAILURE() << "nada foi levantado";
        } catch (const dao::DaoError &e) {
            EXPECT_EQ(e.file(), QStringLiteral("pagina"));
        }
    }
}

}   // namespace
