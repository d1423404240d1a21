#include "tests/support/LeituraQueFalha.h"

#include "tests/support/CaminhoDoDescritor.h"
#include "tests/support/GravacaoQueFalha.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <cstdarg>
#include <cstdio>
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
Armada leituras, aberturas, fluxos;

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

// The same for a read of the stream open on `fd` (fread).
bool fluxoFalhaAgora(int fd)
{
    if (!fluxos.ligada.load(std::memory_order_relaxed)) return false;
    const std::string caminho = caminhoDoDescritor(fd);
    return !caminho.empty() && falhaAgora(fluxos, caminho.c_str(), -1);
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

void falhaNaLeitura(const QString &fim, int vez, int erro, qint64 posicao, int seguidas)
{
    arma(leituras, fim, vez, erro, posicao, -1, std::max(seguidas, 1));
}
void curtaNaLeitura(const QString &fim, int vez, qint64 bytes, int seguidas)
{
    arma(leituras, fim, vez, 0, -1, std::max<qint64>(bytes, 0), std::max(seguidas, 1));
}
void falhaNaAbertura(const QString &fim, int vez, int erro) { arma(aberturas, fim, vez, erro, -1); }
void falhaNaLeituraDoFluxo(const QString &fim, int vez, int erro) { arma(fluxos, fim, vez, erro, -1); }

namespace {
// How many calls `a` counted since it was armed, and whether the armed one struck.
int contadas(const Armada &a)
{
    std::lock_guard<std::mutex> trava(mutex);
    return a.contadas;
}
bool golpeou(const Armada &a)
{
    std::lock_guard<std::mutex> trava(mutex);
    return a.golpeou;
}
}   // namespace

int lidas() { return contadas(leituras); }
bool falhou() { return golpeou(leituras); }
int abertas() { return contadas(aberturas); }
bool falhouAbertura() { return golpeou(aberturas); }
int lidasDoFluxo() { return contadas(fluxos); }
bool falhouFluxo() { return golpeou(fluxos); }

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
    leituras.ligada = aberturas.ligada = fluxos.ligada = false;
    std::lock_guard<std::mutex> trava(mutex);
    leituras.fim.clear();
    aberturas.fim.clear();
    fluxos.fim.clear();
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

// A read through the C library's streams (as the archive library reads its files), whose reads beneath
// are the library's own: refused, it fails as a stream whose read the system refused does.
extern "C" size_t fread(void *b, size_t tamanho, size_t n, FILE *f)
{
    using Real = size_t (*)(void *, size_t, size_t, FILE *);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "fread"));
    if (tamanho > 0 && n > 0 && leitura::fluxoFalhaAgora(fileno(f))) {
        f->_flags |= _IO_ERR_SEEN;   // what ferror() tells; errno is set
        return 0;
    }
    return real(b, tamanho, n, f);
}

// A copy the kernel makes from one file to another reads the first: counted and refused as a read of it.
extern "C" ssize_t copy_file_range(int de, off64_t *deOnde, int para, off64_t *paraOnde, size_t n, unsigned opcoes)
{
    using Real = ssize_t (*)(int, off64_t *, int, off64_t *, size_t, unsigned);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "copy_file_range"));
    if (const qint64 golpe = leitura::leituraFalhaAgora(de, n, deOnde ? *deOnde : -1); golpe != -1)
        return golpe < 0 ? -1 : golpe == 0 ? 0 : real(de, deOnde, para, paraOnde, size_t(golpe), opcoes);
    return real(de, deOnde, para, paraOnde, n, opcoes);
}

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
