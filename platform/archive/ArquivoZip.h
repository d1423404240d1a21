// ZIP archives for the backup: write one archive safely, list it, and take back only the expected files.
#pragma once

#include <QDateTime>
#include <QFileInfoList>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class QFile;

namespace archive {

// What the archive layer is doing when it reports progress; the codes are the ones the backup
// window has always shown ("Compactando", "Zipado", "Descompactando", and for a restore's steps
// after them "Testando", the check of what was taken out, and "Copiando").
enum Acao : int {
    acaoCompactando = 12,
    acaoZipado = 13,
    acaoDescompactando = 14,
    acaoTestando = 16,
    acaoCopiando = 25,
};

struct Progresso {
    int acao = 0;
    QString arquivo;      // the file being processed
    int percentual = 0;   // 0..100
};

// Called on the thread that does the work, while it goes on.
using AvisoProgresso = std::function<void(const Progresso &)>;

// An entry about to be taken out, as it is shown before any of it is written.
struct InicioDaEntrada {
    QString nome;            // the name it is to be written as
    qint64 tamanho = 0;      // its size once inflated, as the archive declares it
    qint64 comprimido = 0;   // its size in the archive
    QByteArray bytes;        // its first 64 KiB, the whole entry when shorter
};

// Shown the start of an entry before any of it is written; raises whatever stops the extraction.
using ConfereInicio = std::function<void(const InicioDaEntrada &)>;

class ArchiveError : public std::runtime_error {
public:
    enum Tipo {
        PastaIndisponivel,   // the target folder (drive) is not there
        AcessoNegado,        // cannot write or read: protected medium, no permission, disk full
        NaoEncontrado,       // no archive (or no source file) at that path
        Danificado,          // a ZIP archive that is truncated or whose data does not check out
        NaoEZip,             // the file is not a ZIP archive at all
        SemEspaco,           // the disk is full, or an entry is larger than the free space left
        LeituraRecusada,     // the system refused a read of the archive, or of a file going into one (a disk
                             // error): nothing was judged of what it holds, and tried again it may go through
    };
    ArchiveError(Tipo tipo, const QString &descricao, const QString &arquivo = {}, int erroDoSistema = 0)
            : std::runtime_error(descricao.toStdString()), tipo_(tipo), descricao_(descricao), arquivo_(arquivo),
              erroDoSistema_(erroDoSistema)
    {}
    Tipo tipo() const { return tipo_; }
    QString descricao() const { return descricao_; }
    // The file that could not be written or read, where one is to blame; may be empty.
    QString arquivo() const { return arquivo_; }
    // Why, as the system said it (an errno), when it did; 0 otherwise.
    int erroDoSistema() const { return erroDoSistema_; }

private:
    Tipo tipo_;
    QString descricao_;
    QString arquivo_;
    int erroDoSistema_;
};

struct Entrada {
    QString nome;         // as stored in the archive
    qint64 tamanho = 0;   // uncompressed size in bytes
};

// Writes a new archive holding each source file under its bare file name, compressed with
// deflate at `nivel` (1..9), or stored as it is with `nivel` 0 (what does not compress, as an
// encrypted database, is only slower to deflate). The archive is written under a temporary name in
// the target folder, synced, and only then renamed over `arquivoZip`; on any failure an older
// archive stays as it was. An archive whose entries are all stored needs their whole size on the
// target volume: without it SemEspaco is raised before anything is written.
// Temporary files that an interrupted earlier run left beside `arquivoZip` are removed first.
// `confirma`, when given, is asked once the new archive is complete: false discards it, keeps the
// old one, and compacta returns false. A read of the one source file that the system refuses raises
// LeituraRecusada naming that file.
bool compacta(const QString &arquivoZip, const QStringList &origens, int nivel = 3,
              const AvisoProgresso &aviso = {}, const std::function<bool()> &confirma = {});

// The entries of an archive. Raises Danificado/NaoEZip for a truncated, damaged or foreign file, and
// LeituraRecusada, naming it, for a read of it that the system refused.
QList<Entrada> lista(const QString &arquivoZip);
// The same of an archive already open for reading (ui::abreArquivoComum) by the name `arquivoZip`:
// everything is read through that one descriptor, whatever the name leads to by now.
QList<Entrada> lista(const QFile &aberto, const QString &arquivoZip);

// When an entry was last written, as the archive records it: the date and time fields of its entry in
// the archive's directory (local time, to the even second), taken as they are.
struct DataDaEntrada {
    enum Estado {
        Gravada,      // `data` is the date recorded
        SemData,      // none is recorded (fields of zeros), or the archive holds no such entry
        Impossivel,   // the fields hold no date (a 13th month, the 31st of April, the 24th hour)
    };
    Estado estado = SemData;
    QDateTime data;
};
// The date of the entry `nome` (the one extrai() would take under that name) of the archive open in
// `aberto` by the name `arquivoZip`, read through that one opening. Raises Danificado or NaoEZip, as
// extrai() would, when the archive's directory is not whole, and LeituraRecusada when the system refused
// a read of it.
DataDaEntrada dataDaEntrada(const QFile &aberto, const QString &arquivoZip, const QString &nome);

// True for an entry name that is a bare file name: not absolute, no drive, no folder part, not "..".
bool nomeSeguro(const QString &nomeEntrada);

// Extracts into `pasta` only the entries whose bare names are in `permitidos` (compared without case),
// each written under the spelling that `permitidos` gives and at most once. Entries with a folder
// part, an absolute path or ".." are never written. Every written file is checked against its CRC
// and synced. Returns the full paths written; a damaged archive raises Danificado and leaves no
// partly written file behind, and so does a read of the archive that the system refused, which raises
// LeituraRecusada naming the archive. `confere`, when given, sees the start of each entry first, and what
// it raises stops everything, nothing left behind. An entry whose declared size is more than the
// free space of the folder's volume then raises SemEspaco before anything is written, and one that
// inflates past its declared size (a crafted archive) raises Danificado as soon as it does, so a
// small archive can never fill the disk.
QStringList extrai(const QString &arquivoZip, const QStringList &permitidos, const QString &pasta,
                   const AvisoProgresso &aviso = {}, const ConfereInicio &confere = {});
// The same from an archive already open for reading (ui::abreArquivoComum) by the name `arquivoZip`,
// read through that one descriptor: the file that was looked at and chosen is the one taken out, even
// where its name has been given to another file or a pipe since. An archive named by its path alone
// is opened so too.
QStringList extrai(const QFile &aberto, const QString &arquivoZip, const QStringList &permitidos, const QString &pasta,
                   const AvisoProgresso &aviso = {}, const ConfereInicio &confere = {});

// What an interrupted run left in `pasta`: the files and folders named `prefixo` followed by the six
// letters or digits of a temporary name (".kvd_bck.qbk." for an archive being written), and by a dot and
// six more (the archive library's own temporary file in that one's place). A listing of
// `pasta` the system refused raises as ui::nomesNaPasta does: it is never taken for none left.
QFileInfoList sobras(const QString &pasta, const QString &prefixo);
// Removes them, never following a link: a link goes as a link, a folder with all it holds (a folder of
// this user inside them that it may not write is given the owner's rights first; nothing they link to
// is touched, nor its rights). What cannot be removed stays, and so do they all where the system
// refused the listing of `pasta`. Only a hidden `prefixo` (a dot first) is acted on: any other removes
// nothing.
void removeSobras(const QString &pasta, const QString &prefixo);
// Removes `caminho`, a folder with all it holds, the same way.
void removeSemSeguirLinks(const QString &caminho);

// The free bytes of the volume that holds `pasta`, as extrai(), compacta() and the backups see them.
qint64 bytesLivres(const QString &pasta);
// Tests put a function of their own here; empty means the volume's real free space.
std::function<qint64(const QString &pasta)> &espacoLivre();

} // namespace archive
