// Changes of the school's file that take seconds (an index built over a million rows) made on a
// connection of their own: they may then run on another thread while the program's connection
// stays open, idle, on the window's thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

struct sqlite3;

namespace dao {

class Database;

class ConexaoPropria {
public:
    // Takes the file and the key of `db`, on the thread that uses `db`; the connection itself is
    // opened, as the program's own is, by the first executa().
    explicit ConexaoPropria(Database &db);
    // Closes the connection; a transaction left open is rolled back.
    ~ConexaoPropria();
    ConexaoPropria(const ConexaoPropria &) = delete;
    ConexaoPropria &operator=(const ConexaoPropria &) = delete;

    // How many of the engine's steps go between two calls of executa's `passos`.
    static constexpr int passosPorAviso = 1000;

    // Runs `sql` (statements written by the program, one or more), on whatever thread calls it, one
    // call at a time; `passos` hears, on that thread, how many of the engine's steps it has taken so
    // far. Raises DaoError as Database::execute does; a transaction the statements began is rolled
    // back first. The program's connection sees what it wrote from its next statement.
    void executa(const QString &sql, const std::function<void(qint64 passos)> &passos = {});

    // Copies what this connection wrote from the log into the file, taking no lock a save needs (as
    // the log's own thread does): a log that holds a whole index slows every read until it is
    // copied.
    void assenta();

private:
    QString arquivo_;
    QByteArray chave_;
    sqlite3 *db_ = nullptr;
};

}   // namespace dao
