// File names in the program's folders: names that Windows compared without letter case are
// looked up without case, and a name from a user, a row or a file never leaves its folder.
#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

class QByteArray;
class QFile;

namespace ui {

// True for a plain name of one file in one folder: not empty, not "." or "..", no "/" or "\",
// not absolute, no drive letter, no NUL.
bool nomeSimples(const QString &nome);

// The names of what the folder `pasta` holds ("." and ".." left out), as the system lists them; none
// when there is no such folder (ENOENT, ENOTDIR). A listing the system refused (a disk error, no
// permission) says nothing of what the folder holds, and is never taken for an empty folder: it raises
// dao::DaoError (errDiskIo, naming the folder and the system's reason).
QStringList nomesNaPasta(const QString &pasta);

// The full path of the entry of `pasta` whose name is `nome` without regard to letter case
// (an exact spelling wins); "" when there is none or `nome` is not a plain name. The folder's
// listing refused raises as nomesNaPasta does.
QString achaSemCaixa(const QString &pasta, const QString &nome);

// `pasta`/`nome` when `nome` is a plain name, else "": for files the program is about to write.
QString caminhoDentro(const QString &pasta, const QString &nome);

// Opens `caminho` for reading into `arquivo` when it names a regular file (symbolic links
// followed): never a folder, a device, a named pipe or a socket, where opening or reading may wait
// forever. A file chosen by the user or named by the data is opened through this and nothing else:
// the open itself does not wait (a pipe put in the file's place after the name was looked at opens
// at once), and what was opened is looked at again before it is used, so that a name swapped
// between the look and the open is never read. False, with `arquivo` closed, for anything else.
bool abreArquivoComum(const QString &caminho, QFile &arquivo);
// Whether `caminho` names a regular file now, by the same rule, opening nothing: for what the user
// is told of a name before anything is done with it. The file is then opened through the above.
bool arquivoComum(const QString &caminho);
// What the user is told of a chosen name that is there but is no regular file.
QString mensagemNaoEArquivoComum(const QString &caminho);
// What lies in a place of the mode `modo` (as stat gives it), in words: "uma pasta", "um pipe (FIFO)",
// "um dispositivo", ...
QString oQueE(mode_t modo);

// The school's data (database, photos, settings) is for the user who runs the program alone.
// Creates `pasta` (and missing parents) when it is missing, the folder itself readable by its owner
// only; an existing folder loses the rights of group and others. False when it cannot be made.
bool criaPastaPrivada(const QString &pasta);
// Takes the rights of group and others away from an existing file or folder (a symbolic link is left
// alone); the owner's rights stay as they are.
void tornaPrivado(const QString &caminho);
// Creates the new file `caminho` for the school's data readable and writable by its owner alone from
// its first byte, whatever the process's umask: never through a symbolic link, nor over anything
// already in its place. The descriptor, open for writing (the caller closes it), or -1 with errno set.
int criaArquivoPrivado(const QString &caminho);

// `base`, or the first of `base`-2, `base`-3 ... where nothing lies (not even a symbolic link): the name
// under which a file is set aside, never over another.
QString nomeLivre(const QString &base);

// Writes `bytes` whole into the file open as `fd`, going on after a write the system cut short or
// interrupted: 0, or the system's error (EIO for a write that took nothing).
int escreveTudo(int fd, const QByteArray &bytes);

// The error of the system call on a file that just failed: errno, or EIO where the call left none, so
// that a failure is never taken for a success.
int erroDaChamada();

// What the system said of a failed call on a file (`erro`, an errno), in words for the user: no room
// on the disk, a disk error, no permission, a protected disk, another program using it, with the
// system's own words.
QString motivoDoSistema(int erro);

// Whether the system's error `erro` says there is no room: the disk is full, or this user's share of it.
bool discoCheio(int erro);

// The room `bytes` take on the disk of the folder `pasta`, in KB: whole blocks of that disk (4 KB each
// where the system does not say), as much as a user must free there for them.
qint64 kbNoDisco(const QString &pasta, qint64 bytes);

// Makes what was written into the file `caminho`, or what was made, renamed or removed in the folder
// `caminho`, survive a power cut: 0, or the system's error (erroDaChamada). A file system that cannot
// sync a folder (EINVAL) has nothing to wait for there.
int sincronizaNoDisco(const QString &caminho);

} // namespace ui
