#include "tests/support/OlharDoNome.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <thread>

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

// The end of the paths one of whose looks fails, with what, and whose looks count: the stat calls of the
// thread that armed it, or every look of the threads whose name begins with `prefixo` (of every one but
// the work behind the user's back when it is empty); how many such looks were made since, and which of
// them fails. Other looks go by.
std::mutex trava;
std::string recusado;
std::thread::id fioRecusado;
bool porNome = false;
std::string prefixo;
int erroRecusado = 0, olhadasNoFio = 0, vezRecusada = 0;
bool recusada = false;

void arma(const QString &fim, bool nosFios, const char *fio, int erro, int vez)
{
    const std::lock_guard guarda(trava);
    recusado = QFile::encodeName(fim).toStdString();
    fioRecusado = std::this_thread::get_id();
    porNome = nosFios;
    prefixo = fio ? fio : "";
    erroRecusado = erro;
    olhadasNoFio = 0;
    vezRecusada = vez;
    recusada = false;
}

void falhaAoOlhar(const QString &fim, int erro, int vez) { arma(fim, false, nullptr, erro, vez); }

void falhaAoOlharNosFios(const QString &fim, const char *fio, int erro, int vez) { arma(fim, true, fio, erro, vez); }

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

// Whether this look at `caminho` (by stat, or another call) is the one to fail (its error then in errno).
bool recusaAgora(const char *caminho, bool porStat)
{
    const std::lock_guard guarda(trava);
    if (recusado.empty() || !caminho || !std::string_view(caminho).ends_with(recusado)) return false;
    if (porNome) {
        const int salvo = errno;
        char fio[16] = {};
        ::prctl(PR_GET_NAME, fio);
        errno = salvo;
        const std::string_view nome(fio);
        if (prefixo.empty() ? nome.starts_with("kvd-fundo-") : !nome.starts_with(prefixo)) return false;
    } else if (!porStat || std::this_thread::get_id() != fioRecusado) {
        return false;
    }
    if (++olhadasNoFio != vezRecusada) return false;
    recusada = true;
    errno = erroRecusado;
    return true;
}

}   // namespace olhar

// Every look at a name by its path (stat, lstat, and statx, as Qt looks) lands here before the C library's.
extern "C" int stat(const char *caminho, struct stat *st) noexcept
{
    if (olhar::recusaAgora(caminho, true)) return -1;
    using Real = int (*)(const char *, struct stat *);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "stat"));
    const int r = real(caminho, st);
    if (!olhar::alvo.isEmpty() && olhar::alvo == caminho) {
        ++olhar::olhares;
        if (olhar::acaoArmada) olhar::acaoArmada();
    }
    return r;
}

extern "C" int lstat(const char *caminho, struct stat *st) noexcept
{
    if (olhar::recusaAgora(caminho, false)) return -1;
    using Real = int (*)(const char *, struct stat *);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "lstat"));
    return real(caminho, st);
}

extern "C" int statx(int pasta, const char *caminho, int opcoes, unsigned int campos, struct statx *st) noexcept
{
    if (olhar::recusaAgora(caminho, false)) return -1;
    using Real = int (*)(int, const char *, int, unsigned int, struct statx *);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "statx"));
    return real(pasta, caminho, opcoes, campos, st);
}
