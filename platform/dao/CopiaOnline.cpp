#include "CopiaOnline.h"

#include "Collation.h"
#include "Connection.h"
#include "Database.h"
#include "DatabaseImpl.h"
#include "FileLayer.h"
#include "SqlValue.h"
#include "TableSchema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <unistd.h>

namespace dao {

namespace {

// How long the copy waits for another program to finish its save before it gives up.
constexpr int kEsperaMaximaMs = 10000;

QStringList problemas(sqlite3 *db, const char *verificacao = "PRAGMA integrity_check")
{
    QStringList achados;
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(db, verificacao, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const QString linha = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            if (linha != QLatin1String("ok"))
                achados << linha;
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        achados << QString::fromUtf8(sqlite3_errmsg(db));
    return achados;
}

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

// Opens `arquivo` with `senha` and the program's text order; false when the engine refuses.
bool abre(Fecha &c, const QString &arquivo, const QString &senha, int modo, const char *vfs = nullptr)
{
    if (sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &c.db, modo, vfs) != SQLITE_OK) return false;
    const QByteArray chave = senha.toUtf8();
    if (!chave.isEmpty() && sqlite3_key(c.db, chave.constData(), int(chave.size())) != SQLITE_OK)
        return false;
    PtBrCollation::registerOn(c.db);   // the indexes of text columns are checked in this order
    return true;
}

// ---- the full check's progress ---------------------------------------------------------------

// How far one check has come. The engine's check first reads every page of the file once (its
// reads are counted), then walks the rows of every table against each of its indexes (its steps
// are counted). In a school's file the reading is some 30% of the time and the walk takes about
// 46 steps a page (as measured on the benchmark schools of 2,000 and 20,000 people); the figure
// stops at 99 until the check ends.
constexpr int kParteDaLeitura = 30;
constexpr double kPassosPorPagina = 46;
constexpr int kPassosPorAviso = 1000;

struct Andamento {
    double paginas = 1;
    qint64 lidos = 0;    // bytes read from the file
    qint64 passos = 0;   // the engine's steps
    int ultimo = -1;
    const std::function<void(int)> *progresso = nullptr;

