/*
 * Helpers for names and files in the program's folders, built on POSIX calls where the toolkit's
 * own calls would hide the system's error or could wait. A name from outside must pass nomeSimples
 * before caminhoDentro or achaSemCaixa joins it to a folder. achaSemCaixa falls back to
 * nomesNaPasta's listing, which raises when the read is refused. Failures are errno values that
 * erroDaChamada keeps nonzero and motivoDoSistema puts into words.
 */
#include "Arquivos.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/SystemErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace ui {

bool nomeSimples(const QString &nome)
{
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String(".."))
        return false;
    if (nome.contains(u'/') || nome.contains(u'\\') || nome.contains(QChar(0)))
        return false;
    // A colon in the second place is taken for a drive letter, with or without a separator after
    // it.
    if (nome.size() >= 2 && nome.at(1) == u':')   // "C:escola.mdb"
        return false;
    return !QDir::isAbsolutePath(nome);
}

QStringList nomesNaPasta(const QString &pasta)
{
    // Opened as a file, then read as a folder: the system's word on either is kept, where the toolkit's
    // listing would give no names for both a folder that is not there and one it could not read.
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // erro stays 0 after a good open; a folder that is not there gives no names instead of
    // raising.
    int erro = fd < 0 ? erroDaChamada() : 0;
    if (dao::nothingThere(erro)) return {};
    DIR *d = erro ? nullptr : ::fdopendir(fd);
    // When fdopendir fails the descriptor is still this code's to close; once it succeeds,
    // closedir closes it.
    if (!erro && !d) {
        erro = erroDaChamada();
        ::close(fd);
    }
    QStringList nomes;
    while (d) {
        // readdir returns null both at the end and on an error, so errno is cleared before each
        // call: still 0 at the end leaves erro 0.
        errno = 0;
        const dirent *e = ::readdir(d);
        if (!e) {
            erro = errno;
            break;
        }
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            nomes << QFile::decodeName(e->d_name);
    }
    if (d) ::closedir(d);
    // Names already read before a failed readdir are dropped, so a partial listing raises like a
    // refused one.
    if (erro)
        throw dao::DaoError(dao::errDiskIo, QStringLiteral("A pasta '%1' não pôde ser lida: %2.")
                                                .arg(QDir::toNativeSeparators(pasta), motivoDoSistema(erro)))
            .withSystemError(erro)
            .withFile(pasta);
    return nomes;
}

QString achaSemCaixa(const QString &pasta, const QString &nome)
{
    if (!nomeSimples(nome))
        return {};
    const QDir d(pasta);
    // The exact spelling is tried before any listing, so when "Foto.jpg" and "foto.jpg" both exist
    // the one asked for wins.
    if (d.exists(nome))
        return d.filePath(nome);
    for (const QString &e : nomesNaPasta(pasta))
        if (e.compare(nome, Qt::CaseInsensitive) == 0)
            return d.filePath(e);
    return {};
}

QString caminhoDentro(const QString &pasta, const QString &nome)
{
    return nomeSimples(nome) ? QDir(pasta).filePath(nome) : QString();
}

