#include "tests/support/LeituraQueFalha.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <sys/prctl.h>
#include <string>
#include <unistd.h>

namespace leitura {

namespace {

std::atomic<bool> armada{false};
std::mutex mutex;
std::string fimArmado;
int vezArmada = 0, erroArmado = 0, contadas = 0;
qint64 posicaoArmada = -1;
bool golpeou = false;

// Whether the read about to be made of `fd` from `posicao` (-1: where the file stands) is the one to
// fail: then errno is set for it.
bool falhaAgora(int fd, qint64 posicao)
{
    if (!armada.load(std::memory_order_relaxed)) return false;
    const int salvo = errno;
    // The program's work behind the user's back (its threads named kvd-fundo-*) reads when the machine
    // lets it: counting it would make the count of a start's reads depend on the machine's load.
    char fio[16] = {};
    if (::prctl(PR_GET_NAME, fio) == 0 && std::strncmp(fio, "kvd-fundo-", 10) == 0) {
        errno = salvo;
        return false;
    }
    char caminho[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), caminho, sizeof caminho - 1);
    errno = salvo;
    if (n <= 0) return false;
    caminho[n] = '\0';
    std::lock_guard<std::mutex> trava(mutex);
    const size_t tamanho = size_t(n);
    if (fimArmado.empty() || tamanho < fimArmado.size() ||
        std::strcmp(caminho + tamanho - fimArmado.size(), fimArmado.c_str()) != 0)
        return false;
    if (posicaoArmada >= 0 && posicao != posicaoArmada) return false;
    if (++contadas != vezArmada) return false;
    golpeou = true;
    errno = erroArmado;
    return true;
}

}   // namespace

void falhaNaLeitura(const QString &fim, int vez, int erro, qint64 posicao)
{
    std::lock_guard<std::mutex> trava(mutex);
    posicaoArmada = posicao;
    fimArmado = QFile::encodeName(fim).toStdString();
    vezArmada = vez;
    erroArmado = erro;
    contadas = 0;
    golpeou = false;
    armada = true;
}

int lidas()
{
    std::lock_guard<std::mutex> trava(mutex);
    return contadas;
}

bool falhou()
{
    std::lock_guard<std::mutex> trava(mutex);
    return golpeou;
}

void desarma()
{
    armada = false;
    std::lock_guard<std::mutex> trava(mutex);
    fimArmado.clear();
}

}   // namespace leitura

// Every read of a file by its descriptor lands here before the C library's.
extern "C" ssize_t read(int fd, void *b, size_t n)
{
    using Real = ssize_t (*)(int, void *, size_t);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "read"));
    if (leitura::falhaAgora(fd, -1)) return -1;
    return real(fd, b, n);
}

extern "C" ssize_t pread64(int fd, void *b, size_t n, off_t o)
{
    using Real = ssize_t (*)(int, void *, size_t, off_t);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "pread64"));
    if (leitura::falhaAgora(fd, o)) return -1;
    return real(fd, b, n, o);
}

extern "C" ssize_t pread(int fd, void *b, size_t n, off_t o) __attribute__((alias("pread64")));
