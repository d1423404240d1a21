// ZIP archives for the backup, on libzip.
#include "ArquivoZip.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/FileStart.h"
#include "platform/ui/Arquivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace archive {

namespace {

QByteArray nativo(const QString &caminho) { return QFile::encodeName(caminho); }

// An errno from the system side of a libzip error, told as the backup window tells it.
ArchiveError::Tipo tipoDoSistema(int sys)
{
    if (dao::nothingThere(sys) || sys == ENODEV || sys == ENXIO) return ArchiveError::PastaIndisponivel;
    return dao::diskFull(sys) ? ArchiveError::SemEspaco : ArchiveError::AcessoNegado;
}

// A read of the archive being read that the system refused (its errno), on this thread, since the archive
// was opened: whatever libzip makes of it (it takes a failed read inside an entry for an archive cut
// short), nothing was judged of what the archive holds.
thread_local int leituraRecusadaDoArquivo = 0;

// `contexto` is the file the error is about. Reading the archive `lido` (when given), a read the system
// refused is told as such, naming it: nothing was judged of what it holds.
ArchiveError erroZip(zip_error_t *erro, const QString &contexto, ArchiveError::Tipo padrao, const QString &lido = {})
{
    const QString texto = contexto + QStringLiteral(": ") + QString::fromLocal8Bit(zip_error_strerror(erro));
    if (!lido.isEmpty() && (zip_error_code_zip(erro) == ZIP_ER_READ || leituraRecusadaDoArquivo)) {
        const int sys = leituraRecusadaDoArquivo                          ? leituraRecusadaDoArquivo
                        : zip_error_system_type(erro) == ZIP_ET_SYS ? zip_error_code_system(erro)
                                                                     : 0;
        return ArchiveError(ArchiveError::LeituraRecusada, texto, lido, sys ? sys : EIO);
    }
    switch (zip_error_code_zip(erro)) {
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_EOF:
    case ZIP_ER_INCONS:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_MULTIDISK:
        return ArchiveError(ArchiveError::Danificado, texto, contexto);
    case ZIP_ER_NOZIP:
        return ArchiveError(ArchiveError::NaoEZip, texto, contexto);
    default:
        break;
    }
    if (zip_error_system_type(erro) == ZIP_ET_SYS)
        return ArchiveError(tipoDoSistema(zip_error_code_system(erro)), texto, contexto, zip_error_code_system(erro));
    return ArchiveError(padrao, texto, contexto);
}

// `bytes` that the volume of `arquivo` has no room for, told before anything of them is written.
ArchiveError naoCabe(const QString &arquivo, qint64 bytes)
{
    return ArchiveError(
        ArchiveError::SemEspaco,
        arquivo + QStringLiteral(": ") + QString::number(bytes) + QStringLiteral(" bytes não cabem no disco"), arquivo);
}

struct FechaZip {
    void operator()(zip_t *za) const { zip_discard(za); }
};
using ZipPtr = std::unique_ptr<zip_t, FechaZip>;

// The archive as libzip reads it: the descriptor `fd`, of `tamanho` bytes, read where libzip asks
// (dao::readAt). A read the system refuses, or one that gives nothing before the end though tried again,
// is noted (leituraRecusadaDoArquivo) and fails.
struct FonteDoArquivo {
    int fd = -1;
    zip_uint64_t tamanho = 0, posicao = 0;
    zip_error_t erro;
};

zip_int64_t leFonte(void *dados, void *destino, zip_uint64_t n, zip_source_cmd_t comando)
{
    auto *f = static_cast<FonteDoArquivo *>(dados);
    switch (comando) {
    case ZIP_SOURCE_OPEN:
        f->posicao = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        int recusa = 0;
        const qint64 lidos = dao::readAt(f->fd, static_cast<char *>(destino), qint64(std::min<zip_uint64_t>(n, 1u << 30)),
                                         qint64(f->posicao), &recusa);
        if (lidos < 0) {
            leituraRecusadaDoArquivo = recusa;
            zip_error_set(&f->erro, ZIP_ER_READ, recusa);
            return -1;
        }
        f->posicao += zip_uint64_t(lidos);
        return lidos;
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(destino);
        zip_stat_init(st);
        st->size = f->tamanho;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&f->erro, destino, n);
    case ZIP_SOURCE_SEEK: {
        const zip_int64_t nova = zip_source_seek_compute_offset(f->posicao, f->tamanho, destino, n, &f->erro);
        if (nova < 0) return -1;
        f->posicao = zip_uint64_t(nova);
        return 0;
    }
    case ZIP_SOURCE_TELL: return zip_int64_t(f->posicao);
    case ZIP_SOURCE_FREE:
        ::close(f->fd);
        zip_error_fini(&f->erro);
        delete f;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&f->erro, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// Reads the archive in `arquivo`, open for reading (by the name `nome`, for what is said of it), through a descriptor
// of its own on the same open file, telling a truncated ZIP apart from a file that never was one. Nothing is opened by
// name: what the name leads to by now is never read.
ZipPtr abreLeitura(const QFile &arquivo, const QString &nome)
{
    struct stat st {};
    if (arquivo.handle() < 0 || ::fstat(arquivo.handle(), &st) != 0 || !S_ISREG(st.st_mode))
        throw ArchiveError(ArchiveError::NaoEncontrado, QStringLiteral("Arquivo não encontrado: ") + nome);
    if (st.st_size == 0)   // libzip would take an empty file for an empty archive
        throw ArchiveError(ArchiveError::NaoEZip, nome + QStringLiteral(": arquivo vazio"));
    // The archive's source closes the descriptor it is given: ours stays open.
    const int proprio = ::fcntl(arquivo.handle(), F_DUPFD_CLOEXEC, 0);
    if (proprio < 0) {
        const int sys = errno;
        throw ArchiveError(tipoDoSistema(sys), nome + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(sys)),
                           nome, sys);
    }
    leituraRecusadaDoArquivo = 0;
    auto *dados = new FonteDoArquivo{proprio, zip_uint64_t(st.st_size), 0, {}};
    zip_error_init(&dados->erro);
    zip_error_t erro;
    zip_error_init(&erro);
    zip_source_t *fonte = zip_source_function_create(leFonte, dados, &erro);
    if (!fonte) {
        leFonte(dados, nullptr, 0, ZIP_SOURCE_FREE);
        ArchiveError e = erroZip(&erro, nome, ArchiveError::Danificado, nome);
        zip_error_fini(&erro);
        throw e;
    }
    if (zip_t *za = zip_open_from_source(fonte, ZIP_RDONLY | ZIP_CHECKCONS, &erro)) {
        zip_error_fini(&erro);
        return ZipPtr(za);
    }
    zip_source_free(fonte);
    ArchiveError e = erroZip(&erro, nome, ArchiveError::Danificado, nome);
    zip_error_fini(&erro);
    if (e.tipo() == ArchiveError::NaoEZip) {
        // A ZIP cut short loses its closing directory; its first bytes still say what it was.
        char inicio[4] = {};
        if (::pread(arquivo.handle(), inicio, sizeof inicio, 0) == 4 &&
            QByteArray(inicio, 4) == QByteArray("PK\x03\x04", 4))
            throw ArchiveError(ArchiveError::Danificado, nome + QStringLiteral(": arquivo incompleto"));
    }
    throw e;
}

// Opens the archive named `arquivoZip` into `arquivo` by the rule of every file from outside
// (ui::abreArquivoComum): a regular file only, never a pipe or a device.
void abreArquivo(const QString &arquivoZip, QFile &arquivo)
{
    if (ui::abreArquivoComum(arquivoZip, arquivo)) return;
    // A folder, a pipe or a device is no archive to be found there; a file that does not open is one
    // that may not be read.
    if (!ui::arquivoComum(arquivoZip))
        throw ArchiveError(ArchiveError::NaoEncontrado, QStringLiteral("Arquivo não encontrado: ") + arquivoZip);
    throw ArchiveError(ArchiveError::AcessoNegado, arquivoZip + QStringLiteral(": não pôde ser lido"), arquivoZip);
}

struct EstadoCompacta {
    const QStringList *origens;
    const AvisoProgresso *aviso;
    int ultimo = -1;
};

void progressoCompacta(zip_t *, double fracao, void *ud)
{
    auto *estado = static_cast<EstadoCompacta *>(ud);
    const int percentual = qBound(0, int(fracao * 100.0 + 0.5), 100);
    if (percentual == estado->ultimo || !*estado->aviso)
        return;
    estado->ultimo = percentual;
    const int n = int(estado->origens->size());
    const int i = qBound(0, int(fracao * n), n - 1);
    (*estado->aviso)(Progresso{acaoCompactando, estado->origens->at(i), percentual});
}

} // namespace

