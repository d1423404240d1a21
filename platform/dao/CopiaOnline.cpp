#include "CopiaOnline.h"

#include "Connection.h"
#include "Database.h"
#include "DatabaseImpl.h"
#include "FilePages.h"
#include "FileStart.h"
#include "LogRecord.h"
#include "SqlValue.h"
#include "TableSchema.h"
#include "VerificacaoParalela.h"
#include "platform/ui/Arquivos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace dao {

namespace {

// How long the copy waits for another program to finish its save before it gives up.
constexpr int kEsperaMaximaMs = 10000;

struct Fecha {
    sqlite3 *db = nullptr;
    QString apagar;   // a copy that did not finish goes with its connection
    ~Fecha()
    {
        sqlite3_close_v2(db);
        if (!apagar.isEmpty())
            QFile::remove(apagar);
    }
};

// Opens `arquivo` with `senha` as every connection is opened (openConnection); what it got to.
Connection abre(Fecha &c, const QString &arquivo, const QString &senha, int modo, const char *camada = nullptr)
{
    const Connection r = openConnection(arquivo, senha.toUtf8(), modo, camada);
    c.db = r.db;
    return r;
}

// An error of the disk under the file rather than of what it holds.
bool erroDoDisco(int rc)
{
    const int primario = rc & 0xff;
    return primario == SQLITE_IOERR || primario == SQLITE_CANTOPEN || primario == SQLITE_PERM ||
           primario == SQLITE_FULL || primario == SQLITE_NOMEM || primario == SQLITE_BUSY;
}

// `arquivo` opened read-only with `senha` for a file about to take the school's place: raises
// DaoError 3343 when the engine finds no database there with that key, 3051 (or the disk's error)
// when it cannot be read; a file whose header is not the program's, or whose table list is damaged,
// gives what is wrong in `dano`.
Connection abreParaConferir(Fecha &c, const QString &arquivo, const QString &senha, QString *dano,
                            const char *camada = nullptr)
{
    if (!QFileInfo(arquivo).isFile()) throw DaoError::make(errCannotOpenFile, arquivo);
    const Connection r = abre(c, arquivo, senha, SQLITE_OPEN_READONLY, camada);
    if (r.db) return r;
    if (!r.damage.isEmpty()) {
        *dano = r.damage;
        return r;
    }
    // A read the system refused (the program's look at the first page, the engine's of the cipher's salt
    // or of the table list) says nothing of what the file holds.
    if (r.readRefused) raiseFailedOpening(r, arquivo);
    if ((r.code & 0xff) == SQLITE_NOTADB) throw DaoError::make(errNotADatabase, arquivo);
    if (r.failedAt != Connection::Read || erroDoDisco(r.code)) raiseFailedOpening(r, arquivo);
    *dano = QString::fromUtf8(sqlite3_errstr(r.code));
    return r;
}

QStringList verificaArquivo(const QString &arquivo, const QString &senha, const char *verificacao)
{
    Fecha c;
    const QString naoAbre = QStringLiteral("não foi possível abrir ") + arquivo;
    if (!QFileInfo(arquivo).isFile()) return {naoAbre};
    if (const Connection r = abre(c, arquivo, senha, SQLITE_OPEN_READONLY); !r.db) {
        // An opening or a read the system refused says nothing of what the file holds.
        if (r.readRefused || (r.failedAt == Connection::Opened && r.systemError != 0 && !nothingThere(r.systemError)))
            raiseFailedOpening(r, arquivo);
        return {naoAbre};
    }
    takeReadRefusal();
    const QStringList achados = problemas(c.db, verificacao);
    // A page the system would not give, which the engine's check takes for one that is not as it should be.
    if (const int recusa = takeReadRefusal()) throw DaoError::readFailure(arquivo, recusa);
    return achados;
}

}   // namespace

