/*
 * A SQLite file system, registered as the default, that passes each call to the system's own and,
 * on the way, makes chosen files fail, fill up, kill the process, wait or be watched, so tests can
 * see how the program survives a bad disk. All hooks live in one global `estado`, which each
 * constructor resets, while the slowed reads live in `lentidao`, which the destructor clears.
 * `abre` opens the system's file in the space after our `Arquivo` and gives it `metodos`, so
 * writes, syncs, reads and closes of every file pass through `escreve`, `sincroniza`, `le` and
 * `fecha`. The program's own syncs and system calls reach the same hooks through
 * `sincroniaDoPrograma` and `operacaoDoSistema`, but only while an instance lives.
 */
#include "tests/support/DiscoComFalhas.h"

#include "platform/dao/FileLayer.h"
#include "platform/ui/AosPoucos.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sqlcipher/sqlite3.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Each hook is a name end or fragment plus a count or code. Because `terminaCom` never matches an
// empty end, a hook that was never set stays off.
struct Estado {
    sqlite3_vfs *sistema = nullptr;
    sqlite3_vfs vfs{};
    std::string syncFim;
    // A sync fails only once the file is larger than this many bytes.
    qint64 syncDepoisDe = 0;
    int syncsQueFalham = 0;
    std::string aberturaTrecho;
    std::string lentoTrecho;
    std::function<void()> paradaNaLeitura;
    std::vector<std::pair<std::string, std::function<void()>>> sincroniasLentas;   // the end of a path, what
                                                                                  // its syncs run first
    std::string morteFim;
    // Write offsets are never negative, so -1 arms nothing.
    qint64 mortePosicao = -1;
    int operacoesAteMorrer = 0;   // 0: none armed
    std::vector<std::string> operacoes;
    int falhas = 0;
    std::string olhadoFim;
    std::function<void(const QString &)> olha;
    bool ativo = false;   // a disk stands in
    std::string sincroniaQueFalha;
    int erroDaSincronia = 0;
    std::string escritaQueFalha;
    int codigoDaEscrita = 0;
    std::string cheioFim;   // the files for which the disk is full
};
// There is one state, so only one living instance means anything.
Estado estado;
// Reads of several connections at once, on threads of their own, count once each.
std::atomic<int> leiturasAteParar{0};

// The slowed reads (lentoParaOutrosFios, lentoEmCadaLeitura), apart from the state a new disk starts
// over.
struct Lentidao {
    std::mutex mutex;
    std::condition_variable leu;
    std::string trecho;
    std::thread::id fioRapido;   // the thread whose reads are not slowed (none: every thread's are)
    // Zero turns the slowing off.
    std::chrono::microseconds espera{0};
    int lentas = 0;   // reads that have waited
    std::function<void(qint64, qint64)> aCadaLeitura;   // sees each of them once done
};
Lentidao lentidao;

// The count of slowed reads starts over, so `esperaLeituraLenta` only waits for reads made after
// this call.
void lentidaoDe(const QString &trecho, std::chrono::microseconds espera, std::thread::id fioRapido)
{
    std::lock_guard<std::mutex> trava(lentidao.mutex);
    lentidao.trecho = trecho.toStdString();
    lentidao.fioRapido = fioRapido;
    lentidao.espera = espera;
    lentidao.lentas = 0;
}

// Whether the read of `nome` is one to slow: then it has waited, and `aCadaLeitura` is what sees it.
bool esperaSeForLenta(const char *nome, std::function<void(qint64, qint64)> &aCadaLeitura)
{
    std::chrono::microseconds espera{0};
    {
        std::lock_guard<std::mutex> trava(lentidao.mutex);
        if (lentidao.espera.count() == 0 || std::this_thread::get_id() == lentidao.fioRapido ||
            !std::strstr(nome, lentidao.trecho.c_str()))
            return false;
        // The settings are copied under the lock and the sleep happens outside it, so other
        // threads' reads and a waiting test are not held up.
        espera = lentidao.espera;
        aCadaLeitura = lentidao.aCadaLeitura;
    }
    std::this_thread::sleep_for(espera);
    std::lock_guard<std::mutex> trava(lentidao.mutex);
    ++lentidao.lentas;
    lentidao.leu.notify_all();
    return true;
}

// Our file: the name it was opened under, then the system's file in the space after it.
struct Arquivo {
    // `base` must come first so the engine's `sqlite3_file*` can be cast to `Arquivo*`. Names
    // longer than 1023 bytes are cut off, and then end matches can miss.
    sqlite3_file base;
    char nome[1024];
};

