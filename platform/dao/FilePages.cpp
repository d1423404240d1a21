#include "FilePages.h"

#include "Database.h"
#include "FileLayer.h"
#include "FileStart.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <openssl/evp.h>
#include <openssl/core_names.h>
#include <pthread.h>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace dao {

namespace {

// How the cipher's third version writes a page, with its defaults: the key stretched from the
// password by PBKDF2-HMAC-SHA1 over 64,000 rounds with the file's first 16 bytes as salt, and a
// second key for the pages' checks stretched from it over 2 rounds with that salt masked. Each page
// is AES-256-CBC encrypted up to the bytes it reserves at its end: a 16-byte vector, then the
// HMAC-SHA1 of the encrypted bytes, the vector and the page's number (little-endian), then filler.
// The first page keeps the salt in its first 16 bytes, where the engine's header begins, and its
// encryption starts after them.
constexpr int kSaltSize = 16;
constexpr int kKeySize = 32;
constexpr int kKdfRounds = 64000;
constexpr int kHmacKdfRounds = 2;
constexpr char kHmacSaltMask = 0x3a;
constexpr int kVectorSize = 16;
constexpr int kCheckSize = 20;
constexpr int kReserved = 48;   // the vector and the check, rounded up to whole AES blocks
const QByteArray kPlainHeader("SQLite format 3\0", 16);

constexpr qint64 kLogHeaderSize = 32;
constexpr qint64 kFrameHeaderSize = 24;

struct CipherKeys {
    QByteArray cipher, check;
};

bool isHex(const QByteArray &s) { return !s.isEmpty() && QByteArray::fromHex(s).toHex() == s.toLower(); }

// The keys a file of `salt` is written with under the password `key`. A password spelt x'<64 hex
// digits>' is the key itself, and x'<96 hex digits>' the key and the salt, as the cipher takes them.
// Stretching takes some 20 ms: each (password, salt) is stretched once in the process.
CipherKeys stretched(const QByteArray &key, QByteArray salt)
{
    static std::mutex mutex;
    static std::map<QByteArray, CipherKeys> known;
    const QByteArray id = QByteArray::number(key.size()) + ':' + key + salt;
    std::lock_guard<std::mutex> lock(mutex);
    if (const auto it = known.find(id); it != known.end()) return it->second;

    CipherKeys k;
    const bool raw = (key.startsWith("x'") || key.startsWith("X'")) && key.endsWith('\'');
    const QByteArray digits = raw ? key.mid(2, key.size() - 3) : QByteArray();
    if (raw && digits.size() == 2 * kKeySize && isHex(digits)) {
        k.cipher = QByteArray::fromHex(digits);
    } else if (raw && digits.size() == 2 * (kKeySize + kSaltSize) && isHex(digits)) {
        k.cipher = QByteArray::fromHex(digits.left(2 * kKeySize));
        salt = QByteArray::fromHex(digits.mid(2 * kKeySize));
    } else {
        k.cipher.resize(kKeySize);
        PKCS5_PBKDF2_HMAC(key.constData(), int(key.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), kKdfRounds, EVP_sha1(), kKeySize,
                          reinterpret_cast<unsigned char *>(k.cipher.data()));
    }
    QByteArray masked = salt;
    for (char &c : masked) c = char(c ^ kHmacSaltMask);
    k.check.resize(kKeySize);
    PKCS5_PBKDF2_HMAC(k.cipher.constData(), int(k.cipher.size()),
                      reinterpret_cast<const unsigned char *>(masked.constData()), int(masked.size()), kHmacKdfRounds,
                      EVP_sha1(), kKeySize, reinterpret_cast<unsigned char *>(k.check.data()));
    // Typed keys that open nothing would pile up: a handful is all a run asks for.
    if (known.size() >= 16) known.clear();
    known.emplace(id, k);
    return k;
}

// Pages decrypted and checked under one pair of keys, its contexts made once for every page.
class Decryption {
public:
    explicit Decryption(const CipherKeys &k)
    {
        static EVP_CIPHER *const aes = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
        static EVP_MAC *const hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
        char sha1[] = "SHA1";
        const OSSL_PARAM digest[] = {OSSL_PARAM_construct_utf8_string("digest", sha1, 0), OSSL_PARAM_construct_end()};
        cipher_ = EVP_CIPHER_CTX_new();
        check_ = hmac ? EVP_MAC_CTX_new(hmac) : nullptr;
        ready_ = aes && cipher_ && check_ && k.cipher.size() == kKeySize &&
                 EVP_DecryptInit_ex2(cipher_, aes, reinterpret_cast<const unsigned char *>(k.cipher.constData()),
                                     nullptr, nullptr) == 1 &&
                 EVP_CIPHER_CTX_set_padding(cipher_, 0) == 1 &&
                 EVP_MAC_init(check_, reinterpret_cast<const unsigned char *>(k.check.constData()),
                              size_t(k.check.size()), digest) == 1;
    }
    ~Decryption()
    {
        EVP_CIPHER_CTX_free(cipher_);
        EVP_MAC_CTX_free(check_);
    }
    Decryption(const Decryption &) = delete;
    Decryption &operator=(const Decryption &) = delete;

