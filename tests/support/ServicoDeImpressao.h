// The machine's printing as a test needs it: a print service that cannot be reached (its socket
// does not exist) with a default queue named in the user's settings or none, one that answers with
// a queue, and the user's documents folder in the test's own folder. The environment is put back as
// it was afterwards.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QString>
#include <dlfcn.h>
#include <map>
#include <memory>

// The environment the print system reads (its server, the user's home and default queue), set for a
// test and put back as it was afterwards.
class AmbienteDeImpressao {
public:
    AmbienteDeImpressao() = default;
    ~AmbienteDeImpressao() { volta(); }
    AmbienteDeImpressao(const AmbienteDeImpressao &) = delete;
    AmbienteDeImpressao &operator=(const AmbienteDeImpressao &) = delete;

protected:
    void poe(const char *nome, const QByteArray &valor)
    {
        antes_.emplace(nome, qEnvironmentVariableIsSet(nome) ? qgetenv(nome) : QByteArray());
        valor.isEmpty() ? qunsetenv(nome) : qputenv(nome, valor);
    }
    // The environment as it was, and the print system told to read it again.
    void volta()
    {
        if (antes_.empty()) return;
        for (const auto &[nome, valor] : antes_) valor.isNull() ? qunsetenv(nome) : qputenv(nome, valor);
        antes_.clear();
        esqueceServidor();
    }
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

private:
    std::map<const char *, QByteArray> antes_;
};

class ServicoDeImpressaoAusente : public AmbienteDeImpressao {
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

    // Whether the print system's next call goes to this missing service.
    bool emUso() const { return servidorAtual() == socket_; }
    // False when the print system still lists the machine's queues.
    static bool valido() { return QPrinterInfo::availablePrinterNames().isEmpty(); }

private:
    QByteArray socket_;
};

// A print service that answers, on a socket in `pasta`, with one queue, `fila`, its default: an A4
// printer that the print system lists and the print dialog offers, so that a printout reaches its
// dialog. It prints nothing (a job is refused). The user's home is `pasta` meanwhile.
class ServicoDeImpressaoComFila : public AmbienteDeImpressao {
public:
    explicit ServicoDeImpressaoComFila(const QString &pasta, const char *fila = "secretaria");
    ~ServicoDeImpressaoComFila();

    // Whether the print system lists the queue.
    bool emUso() const { return servidorAtual() == socket_ && !QPrinterInfo::availablePrinterNames().isEmpty(); }

private:
    struct Servidor;
    QByteArray socket_;
    std::unique_ptr<Servidor> servidor_;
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
