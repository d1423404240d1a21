// The outside tools the printing tests read their PDFs with: pdftotext, pdftoppm and zbarimg
// (poppler-utils and zbar-tools, which scripts/install-deps installs). A missing tool fails the
// test that needs it, with its name; it never skips.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ferramentas {

// Runs `programa` and returns what it wrote; fails the test when it is missing or fails.
inline QString executa(const QString &programa, const QStringList &argumentos, bool aceitaSaida1 = false)
{
    const QString caminho = QStandardPaths::findExecutable(programa);
    if (caminho.isEmpty()) {
        ADD_FAILURE() << programa.toStdString() << " is not installed (scripts/install-deps installs it)";
        return {};
    }
    QProcess p;
    p.start(caminho, argumentos);
    if (!p.waitForFinished(120000)) {
        ADD_FAILURE() << programa.toStdString() << " did not finish";
        return {};
    }
    // zbarimg ends with 4 when it found no symbol: that is an answer, not a failure.
    if (p.exitCode() != 0 && !(aceitaSaida1 && p.exitCode() == 4))
        ADD_FAILURE() << programa.toStdString() << " failed: " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of a PDF, as a reader would copy it.
inline QString textoDoPdf(const QString &pdf) { return executa(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}); }

// The PNG pages of a PDF drawn at `dpi`, in page order.
inline QStringList paginas(const QString &pdf, int dpi, const QString &pasta)
{
    const QString prefixo = pasta + QStringLiteral("/p") + QString::number(dpi);
    executa(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf, prefixo});
    QStringList r;
    for (const QFileInfo &f : QDir(pasta).entryInfoList({QStringLiteral("p") + QString::number(dpi) + QStringLiteral("-*.png")},
                                                        QDir::Files, QDir::Name))
        r << f.absoluteFilePath();
    return r;
}

// The bar codes a reader finds on each page of `pdf` drawn at `dpi`: the texts of every page in turn.
inline QStringList codigosDoPdf(const QString &pdf, int dpi)
{
    QTemporaryDir pasta;
    QStringList r;
    for (const QString &png : paginas(pdf, dpi, pasta.path())) {
        const QString saida = executa(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"),
                                                                  QStringLiteral("-Scode39.enable"), png},
                                      true);
        for (const QString &l : saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) r << l.trimmed();
    }
    return r;
}

} // namespace ferramentas
