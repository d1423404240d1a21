#include "FilePages.h"

#include "Database.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>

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

// Page `n` of `pageSize` bytes, `raw` as it lies on the disk, decrypted with `k`; empty when it is
// shorter or its check does not hold. The first page gets the engine's header in place of the salt.
QByteArray decrypted(const QByteArray &raw, quint32 n, int pageSize, const CipherKeys &k)
{
    if (raw.size() < pageSize) return {};
    const int from = n == 1 ? kSaltSize : 0;
    const int end = pageSize - kReserved;   // where the vector is, after the encrypted bytes
    const auto *bytes = reinterpret_cast<const unsigned char *>(raw.constData());

    QByteArray checked = raw.mid(from, end + kVectorSize - from);
    checked.resize(checked.size() + 4);
    qToLittleEndian(n, checked.data() + checked.size() - 4);
    unsigned char check[EVP_MAX_MD_SIZE];
    unsigned int checkSize = 0;
    if (!HMAC(EVP_sha1(), k.check.constData(), int(k.check.size()),
              reinterpret_cast<const unsigned char *>(checked.constData()), size_t(checked.size()), check,
              &checkSize) ||
        checkSize < unsigned(kCheckSize) || std::memcmp(check, bytes + end + kVectorSize, size_t(kCheckSize)) != 0)
        return {};

    QByteArray page(pageSize, '\0');
    if (n == 1) std::memcpy(page.data(), kPlainHeader.constData(), size_t(kSaltSize));
    EVP_CIPHER_CTX *c = EVP_CIPHER_CTX_new();
    int out = 0, last = 0;
    const bool done =
        c &&
        EVP_DecryptInit_ex(c, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char *>(k.cipher.constData()),
                           bytes + end) == 1 &&
        EVP_CIPHER_CTX_set_padding(c, 0) == 1 &&
        EVP_DecryptUpdate(c, reinterpret_cast<unsigned char *>(page.data()) + from, &out, bytes + from, end - from) ==
            1 &&
        EVP_DecryptFinal_ex(c, reinterpret_cast<unsigned char *>(page.data()) + from + out, &last) == 1;
    EVP_CIPHER_CTX_free(c);
    return done && out + last == end - from ? page : QByteArray();
}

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
// layer keeps its descriptors open for until they go.
class Reading {
public:
    explicit Reading(const QString &path) : name_(QFile::encodeName(path))
    {
        struct stat st {};
        if (::stat(name_.constData(), &st) != 0 || !S_ISREG(st.st_mode) || !vfs_) return;
        file_ = static_cast<sqlite3_file *>(sqlite3_malloc(vfs_->szOsFile));
        if (!file_) return;
        std::memset(file_, 0, size_t(vfs_->szOsFile));
        int flags = 0;
        if (vfs_->xOpen(vfs_, name_.constData(), file_, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags) !=
                SQLITE_OK ||
            !file_->pMethods || file_->pMethods->xFileSize(file_, &size_) != SQLITE_OK)
            size_ = -1;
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
    // `n` bytes from `at` (fewer at the file's end).
    QByteArray read(qint64 at, qint64 n) const
    {
        n = qBound<qint64>(0, n, size_ - at);
        QByteArray b(n, '\0');
        if (n > 0 && file_->pMethods->xRead(file_, b.data(), int(n), at) != SQLITE_OK) return {};
        return b;
    }

private:
    sqlite3_vfs *vfs_ = sqlite3_vfs_find("unix");
    QByteArray name_;   // the layer keeps the name it was given for as long as the file is open
    sqlite3_file *file_ = nullptr;
    sqlite3_int64 size_ = -1;
};

}   // namespace

