#include "Arquivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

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

bool arquivoComum(const QString &caminho)
{
    struct stat st {};
    return !caminho.isEmpty() && ::stat(QFile::encodeName(caminho).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QString mensagemNaoEArquivoComum(const QString &caminho)
{
    return QStringLiteral("%1 não é um arquivo comum e não pode ser aberto. Escolha outro arquivo.")
        .arg(QDir::toNativeSeparators(caminho));
}

bool criaPastaPrivada(const QString &pasta)
{
    const QString limpa = QDir::cleanPath(QDir(pasta).absolutePath());
    if (!QFileInfo(limpa).isDir()) {
        QDir().mkpath(QFileInfo(limpa).absolutePath());
        if (!QDir().mkdir(limpa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) && !QFileInfo(limpa).isDir())
            return false;
    }
    tornaPrivado(limpa);
    return true;
}

void tornaPrivado(const QString &caminho)
{
    const QByteArray c = QFile::encodeName(caminho);
    struct stat st {};
    if (::lstat(c.constData(), &st) != 0 || S_ISLNK(st.st_mode))
        return;
    if (st.st_mode & (S_IRWXG | S_IRWXO))
        ::chmod(c.constData(), st.st_mode & 07700);
}

} // namespace ui
