/*
 * Hands out prepared statements keyed by their SQL text: acquire reuses one that release gave back
 * for the same text, or prepares a new one, and clear finalizes every kept statement.
 */
#include "StatementPool.h"

#include "SqlValue.h"

#include <sqlcipher/sqlite3.h>

namespace dao {

sqlite3_stmt *StatementPool::acquire(const QByteArray &sql)
{
    auto it = free_.find(std::string(sql.constData(), size_t(sql.size())));
    if (it != free_.end() && !it->second.empty()) {
        sqlite3_stmt *st = it->second.back();
        it->second.pop_back();
        return st;
    }
    sqlite3_stmt *st = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &st, nullptr);
    if (rc != SQLITE_OK) {
        // raise throws, so the statement is finalized here first; finalizing a null statement does
        // nothing.
        sqlite3_finalize(st);
        SqlValue::raise(db_, rc);
    }
    return st;
}

void StatementPool::release(sqlite3_stmt *st)
{
    if (!st)
        return;
    // Reset and cleared, a kept statement starts its next use at the first row with every
    // parameter Null.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    free_[sqlite3_sql(st)].push_back(st);
}

void StatementPool::clear()
{
    for (auto &[sql, list] : free_)
        for (sqlite3_stmt *st : list)
            sqlite3_finalize(st);
    free_.clear();
}

} // namespace dao
