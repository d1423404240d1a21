#include "Arquivos.h"

#include <QDir>

namespace ui {

bool nomeSimples(const QString &nome)
{
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String(".."))
        return false;
    if (nome.contains(u'/') || nome.contains(u'\\') || nome.contains(QChar(0)))
        return false;
    if (nome.size() >= 2 && nome.at(1) == u':')   // "C:escola.mdb"
        return false;
    return !QDir::isAbsolutePath(nome);
}

QString achaSemCaixa(const QString &pasta, const QString &nome)
{
    if (!nomeSimples(nome))
        return {};
    const QDir d(pasta);
    if (d.exists(nome))
        return d.filePath(nome);
    const QStringList entradas = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &e : entradas)
        if (e.compare(nome, Qt::CaseInsensitive) == 0)
            return d.filePath(e);
    return {};
}

QString caminhoDentro(const QString &pasta, const QString &nome)
{
    return nomeSimples(nome) ? QDir(pasta).filePath(nome) : QString();
}

} // namespace ui