bool compacta(const QString &arquivoZip, const QStringList &origens, int nivel, const AvisoProgresso &aviso,
              const std::function<bool()> &confirma)
{
    const QFileInfo alvo(arquivoZip);
    const QDir pasta = alvo.absoluteDir();
    if (!pasta.exists())
        throw ArchiveError(ArchiveError::PastaIndisponivel, QStringLiteral("Pasta indisponível: ") + pasta.path());
    qint64 total = 0;
    for (const QString &origem : origens) {
        const QFileInfo arquivo(origem);
        if (!arquivo.isFile())
            throw ArchiveError(ArchiveError::NaoEncontrado, QStringLiteral("Arquivo não encontrado: ") + origem);
        total += arquivo.size();
    }
    // The name is reserved in the target folder itself, so that the final rename stays on one file system.
    // What a killed run left there goes first: it takes room on the drive.
    const QString prefixo = QStringLiteral(".") + alvo.fileName() + QStringLiteral(".");
    removeSobras(pasta.path(), prefixo);
    // Stored entries take their whole size: a drive without it is told before anything is written.
    if (nivel <= 0 && total > bytesLivres(pasta.absolutePath())) throw naoCabe(arquivoZip, total);
    QTemporaryFile temp(pasta.filePath(prefixo + QStringLiteral("XXXXXX")));
    if (!temp.open())
        throw ArchiveError(ArchiveError::AcessoNegado,
                           QStringLiteral("Não foi possível gravar em ") + pasta.path() + QStringLiteral(": ") + temp.errorString(),
                           arquivoZip);
    const QString caminhoTemp = temp.fileName();
    temp.close();

    int codigo = 0;
    zip_t *za = zip_open(nativo(caminhoTemp).constData(), ZIP_TRUNCATE, &codigo);
    if (!za) {
        zip_error_t erro;
        zip_error_init_with_code(&erro, codigo);
        ArchiveError e = erroZip(&erro, caminhoTemp, ArchiveError::AcessoNegado);
        zip_error_fini(&erro);
        throw e;
    }
    ZipPtr dono(za);

    for (const QString &origem : origens) {
        zip_source_t *fonte = zip_source_file(za, nativo(origem).constData(), 0, 0);
        if (!fonte)
            throw erroZip(zip_get_error(za), origem, ArchiveError::AcessoNegado);
        const QByteArray nome = QFileInfo(origem).fileName().toUtf8();
        const zip_int64_t indice = zip_file_add(za, nome.constData(), fonte, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (indice < 0) {
            zip_source_free(fonte);
            throw erroZip(zip_get_error(za), origem, ArchiveError::AcessoNegado);
        }
        const bool guarda = nivel <= 0;
        if (zip_set_file_compression(za, zip_uint64_t(indice), guarda ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                     guarda ? 0 : zip_uint32_t(qMin(nivel, 9))) < 0)
            throw erroZip(zip_get_error(za), origem, ArchiveError::AcessoNegado);
    }

    EstadoCompacta estado{&origens, &aviso};
    zip_register_progress_callback_with_state(za, 0.01, progressoCompacta, nullptr, &estado);
    if (zip_close(za) < 0) {
        // A source file the system would not open or read (a disk error) is a read it refused, of that
        // file, and no fault of the archive's drive. With one source it is that one.
        zip_error_t *erro = zip_get_error(za);
        const int codigo = zip_error_code_zip(erro);
        if ((codigo == ZIP_ER_READ || codigo == ZIP_ER_OPEN) && origens.size() == 1) {
            const int sys = zip_error_system_type(erro) == ZIP_ET_SYS ? zip_error_code_system(erro) : 0;
            if (!dao::nothingThere(sys))
                throw ArchiveError(ArchiveError::LeituraRecusada,
                                   origens.first() + QStringLiteral(": ") + QString::fromLocal8Bit(zip_error_strerror(erro)),
                                   origens.first(), sys ? sys : EIO);
        }
        throw erroZip(erro, arquivoZip, ArchiveError::AcessoNegado);   // dono discards it
    }
    (void)dono.release();

    if (const int sys = ui::sincronizaNoDisco(caminhoTemp))
        throw ArchiveError(tipoDoSistema(sys), QStringLiteral("Falha ao gravar ") + caminhoTemp, arquivoZip, sys);
    if (confirma && !confirma())
        return false;   // `temp` takes the new archive away with it
    if (std::rename(nativo(caminhoTemp).constData(), nativo(alvo.absoluteFilePath()).constData()) != 0) {
        const int sys = errno;
        throw ArchiveError(ArchiveError::AcessoNegado,
                           QStringLiteral("Não foi possível substituir ") + arquivoZip + QStringLiteral(": ") +
                               QString::fromLocal8Bit(std::strerror(sys)),
                           arquivoZip);
    }
    ui::sincronizaNoDisco(pasta.absolutePath());
    if (aviso)
        aviso(Progresso{acaoZipado, origens.isEmpty() ? QString() : origens.last(), 100});
    return true;
}

QList<Entrada> lista(const QString &arquivoZip)
{
    QFile arquivo;
    abreArquivo(arquivoZip, arquivo);
    return lista(arquivo, arquivoZip);
}

QList<Entrada> lista(const QFile &arquivo, const QString &arquivoZip)
{
    ZipPtr za = abreLeitura(arquivo, arquivoZip);
    QList<Entrada> entradas;
    const zip_int64_t n = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(za.get(), zip_uint64_t(i), 0, &st) < 0)
            throw erroZip(zip_get_error(za.get()), arquivoZip, ArchiveError::Danificado, arquivoZip);
        entradas.append(Entrada{QString::fromUtf8(st.name), qint64(st.size)});
    }
    return entradas;
}

