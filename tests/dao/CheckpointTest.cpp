// The log's deferred copy into the file (the idle checkpoint): the window keeps turning and saves go on
// while it runs, even when the disk takes long to sync the file; a checkpoint asked for meanwhile,
// and the close, wait for it and empty the log.
#include "DaoFixture.h"

#include "tests/support/DiscoComFalhas.h"
#include "tests/support/VoltasDoLaco.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <dlfcn.h>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dao;

namespace {

// A slow disk for the database file alone: its syncs first run what the test puts in paradaDoArquivo,
// so that a checkpoint on the window's thread would freeze it meanwhile.
std::atomic<ino_t> arquivoLento{0};
std::mutex travaDaParada;
std::function<void()> paradaDoArquivo;   // nothing when empty
std::atomic<bool> sincronizandoArquivo{false};
std::atomic<int> sincroniasDoArquivo{0};

void defineParadaDoArquivo(std::function<void()> parada)
{
    const std::lock_guard trava(travaDaParada);
    paradaDoArquivo = std::move(parada);
}

int sincroniza(int fd, const char *nome)
{
    using Real = int (*)(int);
    const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, nome));
    struct stat st {};
    const bool lento = arquivoLento != 0 && ::fstat(fd, &st) == 0 && st.st_ino == arquivoLento;
    if (lento) {
        std::function<void()> parada;
        {
            const std::lock_guard trava(travaDaParada);
            parada = paradaDoArquivo;
        }
        sincronizandoArquivo = true;
        if (parada) parada();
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
        defineParadaDoArquivo(nullptr);
        DaoFixture::TearDown();
    }

    void salva(int de, int ate)
    {
        Transacao t;
        for (int i = de; i < ate; ++i) db().execute("INSERT INTO caixa VALUES (?)", {i});
        t.commit();
    }

    // Runs the event loop until the file's sync number `sincronias` has returned (false when none came
    // within a minute). With `aoSincronizar`, the loop calls it once while that sync is under way: the
    // sync waits for the call to begin, then lets it get under way before it goes on. Else the file's
    // syncs meanwhile run `parada`.
    bool rodaAte(int sincronias, const std::function<void()> &aoSincronizar, std::function<void()> parada = {})
    {
        std::promise<void> chamou;
        if (aoSincronizar)
            parada = [chamado = chamou.get_future().share()] {
                chamado.wait_for(std::chrono::seconds(60));
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            };
        defineParadaDoArquivo(std::move(parada));
        QEventLoop laco;
        QTimer tique;
        tique.setInterval(1);
        QElapsedTimer total;
        total.start();
        bool chamado = false;
        QObject::connect(&tique, &QTimer::timeout, [&] {
            if (aoSincronizar && !chamado && sincronizandoArquivo && sincroniasDoArquivo == sincronias - 1) {
                chamado = true;
                chamou.set_value();
                aoSincronizar();
            }
            if (sincroniasDoArquivo >= sincronias || total.elapsed() > 60000) laco.quit();
        });
        tique.start();
        laco.exec();
        defineParadaDoArquivo(nullptr);
        return sincroniasDoArquivo >= sincronias;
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

    // The idle checkpoint: its sync of the file lasts until the window's loop has turned, and a save is
    // made at the loop's first turn meanwhile. The save goes on in the same log, neither waits for the
    // checkpoint (which waits for the loop) nor is lost.
    bool salvou = false;
    VoltasDoLaco voltas([] { return sincronizandoArquivo.load(); }, [&] {
        if (salvou) return;
        salva(300, 310);
        salvou = true;
    });
    voltas.comeca();
    ASSERT_TRUE(rodaAte(2, {}, voltas.parada())) << "nenhum checkpoint";
    voltas.para();
    EXPECT_EQ(voltas.paradas(), 1);
    EXPECT_EQ(voltas.respondidas(), 1) << voltas.paradasNaJanela() << " na janela";
    EXPECT_TRUE(salvou) << "o salvamento não pôde ser feito durante o checkpoint";
    EXPECT_GE(linhasNoArquivo(), 300);
    EXPECT_EQ(db().count("caixa"), 310);

    // The next idle checkpoint is under way when the program empties the log to copy the file: it
    // waits for it, then empties the log whole.
    bool esvaziado = false;
    qint64 logDepois = -1;
    ASSERT_TRUE(rodaAte(3, [&] {
        esvaziado = db().checkpoint();
        logDepois = tamanhoDoLog();
    }));
    EXPECT_TRUE(esvaziado);
    EXPECT_EQ(logDepois, 0);
    EXPECT_EQ(linhasNoArquivo(), 310);

    // And the close, under way or not, leaves the file alone and whole. (The emptied log begins
    // again with the next save, which marks the file.)
    salva(310, 320);
    ASSERT_EQ(sincroniasDoArquivo, 4);
    ASSERT_TRUE(rodaAte(5, [&] { db().close(); }));
    EXPECT_FALSE(QFileInfo::exists(file() + "-wal"));
    EXPECT_FALSE(QFileInfo::exists(file() + "-shm"));
    EXPECT_EQ(linhasNoArquivo(), 320);
    db().open(file(), password);
}

}   // namespace