    // Page `n` of `pageSize` bytes, `raw` as it lies on the disk, decrypted; empty when it is shorter
    // or its check does not hold. The first page gets the engine's header in place of the salt.
    QByteArray page(const QByteArray &raw, quint32 n, int pageSize)
    {
        if (!ready_ || raw.size() < pageSize) return {};
        const int from = n == 1 ? kSaltSize : 0;
        const int end = pageSize - kReserved;   // where the vector is, after the encrypted bytes
        const auto *bytes = reinterpret_cast<const unsigned char *>(raw.constData());

        unsigned char number[4];
        qToLittleEndian(n, number);
        unsigned char check[EVP_MAX_MD_SIZE];
        size_t checkSize = 0;
        if (EVP_MAC_init(check_, nullptr, 0, nullptr) != 1 ||
            EVP_MAC_update(check_, bytes + from, size_t(end + kVectorSize - from)) != 1 ||
            EVP_MAC_update(check_, number, sizeof number) != 1 ||
            EVP_MAC_final(check_, check, &checkSize, sizeof check) != 1 || checkSize < size_t(kCheckSize) ||
            std::memcmp(check, bytes + end + kVectorSize, size_t(kCheckSize)) != 0)
            return {};

        QByteArray page(pageSize, '\0');
        if (n == 1) std::memcpy(page.data(), kPlainHeader.constData(), size_t(kSaltSize));
        auto *out = reinterpret_cast<unsigned char *>(page.data()) + from;
        int written = 0, last = 0;
        const bool done = EVP_DecryptInit_ex2(cipher_, nullptr, nullptr, bytes + end, nullptr) == 1 &&
                          EVP_DecryptUpdate(cipher_, out, &written, bytes + from, end - from) == 1 &&
                          EVP_DecryptFinal_ex(cipher_, out + written, &last) == 1;
        return done && written + last == end - from ? page : QByteArray();
    }

private:
    EVP_CIPHER_CTX *cipher_ = nullptr;
    EVP_MAC_CTX *check_ = nullptr;
    bool ready_ = false;
};

quint32 big32(const QByteArray &b, int at) { return qFromBigEndian<quint32>(b.constData() + at); }

// What in the engine's header `h` (a first page's first 100 bytes or more) is not as the program
// writes it, in words: pages of `pageSize` bytes (0: any the engine uses) reserving `reserved` at
// their end. With `alone`, the file, of `fileSize` bytes, must also hold the pages the header counts.
QString headerDamage(const QByteArray &h, int pageSize, int reserved, qint64 fileSize, bool alone)
{
    if (h.size() < 100) return QStringLiteral("o arquivo termina dentro do seu cabeçalho");
    const auto byte = [&h](int at) { return int(quint8(h[at])); };
    const int declared = qFromBigEndian<quint16>(h.constData() + 16);
    const int size = declared == 1 ? 65536 : declared;
    if (pageSize ? size != pageSize : (size < 512 || size > 65536 || (size & (size - 1)) != 0))
        return pageSize ? QStringLiteral("o seu cabeçalho diz páginas de %1 bytes, e o programa grava páginas de %2")
                              .arg(size)
                              .arg(pageSize)
                        : QStringLiteral("o seu cabeçalho diz páginas de %1 bytes, que o mecanismo de banco de dados "
                                         "não usa")
                              .arg(size);
    if (byte(20) != reserved)
        return QStringLiteral("o seu cabeçalho reserva %1 bytes no fim de cada página, e o programa reserva %2")
            .arg(byte(20))
            .arg(reserved);
    if (byte(18) < 1 || byte(18) > 2 || byte(19) < 1 || byte(19) > 2)
        return QStringLiteral("o seu cabeçalho diz um formato de arquivo (%1 e %2) que o programa não grava")
            .arg(byte(18))
            .arg(byte(19));
    if (byte(21) != 64 || byte(22) != 32 || byte(23) != 32)
        return QStringLiteral("o seu cabeçalho diz frações de página (%1, %2 e %3) que o programa não grava")
            .arg(byte(21))
            .arg(byte(22))
            .arg(byte(23));
    if (const quint32 format = big32(h, 44); format < 1 || format > 4)
        return QStringLiteral("o seu cabeçalho diz um formato de esquema (%1) que o programa não conhece").arg(format);
    if (const quint32 encoding = big32(h, 56); encoding != 1)
        return QStringLiteral("o seu cabeçalho diz textos codificados de um modo (%1) que não é o do programa, UTF-8")
            .arg(encoding);
    // The default cache of the file, the engine's automatic vacuum and the room kept for later use are
    // never set by the program (nor is an application's mark).
    for (const auto &[from, to] : {std::pair(48, 56), std::pair(64, 92)})
        for (int at = from; at < to; ++at)
            if (h[at] != '\0')
                return QStringLiteral("o seu cabeçalho traz, nos bytes %1 a %2, valores que o programa nunca grava")
                    .arg(from)
                    .arg(to - 1);
    // The count of pages holds while the header's mark of its last change is the one it was counted at.
    // (What lies past them is no part of the database.)
    const quint32 counted = big32(h, 28);
    if (alone && counted > 0 && big32(h, 24) == big32(h, 92) && qint64(counted) > fileSize / size)
        return QStringLiteral("o arquivo tem %1 páginas inteiras, e o seu cabeçalho conta %2")
            .arg(fileSize / size)
            .arg(counted);
    return {};
}

// A plain file (not a folder, a pipe or a device) opened for reading through the engine's own file
// layer: the system drops every lock a process holds on a file when it closes any descriptor of it,
// and the connections of this process may hold the engine's locks on this one, which the engine's
// layer keeps its descriptors open for until they go. A read the system refuses (a disk error) is
// kept as its error, never taken for a short file.
class Reading {
public:
    explicit Reading(const QString &path) : name_(QFile::encodeName(path))
    {
        struct stat st {};
        if (::stat(name_.constData(), &st) != 0) {
            if (!nothingThere(errno)) failed(errno);
            return;
        }
        if (!S_ISREG(st.st_mode) || !vfs_) return;
        file_ = static_cast<sqlite3_file *>(sqlite3_malloc(vfs_->szOsFile));
        if (!file_) return;
        std::memset(file_, 0, size_t(vfs_->szOsFile));
        int flags = 0;
        errno = 0;
        if (vfs_->xOpen(vfs_, name_.constData(), file_, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags) !=
                SQLITE_OK ||
            !file_->pMethods || file_->pMethods->xFileSize(file_, &size_) != SQLITE_OK) {
            size_ = -1;
            if (!nothingThere(errno)) failed(errno);
        }
    }
    ~Reading()
    {
        if (file_ && file_->pMethods) file_->pMethods->xClose(file_);
        sqlite3_free(file_);
    }
    Reading(const Reading &) = delete;
    Reading &operator=(const Reading &) = delete;

