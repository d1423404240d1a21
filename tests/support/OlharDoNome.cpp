#include "tests/support/OlharDoNome.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <dlfcn.h>
#include <mutex>
#include <thread>
#include <sys/stat.h>

namespace olhar {

// The name, what to do when it is looked at, and how many times it was.
QByteArray alvo;
std::function<void()> acaoArmada;
int olhares = 0;

void aoOlhar(const QString &caminho, std::function<void()> acao)
{
    alvo = QFile::encodeName(caminho);
    acaoArmada = std::move(acao);
    olhares = 0;
}

int vezes() { return olhares; }

// The name one of whose looks, on the thread that armed it, fails, with what; how many looks at it that
// thread made since, and which of them fails. (Other threads' looks, as the statistics' in the
// background, go by.)
std::mutex trava;
QByteArray recusado;
std::thread::id fioRecusado;
int erroRecusado = 0, olhadasNoFio = 0, vezRecusada = 0;
bool recusada = false;

void falhaAoOlhar(const QString &caminho, int erro, int vez)
{
    const std::lock_guard guarda(trava);
    recusado = QFile::encodeName(caminho);
    fioRecusado = std::this_thread::get_id();
    erroRecusado = erro;
    olhadasNoFio = 0;
    vezRecusada = vez;
    recusada = false;
}

int olhadas()
{
    const std::lock_guard guarda(trava);
    return olhadasNoFio;
}

bool recusou()
{
    const std::lock_guard guarda(trava);
    return recusada;
}

// Whether this look at `caminho` is the one to fail (its error then in errno).
bool recusaAgora(const char *caminho)
{
    const std::lock_guard guarda(trava);
    if (recusado.isEmpty() || recusado != caminho || std::this_thread::get_id() != fioRecusado) return false;
    if (++olhadasNoFio != vezRecusada) return false;
    recusada = true;
    errno = erroRecusado;
    return true;
}

}   // namespace olhar

// Every look at a name by its path lands here before the C library's.
extern "C" int stat(const char *caminho, struct stat *st) noexcept
{
    if (olhar::recusaAgora(caminho)) return -1;
    using Real = int (*)(const char *, struct stat *);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "stat"));
    const int r = real(caminho, st);
    if (!olhar::alvo.isEmpty() && olhar::alvo == caminho) {
        ++olhar::olhares;
        if (olhar::acaoArmada) olhar::acaoArmada();
    }
    return r;
}
