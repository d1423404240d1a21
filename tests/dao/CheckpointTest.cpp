// The log's deferred copy into the file (the idle checkpoint): the window keeps turning and saves go on
// while it runs, even when the disk takes long to sync the file; a checkpoint asked for meanwhile,
// and the close, wait for it and empty the log.
#include "DaoFixture.h"

#include "tests/support/DiscoComFalhas.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <functional>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dao;

namespace {

// A slow disk for the database file alone: its syncs wait this long, so that a checkpoint on the
// window's thread would freeze it for at least that.
std::atomic<ino_t> arquivoLento{0};
constexpr int kSincroniaLentaMs = 1000;
std::atomic<bool> sincronizandoArquivo{false};
std::atomic<int> sincroniasDoArquivo{0};

int sincroniza(int fd, const char *nome)
{
    using Real = int (*)(int);
    const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, nome));
    struct stat st {};
    const bool lento = arquivoLento != 0 && ::fstat(fd, &st) == 0 && st.st_ino == arquivoLento;
    if (lento) {
        sincronizandoArquivo = true;
        ::usleep(kSincroniaLentaMs * 1000);
    }
    const int r = real(fd);
    if (lento) {
        sincronizandoArquivo = false;
        ++sincroniasDoArquivo;
    }
    return r;
}

}   // namespace

// The engine's calls land here before the C library's; the program's own syncs are the failing disk's
// to fail first (a folder whose sync fails).
extern "C" int fsync(int fd)
{
    if (const int erro = DiscoComFalhas::sincroniaDoPrograma(fd)) {
        errno = erro;
        return -1;
    }
    return sincroniza(fd, "fsync");
}
extern "C" int fdatasync(int fd) { return sincroniza(fd, "fdatasync"); }

namespace {

class CheckpointTest : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        db().createTable("caixa", {{"n", dbLong}});
        ASSERT_TRUE(db().useWriteAheadLog());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file()).constData(), &st), 0);
        arquivoLento = st.st_ino;
    }
    void TearDown() override
    {
        arquivoLento = 0;
        DaoFixture::TearDown();
    }

    void salva(int de, int ate)
    {
        Transacao t;
        for (int i = de; i < ate; ++i) db().execute("INSERT INTO caixa VALUES (?)", {i});
        t.commit();
    }

    // Runs the event loop until the file's sync number `sincronias` has returned, calling `aoSincronizar`
    // once on the loop while the file's sync before it is under way; gives the longest time the loop went
    // without turning outside that call (negative when nothing came within 15 s).
    double rodaAte(int sincronias, const std::function<void()> &aoSincronizar)
    {
        QEventLoop laco;
        QTimer tique;
        tique.setTimerType(Qt::PreciseTimer);
        tique.setInterval(1);
        QElapsedTimer desde, total;
        desde.start();
        total.start();
        double maior = 0;
        bool chamado = false;
        QObject::connect(&tique, &QTimer::timeout, [&] {
            maior = std::max(maior, double(desde.nsecsElapsed()) / 1e6);
            if (!chamado && sincronizandoArquivo && sincroniasDoArquivo == sincronias - 1) {
                chamado = true;
                aoSincronizar();
            }
            desde.restart();
            if (sincroniasDoArquivo >= sincronias || total.elapsed() > 15000) laco.quit();
        });
        tique.start();
        laco.exec();
        return sincroniasDoArquivo >= sincronias ? maior : -1;
    }

    // The rows of the file alone, as a copy of it without the log beside it holds them.
    qint64 linhasNoArquivo()
    {
        const QString copia = file("copia.mdb");
        QFile::remove(copia);
        if (!QFile::copy(file(), copia)) return -1;
        sqlite3 *c = nullptr;
        sqlite3_open_v2(QFile::encodeName(copia).constData(), &c, SQLITE_OPEN_READONLY, nullptr);
        const QByteArray chave = password.toUtf8();
        sqlite3_key(c, chave.constData(), int(chave.size()));
        sqlite3_stmt *st = nullptr;
        qint64 n = -1;
        if (sqlite3_prepare_v2(c, "SELECT count(*) FROM caixa", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(c);
        return n;
    }

    qint64 tamanhoDoLog() const { return QFileInfo(file() + "-wal").size(); }
};

TEST_F(CheckpointTest, TheWindowTurnsAndSavesGoOnWhileTheLogGoesIntoTheFile)
{
    // The log's first save marks the file for that log: one sync of the file, on the saver's thread.
    salva(0, 300);
    ASSERT_EQ(sincroniasDoArquivo, 1);

    // The idle checkpoint: its sync of the file takes a second. A save made meanwhile goes on in the
    // same log, neither waits for it nor is lost.
    qint64 msDoSalvamento = -1;
    const double parada = rodaAte(2, [&] {
        QElapsedTimer t;
        t.start();
        salva(300, 310);
        msDoSalvamento = t.elapsed();
    });
    ASSERT_GE(parada, 0) << "nenhum checkpoint";
    EXPECT_LT(parada, kSincroniaLentaMs / 2);
    ASSERT_GE(msDoSalvamento, 0) << "o salvamento não pôde ser feito durante o checkpoint";
    EXPECT_LT(msDoSalvamento, kSincroniaLentaMs / 2);
    EXPECT_GE(linhasNoArquivo(), 300);
    EXPECT_EQ(db().count("caixa"), 310);

    // The next idle checkpoint is under way when the program empties the log to copy the file: it
    // waits for it, then empties the log whole.
    bool esvaziado = false;
    qint64 logDepois = -1;
    ASSERT_GE(rodaAte(3,
                      [&] {
                          esvaziado = db().checkpoint();
                          logDepois = tamanhoDoLog();
                      }),
              0);
    EXPECT_TRUE(esvaziado);
    EXPECT_EQ(logDepois, 0);
    EXPECT_EQ(linhasNoArquivo(), 310);

    // And the close, under way or not, leaves the file alone and whole. (The emptied log begins
    // again with the next save, which marks the file.)
    salva(310, 320);
    ASSERT_EQ(sincroniasDoArquivo, 4);
    ASSERT_GE(rodaAte(5, [&] { db().close(); }), 0);
    EXPECT_FALSE(QFileInfo::exists(file() + "-wal"));
    EXPECT_FALSE(QFileInfo::exists(file() + "-shm"));
    EXPECT_EQ(linhasNoArquivo(), 320);
    db().open(file(), password);
}

}   // namespace
