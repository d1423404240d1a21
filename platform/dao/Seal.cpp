// The seal of the school's file the program last closed: which file it was, as the system knows it,
// kept beside the installation's settings. A file found the same at the next start is the one the
// program itself last wrote, and the engine's to keep whole; any other (copied in, set back, written
// by another program) has its structure looked at before it is used.
#include "Database.h"

#include "platform/ui/Arquivos.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <sys/stat.h>
#include <unistd.h>

namespace dao {

namespace {

QMutex sealMutex;
QString sealFile;

const QByteArray kSealMagic = "korvandile: selo do banco de dados fechado\n";

// What the seal says of the file `path` as it lies now: its name, device, inode, size and the moment it
// was last written, to the nanosecond. Empty when it is no plain file.
QByteArray sealOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return kSealMagic + QFile::encodeName(QFileInfo(path).absoluteFilePath()) + '\n' +
           QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino)) + ' ' +
           QByteArray::number(qint64(st.st_size)) + ' ' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + ' ' +
           QByteArray::number(qint64(st.st_mtim.tv_nsec)) + '\n';
}

}   // namespace

void Database::keepSealIn(const QString &file)
{
    const QMutexLocker lock(&sealMutex);
    sealFile = file;
}

void Database::sealClosed(const QString &path)
{
    const QMutexLocker lock(&sealMutex);
    if (sealFile.isEmpty() || !ui::criaPastaPrivada(QFileInfo(sealFile).absolutePath())) return;
    // A log left beside the file (another program's connection still on it) may yet change it.
    struct stat st {};
    const QByteArray seal =
        ::lstat(QFile::encodeName(path + QStringLiteral("-wal")).constData(), &st) == 0 ? QByteArray() : sealOf(path);
    // Written whole into a new file put in its place: a seal cut short, or lost, only has the next start
    // look at the structure again.
    const QString novo = sealFile + QStringLiteral(".novo");
    ::unlink(QFile::encodeName(novo).constData());
    if (seal.isEmpty()) {
        ::unlink(QFile::encodeName(sealFile).constData());
        return;
    }
    const int fd = ui::criaArquivoPrivado(novo);
    if (fd < 0) return;
    const bool escrito = ui::escreveTudo(fd, seal) == 0;
    ::close(fd);
    if (!escrito || ::rename(QFile::encodeName(novo).constData(), QFile::encodeName(sealFile).constData()) != 0)
        ::unlink(QFile::encodeName(novo).constData());
}

bool Database::lastClosedHere(const QString &path)
{
    const QMutexLocker lock(&sealMutex);
    if (sealFile.isEmpty()) return false;
    QFile f(sealFile);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray seal = sealOf(path);
    return !seal.isEmpty() && f.read(4096) == seal;
}

}   // namespace dao
