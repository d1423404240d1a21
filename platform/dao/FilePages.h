// The program's own reading of a database file's pages, decrypted with its key the way the cipher
// writes them, so that a file is judged before the engine is given it: the engine's library trusts
// the header of a first page it has decrypted, and one that names pages smaller than the cipher's
// has it read past its buffer.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <initializer_list>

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
};

// The first page of the file `path` (a plain file), read with `key`: its first 16 bytes are the salt
// the key is stretched with, and its check (an HMAC over the encrypted bytes) holds only under the
// key it was written with. An empty `key` looks for an unencrypted file. With `alone`, the file is
// judged by itself (nothing beside it holds saves), as a copy is: it must then hold every page its
// header counts. Each key is stretched once per salt in the process.
FirstPage readFirstPage(const QString &path, const QByteArray &key, bool alone);

// The page size among `sizes` at which the check of the first page of `path` holds under `key` (a
// database written with the same key and another page size); 0 when at none.
int cipherPageSize(const QString &path, const QByteArray &key, std::initializer_list<int> sizes);

// The pages of an encrypted database file of the program's page size as the engine reads them now:
// a page that the saves in the log beside it hold is read from the log's last save that holds it.
class FilePages {
public:
    FilePages(const QString &path, const QByteArray &key);
    // Page `n` (the first is 1) decrypted, the first one with the engine's header in its first 16
    // bytes; empty when it is not there or its check fails.
    QByteArray page(quint32 n) const;

private:
    QString path_;
    QByteArray key_, salt_;
    QHash<quint32, qint64> inLog_;   // where the log holds each page it has, by its number
};

}   // namespace dao