namespace {

quint16 le16(const char *p) { return quint16(uchar(p[0]) | uchar(p[1]) << 8); }
quint32 le32(const char *p) { return quint32(le16(p)) | quint32(le16(p + 2)) << 16; }
quint64 le64(const char *p) { return quint64(le32(p)) | quint64(le32(p + 4)) << 32; }

// `tamanho` bytes of the file `fd` from `posicao`; fewer when it ends sooner. A read the system refuses
// raises LeituraRecusada, naming the archive `arquivoZip`: it is no archive that ends sooner.
QByteArray leDe(int fd, qint64 posicao, qint64 tamanho, const QString &arquivoZip)
{
    QByteArray b(tamanho, Qt::Uninitialized);
    int sys = 0;
    const qint64 lidos = dao::readAt(fd, b, posicao, &sys);
    if (lidos < 0)
        throw ArchiveError(ArchiveError::LeituraRecusada,
                           arquivoZip + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(sys)), arquivoZip,
                           sys);
    b.truncate(lidos);
    return b;
}

// The date and time fields of entry `indice` of the archive's directory, in the file `fd` (whose
// directory libzip has read already): false when the directory does not read as libzip read it. A read
// the system refuses raises LeituraRecusada, naming the archive `arquivoZip`.
bool camposDeData(int fd, qint64 indice, quint16 &hora, quint16 &dia, const QString &arquivoZip)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    // Its end record: in the last 64 KiB and 22 bytes (a comment at most that long follows it).
    const qint64 cauda = qMin<qint64>(st.st_size, 0xFFFF + 22);
    const QByteArray fim = leDe(fd, st.st_size - cauda, cauda, arquivoZip);
    const qsizetype e = fim.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (e < 0 || fim.size() - e < 22) return false;
    quint64 entradas = le16(fim.constData() + e + 10), tamanho = le32(fim.constData() + e + 12),
            inicio = le32(fim.constData() + e + 16);
    if (entradas == 0xFFFF || tamanho == 0xFFFFFFFF || inicio == 0xFFFFFFFF) {
        // An archive of more than 4 GiB keeps them in its ZIP64 end record, which a locator before it finds.
        if (e < 20 || !fim.mid(e - 20, 4).startsWith(QByteArray("PK\x06\x07", 4))) return false;
        const QByteArray fim64 = leDe(fd, qint64(le64(fim.constData() + e - 20 + 8)), 56, arquivoZip);
        if (fim64.size() < 56 || !fim64.startsWith(QByteArray("PK\x06\x06", 4))) return false;
        entradas = le64(fim64.constData() + 32);
        tamanho = le64(fim64.constData() + 40);
        inicio = le64(fim64.constData() + 48);
    }
    if (quint64(indice) >= entradas || tamanho > 64u << 20) return false;
    const QByteArray diretorio = leDe(fd, qint64(inicio), qint64(tamanho), arquivoZip);
    qsizetype p = 0;
    for (qint64 i = 0;; ++i) {
        if (diretorio.size() - p < 46 || !diretorio.mid(p, 4).startsWith(QByteArray("PK\x01\x02", 4))) return false;
        const char *entrada = diretorio.constData() + p;
        if (i == indice) {
            hora = le16(entrada + 12);
            dia = le16(entrada + 14);
            return true;
        }
        p += 46 + le16(entrada + 28) + le16(entrada + 30) + le16(entrada + 32);
    }
}

} // namespace

