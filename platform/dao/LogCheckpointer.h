// LogCheckpointer: copies the write-ahead log into the database file on a thread of its own, over a
// connection of its own, so that the copy and its disk syncs never hold up the window.
#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

namespace dao {

class LogCheckpointer {
public:
    // Nothing starts until the first request: the thread, then its connection to `path` with `key`.
    LogCheckpointer(const QString &path, const QByteArray &key);
    // Waits for a checkpoint under way, closes the connection and ends the thread.
    ~LogCheckpointer();
    LogCheckpointer(const LogCheckpointer &) = delete;
    LogCheckpointer &operator=(const LogCheckpointer &) = delete;

    // Asks for a checkpoint and returns at once; requests made before it starts are one. It copies
    // what it can without waiting for anybody (saves made meanwhile go on) and syncs the file.
    void request();
    // Asks for a checkpoint and returns once one asked for since has ended.
    void checkpointAndWait();
    // Keeps this thread's checkpoints out, once one under way has ended, while the lock is held: the
    // engine runs one checkpoint at a time and refuses a second at once, without waiting for it.
    std::unique_lock<std::mutex> hold();

private:
    void run();
    void checkpointOnce();

    const QString path_;
    const QByteArray key_;
    sqlite3 *db_ = nullptr;   // the thread's own; opened at its first checkpoint
    std::mutex state_;        // guards pending_, stop_, asked_ and done_
    std::condition_variable wake_;
    std::condition_variable ended_;   // a checkpoint has ended
    bool pending_ = false;
    quint64 asked_ = 0;   // requests so far
    quint64 done_ = 0;    // the requests the last checkpoint ended answered
    bool stop_ = false;
    std::mutex working_;   // held by the thread for the length of a checkpoint
    std::thread thread_;
};

}   // namespace dao
