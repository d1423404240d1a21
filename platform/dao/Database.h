// The one connection to the school's database file, with definitions, transactions and queries.
#pragma once

#include "DaoError.h"
#include "Recordset.h"
#include "Variant.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct stat;

namespace dao {

// Field type codes, as the table layouts give them.
enum FieldType : int {
    dbBoolean = 1,
    dbInteger = 3,   // 16-bit
    dbLong = 4,      // 32-bit
    dbCurrency = 5,  // four decimals, exact
    dbSingle = 6,
    dbDouble = 7,
    dbDate = 8,      // date and time of day
    dbBinary = 9,
    dbText = 10,     // size = maximum length in characters
    dbMemo = 12,
};

struct FieldDef {
    QString name;
    int type = dbText;
    int size = 0;    // Text and Binary only
    bool operator==(const FieldDef &) const = default;
};

// One-field ascending index, neither primary nor unique (unless `unique` is set).
struct IndexDef {
    QString name;
    QString field;
    bool unique = false;
    bool operator==(const IndexDef &) const = default;
};

// Where work of seconds goes: given the work, returns once it has ended, having run it on a thread of
// its own while the caller's thread turns its event loop, say. The work touches nothing of the
// caller's connection.
using Longe = std::function<void(const std::function<void()> &)>;
// Runs `parte` where `longe` says, or here when it is not given.
void roda(const Longe &longe, const std::function<void()> &parte);

// Rows of a read-only query, for lists and reports.
struct QueryResult {
    QStringList columns;
    std::vector<std::vector<Variant>> rows;
    int column(const QString &name) const;   // -1 when absent (case-insensitive)
};

class Database {
public:
    // The process-wide connection. open() replaces nothing: opening while open is an error
    // unless the same file is asked for, in which case it is a no-op.
    static Database &instance();
    // SQLCipher 3 writes pages of this many bytes: a database file is a whole number of them.
    static constexpr qint64 pageSize = 1024;
    // (The instance lives until the process ends; call close() to close the file earlier.)

    // Opens (or creates, when `create` is set) an encrypted database file. A wrong password, a file
    // that is no database, or a file that cannot be opened raise DaoError with its number; a file whose
    // first page the password decrypts and whose header is not the one the program writes (or an
    // unencrypted file given a password) raises errDamagedDatabase, the engine never given it.
    void open(const QString &path, const QString &password, bool create = false);
    // Opens an existing file for reading only, for a look at a file before it is trusted: nothing is
    // written into it, and closing leaves what lies beside it (a log of saves) as it was.
    void openReadOnly(const QString &path, const QString &password);
    // Closing empties the write-ahead log into the file first, so that the file alone is whole; a
    // refresh of the planner statistics under way (refreshStatistics) is stopped, writing nothing,
    // unless its short save has begun, which is then waited for.
    void close();
    // The same close, with what waits for the disk done first by `longe` while the file is still open
    // (a refresh of the statistics under way stopped, the log copied into the file and synced on the
    // log's own thread): the close itself then copies only what was saved meanwhile.
    void close(const Longe &longe);
    bool isOpen() const;
    QString path() const;
    // The key the open file is under, as it was opened: a copy of the file is read with it.
    QString key() const;