DataDaEntrada dataDaEntrada(const QFile &aberto, const QString &arquivoZip, const QString &nome)
{
    ZipPtr za = abreLeitura(aberto, arquivoZip);
    const zip_int64_t n = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char *bruto = zip_get_name(za.get(), zip_uint64_t(i), 0);
        if (!bruto) continue;
        const QString entrada = QString::fromUtf8(bruto);
        if (!nomeSeguro(entrada) || entrada.compare(nome, Qt::CaseInsensitive) != 0) continue;
        quint16 hora = 0, dia = 0;
        if (!camposDeData(aberto.handle(), i, hora, dia, arquivoZip))
            throw ArchiveError(ArchiveError::Danificado, arquivoZip + QStringLiteral(": diretório ilegível"), arquivoZip);
        if (dia == 0) return {};   // no date recorded
        // Taken as they are: a date the fields do not hold is no date, never the one a calendar
        // would carry them over to (a 13th month into the next year).
        const QDate data(1980 + (dia >> 9), (dia >> 5) & 0x0F, dia & 0x1F);
        const QTime tempo(hora >> 11, (hora >> 5) & 0x3F, (hora & 0x1F) * 2);
        if (!data.isValid() || !tempo.isValid()) return {DataDaEntrada::Impossivel, {}};
        return {DataDaEntrada::Gravada, QDateTime(data, tempo)};
    }
    return {};
}

