// StatementPool: prepared statements kept per SQL text on the connection, so repeated work skips parsing.
#pragma once

#include <QByteArray>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace dao {

// A statement taken from the pool belongs to its taker until it is given back; several takers of the
// same SQL get separate statements.
class StatementPool {
public:
    explicit StatementPool(sqlite3 *db = nullptr) : db_(db) {}
    ~StatementPool() { clear(); }
    StatementPool(const StatementPool &) = delete;
    StatementPool &operator=(const StatementPool &) = delete;

    void setConnection(sqlite3 *db) { clear(); db_ = db; }
    sqlite3_stmt *acquire(const QByteArray &sql);   // raises DaoError when the SQL does not prepare
    void release(sqlite3_stmt *st);                 // resets it and keeps it for the next taker
    void clear();                                   // finalizes every kept statement

private:
    sqlite3 *db_;
    std::unordered_map<std::string, std::vector<sqlite3_stmt *>> free_;
};

// Takes a statement for one scope and gives it back, reset, at the end of it.
class PooledStatement {
public:
    PooledStatement(StatementPool &pool, const QByteArray &sql) : pool_(pool), st_(pool.acquire(sql)) {}
    ~PooledStatement() { pool_.release(st_); }
    PooledStatement(const PooledStatement &) = delete;
    PooledStatement &operator=(const PooledStatement &) = delete;
    sqlite3_stmt *get() const { return st_; }
    operator sqlite3_stmt *() const { return st_; }

private:
    StatementPool &pool_;
    sqlite3_stmt *st_;
};

} // namespace dao
