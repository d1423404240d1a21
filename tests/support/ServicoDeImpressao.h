// The machine's printing as a test needs it: a print service that cannot be reached (its socket
// does not exist) with a default queue named in the user's settings or none, and the user's
// documents folder in the test's own folder. The environment is put back as it was afterwards.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QString>
#include <map>

class ServicoDeImpressaoAusente {
public:
    // `fila`: the queue the user's settings name as the default (PRINTER), or none.
    ServicoDeImpressaoAusente(const QString &pasta, const char *fila)
    {
        poe("CUPS_SERVER", QFile::encodeName(QDir(pasta).filePath(QStringLiteral("sem-servico.sock"))));
        poe("HOME", QFile::encodeName(pasta));
        poe("LPDEST", {});
        poe("PRINTER", fila ? QByteArray(fila) : QByteArray());
    }
    ~ServicoDeImpressaoAusente()
    {
        for (const auto &[nome, valor] : antes_) valor.isNull() ? qunsetenv(nome) : qputenv(nome, valor);
    }
    ServicoDeImpressaoAusente(const ServicoDeImpressaoAusente &) = delete;
    ServicoDeImpressaoAusente &operator=(const ServicoDeImpressaoAusente &) = delete;

    // False when this process read the machine's own print service before (the print system keeps
    // the server it met first): the test cannot stand in for it then, and is skipped.
    static bool valido() { return QPrinterInfo::availablePrinterNames().isEmpty(); }

private:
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
