#include "tests/support/GravacaoQueFalha.h"

#include "tests/support/CaminhoDoDescritor.h"

#include <QFile>

#include <atomic>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <string>

namespace gravacao {

namespace {

std::atomic<bool> armada{false};
std::mutex mutex;
std::string fimArmado;
bool naAbertura = false, golpeou = false, emTodas = false;
int erroArmado = 0;

// Whether the opening (`abertura`) or write about to be made of the file at `caminho` is the one to
// fail: then errno is set for it.
bool falhaAgora(bool abertura, const std::string &caminho)
{
    std::lock_guard<std::mutex> trava(mutex);
    if (!armada || (golpeou && !emTodas) || abertura != naAbertura || !caminho.ends_with(fimArmado)) return false;
    golpeou = true;
    errno = erroArmado;
    return true;
}

void arma(bool abertura, const QString &fim, int erro, bool sempre = false)
{
    std::lock_guard<std::mutex> trava(mutex);
    fimArmado = QFile::encodeName(fim).toStdString();
    naAbertura = abertura;
    emTodas = sempre;
    erroArmado = erro;
    golpeou = false;
    armada = !fimArmado.empty();
}

}   // namespace

void falhaNaAbertura(const QString &fim, int erro) { arma(true, fim, erro); }
void falhaNaEscrita(const QString &fim, int erro, bool todas) { arma(false, fim, erro, todas); }

bool aberturaFalhaAgora(const char *caminho, int opcoes)
{
    return (opcoes & (O_WRONLY | O_RDWR)) && caminho && armada.load(std::memory_order_relaxed) && falhaAgora(true, caminho);
}

bool falhou()
{
    std::lock_guard<std::mutex> trava(mutex);
    return golpeou;
}

void desarma()
{
    std::lock_guard<std::mutex> trava(mutex);
    armada = false;
    golpeou = false;
    fimArmado.clear();
}

}   // namespace gravacao

// Every write into a file by its descriptor lands here before the C library's.
extern "C" ssize_t write(int fd, const void *b, size_t n)
{
    using Real = ssize_t (*)(int, const void *, size_t);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "write"));
    if (gravacao::armada.load(std::memory_order_relaxed) && gravacao::falhaAgora(false, caminhoDoDescritor(fd)))
        return -1;
    return real(fd, b, n);
}
