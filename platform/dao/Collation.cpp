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
        primario_[static_cast<unsigned char>(chars[i])] = r;
    }

    // A Latin-1 letter that is a plain letter with one accent weighs as that letter, the accent
    // coming in only between texts whose letters are all equal. Each one is checked against the
    // collator: a later letter must outweigh the accent both ways.
    auto texto = [this](QChar x, char y, QChar z, char w) {
        const QChar a[2] = {x, QChar(y)}, b[2] = {z, QChar(w)};
        return collator_.compare(QStringView(a, 2), QStringView(b, 2));
    };
    for (char16_t c = 0xC0; c <= 0xFF; ++c) {
        const QString d = QChar(c).decomposition();
        if (QChar(c).decompositionTag() != QChar::Canonical || d.size() != 2 || d[0].unicode() >= 0x80
            || !d[0].isLetter() || d[1].unicode() < 0x300 || d[1].unicode() > 0x36F)
            continue;
        const QChar base = d[0];
        if (texto(QChar(c), 'a', base, 'b') < 0 && texto(QChar(c), 'b', base, 'a') > 0) {
            primario_[c] = primario_[base.unicode()];
            acentuado_[c] = true;
        }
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

namespace {

// Walks a text one character at a time as far as the fast path can: code points up to U+00FF.
struct LeitorUtf16 {
    const char16_t *p, *fim;
    bool acabou() const { return p == fim; }
    // The next code point, or -1 when it lies outside Latin-1.
    int proximo()
    {
        const char16_t c = *p++;
        return c < 0x100 ? int(c) : -1;
    }
};

struct LeitorUtf8 {
    const unsigned char *p, *fim;
    bool acabou() const { return p == fim; }
    int proximo()
    {
        const unsigned char c = *p++;
        if (c < 0x80) return c;
        // U+0080..U+00FF are two bytes, C2 or C3 then a continuation byte.
        if ((c == 0xC2 || c == 0xC3) && p != fim && (*p & 0xC0) == 0x80) return ((c & 0x1F) << 6) | (*p++ & 0x3F);
        return -1;
    }
};

// The base-letter comparison that decides most pairs: 1 or -1 when the letters themselves differ,
// 0 when they are the same letters with the same case-folding (nothing else can differ), and 2 when
// the collator must decide (an accent against no accent, or a character off the table).
template <typename Leitor>
int comparaPrimario(const std::array<std::uint8_t, 256> &primario, const std::array<bool, 256> &acentuado,
                    Leitor a, Leitor b)
{
    bool acento = false;
    for (;;) {
        if (a.acabou() || b.acabou()) {
            if (!a.acabou() || !b.acabou()) {
                // The shorter is a prefix of the longer by letters; the rest must be on the table.
                const bool aMaisCurto = a.acabou();
                Leitor &resto = aMaisCurto ? b : a;
                while (!resto.acabou()) {
                    const int c = resto.proximo();
                    if (c < 0 || !primario[size_t(c)]) return 2;
                }
                return aMaisCurto ? -1 : 1;
            }
            return acento ? 2 : 0;
        }
        const int ca = a.proximo(), cb = b.proximo();
        if (ca < 0 || cb < 0) return 2;
        const std::uint8_t pa = primario[size_t(ca)], pb = primario[size_t(cb)];
        if (!pa || !pb) return 2;
        if (pa != pb) {
            // Only the letters before the first difference have been looked at; the rest of both
            // must still be on the table for the letters to decide.
            while (!a.acabou())
                if (const int c = a.proximo(); c < 0 || !primario[size_t(c)]) return 2;
            while (!b.acabou())
                if (const int c = b.proximo(); c < 0 || !primario[size_t(c)]) return 2;
            return pa < pb ? -1 : 1;
        }
        acento = acento || acentuado[size_t(ca)] || acentuado[size_t(cb)];
    }
}

} // namespace

int PtBrCollation::compare(QStringView a, QStringView b) const
{
    const auto *pa = reinterpret_cast<const char16_t *>(a.data()), *pb = reinterpret_cast<const char16_t *>(b.data());
    const int r = comparaPrimario(primario_, acentuado_, LeitorUtf16{pa, pa + a.size()}, LeitorUtf16{pb, pb + b.size()});
    return r == 2 ? compareSlow(a, b) : r;
}

int PtBrCollation::compareUtf8(const char *a, int na, const char *b, int nb) const
{
    const auto *pa = reinterpret_cast<const unsigned char *>(a), *pb = reinterpret_cast<const unsigned char *>(b);
    const int r = comparaPrimario(primario_, acentuado_, LeitorUtf8{pa, pa + na}, LeitorUtf8{pb, pb + nb});
    return r == 2 ? slowUtf8(a, na, b, nb) : r;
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