int copiaArquivo(const QString &de, const QString &para, const std::function<void(int)> &andamento)
{
    // Each side's failure is told as its own: the school's file that the system would not open or read
    // raises the refusal, naming it; what keeps the copy from being written comes back as the system's
    // error, never the other way round.
    struct Descritor {
        int fd;
        ~Descritor()
        {
            if (fd >= 0) ::close(fd);
        }
    };
    const auto recusa = [&de](int erro) { return DaoError::readFailure(de, erro ? erro : EIO); };
    errno = 0;
    const Descritor origem{::open(QFile::encodeName(de).constData(), O_RDONLY | O_CLOEXEC)};
    if (origem.fd < 0 && nothingThere(errno)) throw DaoError::make(errCannotOpenFile, de);
    if (origem.fd < 0) throw recusa(errno);
    struct stat st {};
    if (::fstat(origem.fd, &st) != 0) throw recusa(errno);
    const qint64 total = st.st_size;
    errno = 0;
    Descritor destino{ui::criaArquivoPrivado(para)};
    if (destino.fd < 0) return errno ? errno : EIO;
    // The kernel copies between the two files without bringing the bytes up here; a file system
    // that cannot is copied through a buffer. The kernel's copy does not say which side failed (a disk
    // error may be either's): what it could not copy is copied again through the buffer, which tells.
    constexpr qint64 kPedaco = 16 << 20;
    qint64 feito = 0;
    int ultimo = -1;
    bool peloNucleo = true;
    QByteArray bloco;
    while (feito < total) {
        const qint64 quanto = qMin(kPedaco, total - feito);
        qint64 copiados = 0;
        errno = 0;
        if (peloNucleo) {
            loff_t de0 = feito, para0 = feito;
            copiados = ::copy_file_range(origem.fd, &de0, destino.fd, &para0, size_t(quanto), 0);
            if (copiados < 0 && errno == EINTR) continue;
            if (copiados < 0 && diskFull(errno)) return errno;
            if (copiados <= 0) {
                peloNucleo = false;
                continue;
            }
        } else {
            if (bloco.isEmpty()) bloco.resize(kPedaco);
            int erro = 0;
            copiados = readAt(origem.fd, bloco.data(), quanto, feito, &erro);
            // A file that ends before the size it had is as refused as a read that fails: the file is
            // not copied whole.
            if (copiados <= 0) throw recusa(copiados < 0 ? erro : EIO);
            for (qint64 escritos = 0; escritos < copiados;) {
                errno = 0;
                const ssize_t n = ::pwrite(destino.fd, bloco.constData() + escritos, size_t(copiados - escritos),
                                           feito + escritos);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) return errno ? errno : EIO;
                escritos += n;
            }
        }
        feito += copiados;
        if (const int percentual = int(feito * 100 / total); andamento && percentual != ultimo) {
            ultimo = percentual;
            andamento(percentual);
        }
    }
    // What the system still had to write of it may fail only now.
    return ::close(std::exchange(destino.fd, -1)) == 0 ? 0 : errno;
}

