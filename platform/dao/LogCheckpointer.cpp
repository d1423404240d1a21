#include "LogCheckpointer.h"

#include "Connection.h"
#include "DaoError.h"

#include <pthread.h>
#include <sqlcipher/sqlite3.h>

namespace dao {

LogCheckpointer::LogCheckpointer(const QString &path, const QByteArray &key) : path_(path), key_(key) {}

LogCheckpointer::~LogCheckpointer()
{
    {
        std::lock_guard<std::mutex> lock(state_);
        stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void LogCheckpointer::request()
{
    {
        std::lock_guard<std::mutex> lock(state_);
        pending_ = true;
        ++asked_;
        if (!thread_.joinable()) thread_ = std::thread(&LogCheckpointer::run, this);
    }
    wake_.notify_one();
}

void LogCheckpointer::checkpointAndWait()
{
    request();
    std::unique_lock<std::mutex> lock(state_);
    const quint64 asked = asked_;
    ended_.wait(lock, [&] { return done_ >= asked || stop_; });
}

std::unique_lock<std::mutex> LogCheckpointer::hold() { return std::unique_lock<std::mutex>(working_); }

void LogCheckpointer::run()
{
    // Named for whoever looks at the process (a debugger, top): work that nobody waits for.
    pthread_setname_np(pthread_self(), "kvd-fundo-log");
    std::unique_lock<std::mutex> lock(state_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_ || stop_; });
        if (stop_) break;
        pending_ = false;
        const quint64 answered = asked_;
        // Never waits for `working_` while holding `state_`: a holder of `working_` may be asking.
        lock.unlock();
        {
            std::lock_guard<std::mutex> working(working_);
            checkpointOnce();
        }
        lock.lock();
        done_ = answered;
        ended_.notify_all();
    }
    lock.unlock();
    // Another connection (the program's) is open on the file: closing this one leaves the log alone.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void LogCheckpointer::checkpointOnce()
{
    if (!db_) {
        // Opened as the program's own connection is. Its first read opens the log: a checkpoint on a
        // connection that has read nothing yet would find no log to copy. One that could not be opened
        // (a look beside the file that the system refused, too) leaves the log to the next request: the
        // program's own checkpoint at close still empties it.
        try {
            db_ = openConnection(path_, key_, SQLITE_OPEN_READWRITE).db;
        } catch (const DaoError &) {
        }
        if (!db_) return;
    }
    // Passive: takes no lock that a save needs, so the program's saves go on while the pages are copied
    // and the file synced; what they add stays in the log for the next time. The log's file keeps its
    // length and the next save writes it over from its start: cutting it here would change the log's
    // header under the program's connection, which would then throw its page cache away.
    sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

}   // namespace dao
