#include "CopiaOnline.h"

#include "Collation.h"
#include "Database.h"
#include "DatabaseImpl.h"
#include "SqlValue.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <sqlcipher/sqlite3.h>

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
bool abre(Fecha &c, const QString &arquivo, const QString &senha, int modo)
{
    if (sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &c.db, modo, nullptr) != SQLITE_OK)
        return false;
    const QByteArray chave = senha.toUtf8();
    if (!chave.isEmpty() && sqlite3_key(c.db, chave.constData(), int(chave.size())) != SQLITE_OK)
        return false;
    PtBrCollation::registerOn(c.db);   // the indexes of text columns are checked in this order
    return true;
}

QStringList verificaArquivo(const QString &arquivo, const QString &senha, const char *verificacao)
{
    Fecha c;
    if (!QFileInfo(arquivo).isFile() || !abre(c, arquivo, senha, SQLITE_OPEN_READONLY))
        return {QStringLiteral("não foi possível abrir ") + arquivo};
    return problemas(c.db, verificacao);
}

// The file as it lies on disk, copied while the engine keeps every writer out and the log holds
// nothing: what the file holds then is the database whole. False, leaving nothing behind, when the
// log could not be emptied at once or a save came first: the engine's backup copies it then.
bool copiaDoArquivo(Database &db, const QString &alvo)
{
    if (!db.impl().checkpoint(false)) return false;
    Transacao escrita(db);   // BEGIN IMMEDIATE: no save anywhere until it ends
    if (QFileInfo(db.path() + QStringLiteral("-wal")).size() > 0) return false;
    const qint64 tamanho = QFileInfo(db.path()).size();
    if (!QFile::copy(db.path(), alvo) || QFileInfo(alvo).size() != tamanho) {
        QFile::remove(alvo);
        throw DaoError::make(errCannotOpenFile, alvo);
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

QStringList verificaEstrutura(const QString &arquivo, const QString &senha)
{
    return verificaArquivo(arquivo, senha, "PRAGMA quick_check");
}

void copiaOnline(Database &db, const QString &destino, const QString &senha)
{
    if (!db.isOpen())
        throw DaoError::make(errObjectNotSet);
    // The engine refuses to copy from a connection in the middle of its own writes.
    if (db.transactionLevel() > 0)
        throw DaoError::make(errFileInUse, db.path());
    const QString alvo = QFileInfo(destino).absoluteFilePath();
    if (QFileInfo::exists(alvo) || !QFileInfo(alvo).absoluteDir().exists())
        throw DaoError::make(errCannotOpenFile, alvo);
    if (copiaDoArquivo(db, alvo)) return;

    Fecha copia;
    copia.apagar = alvo;
    if (!abre(copia, alvo, senha, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
        throw DaoError::make(errCannotOpenFile, alvo);
    // A scratch file until it is zipped: no journal and no syncs, which would only slow the copy.
    sqlite3_exec(copia.db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);

    sqlite3_backup *b = sqlite3_backup_init(copia.db, "main", db.handle(), "main");
    if (!b)
        SqlValue::raise(copia.db, sqlite3_errcode(copia.db), alvo);
    QElapsedTimer relogio;
    relogio.start();
    int rc;
    // Every page in one step: the read lock is held from the first page to the last.
    while ((rc = sqlite3_backup_step(b, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        if (relogio.elapsed() > kEsperaMaximaMs)
            break;
        sqlite3_sleep(50);
    }
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        const int primario = rc & 0xff;
        if (primario == SQLITE_BUSY || primario == SQLITE_LOCKED)
            throw DaoError::make(errFileInUse, db.path());
        if (primario == SQLITE_FULL || primario == SQLITE_IOERR || primario == SQLITE_CANTOPEN
            || primario == SQLITE_READONLY || primario == SQLITE_PERM)
            throw DaoError::make(errCannotOpenFile, alvo);
        SqlValue::raise(copia.db, rc, alvo);
    }
    if (sqlite3_close(copia.db) != SQLITE_OK)
        throw DaoError::make(errCannotOpenFile, alvo);
    copia.db = nullptr;
    copia.apagar.clear();
}

} // namespace dao