bool abreArquivoComum(const QString &caminho, QFile &arquivo)
{
    // Closed first so that every false return below leaves `arquivo` closed.
    arquivo.close();
    if (caminho.isEmpty()) return false;
    const QByteArray nome = QFile::encodeName(caminho);
    // A device is never opened on purpose: opening some of them does something.
    struct stat antes {};
    if (::stat(nome.constData(), &antes) != 0 || !S_ISREG(antes.st_mode)) return false;
    // O_NONBLOCK keeps the open from waiting on a FIFO put there after the stat; O_NOCTTY keeps a
    // terminal from becoming the process's controlling one.
    const int fd = ::open(nome.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat aberto {};
    // The same device and inode as the stat above prove the opened entry is the one that was
    // checked.
    if (::fstat(fd, &aberto) != 0 || !S_ISREG(aberto.st_mode) || aberto.st_dev != antes.st_dev ||
        aberto.st_ino != antes.st_ino) {
        ::close(fd);
        return false;
    }
    // A regular file reads the same either way; its reads go back to the usual kind.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    arquivo.setFileName(caminho);
    // With AutoCloseHandle, `arquivo` closes fd from here on; fd is closed here only when this
    // open fails.
    if (!arquivo.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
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

QString oQueE(mode_t modo)
{
    if (S_ISDIR(modo)) return QStringLiteral("uma pasta");
    if (S_ISFIFO(modo)) return QStringLiteral("um pipe (FIFO)");
    if (S_ISSOCK(modo)) return QStringLiteral("um socket");
    if (S_ISCHR(modo) || S_ISBLK(modo)) return QStringLiteral("um dispositivo");
    if (S_ISREG(modo)) return QStringLiteral("um arquivo");
    return QStringLiteral("algo que não é um arquivo comum");
}

bool criaPastaPrivada(const QString &pasta)
{
    // Made absolute and cleaned so that the parent handed to mkpath is a real folder even for a
    // bare name.
    const QString limpa = QDir::cleanPath(QDir(pasta).absolutePath());
    if (!QFileInfo(limpa).isDir()) {
        QDir().mkpath(QFileInfo(limpa).absolutePath());
        // A failed mkdir still counts as success when the folder is there by then, made meanwhile.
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
    // lstat, so that a symbolic link is left alone rather than chmod changing its target.
    if (::lstat(c.constData(), &st) != 0 || S_ISLNK(st.st_mode))
        return;
    if (st.st_mode & (S_IRWXG | S_IRWXO))
        ::chmod(c.constData(), st.st_mode & 07700);
}

QString nomeLivre(const QString &base)
{
    QString nome = base;
    struct stat st {};
    // lstat counts even a dangling symbolic link as taken: with "a.bak" and "a.bak-2" taken, the
    // result is "a.bak-3".
    for (int i = 2; ::lstat(QFile::encodeName(nome).constData(), &st) == 0; ++i)
        nome = base + u'-' + QString::number(i);
    return nome;
}

int criaArquivoPrivado(const QString &caminho)
{
    // O_EXCL with O_CREAT fails on anything already at the path, a symbolic link included.
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    // A umask that took the owner's own rights away would keep the engine from opening it again.
    if (fd >= 0) ::fchmod(fd, S_IRUSR | S_IWUSR);
    return fd;
}

int erroDaChamada() { return errno != 0 ? errno : EIO; }

int escreveTudo(int fd, const QByteArray &bytes)
{
    for (qsizetype feito = 0; feito < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + feito, size_t(bytes.size() - feito));
        // An interrupted write is retried; a short one advances `feito` and the rest is written
        // next time round.
        if (n < 0 && errno == EINTR) continue;
        // A write that took nothing would loop forever, so it ends as EIO.
        if (n <= 0) return n < 0 ? erroDaChamada() : EIO;
        feito += n;
    }
    return 0;
}

QString motivoDoSistema(int erro)
{
    const QString doSistema = QString::fromLocal8Bit(std::strerror(erro));
    QString motivo;
    // No room is checked before the switch and gets its own wording.
    if (discoCheio(erro)) return QStringLiteral("não há espaço no disco (") + doSistema + QStringLiteral(")");
    switch (erro) {
    case EIO: motivo = QStringLiteral("erro de leitura ou gravação no disco"); break;
    case EACCES:
    case EPERM: motivo = QStringLiteral("este usuário do computador não tem permissão para isso"); break;
    case EROFS: motivo = QStringLiteral("o disco está protegido contra gravação"); break;
    case EBUSY:
    case ETXTBSY: motivo = QStringLiteral("outro programa está usando o arquivo"); break;
    // Other errors get the system's words alone, without the parentheses.
    default: return doSistema;
    }
    return motivo + QStringLiteral(" (") + doSistema + QStringLiteral(")");
}

bool discoCheio(int erro) { return dao::diskFull(erro); }

qint64 kbNoDisco(const QString &pasta, qint64 bytes)
{
    struct statvfs vfs {};
    const qint64 bloco =
        ::statvfs(QFile::encodeName(pasta).constData(), &vfs) == 0 && vfs.f_frsize > 0 ? qint64(vfs.f_frsize) : 4096;
    // Rounded up to whole blocks, at least one, then to KB: 5000 bytes on 4096-byte blocks is 2
    // blocks, 8192 bytes, 8 KB; 0 bytes still takes one block, 4 KB.
    return (std::max<qint64>(1, (bytes + bloco - 1) / bloco) * bloco + 1023) / 1024;
}

int sincronizaNoDisco(const QString &caminho)
{
    // Read-only, so that a folder opens and syncs the same way as a file.
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return erroDaChamada();
    int erro = ::fsync(fd) == 0 ? 0 : erroDaChamada();
    struct stat st {};
    // EINVAL is forgiven only for a folder; a file's EINVAL is still returned.
    if (erro == EINVAL && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) erro = 0;
    ::close(fd);
    return erro;
}

} // namespace ui