    bool isOpen() const { return size_ >= 0; }
    qint64 size() const { return size_; }
    // `n` bytes from `at` (fewer at the file's end); empty, with error() set, when the system refuses
    // the read. Several threads may read at once.
    QByteArray read(qint64 at, qint64 n) const
    {
        n = qBound<qint64>(0, n, size_ - at);
        QByteArray b(n, '\0');
        if (n > 0) {
            errno = 0;
            const int rc = readWhole(file_, b.data(), int(n), at);
            if (rc == SQLITE_IOERR_SHORT_READ) return b.left(0);   // cut short meanwhile: no error of the disk
            if (rc != SQLITE_OK) {
                failed(errno);
                return {};
            }
        }
        return b;
    }
    // The system's error of the first open or read it refused (an errno); 0 when none was.
    int error() const { return error_.load(); }

private:
    void failed(int e) const
    {
        int none = 0;
        error_.compare_exchange_strong(none, e ? e : EIO);
    }

    sqlite3_vfs *vfs_ = sqlite3_vfs_find("unix");
    QByteArray name_;   // the layer keeps the name it was given for as long as the file is open
    sqlite3_file *file_ = nullptr;
    sqlite3_int64 size_ = -1;
    mutable std::atomic<int> error_{0};
};

// The saves a log of the program's page size holds, as the engine finds them when it reads the log
// anew: frames that carry the log's salts and whose running checksum holds, up to the last one that
// ends a save; the first frame that fails ends the log.
struct LogSaves {
    QHash<quint32, qint64> inLog;   // where the log holds each page it has, by its number
    quint32 size = 0;               // the database's pages at the log's last save (0: no save there)
    QByteArray first;               // the first page as the log's last save of it holds it (raw)
    int error = 0;                  // the system's error of a read of the log it refused
};

// The saves of the log open as `fd` (-1: none).
LogSaves readLogSaves(int fd)
{
    LogSaves r;
    if (fd < 0) return r;
    // A whole read of the log: false at its end, or with r.error once the system refuses it.
    const auto whole = [&](QByteArray &b, qint64 at) { return readAt(fd, b, at, &r.error) == b.size(); };
    QByteArray header(kLogHeaderSize, '\0');
    if (!whole(header, 0)) return r;
    const quint32 magic = big32(header, 0);
    if ((magic & ~1u) != 0x377F0682u || big32(header, 8) != quint32(Database::pageSize)) return r;
    const bool bigEndian = magic & 1;
    quint32 s1 = 0, s2 = 0;
    const auto sum = [&](const QByteArray &b, qsizetype from, qsizetype n) {
        for (qsizetype i = from; i + 8 <= from + n; i += 8) {
            const char *p = b.constData() + i;
            const quint32 x0 = bigEndian ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
            const quint32 x1 = bigEndian ? qFromBigEndian<quint32>(p + 4) : qFromLittleEndian<quint32>(p + 4);
            s1 += x0 + s2;
            s2 += x1 + s1;
        }
    };
    sum(header, 0, 24);
    if (s1 != big32(header, 24) || s2 != big32(header, 28)) return r;
    // The first page is kept as the walk read it: a connection of the program may start the log anew
    // meanwhile, and write other pages where it lay.
    QHash<quint32, qint64> pending;
    QByteArray first;
    QByteArray frame(kFrameHeaderSize + Database::pageSize, '\0');
    for (qint64 at = kLogHeaderSize;; at += frame.size()) {
        if (!whole(frame, at) || frame.mid(8, 8) != header.mid(16, 8)) break;
        sum(frame, 0, 8);
        sum(frame, kFrameHeaderSize, Database::pageSize);
        if (s1 != big32(frame, 16) || s2 != big32(frame, 20)) break;
        pending.insert(big32(frame, 0), at + kFrameHeaderSize);
        if (big32(frame, 0) == 1) first = frame.mid(kFrameHeaderSize);
        if (const quint32 size = big32(frame, 4); size != 0) {   // the frame that ends a save
            r.inLog.insert(pending);
            pending.clear();
            r.size = size;
            if (!first.isEmpty()) r.first = first;
        }
    }
    return r;
}

// The log beside the database file `path`, opened for reading (never through a link); -1 when there is
// none, or with `*error` set when the system refuses to open it.
int openLog(const QString &path, int *error)
{
    return openForLook(QFile::encodeName(path + QStringLiteral("-wal")), error);
}

}   // namespace