    void conta()
    {
        const double leitura = qMin(1.0, double(lidos) / (paginas * double(Database::pageSize)));
        const double caminho = qMin(1.0, double(passos) / (kPassosPorPagina * paginas));
        const int percentual = qMin(99, int(kParteDaLeitura * leitura + (100 - kParteDaLeitura) * caminho));
        if (percentual != ultimo && *progresso) {
            ultimo = percentual;
            (*progresso)(percentual);
        }
    }
};
// The check under way on this thread: the reads of its file land on the thread that runs it.
thread_local Andamento *andamento = nullptr;

// The files of the counting layer: the file beneath, and whether it is a database file itself.
struct ArquivoContado {
    sqlite3_file base;
    sqlite3_file *real;
    bool banco;
};

sqlite3_file *real(sqlite3_file *f) { return reinterpret_cast<ArquivoContado *>(f)->real; }

int fechaContado(sqlite3_file *f) { return closeBeneath(reinterpret_cast<ArquivoContado *>(f)->real); }

int leContado(sqlite3_file *f, void *b, int n, sqlite3_int64 o)
{
    auto *p = reinterpret_cast<ArquivoContado *>(f);
    const int rc = p->real->pMethods->xRead(p->real, b, n, o);
    if (p->banco && andamento) {
        andamento->lidos += n;
        andamento->conta();
    }
    return rc;
}

const sqlite3_io_methods metodosContados = FileLayer<real>::methods(fechaContado, nullptr, nullptr, leContado);

int abreContado(sqlite3_vfs *, const char *nome, sqlite3_file *f, int flags, int *saida)
{
    auto *p = reinterpret_cast<ArquivoContado *>(f);
    p->base.pMethods = nullptr;
    if (const int rc = openBeneath(sqlite3_vfs_find(nullptr), nome, &p->real, flags, saida); rc != SQLITE_OK) return rc;
    p->banco = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    p->base.pMethods = &metodosContados;
    return SQLITE_OK;
}

// A layer over the engine's default files that counts what a check reads of its database.
const char *vfsContado() { return registerLayer<abreContado>("korvandile-verificacao", int(sizeof(ArquivoContado))); }

// The first read of a file opened with a key, of its first page alone: SQLITE_NOTADB when the key
// does not fit it.
int primeiraLeitura(sqlite3 *db) { return sqlite3_exec(db, "PRAGMA user_version", nullptr, nullptr, nullptr); }

// An error of the disk under the file rather than of what it holds.
bool erroDoDisco(int rc)
{
    const int primario = rc & 0xff;
    return primario == SQLITE_IOERR || primario == SQLITE_CANTOPEN || primario == SQLITE_PERM ||
           primario == SQLITE_FULL || primario == SQLITE_NOMEM || primario == SQLITE_BUSY;
}

QStringList verificaArquivo(const QString &arquivo, const QString &senha, const char *verificacao)
{
    Fecha c;
    if (!QFileInfo(arquivo).isFile() || !abre(c, arquivo, senha, SQLITE_OPEN_READONLY))
        return {QStringLiteral("não foi possível abrir ") + arquivo};
    return problemas(c.db, verificacao);
}

// Runs `parte` as `como` says: where it says, or here.
void roda(const ComoCopiar &como, const std::function<void()> &parte)
{
    if (como.longe)
        como.longe(parte);
    else
        parte();
}

// Copies the file `de` to the new file `para` in pieces, telling `andamento` how far it has come;
// false when the copy could not be written whole (what was written stays for the caller).
bool copiaAosPedacos(const QString &de, const QString &para, const std::function<void(int)> &andamento)
{
    QFile origem(de), destino(para);
    if (!origem.open(QIODevice::ReadOnly) ||
        !destino.open(QIODevice::NewOnly | QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const qint64 total = origem.size();
    // The kernel copies between the two files without bringing the bytes up here; a file system
    // that cannot is copied through a buffer.
    constexpr qint64 kPedaco = 16 << 20;
    qint64 feito = 0;
    int ultimo = -1;
    bool peloNucleo = true;
    QByteArray bloco;
    while (feito < total) {
        const qint64 quanto = qMin(kPedaco, total - feito);
        qint64 copiados = -1;
        if (peloNucleo) {
            loff_t de0 = feito, para0 = feito;
            copiados = ::copy_file_range(origem.handle(), &de0, destino.handle(), &para0, size_t(quanto), 0);
            if (copiados < 0 && feito == 0 &&
                (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                peloNucleo = false;
                continue;
            }
        } else {
            if (bloco.isEmpty()) bloco.resize(kPedaco);
            origem.seek(feito);
            destino.seek(feito);
            const qint64 lidos = origem.read(bloco.data(), quanto);
            copiados = lidos > 0 && destino.write(bloco.constData(), lidos) == lidos ? lidos : -1;
        }
        if (copiados <= 0) return false;
        feito += copiados;
        if (const int percentual = int(feito * 100 / total); andamento && percentual != ultimo) {
            ultimo = percentual;
            andamento(percentual);
        }
    }
    return destino.flush() && destino.size() == total;
}

// The file as it lies on disk, copied while the engine keeps every writer out and the log holds
// nothing: what the file holds then is the database whole. False, leaving nothing behind, when the
// log could not be emptied at once or a save came first: the engine's backup copies it then.
bool copiaDoArquivo(Database &db, const QString &alvo, const ComoCopiar &como)
{
    if (!db.impl().checkpoint(false)) return false;
    Transacao escrita(db);   // BEGIN IMMEDIATE: no save anywhere until it ends
    if (QFileInfo(db.path() + QStringLiteral("-wal")).size() > 0) return false;
    const QString origem = db.path();
    const qint64 tamanho = QFileInfo(origem).size();
    bool copiou = false;
    roda(como, [&] { copiou = copiaAosPedacos(origem, alvo, como.andamento); });
    if (!copiou) {
        QFile::remove(alvo);
        // The copy does not say why; a disk without room for the file is the likely reason.
        const QStorageInfo disco(QFileInfo(alvo).absolutePath());
        throw DaoError::make(disco.isValid() && disco.bytesAvailable() < tamanho ? errDiskFull : errCannotOpenFile,
                             alvo);
    }
    escrita.commit();   // nothing was written: no sync
    return true;
}

} // namespace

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
    if (!QFileInfo(arquivo).isFile() || !abre(c, arquivo, senha, SQLITE_OPEN_READONLY, vfsContado()))
        throw DaoError::make(errCannotOpenFile, arquivo);
    // The check reads the whole file, some of it many times over: the program's cache, not the
    // engine's small default, saves a third of its time.
    sqlite3_exec(c.db, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
    // Its first page opens with the key, or the file is no database of this password; a fault past
    // it is damage, as the check would find.
    int rc = primeiraLeitura(c.db);
    if (rc == SQLITE_NOTADB) throw DaoError::make(errNotADatabase, arquivo);
    if (rc == SQLITE_OK) rc = sqlite3_exec(c.db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (erroDoDisco(rc)) SqlValue::raise(c.db, rc, arquivo);
    if (rc != SQLITE_OK) return {QString::fromUtf8(sqlite3_errmsg(c.db))};

    Andamento a;
    a.paginas = qMax<double>(1, double(QFileInfo(arquivo).size() / Database::pageSize));
    a.progresso = &progresso;
    andamento = &a;
    struct Solta {
        ~Solta() { andamento = nullptr; }
    } solta;
    sqlite3_progress_handler(
        c.db, kPassosPorAviso,
        [](void *p) {
            auto *a = static_cast<Andamento *>(p);
            a->passos += kPassosPorAviso;
            a->conta();
            return 0;
        },
        &a);
    return problemas(c.db);
}

int paginaQueAbre(const QString &arquivo, const QString &senha)
{
    for (int pagina : {512, 2048, 4096, 8192, 16384, 32768, 65536}) {
        Fecha c;
        if (!abre(c, arquivo, senha, SQLITE_OPEN_READONLY)) continue;
        const QByteArray tamanho = "PRAGMA cipher_page_size = " + QByteArray::number(pagina);
        if (sqlite3_exec(c.db, tamanho.constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
            primeiraLeitura(c.db) == SQLITE_OK)
            return pagina;
    }
    return 0;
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
    if (!QFileInfo(arquivo).isFile() || !abre(c, arquivo, senha, SQLITE_OPEN_READONLY))
        throw DaoError::make(errCannotOpenFile, arquivo);
    return leEsquema(c.db, arquivo);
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
    const QString alvo = QFileInfo(destino).absoluteFilePath();
    if (QFileInfo::exists(alvo) || !QFileInfo(alvo).absoluteDir().exists())
        throw DaoError::make(errCannotOpenFile, alvo);
    if (copiaDoArquivo(db, alvo, como)) return;

    // The engine's copy reads the file on a connection of its own, opened as the program's is: the
    // program's may then stay where it is, on its own thread. It sees every save up to its start.
    const QString origem = db.path();
    const QByteArray chave = db.impl().key;
    roda(como, [&] {
        Connection fonte = openConnection(origem, chave, SQLITE_OPEN_READWRITE);
        if (!fonte.db) SqlValue::raise(nullptr, fonte.code, origem);
        Fecha fechaFonte;
        fechaFonte.db = fonte.db;
        Fecha copia;
        copia.apagar = alvo;
        if (!abre(copia, alvo, senha, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
            throw DaoError::make(errCannotOpenFile, alvo);
        // A scratch file until it is zipped: no journal and no syncs, which would only slow the copy.
        sqlite3_exec(copia.db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);

        sqlite3_backup *b = sqlite3_backup_init(copia.db, "main", fonte.db, "main");
        if (!b) SqlValue::raise(copia.db, sqlite3_errcode(copia.db), alvo);
        if (como.andamento) como.andamento(0);
        QElapsedTimer relogio;
        relogio.start();
        int rc;
        // Every page in one step: the read lock is held from the first page to the last.
        while ((rc = sqlite3_backup_step(b, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (relogio.elapsed() > kEsperaMaximaMs) break;
            sqlite3_sleep(50);
        }
        sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE) {
            const int primario = rc & 0xff;
            if (primario == SQLITE_BUSY || primario == SQLITE_LOCKED) throw DaoError::make(errFileInUse, origem);
            // What keeps the copy from being written is told as the disk gives it: full, protected.
            SqlValue::raise(copia.db, rc, alvo);
        }
        if (sqlite3_close(copia.db) != SQLITE_OK) throw DaoError::make(errCannotOpenFile, alvo);
        copia.db = nullptr;
        copia.apagar.clear();
        if (como.andamento) como.andamento(100);
    });
}

} // namespace dao
