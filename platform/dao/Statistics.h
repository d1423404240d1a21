// The planner statistics of a database file (sqlite_stat1), brought up to date on a thread and a
// connection of their own: taking them reads every index of the file, seconds on a large school,
// which nobody should wait for.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

struct sqlite3;

namespace dao {

// The row count of `table` when the statistics of the file open on `db` were last taken (0 when they
// hold nothing for it); nothing when the file has never had statistics. Raises DaoError.
std::optional<qint64> statisticsRowCount(sqlite3 *db, const QString &table);

// Drops the planner statistics (sqlite_stat1, and the engine's other sqlite_stat tables) of the database
// file `path`, which nobody has open, on a connection of its own opened with `key`, and leaves the
// file whole without its log. A file from elsewhere may say anything there, in a layout of its own (a
// check no row passes) or in rows of its own (billions of people, which the lists would reserve
// memory for): the program trusts no statistics it did not take, and its next start takes them from
// the rows. Raises DaoError.
void dropStatistics(const QString &path, const QString &key);

class StatisticsRefresher {
public:
    // Starts at once: on its own thread, opens `path` with `key` and, when the statistics could have
    // gone stale (none were ever taken, or a table of `watched` now holds more than a quarter more or
    // fewer rows than they say), takes them anew in reads that hold nobody up, then writes them in one
    // short save. Other connections plan with them from their next statement. Every failure leaves the
    // statistics as they were.
    StatisticsRefresher(const QString &path, const QByteArray &key, const QStringList &watched);
    // Stops a refresh under way, which then writes nothing (a wait for another connection's lock
    // included), and ends the thread. Once the short save that writes the statistics holds its lock, it
    // is waited for: the engine can keep part of a statement stopped there (the one that makes the
    // statistics' table) and save it with the rest, which leaves a file whose tables no longer open.
    ~StatisticsRefresher();
    StatisticsRefresher(const StatisticsRefresher &) = delete;
    StatisticsRefresher &operator=(const StatisticsRefresher &) = delete;

    // Returns once the refresh has ended.
    void wait();
    // How many refreshes of this process have a thread not yet joined: at work, or ended and not yet
    // waited for by their destructor.
    static int threads();
    bool finished() const;
    // Whether the refresh is being stopped: asked to, and its save not yet holding its lock.
    bool stopping() const;

private:
    void run(const QString &path, const QByteArray &key, const QStringList &watched);

    mutable std::mutex mutex_;   // guards db_, writing_ and finished_
    std::condition_variable ended_;
    sqlite3 *db_ = nullptr;   // the thread's connection while it is open
    std::atomic<bool> stop_{false};
    std::atomic<bool> writing_{false};   // the save that writes the statistics holds its lock
    bool finished_ = false;
    std::thread thread_;
};

}   // namespace dao