FirstPage readFirstPage(const QString &path, const QByteArray &key, bool alone)
{
    FirstPage r;
    r.readErrorFile = path;
    const Reading file(path);
    if (!file.isOpen()) {
        r.readError = file.error();
        return r;
    }
    QByteArray start = file.read(0, Database::pageSize);
    if ((r.readError = file.error())) return r;
    if (start.startsWith(kPlainHeader)) {
        r.outcome = FirstPage::Unencrypted;
        r.damage = headerDamage(start, 0, 0, file.size(), alone);
        r.logMode = start.size() >= 20 && start[19] == 2;
        return r;
    }
    QByteArray page;
    if (!key.isEmpty()) {
        Decryption decryption(stretched(key, start.left(kSaltSize)));
        // A page read while the engine of another connection writes it may come torn: read again
        // while it changes.
        for (int i = 0; i < 3; ++i) {
            page = decryption.page(start, 1, int(Database::pageSize));
            const QByteArray again = page.isEmpty() ? file.read(0, Database::pageSize) : start;
            if ((r.readError = file.error())) return r;
            if (again == start) break;
            start = again;
        }
    }
    // The engine reads the first page from the log's last save that holds it: a checkpoint cut short by
    // a power cut may have left the file's own copy half written, which no key reads.
    if (page.isEmpty() && !key.isEmpty() && !alone) {
        const int log = openLog(path, &r.readError);
        const LogSaves saves = readLogSaves(log);
        if (log >= 0) ::close(log);
        if ((r.readError = r.readError ? r.readError : saves.error)) {
            r.readErrorFile = path + QStringLiteral("-wal");
            return r;
        }
        if (saves.first.size() == Database::pageSize) {
            page =
                Decryption(stretched(key, saves.first.left(kSaltSize))).page(saves.first, 1, int(Database::pageSize));
            r.fromLog = !page.isEmpty() && saves.first.left(kSaltSize) == start.left(kSaltSize);
            if (!r.fromLog) page.clear();
        }
    }
    if (page.isEmpty()) return r;
    r.damage = headerDamage(page, int(Database::pageSize), kReserved, file.size(), alone);
    r.outcome = r.damage.isEmpty() ? FirstPage::Program : FirstPage::Damaged;
    // The engine goes by the version a reader needs.
    r.logMode = page[19] == 2;
    return r;
}

int cipherPageSize(const QString &path, const QByteArray &key, std::initializer_list<int> sizes, int *readError)
{
    const Reading file(path);
    const QByteArray start = file.isOpen() ? file.read(0, std::max(sizes)) : QByteArray();
    if (readError && (*readError = file.error())) return 0;
    if (start.size() < kSaltSize || start.startsWith(kPlainHeader)) return 0;
    Decryption decryption(stretched(key, start.left(kSaltSize)));
    for (const int pageSize : sizes)
        if (!decryption.page(start, 1, pageSize).isEmpty()) return pageSize;
    return 0;
}