sqlite3_file *real(sqlite3_file *f)
{
    // The system's file sits in the bytes after `Arquivo`, which is why the constructor adds
    // `sizeof(Arquivo)` to `szOsFile`.
    return reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(f) + sizeof(Arquivo));
}

bool terminaCom(const char *nome, const std::string &fim)
{
    const size_t n = std::strlen(nome);
    // The last `fim.size()` bytes are compared; for example, "/x/escola.db-wal" ends with "-wal".
    return !fim.empty() && n >= fim.size() && std::strcmp(nome + n - fim.size(), fim.c_str()) == 0;
}

int fecha(sqlite3_file *f)
{
    const int rc = real(f)->pMethods->xClose(real(f));
    // A null `pMethods` tells the engine the file is closed.
    f->pMethods = nullptr;
    return rc;
}
// Counts a write or a sync of the file `nome` toward morreNaOperacao, and dies when it is the one.
void contaOperacao(const char *tipo, const char *nome)
{
    static std::mutex mutex;   // the engine writes from other threads too
    std::lock_guard<std::mutex> trava(mutex);
    // The operation that brings the count to zero kills the process before it is recorded or done.
    // With `morreNaOperacao(3)`, the third write or sync never happens.
    if (estado.operacoesAteMorrer > 0 && --estado.operacoesAteMorrer == 0) ::raise(SIGKILL);
    const char *barra = std::strrchr(nome, '/');
    // Only the base name is kept, as in "escrita escola.db".
    estado.operacoes.push_back(std::string(tipo) + ' ' + (barra ? barra + 1 : nome));
}

// Waits before the sync of `nome` when its disk is slow to sync it.
void esperaSeSincroniaLenta(const char *nome)
{
    for (const auto &[fim, parada] : estado.sincroniasLentas)
        if (terminaCom(nome, fim)) parada();
}

int sincroniza(sqlite3_file *f, int flags)
{
    auto *a = reinterpret_cast<Arquivo *>(f);
    contaOperacao("sincronia", a->nome);
    esperaSeSincroniaLenta(a->nome);
    // For example, `falhaSync("-wal", 0, 1)` fails the first sync of a non-empty WAL; later syncs
    // reach the disk.
    if (estado.syncsQueFalham > 0 && terminaCom(a->nome, estado.syncFim)) {
        sqlite3_int64 tamanho = 0;
        real(f)->pMethods->xFileSize(real(f), &tamanho);
        if (tamanho > estado.syncDepoisDe) {
            --estado.syncsQueFalham;
            ++estado.falhas;
            return SQLITE_IOERR_FSYNC;
        }
    }
    return real(f)->pMethods->xSync(real(f), flags);
}
int le(sqlite3_file *f, void *b, int n, sqlite3_int64 o)
{
    auto *a = reinterpret_cast<Arquivo *>(f);
    // The start is taken before the wait, so `aCadaLeitura` sees the delay included.
    const qint64 inicio = ui::agoraNs();
    std::function<void(qint64, qint64)> aCadaLeitura;
    const bool lenta = esperaSeForLenta(a->nome, aCadaLeitura);
    // The atomic decrement reaches zero on exactly one read, the `leitura`-th across all threads.
    // Later reads go below zero and never stop again, and a count of 0 never stops at all.
    if (!estado.lentoTrecho.empty() && std::strstr(a->nome, estado.lentoTrecho.c_str()) && --leiturasAteParar == 0)
        estado.paradaNaLeitura();
    const int rc = real(f)->pMethods->xRead(real(f), b, n, o);
    if (lenta && aCadaLeitura) aCadaLeitura(inicio, ui::agoraNs());
    return rc;
}
// Lets the test look at the file `nome` when it is one it watches.
void olhaSeFor(const char *nome)
{
    static std::mutex mutex;   // the engine writes from other threads too
    std::lock_guard<std::mutex> trava(mutex);
    // The watcher runs under this lock, so it is never called by two threads at once.
    if (estado.olha && terminaCom(nome, estado.olhadoFim)) estado.olha(QString::fromUtf8(nome));
}

