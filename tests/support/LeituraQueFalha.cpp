#include "tests/support/LeituraQueFalha.h"

#include "tests/support/CaminhoDoDescritor.h"
#include "tests/support/GravacaoQueFalha.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <cstdarg>
#include <fcntl.h>
#include <mutex>
#include <sys/prctl.h>
#include <string>
#include <unistd.h>

namespace leitura {

namespace {

// One kind of call armed to fail: the `vez`-th on a file whose path ends with `fim`.
struct Armada {
    std::atomic<bool> ligada{false};
    std::string fim;
    int vez = 0, seguidas = 1, erro = 0, contadas = 0;
    qint64 posicao = -1;
    qint64 curta = -1;   // a read: how many bytes it gives at most, with no error (-1: it fails with `erro`)
    bool golpeou = false;
};

std::mutex mutex;
Armada leituras, aberturas;

// Whether the call about to be made on the file `caminho` (from `posicao`, -1: where the file stands)
// is the one `a` fails: then errno is set for it.
bool falhaAgora(Armada &a, const char *caminho, qint64 posicao)
{
    const int salvo = errno;
    // The program's work behind the user's back (its threads named kvd-fundo-*) runs when the machine
    // lets it: counting it would make the count of a start's calls depend on the machine's load.
    char fio[16] = {};
    const bool deFundo = ::prctl(PR_GET_NAME, fio) == 0 && std::strncmp(fio, "kvd-fundo-", 10) == 0;
    errno = salvo;
    if (deFundo) return false;
    std::lock_guard<std::mutex> trava(mutex);
    const size_t tamanho = std::strlen(caminho);
    if (a.fim.empty() || tamanho < a.fim.size() || std::strcmp(caminho + tamanho - a.fim.size(), a.fim.c_str()) != 0)
        return false;
    if (a.posicao >= 0 && posicao != a.posicao) return false;
    if (++a.contadas < a.vez || a.contadas - a.vez >= a.seguidas) return false;
    a.golpeou = true;
    errno = a.erro;
    return true;
}

// The same for a read of the open file `fd` of `n` bytes: -1 when it goes through, else how many bytes it
// is to give at most (0 or more), or -2 when it fails (errno set).
qint64 leituraFalhaAgora(int fd, size_t n, qint64 posicao)
{
    if (!leituras.ligada.load(std::memory_order_relaxed)) return -1;
    const std::string caminho = caminhoDoDescritor(fd);
    if (caminho.empty() || !falhaAgora(leituras, caminho.c_str(), posicao)) return -1;
    std::lock_guard<std::mutex> trava(mutex);
    return leituras.curta < 0 ? -2 : std::min<qint64>(leituras.curta, qint64(n));
}

bool aberturaFalhaAgora(const char *caminho)
{
    return aberturas.ligada.load(std::memory_order_relaxed) && caminho && falhaAgora(aberturas, caminho, -1);
}

void arma(Armada &a, const QString &fim, int vez, int erro, qint64 posicao, qint64 curta = -1, int seguidas = 1)
{
    std::lock_guard<std::mutex> trava(mutex);
    a.posicao = posicao;
    a.curta = curta;
    a.seguidas = seguidas;
    a.fim = QFile::encodeName(fim).toStdString();
    a.vez = vez;
    a.erro = erro;
    a.contadas = 0;
    a.golpeou = false;
    a.ligada = true;
}

}   // namespace

void falhaNaLeitura(const QString &fim, int vez, int erro, qint64 posicao) { arma(leituras, fim, vez, erro, posicao); }
void curtaNaLeitura(const QString &fim, int vez, qint64 bytes, int seguidas)
{
    arma(leituras, fim, vez, 0, -1, std::max<qint64>(bytes, 0), std::max(seguidas, 1));
}
void falhaNaAbertura(const QString &fim, int vez, int erro) { arma(aberturas, fim, vez, erro, -1); }

int lidas()
{
    std::lock_guard<std::mutex> trava(mutex);
    return leituras.contadas;
}

bool falhou()
{
    std::lock_guard<std::mutex> trava(mutex);
    return leituras.golpeou;
}

int abertas()
{
    std::lock_guard<std::mutex> trava(mutex);
    return aberturas.contadas;
}

bool falhouAbertura()
{
    std::lock_guard<std::mutex> trava(mutex);
    return aberturas.golpeou;
}

void arma(const Golpes &g, int vez)
{
    if (g.aberturas)
        falhaNaAbertura(QString::fromUtf8(g.fim), vez);
    else if (g.nada)
        curtaNaLeitura(QString::fromUtf8(g.fim), vez, 0);
    else
        falhaNaLeitura(QString::fromUtf8(g.fim), vez);
}

int feitas(const Golpes &g) { return g.aberturas ? abertas() : lidas(); }

bool golpeou(const Golpes &g) { return g.aberturas ? falhouAbertura() : falhou(); }

void desarma()
{
    leituras.ligada = aberturas.ligada = false;
    std::lock_guard<std::mutex> trava(mutex);
    leituras.fim.clear();
    aberturas.fim.clear();
}

}   // namespace leitura

// Every read of a file by its descriptor lands here before the C library's.
extern "C" ssize_t read(int fd, void *b, size_t n)
{
    using Real = ssize_t (*)(int, void *, size_t);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "read"));
    if (const qint64 golpe = leitura::leituraFalhaAgora(fd, n, -1); golpe != -1)
        return golpe < 0 ? -1 : golpe == 0 ? 0 : real(fd, b, size_t(golpe));
    return real(fd, b, n);
}

extern "C" ssize_t pread64(int fd, void *b, size_t n, off_t o)
{
    using Real = ssize_t (*)(int, void *, size_t, off_t);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "pread64"));
    if (const qint64 golpe = leitura::leituraFalhaAgora(fd, n, o); golpe != -1)
        return golpe < 0 ? -1 : golpe == 0 ? 0 : real(fd, b, size_t(golpe), o);
    return real(fd, b, n, o);
}

extern "C" ssize_t pread(int fd, void *b, size_t n, off_t o) __attribute__((alias("pread64")));

// Every opening of a file by its name lands here before the C library's (the engine's is open64, the
// program's and the toolkit's open): a refused opening, or a refused opening for writing
// (tests/support/GravacaoQueFalha.h), is answered here for both.
extern "C" int open64(const char *caminho, int opcoes, ...)
{
    using Real = int (*)(const char *, int, ...);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "open64"));
    mode_t modo = 0;
    if (opcoes & (O_CREAT | O_TMPFILE)) {
        va_list a;
        va_start(a, opcoes);
        modo = mode_t(va_arg(a, int));
        va_end(a);
    }
    if (leitura::aberturaFalhaAgora(caminho) || gravacao::aberturaFalhaAgora(caminho, opcoes)) return -1;
    return real(caminho, opcoes, modo);
}

extern "C" int open(const char *caminho, int opcoes, ...) __attribute__((alias("open64")));
