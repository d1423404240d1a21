#include "Collation.h"

#include <QLocale>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <algorithm>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace dao {

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

int sqliteCompare(void *ctx, int na, const void *a, int nb, const void *b)
{
    return static_cast<const PtBrCollation *>(ctx)->compareUtf8(static_cast<const char *>(a), na,
                                                                static_cast<const char *>(b), nb);
}

} // namespace

PtBrCollation &PtBrCollation::instance()
{
    static PtBrCollation c;
    return c;
}

PtBrCollation::PtBrCollation()
    : collator_(QLocale(QLocale::Portuguese, QLocale::Brazil))
{
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
    collator_.setNumericMode(false);
    collator_.setIgnorePunctuation(false);

    // Sort the printable ASCII characters with the collator and number the classes of equal ones.
    std::vector<char> chars;
    for (int c = 0x20; c < 0x7f; ++c)
        chars.push_back(char(c));
    auto cmp = [this](char x, char y) {
        const QChar qx(x), qy(y);
        return collator_.compare(QStringView(&qx, 1), QStringView(&qy, 1));
    };
    std::stable_sort(chars.begin(), chars.end(), [&](char x, char y) { return cmp(x, y) < 0; });
    std::uint8_t r = 1;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (i > 0 && cmp(chars[i - 1], chars[i]) != 0)
            ++r;
        rank_[static_cast<unsigned char>(chars[i])] = r;
    }
}

void PtBrCollation::registerOn(sqlite3 *db)
{
    sqlite3_create_collation_v2(db, "PTBR", SQLITE_UTF8, &instance(), &sqliteCompare, nullptr);
}

int PtBrCollation::compareSlow(QStringView a, QStringView b) const
{
    return sign(collator_.compare(a, b));
}

int PtBrCollation::compare(QStringView a, QStringView b) const
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = a[i].unicode(), cb = b[i].unicode();
        if (ca >= 0x80 || cb >= 0x80 || !rank_[ca] || !rank_[cb])
            return compareSlow(a, b);
        if (rank_[ca] != rank_[cb])
            return rank_[ca] < rank_[cb] ? -1 : 1;
    }
    // Equal so far: the rest of the longer one decides, and only plain ASCII is sure to weigh.
    QStringView rest = a.size() > n ? a.mid(n) : b.mid(n);
    for (QChar c : rest)
        if (c.unicode() >= 0x80 || !rank_[c.unicode()])
            return compareSlow(a, b);
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int PtBrCollation::compareUtf8(const char *a, int na, const char *b, int nb) const
{
    const int n = std::min(na, nb);
    for (int i = 0; i < n; ++i) {
        const unsigned char ca = a[i], cb = b[i];
        if (ca >= 0x80 || cb >= 0x80 || !rank_[ca] || !rank_[cb])
            return slowUtf8(a, na, b, nb);
        if (rank_[ca] != rank_[cb])
            return rank_[ca] < rank_[cb] ? -1 : 1;
    }
    const char *rest = na > n ? a + n : b + n;
    const int restLen = std::max(na, nb) - n;
    for (int i = 0; i < restLen; ++i) {
        const unsigned char c = rest[i];
        if (c >= 0x80 || !rank_[c])
            return slowUtf8(a, na, b, nb);
    }
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

int PtBrCollation::slowUtf8(const char *a, int na, const char *b, int nb) const
{
    // UTF-16 never needs more units than UTF-8 has bytes.
    QVarLengthArray<QChar, 256> ba(na + 1), bb(nb + 1);
    QStringDecoder da(QStringDecoder::Utf8), db(QStringDecoder::Utf8);
    QChar *ea = da.appendToBuffer(ba.data(), QByteArrayView(a, na));
    QChar *eb = db.appendToBuffer(bb.data(), QByteArrayView(b, nb));
    return compareSlow(QStringView(ba.data(), ea), QStringView(bb.data(), eb));
}

} // namespace dao
