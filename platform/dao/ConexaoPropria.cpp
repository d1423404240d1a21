/*
 * Runs program-written SQL on a private connection, opened at the first executa from the path and
 * key copied from an open Database. executa can report engine steps while it runs, and on failure
 * raises the engine's error and then rolls back any open transaction. assenta checkpoints the log
 * passively.
 */
#include "ConexaoPropria.h"

#include "Connection.h"
#include "Database.h"
#include "DatabaseImpl.h"
#include "SqlValue.h"

#include <sqlcipher/sqlite3.h>

namespace dao {

ConexaoPropria::ConexaoPropria(Database &db) : arquivo_(db.path()), chave_(db.impl().key)
{
    if (!db.isOpen()) throw DaoError::make(errObjectNotSet);
}

ConexaoPropria::~ConexaoPropria() { sqlite3_close_v2(db_); }

void ConexaoPropria::executa(const QString &sql, const std::function<void(qint64)> &passos)
{
    // A failed opening raises and leaves db_ null, so the next call tries again.
    if (!db_) {
        const Connection c = openConnection(arquivo_, chave_, SQLITE_OPEN_READWRITE);
        if (!c.db) raiseFailedOpening(c, arquivo_);
        db_ = c.db;
    }
    struct Contagem {
        const std::function<void(qint64)> &aviso;
        qint64 passos = 0;
    } contagem{passos};
    // The callback fires every passosPorAviso steps, so after 3000 steps it has been told 1000,
    // 2000 and 3000.
    if (passos)
        sqlite3_progress_handler(
            db_, passosPorAviso,
            [](void *p) {
                auto *c = static_cast<Contagem *>(p);
                c->passos += passosPorAviso;
                c->aviso(c->passos);
                return 0;
            },
            &contagem);
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    // Removed before any raise, because the handler points at the stack's contagem.
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const int codigo = sqlite3_extended_errcode(db_);
        // The error as the engine gave it, before the rollback puts another in its place.
        try {
            SqlValue::raise(db_, codigo, arquivo_);
        } catch (...) {
            // The rethrow keeps the engine's original error.
            if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
}

void ConexaoPropria::assenta()
{
    // Nothing is copied before executa opens the connection.
    if (db_) sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

}   // namespace dao