int escreve(sqlite3_file *f, const void *dados, int n, sqlite3_int64 posicao)
{
    contaOperacao("escrita", reinterpret_cast<Arquivo *>(f)->nome);
    olhaSeFor(reinterpret_cast<Arquivo *>(f)->nome);
    if (estado.codigoDaEscrita && terminaCom(reinterpret_cast<Arquivo *>(f)->nome, estado.escritaQueFalha)) {
        ++estado.falhas;
        // Taking the code back to 0 makes only the first matching write fail.
        return std::exchange(estado.codigoDaEscrita, 0);
    }
    // The kill comes before the write at that offset reaches the file.
    if (posicao == estado.mortePosicao && terminaCom(reinterpret_cast<Arquivo *>(f)->nome, estado.morteFim))
        ::raise(SIGKILL);
    if (terminaCom(reinterpret_cast<Arquivo *>(f)->nome, estado.cheioFim)) {
        sqlite3_int64 tamanho = 0;
        // Writes inside the current size still pass, and only growth fails. With a size of 4096, a
        // write of 4096 bytes at 4096 ends at 8192 and fails, while the same write at 0 passes.
        if (real(f)->pMethods->xFileSize(real(f), &tamanho) == SQLITE_OK && posicao + n > tamanho) {
            ++estado.falhas;
            return SQLITE_FULL;
        }
    }
    return real(f)->pMethods->xWrite(real(f), dados, n, posicao);
}
// One table is shared by every file this file system opens.
const sqlite3_io_methods metodos = dao::FileLayer<real>::methods(fecha, escreve, sincroniza, le);

int abre(sqlite3_vfs *, const char *nome, sqlite3_file *f, int flags, int *saida)
{
    auto *a = reinterpret_cast<Arquivo *>(f);
    // The methods stay null until the system's open gives the file its own, so a failed open is
    // never closed through us.
    a->base.pMethods = nullptr;
    a->nome[0] = '\0';
    if (nome) {
        std::strncpy(a->nome, nome, sizeof a->nome - 1);
        a->nome[sizeof a->nome - 1] = '\0';
    }
    // Main databases always open; only other files, such as journals, WALs and temporary files,
    // whose name holds the fragment, fail.
    if (nome && !(flags & SQLITE_OPEN_MAIN_DB) && !estado.aberturaTrecho.empty() &&
        std::strstr(nome, estado.aberturaTrecho.c_str())) {
        ++estado.falhas;
        errno = EIO;   // as the system's open says it
        return SQLITE_IOERR;
    }
    const int rc = estado.sistema->xOpen(estado.sistema, nome, real(f), flags, saida);
    // The methods follow the system's file even when `rc` reports an error, so whatever the system
    // opened is still closed through `fecha`.
    if (real(f)->pMethods) a->base.pMethods = &metodos;
    if (rc == SQLITE_OK && nome) olhaSeFor(nome);
    return rc;
}

int apaga(sqlite3_vfs *, const char *n, int s) { return estado.sistema->xDelete(estado.sistema, n, s); }
int acessa(sqlite3_vfs *, const char *n, int fl, int *r) { return estado.sistema->xAccess(estado.sistema, n, fl, r); }
int nomeCompleto(sqlite3_vfs *, const char *n, int t, char *s)
{
    return estado.sistema->xFullPathname(estado.sistema, n, t, s);
}

}   // namespace

DiscoComFalhas::DiscoComFalhas()
{
    // Everything armed by an earlier instance is dropped, including the recorded operations and
    // the failure count.
    estado = Estado{};
    estado.ativo = true;
    leiturasAteParar = 0;
    estado.sistema = sqlite3_vfs_find(nullptr);
    // A copy of the system's file system keeps its other calls, such as time and randomness; only
    // open, delete, access and full path are ours, and they forward.
    estado.vfs = *estado.sistema;
    estado.vfs.zName = "disco-com-falhas";
    estado.vfs.szOsFile = int(sizeof(Arquivo)) + estado.sistema->szOsFile;
    estado.vfs.pNext = nullptr;
    estado.vfs.xOpen = abre;
    estado.vfs.xDelete = apaga;
    estado.vfs.xAccess = acessa;
    estado.vfs.xFullPathname = nomeCompleto;
    sqlite3_vfs_register(&estado.vfs, 1);
}

DiscoComFalhas::~DiscoComFalhas()
{
    estado.ativo = false;
    // The slowed reads are not in `estado`, so they are turned off here by hand.
    lentoParaOutrosFios(QString(), 0);
    aCadaLeituraLenta({});
    sqlite3_vfs_unregister(&estado.vfs);
    // The system's file system becomes the default again.
    sqlite3_vfs_register(estado.sistema, 1);
}

void DiscoComFalhas::falhaSync(const QString &fim, qint64 depoisDe, int vezes)
{
    estado.syncFim = fim.toStdString();
    estado.syncDepoisDe = depoisDe;
    estado.syncsQueFalham = vezes;
}

void DiscoComFalhas::morreAoEscrever(const QString &fim, qint64 posicao)
{
    estado.morteFim = fim.toStdString();
    estado.mortePosicao = posicao;
}