bool undoesSwitchToLog(const QString &path, const QByteArray &key)
{
    // The journal: a header (its mark, how many records follow, the seed of their checksums, the pages
    // the file had before, the sector and the page size) filling a sector, then records, each a page's
    // number, the page as it lay in the file (encrypted) and a checksum. The engine plays the records
    // the header counts (all that fit when it counts 0xFFFFFFFF), stopping at one whose checksum fails,
    // then cuts the file to the pages it had, and goes on to the next header, a sector further, when the
    // journal is long enough to hold one.
    static const QByteArray kJournalMark("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    const QString journal = path + QStringLiteral("-journal");
    int error = 0;
    const int fd = openForLook(QFile::encodeName(journal), &error);
    if (fd < 0) {
        if (error) throw DaoError::readFailure(journal, error);
        return false;
    }
    struct stat st {};
    QByteArray header(28, '\0'), record(4 + Database::pageSize + 4, '\0');
    if (::fstat(fd, &st) != 0) error = errno ? errno : EIO;
    const qint64 size = st.st_size;
    const bool read = !error && readAt(fd, header, 0, &error) == header.size();
    const qint64 sector = read ? big32(header, 20) : 0;
    const bool whole = read && sector >= 32 && sector <= 65536 && (sector & (sector - 1)) == 0 &&
                       readAt(fd, record, sector, &error) == record.size();
    ::close(fd);
    if (error) throw DaoError::readFailure(journal, error);
    if (!whole || !header.startsWith(kJournalMark) || big32(header, 24) != Database::pageSize) return false;
    // One record, of the first page, with its checksum, and no room for a second header.
    const qint64 end = sector + record.size();
    const quint32 counted = big32(header, 8);
    const qint64 records = counted == 0xFFFFFFFFu ? (size - sector) / record.size() : counted;
    if (records != 1 || big32(record, 0) != 1 || size >= (end + sector - 1) / sector * sector + sector) return false;
    const QByteArray before = record.mid(4, Database::pageSize);
    quint32 sum = big32(header, 12);
    for (qint64 i = Database::pageSize - 200; i > 0; i -= 200) sum += quint8(before[i]);
    if (sum != big32(record, 4 + int(Database::pageSize))) return false;

    // The file as it lies: the pages the journal cuts it to, and its first page under the key it is
    // read with, the journal's the same page under the same key and salt.
    const Reading file(path);
    const QByteArray now = file.isOpen() ? file.read(0, Database::pageSize) : QByteArray();
    if (file.error()) throw DaoError::readFailure(path, file.error());
    if (file.size() != qint64(big32(header, 16)) * Database::pageSize || now.size() != Database::pageSize ||
        before.left(kSaltSize) != now.left(kSaltSize))
        return false;
    Decryption decryption(stretched(key, now.left(kSaltSize)));
    QByteArray was = decryption.page(before, 1, int(Database::pageSize));
    QByteArray is = decryption.page(now, 1, int(Database::pageSize));
    // The switch sets the two bytes of the version a reader and a writer need from 1 (rollback mode) to 2
    // (the log), and as every save in rollback mode does, writes a new mark of the file's last change
    // (the engine counts it on from the encrypted bytes it read there), the same mark where it dates the
    // count of pages, and the engine's version.
    if (was.isEmpty() || is.isEmpty() || was[18] != 1 || was[19] != 1 || is[18] != 2 || is[19] != 2 ||
        big32(is, 92) != big32(is, 24))
        return false;
    for (QByteArray *page : {&was, &is})
        for (const auto &[at, n] : {std::pair(18, 2), std::pair(24, 4), std::pair(92, 8)})
            page->replace(at, n, QByteArray(n, '\0'));
    return was == is;
}

struct FilePages::Files {
    explicit Files(const QString &path) : path(path), file(path) {}
    ~Files()
    {
        if (log >= 0) ::close(log);
    }
    QString path;
    Reading file;
    int log = -1;   // read at an offset of its own by each reading (the engine keeps no lock on it)
    CipherKeys keys;
    std::unique_ptr<Decryption> decryption;   // of the thread that made it
    QByteArray first;                         // the first page as the log's last save of it holds it
    mutable std::atomic<int> logError{0};     // the system's error of a read of the log it refused
};

FilePages::FilePages(const QString &path, const QByteArray &key) : files_(std::make_unique<Files>(path))
{
    if (!files_->file.isOpen()) return;
    const QByteArray salt = files_->file.read(0, kSaltSize);
    if (salt.size() < kSaltSize) return;
    files_->keys = stretched(key, salt);
    files_->decryption = std::make_unique<Decryption>(files_->keys);
    int error = 0;
    files_->log = openLog(path, &error);
    LogSaves saves = readLogSaves(files_->log);
    files_->logError = error ? error : saves.error;
    inLog_ = std::move(saves.inLog);
    logSize_ = saves.size;
    files_->first = std::move(saves.first);
}

FilePages::~FilePages() = default;

QByteArray FilePages::raw(quint32 n) const
{
    if (n == 1 && !files_->first.isEmpty()) return files_->first;
    if (const auto inLog = inLog_.constFind(n); inLog != inLog_.constEnd()) {
        QByteArray b(Database::pageSize, '\0');
        int error = 0;
        const qint64 got = readAt(files_->log, b, *inLog, &error);
        if (error) {
            int none = 0;
            files_->logError.compare_exchange_strong(none, error);
        }
        b.resize(got > 0 ? got : 0);
        return b;
    }
    return files_->file.read(qint64(n - 1) * Database::pageSize, Database::pageSize);
}

QByteArray FilePages::page(quint32 n) const
{
    if (n == 0 || !files_->decryption) return {};
    return files_->decryption->page(raw(n), n, int(Database::pageSize));
}

void FilePages::read(std::span<const quint32> numbers,
                     const std::function<void(size_t, const QByteArray &)> &each) const
{
    // A few pages are read here; more on the machine's cores at once, each with a decryption of its
    // own, a run of pages at a time.
    constexpr size_t kRun = 16;
    const size_t threads = std::min<size_t>(
        {std::max(1u, std::thread::hardware_concurrency()), 8, (numbers.size() + 2 * kRun - 1) / (2 * kRun)});
    std::atomic<size_t> next{0};
    const auto work = [&](Decryption *decryption) {
        for (size_t from; (from = next.fetch_add(kRun)) < numbers.size();)
            for (size_t i = from; i < std::min(from + kRun, numbers.size()); ++i) {
                const quint32 n = numbers[i];
                each(i, n == 0 || !decryption ? QByteArray() : decryption->page(raw(n), n, int(Database::pageSize)));
            }
    };
    if (threads <= 1) return work(files_->decryption.get());
    // What `each` raises on any thread stops the others at their next run, and is raised here once they
    // have all ended: nothing leaves a thread of its own.
    std::mutex failing;
    std::exception_ptr failed;
    const auto guarded = [&](auto &&reads) {
        try {
            reads();
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failing);
            if (!failed) failed = std::current_exception();
            next = numbers.size();
        }
    };
    std::vector<std::thread> others;
    for (size_t t = 1; t < threads; ++t) {
        try {
            others.emplace_back([&] {
                // Named for whoever looks at the process (a debugger, top).
                pthread_setname_np(pthread_self(), "kvd-paginas");
                guarded([&] {
                    Decryption own(files_->keys);
                    work(files_->decryption ? &own : nullptr);
                });
            });
        } catch (const std::system_error &) {
            break;   // the threads there are read them all
        }
    }
    guarded([&] { work(files_->decryption.get()); });
    for (std::thread &t : others) t.join();
    if (failed) std::rethrow_exception(failed);
}

