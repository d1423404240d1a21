#include "platform/dao/Collation.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using dao::PtBrCollation;

TEST(Collation, PortugueseOrderIgnoringCase)
{
    struct Pair { const char *a; const char *b; int expected; };
    const Pair pairs[] = {
        {"ana", "ANA", 0},         {"Angela", "Ângela", -1},   {"Ângela", "Antonio", -1},
        {"joão", "JOAO", 1},       {"JOÃO", "joão", 0},        {"João", "Joaquim", -1},
        {"Conceição", "CONCEICAO", 1}, {"Élida", "Eliane", 1}, {"9", "A", -1},
        {"10", "9", -1},           {"ana maria", "anamaria", -1}, {"ana-maria", "ana maria", 1},
        {"", "a", -1},             {"a", "a ", -1},             {"Zélia", "zelia", 1},
    };
    const auto &c = PtBrCollation::instance();
    for (const Pair &p : pairs) {
        const QString a = QString::fromUtf8(p.a), b = QString::fromUtf8(p.b);
        EXPECT_EQ(c.compare(a, b), p.expected) << p.a << " vs " << p.b;
        EXPECT_EQ(c.compare(b, a), -p.expected) << p.b << " vs " << p.a;
        EXPECT_EQ(c.compareSlow(a, b), p.expected) << p.a << " vs " << p.b;
        const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
        EXPECT_EQ(c.compareUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size())), p.expected);
    }
}

// The fast path must give the collator's answer for every pair: plain letters, accented ones, the
// characters it leaves to the collator (ß, Æ, º, ·, a combining tilde, a letter past Latin-1), and
// pairs that share a beginning and differ later, by a letter or by an accent only.
TEST(Collation, FastPathAgreesWithCollator)
{
    const auto &c = PtBrCollation::instance();
    const QString alphabet = QString::fromUtf8("aAbBcCzZ09 -.,'/&()_@ÁáÃãÂÀÇçÉÊÍÓÔÕÚÜÑñÿÝ"
                                               "ßÆæº·Łñ\u0303");
    QRandomGenerator rng(1234);
    auto word = [&](int max) {
        QString s;
        const int n = int(rng.bounded(max));
        for (int i = 0; i < n; ++i)
            s += alphabet[int(rng.bounded(alphabet.size()))];
        return s;
    };
    auto confere = [&](const QString &a, const QString &b) {
        const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
        const int esperado = c.compareSlow(a, b);
        ASSERT_EQ(c.compareUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size())), esperado)
            << qPrintable(a) << " | " << qPrintable(b);
        ASSERT_EQ(c.compare(a, b), esperado) << qPrintable(a) << " | " << qPrintable(b);
    };
    for (int i = 0; i < 40000; ++i) {
        const QString a = word(6), b = word(6);
        confere(a, b);
        // The same beginning, then one character changed or an accent taken off.
        QString m = a + word(4);
        if (!m.isEmpty()) {
            const int k = int(rng.bounded(m.size()));
            const QString d = m[k].decomposition();
            m[k] = rng.bounded(2) && !d.isEmpty() ? d[0] : alphabet[int(rng.bounded(alphabet.size()))];
        }
        confere(a + word(3), m);
    }
    // Every Latin-1 pair, one character each.
    auto imprimivel = [](int x) { return (x >= 0x20 && x < 0x7f) || x >= 0xa0; };
    for (int x = 0x20; x < 0x100; ++x)
        for (int y = 0x20; y < 0x100; ++y)
            if (imprimivel(x) && imprimivel(y)) confere(QString(QChar(x)), QString(QChar(y)));
}

// Where the letters of two texts are all equal, the first accent that differs decides, and texts
// equal but for case are equal: the fast path must give the collator's answer on each such pair as
// on the pairs it leaves to the collator (characters past Latin-1, ones that stand for two letters,
// a combining accent), with digits, blanks and the empty text among them.
TEST(Collation, FastPathAgreesWithCollatorOnTrickyPairs)
{
    const char *const pares[][2] = {
        {"JOÃO", "joão"},
        {"JOÃO DA SILVA", "JOAO DA SILVA"},
        {"Ângela", "angela"},
        {"éa", "eá"},
        {"àa", "áa"},
        {"âe", "ãe"},
        {"çÇ", "Çc"},
        {"Érica", "Erica"},
        {"conceição", "CONCEIÇÃO"},
        {"ÓTIMO", "ôtimo"},
        {"Mário", "Mario "},
        {"ü", "u"},
        {"ÿ", "Ý"},
        {"ñ", "n"},
        {"a1", "á1"},
        {"10", "9"},
        {"José 2", "JOSÉ 10"},
        {" ", ""},
        {"a b", "ab"},
        {"", ""},
        {"Ana", "Ana"},
        {"Łukasz", "Lukasz"},
        {"Ÿ", "ÿ"},
        {"ß", "ss"},
        {"Æ", "AE"},
        {"ı", "i"},
        {"a\u0301", "á"},
        {"中文", "文中"},
        {"😀", "a"},
        {"º", "o"},
        {"Ana·Maria", "Ana Maria"},
        {"ÅSA", "åsa"},
        {"Ö", "Ó"},
    };
    const auto &c = PtBrCollation::instance();
    for (const auto &par : pares) {
        for (const auto &[x, y] : {std::pair{par[0], par[1]}, std::pair{par[1], par[0]}, std::pair{par[0], par[0]}}) {
            const QString a = QString::fromUtf8(x), b = QString::fromUtf8(y);
            const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
            const int esperado = c.compareSlow(a, b);
            EXPECT_EQ(c.compareUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size())), esperado)
                << x << " | " << y;
            EXPECT_EQ(c.compare(a, b), esperado) << x << " | " << y;
        }
    }
}
