// The settings file as a test sets it up and looks at it: edited in place, as a user editing it by
// hand would, through the program's own reading of its format (no toolkit cache between the test and
// the disk), and what the program says of a file moved to the school's key.
#pragma once

#include "platform/ui/ArquivoIni.h"
#include "platform/ui/Configuracao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <sys/stat.h>

namespace configuracoes {

inline QByteArray bytes()
{
    QFile f(ui::Configuracao::arquivo());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The settings file holding `conteudo`, readable by its owner alone, as an installation keeps it.
inline bool grava(const QByteArray &conteudo)
{
    QDir().mkpath(QFileInfo(ui::Configuracao::arquivo()).absolutePath());
    QFile f(ui::Configuracao::arquivo());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const bool ok = f.write(conteudo) == conteudo.size();
    f.close();
    return ok && f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Sets `chave` ("seguranca/senha_banco") to `valor`, or removes it.
inline bool define(const QString &chave, const std::optional<QString> &valor)
{
    ui::ArquivoIni ini = ui::ArquivoIni::le(bytes());
    if (valor) ini.define(chave, *valor);
    else ini.remove(chave);
    return grava(ini.texto());
}

inline std::optional<QString> valor(const QString &chave) { return ui::ArquivoIni::le(bytes()).valor(chave); }

// Every file of the keys the program keeps removed, beside the settings and out of their folder: an
// installation that never held a key (another computer's, as far as this one's keys go).
inline void esqueceChaves()
{
    for (const QString &f : ui::Configuracao::arquivosDasChaves()) QFile::remove(f);
}

// The text the program writes in a file of the keys holding `chaves`, the oldest first: another
// computer's file, or one to be edited.
inline QByteArray textoDasChaves(const QStringList &chaves)
{
    QByteArray r = "korvandile-chaves 1\n";
    for (const QString &k : chaves) r += k.toUtf8().toBase64() + '\n';
    return r;
}

// The inode of each file of the keys (0 where there is none): a write puts a new file in its place, so the
// same inodes mean nothing was written.
inline QList<ino_t> inodesDasChaves()
{
    QList<ino_t> r;
    for (const QString &f : ui::Configuracao::arquivosDasChaves()) {
        struct stat st {};
        r << (::stat(QFile::encodeName(f).constData(), &st) == 0 ? st.st_ino : 0);
    }
    return r;
}

// Whether the file of the keys `arquivo` holds `chave` in a line of its own, as the program writes it.
inline bool temChave(const QString &arquivo, const QString &chave)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) && f.readAll().split('\n').contains(chave.toUtf8().toBase64());
}

// What a start says once it has moved a file of the school to the school's key, from the key the
// program ships with (`daOriginal`) or one the installation had before.
inline QString avisoDeMudanca(const QString &arquivo, bool daOriginal)
{
    return QStringLiteral("O arquivo da escola em:\n%1\nestava gravado com a chave do banco de dados %2, e foi passado "
                          "para a chave desta escola, guardada nas configurações do programa, em:\n%3\nDaqui em "
                          "diante ele só abre com essa chave (em outro computador, só com esse arquivo de "
                          "configurações).")
        .arg(QDir::toNativeSeparators(arquivo),
             daOriginal ? QStringLiteral("com que o programa é distribuído, a mesma em todas as instalações")
                        : QStringLiteral("que esta instalação tinha antes"),
             QDir::toNativeSeparators(ui::Configuracao::arquivo()));
}

} // namespace configuracoes
