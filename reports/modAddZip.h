// The ZIP routines of the backup window: the archive layer hooked to the window's progress box,
// and the readers of the progress records it leaves there.
#pragma once

#include "platform/archive/ArquivoZip.h"
#include "platform/dao/CopiaOnline.h"

#include <QString>
#include <QStringList>

#include <memory>

class QLineEdit;
class QTemporaryDir;
class QWidget;

// Hands the progress box to the archive routines: while they work, each step replaces its text
// with a progress record ("|"-separated: field 2 the action, 4 the file, 7 the percentage).
void IniciaZip(QWidget *janela, QLineEdit *caixaProgresso);

// Writes `origem` into the archive at `arquivoZip`, compression level 3. Raises archive::ArchiveError.
void CompactaArquivo(const QString &arquivoZip, const QString &origem);

// What a backup archives of the database open on `db`: the engine's online copy (the database at one
// moment, every save up to it), named `nome` in a temporary folder of the program folder that goes
// with the object; what an interrupted backup left there goes first. Raises archive::ArchiveError
// when the folder cannot be made, dao::DaoError when the copy cannot: 3026 when the program
// folder's disk has no room for it (told before anything is written when the room is plainly short).
// `como` says where the copy's long part runs and who hears its progress (dao::copiaOnline).
class CopiaDoBanco {
public:
    CopiaDoBanco(dao::Database &db, const QString &nome, const dao::ComoCopiar &como = {});
    ~CopiaDoBanco();
    const QString &arquivo() const { return arquivo_; }
    // Reads every page of the copy once and checks its structure: true when it is whole, false when it
    // read whole and is damaged. A read (or an opening) of it that the system refuses raises
    // dao::DaoError::readFailure: nothing was judged of it. May run on another thread.
    bool inteira() const;

private:
    std::unique_ptr<QTemporaryDir> pasta_;
    QString arquivo_;
    QString senha_;
};

// What a backup cut short (killed, the power gone) left in the program folder: the temporary folders
// that hold its copy of the database (made for their owner alone), removed as CopiaDoBanco removes them
// before its own. A listing the system refused leaves them, for the next time.
void RemoveCopiasDeBackupsInterrompidos();

// A backup refused because its copy is not whole: the database itself is damaged, and an archive of
// it would only look like a backup.
extern const char *const msgCopiaDanificada;

// The backup of the database open on `db`, as CompactaArquivo with the database as source: its
// CopiaDoBanco, stored in the archive under the entry name `nome` as it is (its pages are encrypted,
// deflate would only take time); the copy is checked while it is archived, and the new archive
// replaces the old one only when the check passes. False when it does not (the old archive stays).
// The copy, the check and the archiving run off the window's thread while its event loop turns
// (ui::foraDaJanela): the caller keeps its window from starting anything meanwhile. The progress
// names the database, the copy's and then the archive's. Raises archive::ArchiveError and
// dao::DaoError.
bool CompactaBanco(const QString &arquivoZip, dao::Database &db, const QString &nome);

// Extracts from `arquivoZip`, open for reading in `aberto` (ui::abreArquivoComum), into `destino` only
// the files named in `permitidos` (without regard to case), never a folder structure; returns the
// files written. `confere` sees the start of each file first (archive::extrai). Raises
// archive::ArchiveError. May run off the window's thread: the progress reaches the box through its
// event loop.
QStringList DescompactaArquivo(const QFile &aberto, const QString &arquivoZip, const QStringList &permitidos,
                               const QString &destino, const archive::ConfereInicio &confere = {});

// Hands one progress step to the progress box, from whatever thread.
void AvisaProgresso(const archive::Progresso &p);

// Where a backup found the disk full: the program folder, where the copy of the database is made
// first, or the chosen drive, where the archive goes.
enum class DiscoCheio { PastaDoPrograma, Unidade };
// The message of a backup stopped by a read (or an opening) that the system refused of `arquivo` (`erro`,
// an errno), or a listing of the program folder: which file (the backup's own copy of the database as the
// user knows it) or the folder, and why in the system's words, that no backup was made and the school's
// data is as it was, and that the backup may be made again once the disk is checked. The second for a dao::DaoError the system refused (refusedBySystem).
QString mensagemLeituraRecusadaNoBackup(const QString &arquivo, int erro);
QString mensagemLeituraRecusadaNoBackup(const dao::DaoError &e);

// The message of a backup stopped by a full disk: which disk (`pasta`, its folder), that the school's
// data is as it was, and how much to free there for the `precisa` bytes the backup writes on it (what the
// disk's free space lacks of them, in KB of its whole blocks, as the start says it); no amount where
// `precisa` is below 0 (not known).
QString mensagemDiscoCheioNoBackup(DiscoCheio onde, const QString &pasta, qint64 precisa);
// The same where what the backup writes there is the copy of the database open on `db` (espacoDaCopia),
// or the archive that holds it; no amount where the system refused the look at its size.
QString mensagemDiscoCheioNoBackup(DiscoCheio onde, const QString &pasta, const dao::Database &db);
// The room the copy of the database open on `db` takes: its file and its log as they lie. A look the system
// refused raises DaoError::readFailure.
qint64 espacoDaCopia(const dao::Database &db);

// The progress record of one step, as the progress box receives it.
QString RegistroProgresso(const archive::Progresso &p);

// Field `n` (from 1) of `texto` split at `separador`; "" when there are fewer fields or n < 1.
QString ObtemCampo(const QString &texto, const QString &separador, qint16 n);
qint16 ObtemAcao(const QString &registro);
QString ObtemArquivo(const QString &registro);
qint16 ObtemPercentual(const QString &registro);
// The word the progress line shows for an action code.
QString DescreveAcao(qint32 acao);