namespace {

// The file `origem` copied as it lies to `alvo`, where nothing is yet, its part run as `como` says.
// Raises DaoError::readFailure when the system refuses the opening or a read of `origem`, 3026 when the
// disk of `alvo` has no room for it, 3051 when `alvo` cannot be written otherwise, leaving nothing there.
void copiaBytes(const QString &origem, const QString &alvo, const ComoCopiar &como = {})
{
    int erro = 0;
    try {
        roda(como.longe, [&] { erro = copiaArquivo(origem, alvo, como.andamento); });
    } catch (...) {
        QFile::remove(alvo);
        throw;
    }
    if (erro == 0) return;
    QFile::remove(alvo);
    throw DaoError::make(diskFull(erro) ? errDiskFull : errCannotOpenFile, alvo);
}

// The file as it lies on disk, copied while the engine keeps every writer out and the log holds
// nothing: what the file holds then is the database whole. False, leaving nothing behind, when the
// log could not be emptied at once or a save came first: the engine's backup copies it then.
bool copiaDoArquivo(Database &db, const QString &alvo, const ComoCopiar &como)
{
    if (!db.impl().checkpoint(false)) return false;
    Transacao escrita(db);   // BEGIN IMMEDIATE: no save anywhere until it ends
    // A save that came between the checkpoint and the lock is in the log; a look at the log that the
    // system refused raises, never taken for an empty log.
    if (Database::hasLog(db.path())) return false;
    copiaBytes(db.path(), alvo, como);
    escrita.commit();   // nothing was written: no sync
    return true;
}

// The same on a connection of its own, `c`, on the file `arquivo`.
bool copiaDoArquivo(sqlite3 *c, const QString &arquivo, const QString &alvo)
{
    sqlite3_busy_timeout(c, 0);   // a checkpoint that would wait for a reader is left to the backup
    const bool vazio = sqlite3_wal_checkpoint_v2(c, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK;
    sqlite3_busy_timeout(c, kBusyTimeoutMs);
    if (!vazio || sqlite3_exec(c, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    struct Termina {
        sqlite3 *c;
        ~Termina() { sqlite3_exec(c, "ROLLBACK", nullptr, nullptr, nullptr); }   // nothing was written
    } termina{c};
    if (Database::hasLog(arquivo)) return false;   // a refused look raises, as above
    copiaBytes(arquivo, alvo);
    return true;
}

// The engine's online backup of the database open on `origem` (the file `arquivo`) into the new file
// `alvo`, encrypted with `senha`: every page in one step, under one read lock. `andamento` hears 0
// before the copy and 100 once it is whole.
void copiaPorPaginas(sqlite3 *origem, const QString &arquivo, const QString &alvo, const QString &senha,
                     const std::function<void(int)> &andamento = {})
{
    // The engine would make the copy readable by everyone: it opens the empty file made here.
    const int fd = ui::criaArquivoPrivado(alvo);
    if (fd < 0) throw DaoError::make(errCannotOpenFile, alvo);
    ::close(fd);
    Fecha copia;
    copia.apagar = alvo;
    if (!abre(copia, alvo, senha, SQLITE_OPEN_READWRITE).db) throw DaoError::make(errCannotOpenFile, alvo);
    // A scratch file until it is zipped: no journal and no syncs, which would only slow the copy.
    sqlite3_exec(copia.db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);

    sqlite3_backup *b = sqlite3_backup_init(copia.db, "main", origem, "main");
    if (!b) SqlValue::raise(copia.db, sqlite3_errcode(copia.db), alvo);
    if (andamento) andamento(0);
    QElapsedTimer relogio;
    relogio.start();
    int rc;
    takeReadRefusal();
    while ((rc = sqlite3_backup_step(b, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        if (relogio.elapsed() > kEsperaMaximaMs) break;
        sqlite3_sleep(50);
    }
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        const int primario = rc & 0xff;
        if (primario == SQLITE_BUSY || primario == SQLITE_LOCKED) throw DaoError::make(errFileInUse, arquivo);
        // A page of the file copied that the system would not give is told as its refusal.
        if (const int recusa = takeReadRefusal()) throw DaoError::readFailure(arquivo, recusa);
        // What keeps the copy from being written is told as the disk gives it: full, protected.
        SqlValue::raise(copia.db, rc, alvo);
    }
    if (sqlite3_close(copia.db) != SQLITE_OK) throw DaoError::make(errCannotOpenFile, alvo);
    copia.db = nullptr;
    copia.apagar.clear();
    if (andamento) andamento(100);
}

// Where a copy is to be made: its full path, when nothing is there yet and its folder is.
QString destinoDaCopia(const QString &destino)
{
    const QString alvo = QFileInfo(destino).absoluteFilePath();
    if (QFileInfo::exists(alvo) || !QFileInfo(alvo).absoluteDir().exists())
        throw DaoError::make(errCannotOpenFile, alvo);
    return alvo;
}

}   // namespace

QStringList verificaIntegridade(Database &db)
{
    if (!db.isOpen())
        throw DaoError::make(errObjectNotSet);
    return problemas(db.handle());
}

QStringList verificaIntegridade(const QString &arquivo, const QString &senha)
{
    return verificaArquivo(arquivo, senha, "PRAGMA integrity_check");
}

QStringList verificaIntegridade(const QString &arquivo, const QString &senha, const std::function<void(int)> &progresso)
{
    Fecha c;
    QString dano;
    abreParaConferir(c, arquivo, senha, &dano, camadaQueConta());
    if (!dano.isEmpty()) return {dano};
    return verificaEmParalelo(c.db, arquivo, senha, progresso);
}

qint64 cortaAlemDasPaginas(const QString &arquivo, const QString &senha)
{
    qint64 paginas = 0;
    {
        Fecha c;
        QString dano;
        abreParaConferir(c, arquivo, senha, &dano);
        if (!dano.isEmpty()) return 0;   // the check tells what is wrong with it
        sqlite3_stmt *st = nullptr;
        int rc = sqlite3_prepare_v2(c.db, "PRAGMA page_count", -1, &st, nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) paginas = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        // A count the disk would not give is no count of none: nothing is cut, and the refusal is told.
        if (rc != SQLITE_ROW && erroDoDisco(rc)) SqlValue::raise(c.db, rc, arquivo);
    }
    const qint64 tamanho = paginas * Database::pageSize, antes = QFileInfo(arquivo).size();
    if (paginas <= 0 || antes <= tamanho) return 0;
    if (!QFile::resize(arquivo, tamanho)) throw DaoError::make(errCannotOpenFile, arquivo);
    return antes - tamanho;
}

int paginaQueAbre(const QString &arquivo, const QString &senha)
{
    int erro = 0;
    const int pagina = cipherPageSize(arquivo, senha.toUtf8(), {512, 2048, 4096, 8192, 16384, 32768, 65536}, &erro);
    if (erro) throw DaoError::readFailure(arquivo, erro);
    return pagina;
}

namespace {
// A table of the file's own (not the engine's: its statistics, its counters), whose fields count.
bool tabelaComCampos(const EsquemaDoArquivo::Objeto &o)
{
    return o.tipo == QLatin1String("table") && !o.nome.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// The layout of the database open on the connection `db`; a failure raises DaoError naming `arquivo`.
EsquemaDoArquivo leEsquema(sqlite3 *db, const QString &arquivo)
{
    sqlite3_stmt *st = nullptr;
    int rc =
        sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid", -1, &st, nullptr);
    EsquemaDoArquivo e;
    auto texto = [&st](int col) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, col)),
                                 sqlite3_column_bytes(st, col));
    };
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) e.objetos.append({texto(0), texto(1), texto(2), texto(3)});
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) SqlValue::raise(db, rc, arquivo);
    for (const auto &o : std::as_const(e.objetos))
        if (tabelaComCampos(o)) {
            const auto tabela = TableSchema::load(db, o.nome);
            e.campos.insert(o.nome, QList<FieldDef>(tabela->columns.begin(), tabela->columns.end()));
        }
    return e;
}
}   // namespace