int FilePages::readError() const
{
    if (const int e = files_->logError.load()) return e;
    return files_->file.error();
}

QString FilePages::readErrorFile() const
{
    return files_->logError.load() ? files_->path + QStringLiteral("-wal") : files_->path;
}

quint32 FilePages::held() const
{
    if (logSize_ != 0) return logSize_;
    return files_->file.isOpen() ? quint32(qMin<qint64>(files_->file.size() / Database::pageSize, 0xFFFFFFFF)) : 0;
}

quint32 FilePages::count() const
{
    const QByteArray first = page(1);
    if (first.size() >= 100 && big32(first, 28) != 0 && big32(first, 24) == big32(first, 92)) return big32(first, 28);
    return held();
}

QString firstPageDamage(const QByteArray &page)
{
    if (page.isEmpty()) return QStringLiteral("a primeira página não pôde ser lida");
    return headerDamage(page, int(Database::pageSize), kReserved, 0, false);
}

namespace {

// The kind of the tree page `page` (decrypted; the first page past the file's header): 0x02 and
// 0x05 an index's and a table's interior pages, 0x0a and 0x0d their leaves; -1 when it was not read.
int kindOf(const QByteArray &page, quint32 n = 0)
{
    const int at = n == 1 ? 100 : 0;
    return page.size() > at ? quint8(page[at]) : -1;
}

// The pages the interior page `page` (page `n`, decrypted) names, left to right, the right-most
// last, into `out`: each cell begins with the page left of its key. Empty when its cells are not
// where a page holds them.
void children(const QByteArray &page, quint32 n, std::vector<quint32> &out)
{
    constexpr int usable = int(Database::pageSize) - kReserved;
    const int at = n == 1 ? 100 : 0;   // the first page begins with the file's header
    out.clear();
    if (page.size() < usable) return;
    const int cells = qFromBigEndian<quint16>(page.constData() + at + 3), pointers = at + 12;
    if (pointers + 2 * cells > usable) return;
    for (int c = 0; c < cells; ++c) {
        const int cell = qFromBigEndian<quint16>(page.constData() + pointers + 2 * c);
        if (cell < pointers + 2 * cells || cell + 4 > usable) return out.clear();
        out.push_back(big32(page, cell));
    }
    out.push_back(big32(page, at + 8));
}

}   // namespace

