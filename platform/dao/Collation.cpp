#include "Collation.h"

#include <QLocale>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <algorithm>
#include <cstring>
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
    auto texto = [this](QChar x, QChar y, QChar z, QChar w) {
        const QChar a[2] = {x, y}, b[2] = {z, w};
        return collator_.compare(QStringView(a, 2), QStringView(b, 2));
    };
    auto um = [this](char16_t x, char16_t y) {
        const QChar qx(x), qy(y);
        return collator_.compare(QStringView(&qx, 1), QStringView(&qy, 1));
    };
    std::vector<char16_t> acentuados;
    for (char16_t c = 0xC0; c <= 0xFF; ++c) {
        const QString d = QChar(c).decomposition();
        if (QChar(c).decompositionTag() != QChar::Canonical || d.size() != 2 || d[0].unicode() >= 0x80
            || !d[0].isLetter() || d[1].unicode() < 0x300 || d[1].unicode() > 0x36F)
            continue;
        const QChar base = d[0];
        if (texto(QChar(c), u'a', base, u'b') < 0 && texto(QChar(c), u'b', base, u'a') > 0) {
            primario_[c] = primario_[base.unicode()];
            acentuados.push_back(c);
        }
    }

    // Between texts whose letters are all equal the collator weighs the accents, and the first
    // accent that differs decides, none weighing least. Each letter's accented characters are
    // ranked as the collator ranks them alone; the ranks are used only where the collator agrees
    // with them on pairs whose second accent would decide the other way.
    for (const char16_t c : acentuados) {
        std::vector<char16_t> abaixo;   // one character of each accent of its letter that weighs less
        for (const char16_t o : acentuados)
            if (primario_[o] == primario_[c] && um(o, c) < 0 &&
                std::none_of(abaixo.begin(), abaixo.end(), [&](char16_t e) { return um(e, o) == 0; }))
                abaixo.push_back(o);
        acento_[c] = std::uint8_t(abaixo.size() + 1);
    }
    const QChar agudo(u'\u00E9'), plano(u'e');
    bool concorda = true;
    for (const char16_t x : acentuados)
        for (char16_t y = 0x20; y <= 0xFF && concorda; ++y) {
            if (primario_[y] != primario_[x]) continue;
            const int esperado = acento_[x] == acento_[y] ? 0 : acento_[x] < acento_[y] ? -1 : 1;
            concorda = sign(um(x, y)) == esperado &&
                       (esperado == 0 || sign(texto(QChar(x), esperado < 0 ? agudo : plano, QChar(y),
                                                    esperado < 0 ? plano : agudo)) == esperado);
        }
    if (!concorda)
        for (const char16_t c : acentuados) acento_[c] = kAcentoAoColador;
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

// The comparison of two texts made of characters on the tables: 1 or -1 when their letters differ,
// else by the first accent that differs (0 when none does: the same letters, the same accents, case
// aside), and 2 when the collator must decide (a character off the table, or an accent the tables
// do not weigh).
template <typename Leitor>
int comparaPorTabela(const std::array<std::uint8_t, 256> &primario, const std::array<std::uint8_t, 256> &acento,
                     std::uint8_t acentoAoColador, Leitor a, Leitor b)
{
    int porAcento = 0;
    bool aoColador = false;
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
            return aoColador ? 2 : porAcento;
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
        const std::uint8_t xa = acento[size_t(ca)], xb = acento[size_t(cb)];
        if (xa == acentoAoColador || xb == acentoAoColador)
            aoColador = true;
        else if (porAcento == 0 && xa != xb)
            porAcento = xa < xb ? -1 : 1;
    }
}

} // namespace

int PtBrCollation::compare(QStringView a, QStringView b) const
{
    const auto *pa = reinterpret_cast<const char16_t *>(a.data()), *pb = reinterpret_cast<const char16_t *>(b.data());
    const int r = comparaPorTabela(primario_, acento_, kAcentoAoColador, LeitorUtf16{pa, pa + a.size()},
                                   LeitorUtf16{pb, pb + b.size()});
    return r == 2 ? compareSlow(a, b) : r;
}

int PtBrCollation::compareUtf8(const char *a, int na, const char *b, int nb) const
{
    // The same text is equal to itself, whatever it holds: an index checked against its table looks
    // every row's own value up.
    if (na == nb && (na == 0 || std::memcmp(a, b, size_t(na)) == 0)) return 0;
    const auto *pa = reinterpret_cast<const unsigned char *>(a), *pb = reinterpret_cast<const unsigned char *>(b);
    const int r =
        comparaPorTabela(primario_, acento_, kAcentoAoColador, LeitorUtf8{pa, pa + na}, LeitorUtf8{pb, pb + nb});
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