EsquemaDoArquivo leEsquema(Database &db) { return leEsquema(db.impl().conn(), QString()); }

EsquemaDoArquivo leEsquema(const QString &arquivo, const QString &senha)
{
    Fecha c;
    QString dano;
    abreParaConferir(c, arquivo, senha, &dano);
    if (!dano.isEmpty()) throw DaoError::make(errDamagedDatabase, arquivo, dano);
    try {
        return leEsquema(c.db, arquivo);
    } catch (const DaoError &e) {
        // The engine's own words for a table list it cannot follow.
        if (e.number() != errGeneric) throw;
        throw DaoError::make(errDamagedDatabase, arquivo, e.description());
    }
}

QStringList olhaEstrutura(Database &db)
{
    sqlite3 *c = db.impl().conn();
    sqlite3_stmt *st = nullptr;
    qint64 paginas = -1;
    if (sqlite3_prepare_v2(c, "PRAGMA page_count", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        paginas = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    if (paginas < 1) SqlValue::raise(c, sqlite3_errcode(c), db.path());
    QList<SchemaEntry> objetos;
    if (const int rc = schemaEntries(c, &objetos); rc != SQLITE_DONE) SqlValue::raise(c, rc, db.path());
    const FilePages paginasDoArquivo(db.path(), db.impl().key);
    const QStringList danos = structureDamage(paginasDoArquivo, quint32(paginas), objetos);
    // A page the disk would not give is told as the disk's error, never as a fault of the file's.
    if (const int erro = paginasDoArquivo.readError())
        throw DaoError::readFailure(paginasDoArquivo.readErrorFile(), erro);
    return danos;
}

QStringList verificaEstrutura(const QString &arquivo, const QString &senha)
{
    return verificaArquivo(arquivo, senha, "PRAGMA quick_check");
}

void copiaOnline(Database &db, const QString &destino, const QString &senha, const ComoCopiar &como)
{
    if (!db.isOpen())
        throw DaoError::make(errObjectNotSet);
    // The engine refuses to copy from a connection in the middle of its own writes.
    if (db.transactionLevel() > 0)
        throw DaoError::make(errFileInUse, db.path());
    const QString alvo = destinoDaCopia(destino);
    if (copiaDoArquivo(db, alvo, como)) return;

    // The engine's copy reads the file on a connection of its own, opened as the program's is: the
    // program's may then stay where it is, on its own thread. It sees every save up to its start.
    const QString origem = db.path();
    const QByteArray chave = db.impl().key;
    roda(como.longe, [&] {
        Connection fonte = openConnection(origem, chave, SQLITE_OPEN_READWRITE);
        if (!fonte.db) raiseFailedOpening(fonte, origem);
        Fecha fechaFonte;
        fechaFonte.db = fonte.db;
        copiaPorPaginas(fonte.db, origem, alvo, senha, como.andamento);
    });
}

void copiaOnline(const QString &arquivo, const QString &destino, const QString &senha)
{
    const QString alvo = destinoDaCopia(destino);
    Fecha c;
    if (!QFileInfo(arquivo).isFile()) throw DaoError::make(errCannotOpenFile, arquivo);
    if (const Connection r = abre(c, arquivo, senha, SQLITE_OPEN_READWRITE); !r.db) raiseFailedOpening(r, arquivo);
    if (!copiaDoArquivo(c.db, arquivo, alvo)) copiaPorPaginas(c.db, arquivo, alvo, senha);
}

} // namespace dao