    // Switches the open file to the write-ahead log with synchronous FULL: one sync per save, and
    // readers (a backup) never wait for a writer. It writes into the file, so it is called only once
    // the file is known to be the school's. The log is copied into the file when the program has
    // been idle for a few seconds (an event loop must run) and when it grows very large, both on a
    // thread of its own that saves need not wait for, and emptied at close; a large update's copy into
    // the file is therefore never part of its save, nor of the window's time. False when the file
    // stays in its rollback journal (another connection kept it busy, a transaction is open, or the
    // folder's file system cannot share the log's index): the program works on, as safely but slower.
    bool useWriteAheadLog();
    bool writeAheadLog() const;
    // How long after the last save the log is copied into the file (the idle checkpoint), in ms.
    static constexpr int idleCheckpointMs = 3000;
    // Copies the log's pages into the file and empties the log (TRUNCATE), waiting for other
    // connections' reads as a save would, and for the log's own thread's copy under way; false when
    // one kept part of it in the log, or inside a transaction. A file copied as a file (not through
    // the engine) is whole only after this; the file of another connection's log (a file opened
    // without switching) is emptied too.
    bool checkpoint();
    // The same, with what waits for the disk done first by `longe` (a refresh of the statistics under
    // way stopped, writing nothing; the log's own thread's copy of its pages into the file, and its
    // sync) while the file stays open: whether the log is now wholly in the file and empty; when not,
    // `systemError` (when given) gets why as the system would say it (ENOSPC for a full disk, the
    // disk's error), or 0 where nothing of the disk kept it (another program's read, a transaction
    // open). A read of the log or the file that the system refused raises DaoError::readFailure.
    bool checkpoint(const Longe &longe, int *systemError = nullptr);
    // Brings planner statistics up to date (ANALYZE) so that queries keep to their indexes; costs a
    // read of every index, so it runs where nobody waits for it.
    void analyze();
    // Brings the planner statistics up to date when they could have gone stale: none were ever taken,
    // or a table of `watched` now holds more than a quarter more or fewer rows than they say. The reads
    // (of every index: seconds on a large school) run on a thread and a connection of their own and
    // hold no save up; the statistics are then written in one short save, and this connection plans
    // with them from its next read of the file. Returns at once, or with `wait` once it has ended and
    // this connection reads them; a refresh under way is waited for, not started again. Every failure leaves the
    // statistics as they were. A process that ends (a return from main, exit) stops a refresh under
    // way before its other exit handlers run, as a close stops it.
    void refreshStatistics(const QStringList &watched, bool wait);
    // The row count of `table` when the statistics were last taken (0 when they hold nothing for it);
    // nothing when the file has never had statistics.
    std::optional<qint64> analyzedRows(const QString &table);

    // Where the seal of the school's file the program last closed is kept (a file of the installation's
    // own, beside its settings); "" keeps none. A connection that switched its file to the log
    // (useWriteAheadLog: a file that passed the start's look) seals it as it closes it.
    static void keepSealIn(const QString &file);
    // Seals `path`, closed now with nothing left beside it: which file it is, of what size, last written
    // when. (With a log still beside it, no seal is kept: the file may yet change.)
    static void sealClosed(const QString &path);
    // Whether the file `path` is, as it lies now, the one the program last closed and sealed: the same
    // file, the same size, not written since. Such a file is the engine's to keep whole; any other
    // (copied in, set back, written by another program) is looked at before it is used.
    static bool lastClosedHere(const QString &path);

    // Removes the side files the engine keeps beside `path` (-wal, -shm, -journal) and the log's
    // record. Only for a file nobody has open: they may hold committed saves or the undo of a
    // half-written one, and played into a file put in its place they would change or damage it.
    static void removeSideFiles(const QString &path);
    // Removes what a kill in a save across two files left beside `path`: the engine's super-journals (the
    // file's name in any letter case, "-mj" and nine hex digits, the seventh a 9), plain files of this user,
    // each while no journal of that name lies beside it (one that names it is played back with it). A
    // listing or a look the system refused leaves them where they are, for the next time. Only for a
    // file nobody has open.
    static void removeSuperJournals(const QString &path);

    // Whether the error of a look at a name says there is nothing there this program can see (no such
    // name, a path through no folder, no right, a loop of links, a name too long), as against a look the
    // system refused (a disk error), which tells nothing of what lies there.
    static bool nothingToSee(int error);
    // Looks at `path` (through a link when `follow`) into `st`: whether there is anything there. A look
    // the system refused raises DaoError::readFailure: never taken for nothing there.
    static bool lookAt(const QString &path, struct stat &st, bool follow = false);

