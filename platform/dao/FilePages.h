// The program's own reading of a database file's pages, decrypted with its key the way the cipher
// writes them, so that a file is judged before the engine is given it: the engine's library trusts
// the header of a first page it has decrypted, and one that names pages smaller than the cipher's
// has it read past its buffer.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>

namespace dao {

// What a key makes of a database file's first page.
struct FirstPage {
    enum Outcome {
        Program,       // the key decrypts it, and its header is the one the program writes
        Damaged,       // the key decrypts it (the file is that key's), but the file is not as the program writes it
        NotRead,       // the key does not decrypt it: another key, no database, a file cut inside its first page
        Unencrypted,   // it begins with the engine's unencrypted header, which no key reads
    };
    Outcome outcome = NotRead;
    // What is wrong, in words: for Damaged, and for an Unencrypted file that is no whole unencrypted
    // database (empty when it may be one).
    QString damage;
    bool logMode = false;   // the header names the write-ahead log
    // The file's own first page is not read by the key (a checkpoint cut short left it half written)
    // and the page was judged as the log's last save of it holds it, with the file's salt.
    bool fromLog = false;
    // The system refused a read of the file or its log (an errno): nothing was judged, and the outcome
    // is NotRead for want of a page, not for what a page holds. `readErrorFile` is the one refused.
    int readError = 0;
    QString readErrorFile;
};

// The first page of the file `path` (a plain file), read with `key`: its first 16 bytes are the salt
// the key is stretched with, and its check (an HMAC over the encrypted bytes) holds only under the
// key it was written with. An empty `key` looks for an unencrypted file. With `alone`, the file is
// judged by itself (nothing beside it holds saves), as a copy is: it must then hold every page its
// header counts. Each key is stretched once per salt in the process. Without `alone`, the page is
// the one the engine reads: where the key does not read the file's own, the log's last save of the
// first page, when the log holds one.
FirstPage readFirstPage(const QString &path, const QByteArray &key, bool alone);

// The page size among `sizes` at which the check of the first page of `path` holds under `key` (a
// database written with the same key and another page size); 0 when at none, or with `readError` (when
// given) set to the system's error of a read, or an opening, it refused.
int cipherPageSize(const QString &path, const QByteArray &key, std::initializer_list<int> sizes,
                   int *readError = nullptr);

// Whether the rollback journal beside the database file `path` (the undo of a save cut short, which
// the engine plays back into the file at its first read) is the one the switch of the file to its log
// leaves when it is cut short after writing the file's first page: it holds that page alone, under
// `key` and the file's salt, as it stood before, the file otherwise the same (the pages the journal
// cuts it to, the first page's header but for what the switch writes), so that played back it only
// puts the file back in rollback mode. Raises DaoError::readFailure when the system refuses a read of
// either file.
bool undoesSwitchToLog(const QString &path, const QByteArray &key);

// The pages of an encrypted database file of the program's page size as the engine reads them now:
// a page that the saves in the log beside it hold is read from the log's last save that holds it.
// The file and its log are each opened once, for as long as it lives.
class FilePages {
public:
    FilePages(const QString &path, const QByteArray &key);
    ~FilePages();
    FilePages(const FilePages &) = delete;
    FilePages &operator=(const FilePages &) = delete;

    // Page `n` (the first is 1) decrypted, the first one with the engine's header in its first 16
    // bytes; empty when it is not there or its check fails.
    QByteArray page(quint32 n) const;
    // Each page of `numbers` as page() gives it, read on the machine's cores at once when they are
    // many: `each` is given the page's place in `numbers` and the page, on the thread that read it,
    // several at a time (each may touch only what is its page's own). What `each` raises stops the
    // reading and is raised here, once every thread has ended.
    void read(std::span<const quint32> numbers, const std::function<void(size_t, const QByteArray &)> &each) const;
    // The system's error of the first read of the file or its log it refused (an errno), 0 when none
    // was: a page not read for it is no page that failed its check; and the file refused.
    int readError() const;
    QString readErrorFile() const;
    // Whether the saves in the log hold page `n`: the engine reads it from there.
    bool inLog(quint32 n) const { return inLog_.contains(n); }
    // How many pages the file and the saves in its log hold: the database's size at the log's last
    // save, or else the file's whole pages.
    quint32 held() const;
    // How many pages the database has as the engine counts them: as its first page's header counts
    // them while the header's mark of its last change is the one they were counted at, or else as
    // many as are held.
    quint32 count() const;

private:
    QByteArray raw(quint32 n) const;   // page `n` as it lies on the disk

    struct Files;
    std::unique_ptr<Files> files_;
    QHash<quint32, qint64> inLog_;   // where the log holds each page it has, by its number
    quint32 logSize_ = 0;            // the database's pages at the log's last save (0: no save there)
};

// What keeps `page`, a first page as FilePages::page gives it, from being the first page of the
// program's database, in words; empty when nothing does.
QString firstPageDamage(const QByteArray &page);

// An object of the database as its table of objects lists it: its type ("table", "index", ...),
// name, first page (0 for one without pages) and the statement that made it.
struct SchemaEntry {
    QString type, name;
    qint64 root = 0;
    QString sql;
};

// What the interior pages of the database's trees and the trunks of its chain of free pages show
// wrong of its structure, in words; empty when nothing seen is. Each table and index of
// `entries`, and the table of objects itself (on the first page), begins on a page of its own within
// the `count` pages of the database; each tree is walked down through its interior pages only (its
// leaves are named by their parents, not read), and the chain of free pages through its trunks: no
// page may be named twice, by two trees, by a tree and the free list, or twice by one (a loop), and
// the free list holds as many pages as the header counts (no more of it is walked). A depth's pages
// of every tree are read at once (read()). The leaves themselves and the chains of long values are the
// full check's, which reads every page.
QStringList structureDamage(const FilePages &pages, quint32 count, const QList<SchemaEntry> &entries);

}   // namespace dao