// A value of 0 disarms it; 1 dies on the next write or sync.
void DiscoComFalhas::morreNaOperacao(int n) { estado.operacoesAteMorrer = n; }

QStringList DiscoComFalhas::operacoes() const
{
    QStringList r;
    for (const std::string &o : estado.operacoes) r << QString::fromStdString(o);
    return r;
}

void DiscoComFalhas::falhaAbertura(const QString &trecho) { estado.aberturaTrecho = trecho.toStdString(); }

namespace {
std::function<void()> espera(int ms)
{
    return [ms] { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
}
}   // namespace

// `parada` runs on the thread doing that read, before the read reaches the disk.
void DiscoComFalhas::paraNaLeitura(const QString &trecho, int leitura, std::function<void()> parada)
{
    estado.lentoTrecho = trecho.toStdString();
    leiturasAteParar = leitura;
    estado.paradaNaLeitura = std::move(parada);
}

void DiscoComFalhas::paraNaLeitura(const QString &trecho, int leitura, int ms)
{
    paraNaLeitura(trecho, leitura, espera(ms));
}

void DiscoComFalhas::paraNaSincronia(const QString &fim, std::function<void()> parada)
{
    // Several may be set, and they run in the order added. `encodeName` gives the bytes the engine
    // uses for names.
    estado.sincroniasLentas.emplace_back(QFile::encodeName(fim).toStdString(), std::move(parada));
}

void DiscoComFalhas::lentoNaSincronia(const QString &fim, int ms) { paraNaSincronia(fim, espera(ms)); }

int DiscoComFalhas::falhas() const { return estado.falhas; }

void DiscoComFalhas::falhaSincroniaDoPrograma(const QString &fim, int erro)
{
    estado.sincroniaQueFalha = QFile::encodeName(fim).toStdString();
    estado.erroDaSincronia = erro;
}

void DiscoComFalhas::falhaEscrita(const QString &fim, int codigo)
{
    estado.escritaQueFalha = fim.toStdString();
    estado.codigoDaEscrita = codigo;
}

void DiscoComFalhas::discoCheio(const QString &fim) { estado.cheioFim = fim.toStdString(); }

// This does nothing unless an instance lives, so the program's calls outside a test are left
// alone.
void DiscoComFalhas::operacaoDoSistema(const char *tipo, const char *nome)
{
    if (estado.ativo) contaOperacao(tipo, nome);
}

// Returns 0 or the armed error. If the descriptor's path cannot be read, the name is empty and no
// end matches, but the operation is still counted.
int DiscoComFalhas::sincroniaDoPrograma(int fd)
{
    if (!estado.ativo) return 0;
    char caminho[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), caminho, sizeof caminho - 1);
    // The buffer is one byte short so the terminating zero always fits.
    caminho[n > 0 ? n : 0] = '\0';
    contaOperacao("sincronia", caminho);
    esperaSeSincroniaLenta(caminho);
    if (estado.erroDaSincronia && terminaCom(caminho, estado.sincroniaQueFalha)) {
        ++estado.falhas;
        return std::exchange(estado.erroDaSincronia, 0);
    }
    return 0;
}

void DiscoComFalhas::olhaAoEscrever(const QString &fim, std::function<void(const QString &)> olha)
{
    estado.olhadoFim = fim.toStdString();
    estado.olha = std::move(olha);
}

// The calling thread keeps full speed while every other thread waits on matching reads; `ms` of 0
// turns the slowing off.
void DiscoComFalhas::lentoParaOutrosFios(const QString &trecho, int ms)
{
    lentidaoDe(trecho, std::chrono::milliseconds(ms), std::this_thread::get_id());
}

void DiscoComFalhas::lentoEmCadaLeitura(const QString &trecho, int us)
{
    // A default thread id matches no thread, so every thread's reads are slowed.
    lentidaoDe(trecho, std::chrono::microseconds(us), std::thread::id());
}

void DiscoComFalhas::aCadaLeituraLenta(std::function<void(qint64, qint64)> f)
{
    std::lock_guard<std::mutex> trava(lentidao.mutex);
    lentidao.aCadaLeitura = std::move(f);
}

bool DiscoComFalhas::esperaLeituraLenta(int ms)
{
    std::unique_lock<std::mutex> trava(lentidao.mutex);
    // Returns true once any read has been slowed since the slowing was set, and false if `ms` runs
    // out first.
    return lentidao.leu.wait_for(trava, std::chrono::milliseconds(ms), [] { return lentidao.lentas > 0; });
}