    // The log of saves beside `path` holds something (saves a crash left there, or a stranger's).
    static bool hasLog(const QString &path);
    // Another process has the file `path` open (another program reading or saving it): the file this
    // connection has open, or one this process does not have open. An opening of it for the look that
    // the system refused raises DaoError::readFailure: it is no answer either way.
    static bool openElsewhere(const QString &path);
    // Raises 3045, saying that another program has the file open, when one has.
    static void refuseIfOpenElsewhere(const QString &path);
    // Something lies beside `path` that a start must look at before the file is opened: a log, a
    // journal, an index or a log's record that holds anything, or a link in the place of one.
    static bool hasSideFiles(const QString &path);
    // Which of `keys` the file `path` is under, and whether it is the program's, judged by its first
    // page, which the program reads and decrypts itself: the engine is never given the file, and
    // nothing beside it is used or touched. A key is the file's when it decrypts the first page (its
    // check holds), whatever the header says; past that, everything is damage. Each key is stretched
    // by the cipher once per file salt in the process (some 20 ms).
    struct FileKey {
        enum Outcome {
            Whole,         // keys[key] decrypts the first page, and the header is the one the program writes
            Damaged,       // keys[key] decrypts the first page, but the header is not the program's, or the
                           // file is cut short: the key is the file's, the file unusable (`damage` says why)
            NoKey,         // no key decrypts the first page: another key, or no database of the program
            Unencrypted,   // the engine's unencrypted header, which no key reads; `damage` says what keeps
                           // it from being a whole unencrypted database, empty when nothing does
        };
        Outcome outcome = NoKey;
        int key = -1;     // which of the keys decrypts the first page (Whole, Damaged); -1 otherwise
        QString damage;   // what is wrong with the file, in words (Damaged, Unencrypted)
    };
    // The file is judged as a copy is, by itself, unless a log beside it holds saves: it must then hold
    // every page its header counts, and where a key does not read the file's own first page, the log's
    // last save of it (what the engine reads) is judged. A read of the file or its log that the system
    // refuses raises DaoError::readFailure: no key is blamed for it.
    static FileKey fileKey(const QString &path, const QStringList &keys);
    // What lay beside a database file and was put aside, renamed with the date, instead of being used.
    struct SideFile {
        enum Kind {
            Link,           // a side file that is a symbolic link: never followed, its target untouched
            ForeignLog,     // a log (or a rollback journal) that is not provably this file's own
            UnsettledLog,   // the file's own log, which could not be emptied into it
            EarlierLog,     // a log an earlier version of the program recorded, in a way that proves nothing
        };
        Kind kind;
        QString found;    // the side file's name, as it lay beside the file
        QString keptAs;   // where it is now
    };
    // Before a file is opened: every side file that is a link, a log that cannot be shown to be this
    // file's own (see logOrigin, judged with `password`, the file's key) or whose save of the first
    // page, which the engine would read, is not the program's first page, and a rollback journal
    // beside a file that is not provably still in rollback mode (its first page read with
    // `password`) are renamed to "<name>.<date>" beside it, readable by their owner only;
    // a stranger's log or journal (another school's, bytes of another file, the log of a newer state
    // of this file beside an older copy of it) played into the file would damage it. With `anyLog`, a
    // log that still holds anything is put aside too (the file it belonged to cannot take it).
    // Nothing is moved while another process has the file open: what lies beside it is in use; nor when
    // the system refuses a read of what is to be judged, which raises DaoError::readFailure.
    static QList<SideFile> setAsideSideFiles(const QString &path, const QString &password, const QDateTime &when,
                                             bool anyLog = false);
    // What setAsideSideFiles would put aside, left where it lies (`keptAs` empty): for a look while
    // another program has the file open.
    static QList<SideFile> unprovenSideFiles(const QString &path, const QString &password);

    // A side file that the engine must be able to write for saves to work, and cannot.
    struct UnusableSideFile {
        enum Kind {
            Folder,        // a folder lies in its place
            NotWritable,   // a file this user may not write
        };
        Kind kind;
        QString name;   // the side file's name, as it lies beside the file
    };
    // Before a file is opened: the log, its index, the log's record and the rollback journal beside
    // `path` that are folders (with one there the engine can neither open the file nor save), and the
    // first three that are files that cannot be written (links are for setAsideSideFiles).
    static QList<UnusableSideFile> unusableSideFiles(const QString &path);

    // Gives a plain (unencrypted) database file the password (rewriteUnderKey). Returns false when
    // the file is not a plain database (already encrypted, missing, not a database).
    static bool encryptPlainFile(const QString &path, const QString &password);
    // Writes the database file `path`, read with `oldKey` (none when empty), anew under `newKey`,
    // keeping every row: its pages are copied into an encrypted copy beside it (a file without a key
    // has its rows exported there), which then replaces
    // the file by an atomic rename once it is whole and on the disk. A kill at any moment leaves the
    // file as it was, or the copy in its place. Only for a file the connection does not have open and
    // that has nothing beside it (a log of saves would stay with the file it replaces); false when
    // it could not be done, the file as it was, and `why` says in words what kept it from being done.
    // When only the folder's sync after the rename failed, the file is already the copy under `newKey`
    // (which a power cut may yet undo): false all the same, `why` says so, and `folderSyncError` is
    // given the system's error. Never under the key the program ships with (chaveDistribuida), unless
    // the file is under it already: false, nothing done. A read or an opening of the file that the
    // system refused raises DaoError::readFailure or DaoError::openingRefused, the file as it was.
    static bool rewriteUnderKey(const QString &path, const QString &oldKey, const QString &newKey,
                                QString *why = nullptr, int *folderSyncError = nullptr);
    // True when the file opens as a plain (unencrypted) SQLite database. A read or an opening of it the
    // system refuses is raised (DaoError::readFailure, DaoError::openingRefused).
    static bool isPlainDatabase(const QString &path);