qint64 bytesLivres(const QString &pasta)
{
    if (espacoLivre()) return espacoLivre()(pasta);
    const QStorageInfo volume(pasta);
    return volume.isValid() ? volume.bytesAvailable() : std::numeric_limits<qint64>::max();
}

std::function<qint64(const QString &)> &espacoLivre()
{
    static std::function<qint64(const QString &)> f;
    return f;
}

namespace {

// Whether `nome` is what a run left under `prefixo`: the prefix and the six letters or digits of a
// temporary name, and, for what the archive library was writing in that name's place, a dot and six more.
bool eSobra(const QString &nome, const QString &prefixo)
{
    static const QRegularExpression temporario(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]{6}(\\.[A-Za-z0-9]{6})?")));
    return nome.startsWith(prefixo) && temporario.match(nome.mid(prefixo.size())).hasMatch();
}

}   // namespace

QFileInfoList sobras(const QString &pasta, const QString &prefixo)
{
    QFileInfoList r;
    for (const QString &nome : ui::nomesNaPasta(pasta))
        if (eSobra(nome, prefixo)) r.append(QFileInfo(QDir(pasta).filePath(nome)));
    return r;
}

namespace {

// Gives the folder `fd` of this user the owner's rights, which its removal needs (to read it and
// remove what it holds), when it lacks them.
void daOsDireitosDoDono(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmod(fd, (st.st_mode & 07777) | S_IRWXU);
}

// Removes the entry `nome` of the folder open as `pai`, never following a link: a link goes as a link
// (what it points at is not ours), a folder with all it holds. A folder of this user that it may not
// read or write (a temporary folder left so) is given the owner's rights first: it is reached from
// `pai` through real folders alone, so that nothing outside them gets a right. What cannot be removed
// stays.
void removeSemSeguirLinks(int pai, const char *nome)
{
    struct stat st {};
    if (::fstatat(pai, nome, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (!S_ISDIR(st.st_mode)) {
        ::unlinkat(pai, nome, 0);
        return;
    }
    int fd = ::openat(pai, nome, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
        // A folder it may not read: its rights are given through a handle on the folder itself,
        // which reads nothing, and it is opened again through that handle.
        const int caminho = ::openat(pai, nome, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (caminho < 0) return;
        struct stat dela {};
        if (::fstat(caminho, &dela) == 0 && dela.st_uid == ::geteuid())
            ::chmod(QByteArray("/proc/self/fd/" + QByteArray::number(caminho)).constData(),
                    (dela.st_mode & 07777) | S_IRWXU);
        fd = ::openat(caminho, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(caminho);
    }
    if (fd < 0) return;
    daOsDireitosDoDono(fd);
    DIR *d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return;
    }
    QList<QByteArray> dentro;
    while (const dirent *e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) dentro << QByteArray(e->d_name);
    for (const QByteArray &e : std::as_const(dentro)) removeSemSeguirLinks(::dirfd(d), e.constData());
    ::closedir(d);
    ::unlinkat(pai, nome, AT_REMOVEDIR);
}

} // namespace

void removeSemSeguirLinks(const QString &caminho)
{
    const QFileInfo f(caminho);
    const int fd = ::open(nativo(f.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    removeSemSeguirLinks(fd, nativo(f.fileName()).constData());
    ::close(fd);
}

void removeSobras(const QString &pasta, const QString &prefixo)
{
    // Whatever its caller decided, nothing goes but a hidden name of the program's own temporary form: a
    // prefix that is no hidden name (a dot, then more, no folder) would take what the user keeps.
    if (prefixo.size() < 2 || !prefixo.startsWith(u'.') || prefixo.contains(u'/')) return;
    const int fd = ::open(nativo(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    QFileInfoList deixadas;
    try {
        deixadas = sobras(pasta, prefixo);
    } catch (const dao::DaoError &) {
        // A folder whose listing the system refused keeps them, as what cannot be removed stays: the next
        // removal finds them again.
    }
    for (const QFileInfo &f : std::as_const(deixadas))
        if (eSobra(f.fileName(), prefixo)) removeSemSeguirLinks(fd, nativo(f.fileName()).constData());
    ::close(fd);
}

bool nomeSeguro(const QString &nomeEntrada)
{
    if (nomeEntrada.isEmpty() || nomeEntrada == QLatin1String(".") || nomeEntrada == QLatin1String(".."))
        return false;
    // Folder parts of either system, and drive letters ("C:"), are never taken from an archive.
    for (QChar c : nomeEntrada)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.isNull())
            return false;
    return true;
}

QStringList extrai(const QString &arquivoZip, const QStringList &permitidos, const QString &pasta,
                   const AvisoProgresso &aviso, const ConfereInicio &confere)
{
    QFile arquivo;
    abreArquivo(arquivoZip, arquivo);
    return extrai(arquivo, arquivoZip, permitidos, pasta, aviso, confere);
}

QStringList extrai(const QFile &arquivo, const QString &arquivoZip, const QStringList &permitidos, const QString &pasta,
                   const AvisoProgresso &aviso, const ConfereInicio &confere)
{
    ZipPtr za = abreLeitura(arquivo, arquivoZip);
    const QDir destino(pasta);
    if (!destino.exists())
        throw ArchiveError(ArchiveError::PastaIndisponivel, QStringLiteral("Pasta indisponível: ") + pasta);

    QStringList escritos;
    QSet<QString> feitos;
    auto desfaz = [&escritos]() {
        for (const QString &f : std::as_const(escritos))
            QFile::remove(f);
    };

    const zip_int64_t n = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char *bruto = zip_get_name(za.get(), zip_uint64_t(i), 0);
        if (!bruto)
            continue;
        const QString nome = QString::fromUtf8(bruto);
        if (!nomeSeguro(nome))
            continue;
        QString canonico;
        for (const QString &p : permitidos)
            if (nomeSeguro(p) && p.compare(nome, Qt::CaseInsensitive) == 0)
                canonico = p;
        if (canonico.isEmpty() || feitos.contains(canonico.toLower()))
            continue;
        feitos.insert(canonico.toLower());

        const QString caminho = destino.filePath(canonico);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za.get(), zip_uint64_t(i), 0, &st) < 0 || !(st.valid & ZIP_STAT_SIZE) ||
            !(st.valid & ZIP_STAT_COMP_SIZE) || st.size > zip_uint64_t(std::numeric_limits<qint64>::max()) ||
            st.comp_size > zip_uint64_t(std::numeric_limits<qint64>::max())) {
            desfaz();
            throw ArchiveError(ArchiveError::Danificado, nome + QStringLiteral(": tamanho desconhecido"), arquivoZip);
        }
        const qint64 total = qint64(st.size);

        zip_file_t *zf = zip_fopen_index(za.get(), zip_uint64_t(i), 0);
        if (!zf) {
            ArchiveError e = erroZip(zip_get_error(za.get()), nome, ArchiveError::Danificado, arquivoZip);
            desfaz();
            throw e;
        }
        QFile saida(caminho);
        auto para = [&] {
            zip_fclose(zf);
            saida.close();
            desfaz();
        };
        // The next bytes of the entry; the CRC is checked when the last byte is read, so a damaged
        // entry fails here.
        QByteArray bloco(1 << 16, Qt::Uninitialized);
        auto le = [&](qint64 de) -> qint64 {
            const zip_int64_t lidos = zip_fread(zf, bloco.data() + de, zip_uint64_t(bloco.size() - de));
            if (lidos < 0) {
                ArchiveError e = erroZip(zip_file_get_error(zf), nome, ArchiveError::Danificado, arquivoZip);
                para();
                throw e;
            }
            return lidos;
        };
        // Its start, seen before anything is written: gigabytes of zeros inflated from a few
        // kilobytes are told by their first bytes, not once they have filled the disk.
        qint64 inicio = 0;
        for (qint64 lidos; inicio < bloco.size() && (lidos = le(inicio)) > 0;) inicio += lidos;
        if (confere) {
            try {
                confere({canonico, total, qint64(st.comp_size), QByteArray(bloco.constData(), inicio)});
            } catch (...) {
                para();
                throw;
            }
        }
        // Against the space left now, which files already taken out of this archive have used.
        if (total > bytesLivres(destino.absolutePath())) {
            para();
            throw naoCabe(caminho, total);
        }
        // What may be a school's data is for its owner alone from its first byte, in place of what
        // was there. Unbuffered: a full disk is told at the write that meets it, with its own reason.
        QFile::remove(caminho);
        const int fd = ui::criaArquivoPrivado(caminho);
        if (fd < 0) {
            const int sys = errno;
            const QString msg = caminho + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(sys));
            para();
            throw ArchiveError(tipoDoSistema(sys), msg, caminho, sys);
        }
        escritos.append(caminho);
        if (!saida.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            para();
            throw ArchiveError(ArchiveError::AcessoNegado, caminho + QStringLiteral(": ") + saida.errorString(),
                               caminho);
        }

        qint64 feito = 0;
        int ultimo = -1;
        for (qint64 lidos = inicio; lidos > 0; lidos = le(0)) {
            if (feito + lidos > total) {
                // More data than the entry declares: a crafted archive, stopped before it fills the disk.
                para();
                throw ArchiveError(ArchiveError::Danificado, nome + QStringLiteral(": maior que o tamanho declarado"),
                                   arquivoZip);
            }
            errno = 0;
            if (saida.write(bloco.constData(), lidos) != lidos) {
                const int sys = errno;
                const QString msg = caminho + QStringLiteral(": ") + saida.errorString();
                para();
                throw ArchiveError(sys ? tipoDoSistema(sys) : ArchiveError::AcessoNegado, msg, caminho, sys);
            }
            feito += lidos;
            const int percentual = total > 0 ? int(qMin<qint64>(100, feito * 100 / total)) : 100;
            if (aviso && percentual != ultimo) {
                ultimo = percentual;
                aviso(Progresso{acaoDescompactando, canonico, percentual});
            }
        }
        if (zip_fclose(zf) != 0) {
            saida.close();
            desfaz();
            throw ArchiveError(ArchiveError::Danificado, nome + QStringLiteral(": dados inválidos"), arquivoZip);
        }
        if (::fsync(saida.handle()) != 0) {
            const int sys = errno;
            const QString msg = caminho + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(sys));
            saida.close();
            desfaz();
            throw ArchiveError(tipoDoSistema(sys), msg, caminho, sys);
        }
        saida.close();
        if (aviso && ultimo < 0)
            aviso(Progresso{acaoDescompactando, canonico, 100});
    }
    if (!escritos.isEmpty()) ui::sincronizaNoDisco(destino.absolutePath());
    return escritos;
}

} // namespace archive