QStringList structureDamage(const FilePages &pages, quint32 count, const QList<SchemaEntry> &entries)
{
    QStringList d;
    const quint32 held = pages.held();
    if (count > held)
        return d
               << QStringLiteral("o arquivo tem %1 páginas inteiras, e o seu cabeçalho conta %2").arg(held).arg(count);
    // A page past the database's end: past the file, or past the count its header keeps of its pages
    // while the file holds more.
    const auto past = [&](const QString &who, const QString &how, qint64 p) {
        if (p >= 1 && p <= held)
            return QStringLiteral("%1 %2 página (%3) além das %4 que o cabeçalho do arquivo conta")
                .arg(who, how)
                .arg(p)
                .arg(count);
        return QStringLiteral("%1 %2 página (%3) fora do arquivo, que tem %4").arg(who, how).arg(p).arg(count);
    };
    const QString begins = QStringLiteral("começa numa"), leads = QStringLiteral("leva a uma");

    // The trees, the table of objects first, each on a page of its own within the file; the free
    // list is named after them.
    struct Tree {
        QString name;
        quint32 root;
        bool index;
    };
    QList<Tree> trees{{QStringLiteral("a lista das tabelas e índices"), 1, false}};
    QHash<qint64, qsizetype> roots{{1, 0}};
    for (const SchemaEntry &e : entries) {
        if (e.root == 0) continue;   // a view, a trigger
        const bool index = e.type == QLatin1String("index");
        const QString name =
            (index ? QStringLiteral("o índice \"%1\"") : QStringLiteral("a tabela \"%1\"")).arg(e.name);
        if (e.root == 1)
            d << QStringLiteral("%1 começa na primeira página do arquivo, que é a da lista das tabelas e índices")
                     .arg(name);
        else if (e.root < 1 || e.root > count)
            d << past(name, begins, e.root);
        else if (const auto other = roots.constFind(e.root); other != roots.constEnd())
            d << QStringLiteral("%1 e %2 começam na mesma página (%3)").arg(trees.at(*other).name, name).arg(e.root);
        else {
            roots.insert(e.root, trees.size());
            trees.append({name, quint32(e.root), index});
        }
    }
    const qsizetype freeList = trees.size();
    const auto nameOf = [&](qsizetype t) {
        return t < freeList ? trees.at(t).name : QStringLiteral("a lista de páginas livres");
    };

    // Every page the trees and the free list name, each given to `claim` with the one that names it
    // (its place in `trees`; freeList for the free list), always in the same order: each tree's first
    // page, then the trees level by level, down through their interior pages, then the free list.
    // All the leaves of a tree lie at one depth, and the first page of a level tells whether it is
    // theirs: they are named, not read. A depth's pages of every tree are read at once, a run at a
    // time, then what they name given in order. False once `claim` is, or with what is wrong in `d`
    // when a page is not what its tree says.
    constexpr size_t kRun = 4096;
    const auto walk = [&](auto &&claim) {
        for (qsizetype t = 0; t < freeList; ++t)
            if (!claim(t, trees.at(t).root)) return false;
        struct Level {
            qsizetype tree;
            std::vector<quint32> pages;
            QByteArray first;           // its first page
            bool leavesBelow = false;   // what its pages name are leaves
        };
        std::vector<Level> levels;
        for (qsizetype t = 0; t < freeList; ++t)
            levels.push_back({t, {trees.at(t).root}, pages.page(trees.at(t).root)});
        struct Named {
            int kind = -1;
            std::vector<quint32> children;   // left to right, when the page is a whole interior one
        };
        std::vector<Named> named(kRun);
        std::vector<quint32> left;
        while (!levels.empty()) {
            // The levels of leaves end their trees; the first page below each other one tells whether
            // the level below it is of leaves.
            std::vector<Level> reading;
            std::vector<QByteArray> firstBelow;
            for (Level &l : levels) {
                const Tree &tree = trees.at(l.tree);
                const quint32 p = l.pages.front();
                const int kind = kindOf(l.first, p);
                if (kind == (tree.index ? 0x0a : 0x0d)) continue;
                left.clear();
                if (kind == (tree.index ? 0x02 : 0x05)) children(l.first, p, left);
                firstBelow.push_back(left.empty() ? QByteArray() : pages.page(left.front()));
                l.leavesBelow =
                    kindOf(firstBelow.back(), left.empty() ? 0 : left.front()) == (tree.index ? 0x0a : 0x0d);
                reading.push_back(std::move(l));
            }
            levels.clear();
            std::vector<quint32> batch;
            std::vector<size_t> of;   // the level of each page of `batch`, its place in `reading`
            for (size_t r = 0; r < reading.size(); ++r) {
                batch.insert(batch.end(), reading[r].pages.begin(), reading[r].pages.end());
                of.insert(of.end(), reading[r].pages.size(), r);
            }
            std::vector<std::vector<quint32>> next(reading.size());
            for (size_t from = 0; from < batch.size(); from += kRun) {
                const std::span<const quint32> run(batch.data() + from, std::min(kRun, batch.size() - from));
                pages.read(run, [&](size_t i, const QByteArray &b) {
                    named[i].kind = kindOf(b, run[i]);
                    if (named[i].kind == 0x02 || named[i].kind == 0x05) children(b, run[i], named[i].children);
                });
                for (size_t i = 0; i < run.size(); ++i) {
                    const Level &l = reading[of[from + i]];
                    const Tree &tree = trees.at(l.tree);
                    const int interior = tree.index ? 0x02 : 0x05, leaf = tree.index ? 0x0a : 0x0d;
                    const Named &n = named[i];
                    if (n.kind == interior && !n.children.empty()) {
                        for (const quint32 child : n.children)
                            if (!claim(l.tree, child)) return false;
                        if (!l.leavesBelow)
                            next[of[from + i]].insert(next[of[from + i]].end(), n.children.begin(), n.children.end());
                        continue;
                    }
                    const QString &how = run[i] == tree.root ? begins : leads;
                    if (n.kind == leaf)
                        d << QStringLiteral("%1 tem folhas em alturas diferentes (a página %2)")
                                 .arg(tree.name)
                                 .arg(run[i]);
                    else if (n.kind < 0 || n.kind == interior)
                        d << QStringLiteral("%1 %2 página (%3) que não pôde ser lida").arg(tree.name, how).arg(run[i]);
                    else
                        d << QStringLiteral("%1 %2 página (%3) que não é de %4")
                                 .arg(tree.name, how)
                                 .arg(run[i])
                                 .arg(tree.index ? QStringLiteral("índice") : QStringLiteral("tabela"));
                    return false;
                }
            }
            for (size_t r = 0; r < reading.size(); ++r)
                if (!reading[r].leavesBelow) levels.push_back({reading[r].tree, std::move(next[r]), firstBelow[r]});
        }

        // The chain of free pages, as the header begins it, through its trunks: a save takes its new
        // pages from it. A trunk is a free page itself: no more are walked than the header counts.
        const QByteArray first = pages.page(1);
        if (first.size() < 100) {
            d << QStringLiteral("a primeira página não pôde ser lida");
            return false;
        }
        const qint64 counted = big32(first, 36), perTrunk = (Database::pageSize - kReserved) / 4 - 2;
        qint64 listed = 0;
        const auto more = [&] {
            d << QStringLiteral("o cabeçalho conta %1 páginas livres, e a lista delas tem mais").arg(counted);
            return false;
        };
        for (quint32 trunk = big32(first, 32); trunk != 0;) {
            if (!claim(freeList, trunk)) return false;
            if (listed == counted) return more();
            ++listed;
            const QByteArray page = pages.page(trunk);
            if (page.isEmpty()) {
                d << QStringLiteral("a página %1, da lista de páginas livres, não pôde ser lida").arg(trunk);
                return false;
            }
            const qint64 leaves = big32(page, 4);
            if (leaves > perTrunk) {
                d << QStringLiteral("a página %1, da lista de páginas livres, diz ter %2 delas, mais do que lhe cabem")
                         .arg(trunk)
                         .arg(leaves);
                return false;
            }
            if (listed + leaves > counted) return more();
            for (qint64 i = 0; i < leaves; ++i)
                if (!claim(freeList, big32(page, int(8 + 4 * i)))) return false;
            listed += leaves;
            trunk = big32(page, 0);
        }
        if (listed != counted)
            d << QStringLiteral("o cabeçalho conta %1 páginas livres, e a lista delas tem %2").arg(counted).arg(listed);
        return true;
    };

    // Each page named once at most, and within the file: a bit a page marks those named so far.
    std::vector<quint64> named(size_t(count) / 64 + 1, 0);
    qsizetype by = -1;
    qint64 twice = 0;
    const bool walked = walk([&](qsizetype t, qint64 p) {
        if (p >= 1 && p <= count && !(named[size_t(p) / 64] & (quint64(1) << (p % 64)))) {
            named[size_t(p) / 64] |= quint64(1) << (p % 64);
            return true;
        }
        by = t;
        twice = p;
        return false;
    });
    if (walked || by < 0) return d;
    if (twice < 1 || twice > count) return d << past(nameOf(by), leads, twice);
    // Who named it first, found by the same walk again (only a damaged file takes it).
    qsizetype first = -1;
    walk([&](qsizetype t, qint64 p) {
        if (p != twice) return true;
        first = t;
        return false;
    });
    if (first == by)
        return d << QStringLiteral("%1 volta a uma página (%2) em que já passou").arg(nameOf(by)).arg(twice);
    return d << QStringLiteral("%1 e %2 usam a mesma página (%3)").arg(nameOf(first), nameOf(by)).arg(twice);
}

}   // namespace dao