FirstPage readFirstPage(const QString &path, const QByteArray &key, bool alone)
{
    FirstPage r;
    const Reading file(path);
    if (!file.isOpen()) return r;
    QByteArray start = file.read(0, Database::pageSize);
    if (start.startsWith(kPlainHeader)) {
        r.outcome = FirstPage::Unencrypted;
        r.damage = headerDamage(start, 0, 0, file.size(), alone);
        r.logMode = start.size() >= 20 && start[19] == 2;
        return r;
    }
    QByteArray page;
    if (!key.isEmpty())
        // A page read while the engine of another connection writes it may come torn: read again
        // while it changes.
        for (int i = 0; i < 3; ++i) {
            page = decrypted(start, 1, int(Database::pageSize), stretched(key, start.left(kSaltSize)));
            const QByteArray again = page.isEmpty() ? file.read(0, Database::pageSize) : start;
            if (again == start) break;
            start = again;
        }
    if (page.isEmpty()) return r;
    r.damage = headerDamage(page, int(Database::pageSize), kReserved, file.size(), alone);
    r.outcome = r.damage.isEmpty() ? FirstPage::Program : FirstPage::Damaged;
    // The engine goes by the version a reader needs.
    r.logMode = page[19] == 2;
    return r;
}

int cipherPageSize(const QString &path, const QByteArray &key, std::initializer_list<int> sizes)
{
    const Reading file(path);
    const QByteArray start = file.isOpen() ? file.read(0, std::max(sizes)) : QByteArray();
    if (start.size() < kSaltSize || start.startsWith(kPlainHeader)) return 0;
    const CipherKeys k = stretched(key, start.left(kSaltSize));
    for (const int pageSize : sizes)
        if (!decrypted(start, 1, pageSize, k).isEmpty()) return pageSize;
    return 0;
}

FilePages::FilePages(const QString &path, const QByteArray &key) : path_(path), key_(key)
{
    salt_ = Reading(path).read(0, kSaltSize);

    // The saves the log holds, as the engine finds them when it reads the log anew: frames of the
    // program's page size that carry the log's salts and whose running checksum holds, up to the
    // last one that ends a save; the first frame that fails ends the log.
    QFile log(path + QStringLiteral("-wal"));
    if (!log.open(QIODevice::ReadOnly)) return;
    const QByteArray header = log.read(kLogHeaderSize);
    if (header.size() < kLogHeaderSize) return;
    const quint32 magic = big32(header, 0);
    if ((magic & ~1u) != 0x377F0682u || big32(header, 8) != quint32(Database::pageSize)) return;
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
    if (s1 != big32(header, 24) || s2 != big32(header, 28)) return;
    QHash<quint32, qint64> pending;
    for (qint64 at = kLogHeaderSize;; at += kFrameHeaderSize + Database::pageSize) {
        const QByteArray frame = log.read(kFrameHeaderSize + Database::pageSize);
        if (frame.size() < kFrameHeaderSize + Database::pageSize || frame.mid(8, 8) != header.mid(16, 8)) break;
        sum(frame, 0, 8);
        sum(frame, kFrameHeaderSize, Database::pageSize);
        if (s1 != big32(frame, 16) || s2 != big32(frame, 20)) break;
        pending.insert(big32(frame, 0), at + kFrameHeaderSize);
        if (big32(frame, 4) != 0) {   // the frame that ends a save
            inLog_.insert(pending);
            pending.clear();
        }
    }
}

QByteArray FilePages::page(quint32 n) const
{
    if (n == 0 || salt_.size() < kSaltSize) return {};
    QByteArray raw;
    if (const auto inLog = inLog_.constFind(n); inLog != inLog_.constEnd()) {
        QFile log(path_ + QStringLiteral("-wal"));
        if (log.open(QIODevice::ReadOnly) && log.seek(*inLog)) raw = log.read(Database::pageSize);
    } else {
        raw = Reading(path_).read(qint64(n - 1) * Database::pageSize, Database::pageSize);
    }
    return decrypted(raw, n, int(Database::pageSize), stretched(key_, salt_));
}

}   // namespace dao
