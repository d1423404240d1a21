// Every connection the program opens while a test watches, with the layer of files it was opened
// through: a connection opened by hand, outside the one set-up function (dao::openConnection), opens
// through the engine's default layer. Include it in one source file of a test program: the program's
// calls to the engine's open land here first. Another source file of the same program that watches
// too defines KVD_ABERTURAS_EM_OUTRO_ARQUIVO before it includes it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <dlfcn.h>
#include <mutex>
#include <thread>
#include <sqlcipher/sqlite3.h>

namespace aberturas {

struct Registro {
    std::mutex trava;
    bool olhando = false;
    std::thread::id fioDoOlhar;                    // the thread that watches (a window's)
    QList<QPair<QByteArray, QByteArray>> vistas;   // the file, and its layer ("" for the default)
    QList<QByteArray> nesteFio;                    // the files opened on the thread that watches
};
inline Registro &registro()
{
    static Registro r;
    return r;
}

// While it lives, the connections opened are noted.
class Olha {
public:
    Olha()
    {
        std::lock_guard<std::mutex> l(registro().trava);
        registro().vistas.clear();
        registro().nesteFio.clear();
        registro().fioDoOlhar = std::this_thread::get_id();
        registro().olhando = true;
    }
    ~Olha()
    {
        std::lock_guard<std::mutex> l(registro().trava);
        registro().olhando = false;
    }
    QList<QPair<QByteArray, QByteArray>> vistas() const
    {
        std::lock_guard<std::mutex> l(registro().trava);
        return registro().vistas;
    }
    // The files opened on the thread that made this watch.
    QList<QByteArray> vistasNesteFio() const
    {
        std::lock_guard<std::mutex> l(registro().trava);
        return registro().nesteFio;
    }
};

}   // namespace aberturas

#ifndef KVD_ABERTURAS_EM_OUTRO_ARQUIVO
extern "C" int sqlite3_open_v2(const char *arquivo, sqlite3 **db, int flags, const char *camada)
{
    {
        std::lock_guard<std::mutex> l(aberturas::registro().trava);
        if (aberturas::registro().olhando) {
            aberturas::registro().vistas.append(qMakePair(QByteArray(arquivo), QByteArray(camada ? camada : "")));
            if (std::this_thread::get_id() == aberturas::registro().fioDoOlhar)
                aberturas::registro().nesteFio.append(QByteArray(arquivo));
        }
    }
    using Real = int (*)(const char *, sqlite3 **, int, const char *);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "sqlite3_open_v2"));
    return real(arquivo, db, flags, camada);
}
#endif
