#include "tests/support/OlharDoNome.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <dlfcn.h>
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

// The name whose next look fails, and with what.
QByteArray recusado;
int erroRecusado = 0;

void falhaAoOlhar(const QString &caminho, int erro)
{
    recusado = QFile::encodeName(caminho);
    erroRecusado = erro;
}

}   // namespace olhar

// Every look at a name by its path lands here before the C library's.
extern "C" int stat(const char *caminho, struct stat *st) noexcept
{
    if (!olhar::recusado.isEmpty() && olhar::recusado == caminho) {
        olhar::recusado.clear();
        errno = olhar::erroRecusado;
        return -1;
    }
    using Real = int (*)(const char *, struct stat *);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "stat"));
    const int r = real(caminho, st);
    if (!olhar::alvo.isEmpty() && olhar::alvo == caminho) {
        ++olhar::olhares;
        if (olhar::acaoArmada) olhar::acaoArmada();
    }
    return r;
}
