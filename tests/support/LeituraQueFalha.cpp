#include "tests/support/LeituraQueFalha.h"

#include "tests/support/CaminhoDoDescritor.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <mutex>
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
    const std::string caminho = caminhoDoDescritor(fd);
    std::lock_guard<std::mutex> trava(mutex);
    if (fimArmado.empty() || !caminho.ends_with(fimArmado)) return false;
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
