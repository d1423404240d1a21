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

TEST(Collation, AsciiFastPathAgreesWithCollator)
{
    const auto &c = PtBrCollation::instance();
    const QString alphabet = QStringLiteral("aAbBcCzZ09 -.,'/&()_@");
    QRandomGenerator rng(1234);
    auto word = [&] {
        QString s;
        const int n = int(rng.bounded(6));
        for (int i = 0; i < n; ++i)
            s += alphabet[int(rng.bounded(alphabet.size()))];
        return s;
    };
    for (int i = 0; i < 20000; ++i) {
        const QString a = word(), b = word();
        const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
        ASSERT_EQ(c.compareUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size())), c.compareSlow(a, b))
            << qPrintable(a) << " | " << qPrintable(b);
    }
    // Every printable ASCII pair, one character each.
    for (int x = 0x20; x < 0x7f; ++x)
        for (int y = 0x20; y < 0x7f; ++y) {
            const QString a{QChar(x)}, b{QChar(y)};
            ASSERT_EQ(c.compare(a, b), c.compareSlow(a, b)) << x << " " << y;
        }
}