    // Transactions, nestable by counting: only the outermost commit writes; a rollback at any level
    // undoes the whole outermost transaction (level back to 0) and resets every open recordset's pending
    // read (each keeps its place). CommitTrans or Rollback without a transaction raise 3034, so an outer
    // level whose work an inner rollback undid cannot report success. Do not BEGIN/COMMIT through execute().
    void beginTrans();
    void commitTrans();
    void rollback();
    int transactionLevel() const;

    // Definitions. Names compare without case; accents count. Errors: 3078 table missing, 3010 table
    // exists, 3265 field missing, 3380 field exists, 3800 index missing, 3284 index exists. fields()
    // gives size 0 for the fixed-size types. Indexes live in the file as "<table>.<name>".
    bool tableExists(const QString &table) const;
    QStringList tableNames() const;
    void createTable(const QString &table, const QList<FieldDef> &fields, const QList<IndexDef> &indexes = {});
    void dropTable(const QString &table);
    QList<FieldDef> fields(const QString &table) const;          // 3078 when the table is missing
    bool fieldExists(const QString &table, const QString &field) const;
    void addField(const QString &table, const FieldDef &field);   // 3380 when it exists
    void dropField(const QString &table, const QString &field);   // rebuilds the table, keeps rows and other indexes
    // The statement the file keeps for a table of `fields` that these made (created, a field added
    // or dropped since): each field with its declared type and the program's text order, nothing else.
    static QString tableStatement(const QString &table, const QList<FieldDef> &fields);
    // Gives a text field a larger size, in place: its position, every row and every index stay as
    // they are. 3265 when the field is missing; refused when it is not a text, `field` is no text of
    // at least its size, or the table's stored definition does not declare it, once, as this layer does
    // (3146).
    void widenField(const QString &table, const FieldDef &field);
    void createIndex(const QString &table, const IndexDef &index);
    void dropIndex(const QString &table, const QString &index);
    QList<IndexDef> indexes(const QString &table) const;

    // Recordsets. A table recordset supports an index, Seek, moves and writes. A query recordset holds
    // the rows of one table that match `where` (SQL with ? placeholders for `params`, written by the
    // program, never from input) and is updatable; it has no index. Its rows are fixed when it opens,
    // plus rows added through it, less rows deleted since.
    Recordset openTable(const QString &table);
    Recordset openQuery(const QString &table, const QString &where, const QList<Variant> &params = {},
                        const QString &orderBy = {});

    // Statements with bound values. `sql` is program text with ? placeholders; a wrong number of
    // values raises 3061. Values bind as the fields store them: Currency as 1/10000 units, dates as
    // "yyyy-MM-dd HH:mm:ss" text, Empty as Null. Table columns read back typed by their declaration;
    // computed columns come back raw: SUM() of a Currency column is in 1/10000 units.
    void execute(const QString &sql, const QList<Variant> &params = {});
    Variant scalar(const QString &sql, const QList<Variant> &params = {});   // Empty when no row
    QueryResult select(const QString &sql, const QList<Variant> &params = {});
    qint64 count(const QString &table);
    // Whether `table` holds more than `n` rows: a look-up of n + 1 rows, where count() reads them all.
    bool hasMoreRowsThan(const QString &table, qint64 n);
    bool hasRows(const QString &table) { return hasMoreRowsThan(table, 0); }

    sqlite3 *handle() const;

    // Internal bookkeeping shared with recordsets.
    struct Impl;
    Impl &impl() const { return *d_; }

private:
    Database();
    ~Database();
    void openFile(const QString &path, const QString &password, bool create, bool readOnly);
    // Once in a process, before the first work on a thread of its own (the statistics' refresh, the copy
    // of the log) starts: an end of the process that does not close the database stops that work first.
    static void stopsBackgroundWorkAtExit();
    std::unique_ptr<Impl> d_;
};

// Scope guard for a transaction: rolls back unless committed.
class Transacao {
public:
    explicit Transacao(Database &db = Database::instance());
    ~Transacao();
    void commit();
    Transacao(const Transacao &) = delete;
    Transacao &operator=(const Transacao &) = delete;

private:
    Database &db_;
    int level_ = 0;
    bool done_ = false;
};

} // namespace dao
