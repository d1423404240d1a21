// The machine's printing as a test needs it: a print service that cannot be reached (its socket
// does not exist) with a default queue named in the user's settings or none, and the user's
// documents folder in the test's own folder. The environment is put back as it was afterwards.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QString>
#include <dlfcn.h>
#include <map>

class ServicoDeImpressaoAusente {
public:
    // `fila`: the queue the user's settings name as the default (PRINTER), or none.
    ServicoDeImpressaoAusente(const QString &pasta, const char *fila)
            : socket_(QFile::encodeName(QDir(pasta).filePath(QStringLiteral("sem-servico.sock"))))
    {
        poe("CUPS_SERVER", socket_);
        poe("HOME", QFile::encodeName(pasta));
        poe("LPDEST", {});
        poe("PRINTER", fila ? QByteArray(fila) : QByteArray());
        esqueceServidor();
    }
    ~ServicoDeImpressaoAusente()
    {
        for (const auto &[nome, valor] : antes_) valor.isNull() ? qunsetenv(nome) : qputenv(nome, valor);
        esqueceServidor();
    }
    ServicoDeImpressaoAusente(const ServicoDeImpressaoAusente &) = delete;
    ServicoDeImpressaoAusente &operator=(const ServicoDeImpressaoAusente &) = delete;

    // Whether the print system's next call goes to this missing service.
    bool emUso() const { return servidorAtual() == socket_; }
    // False when the print system still lists the machine's queues.
    static bool valido() { return QPrinterInfo::availablePrinterNames().isEmpty(); }

private:
    // The print system under Qt's print support (libcups) keeps, for the rest of the process, the
    // server it met at its first call: told to forget it, its next call reads CUPS_SERVER again.
    // Reached where Qt's print support loads it.
    static void *cups() { return dlopen("libcups.so.2", RTLD_LAZY); }
    static void esqueceServidor()
    {
        if (void *c = cups()) {
            if (auto *define = reinterpret_cast<void (*)(const char *)>(dlsym(c, "cupsSetServer"))) define(nullptr);
            dlclose(c);
        }
    }
    static QByteArray servidorAtual()
    {
        QByteArray servidor;
        if (void *c = cups()) {
            if (auto *qual = reinterpret_cast<const char *(*)()>(dlsym(c, "cupsServer"))) servidor = qual();
            dlclose(c);
        }
        return servidor;
    }

    QByteArray socket_;
    void poe(const char *nome, const QByteArray &valor)
    {
        antes_.emplace(nome, qEnvironmentVariableIsSet(nome) ? qgetenv(nome) : QByteArray());
        valor.isEmpty() ? qunsetenv(nome) : qputenv(nome, valor);
    }
    std::map<const char *, QByteArray> antes_;
};

// Makes `pasta` the user's documents folder, as a desktop's setting in $XDG_CONFIG_HOME does.
inline void DefinePastaDocumentos(const QString &pasta)
{
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    QDir().mkpath(config);
    QFile f(QDir(config).filePath(QStringLiteral("user-dirs.dirs")));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(pasta) + "\"\n");
}
