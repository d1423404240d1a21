// The property bag's rules and the stored-window text.
#include "controls/VexaPropertyBag.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using K = VexaPropertyBag::Kind;

// write() gets a name, a value, a default and a kind. A value equal to its default is not stored,
// and the comparison is by value across types: 8.0f against 8, and an empty string against a null
// QVariant, both count as equal. So after these three writes the bag is still empty.
TEST(PropertyBag, DefaultsCompareByValueAndKeysIgnoreCase)
{
    VexaPropertyBag bag;
    bag.write(QStringLiteral("FontSize"), 8.0f, 8, K::Single);       // 8 single == 8 integer
    bag.write(QStringLiteral("Text"), QString(), QVariant(), K::Text); // empty == none
    bag.write(QStringLiteral("Enabled"), true, true, K::Bool);
    EXPECT_TRUE(bag.isEmpty());
    // 8.25 is not the default 8, so this entry is kept.
    bag.write(QStringLiteral("FontSize"), 8.25f, 8, K::Single);
    bag.write(QStringLiteral("ControlStyle"), 7, 4, K::Int32);
    // Lookups ignore letter case: "FONTSIZE" finds the entry written as "FontSize".
    EXPECT_DOUBLE_EQ(bag.read(QStringLiteral("FONTSIZE")).toDouble(), 8.25);
    EXPECT_EQ(bag.read(QStringLiteral("controlstyle")).toInt(), 7);
    // A name that is not in the bag returns the fallback given to read(), here 42.
    EXPECT_EQ(bag.read(QStringLiteral("Missing"), 42).toInt(), 42);
    bag.write(QStringLiteral("controlStyle"), 9, 4, K::Int32); // a second write replaces, in place
    // The bag holds FontSize and ControlStyle only, because the write under "controlStyle"
    // replaced the existing entry.
    EXPECT_EQ(bag.entries().size(), 2);
    EXPECT_EQ(bag.read(QStringLiteral("ControlStyle")).toInt(), 9);
}

TEST(PropertyBag, StoredWindowRoundTripsEveryKind)
{
    VexaFormBag form;
    VexaFormBag::Instance in;
    in.name = QStringLiteral("Txt_Campo");
    in.index = 3;
    in.progId = QStringLiteral("VexaControls.VexaText");
    in.host.insert(QStringLiteral("tag"), QStringLiteral("nome\\com;barra"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    QPixmap pic(4, 3);
    pic.fill(Qt::red);
    // put() has no default to compare against, so every value is kept. This includes RedIni's 0,
    // whose Byte kind is checked after the round trip.
    in.bag.put(QStringLiteral("Alignment"), 1, K::Int16);
    // 0x8000000E is above the signed 32-bit range, so it is read back as a long long.
    in.bag.put(QStringLiteral("BackColor"), 0x8000000Eu, K::Int32);
    in.bag.put(QStringLiteral("RedIni"), 0, K::Byte);
    in.bag.put(QStringLiteral("Locked"), true, K::Bool);
    in.bag.put(QStringLiteral("FontSize"), 8.25f, K::Single);
    in.bag.put(QStringLiteral("Max"), 12.3456, K::Currency);
    // The backslash, newline and '=' here, and the backslash and ';' in the host tag, must be
    // escaped by the text form to come back unchanged.
    in.bag.put(QStringLiteral("Text"), QStringLiteral("Ação \\ linha\nnova=1"), K::Text);
    in.bag.put(QStringLiteral("Font"), QVariant::fromValue(f), K::Font);
    in.bag.put(QStringLiteral("Picture"), QVariant::fromValue(pic), K::Picture);
    form.instances << in;

    // A clean round trip through the text form leaves the problems list empty; when it is not
    // empty, its entries are printed joined by '|'.
    const VexaFormBag back = VexaFormBag::fromText(form.toText());
    ASSERT_TRUE(back.problems.isEmpty()) << back.problems.join(u'|').toStdString();
    ASSERT_EQ(back.instances.size(), 1);
    const auto &b = back.instances[0];
    EXPECT_EQ(b.name, in.name);
    EXPECT_EQ(b.index, 3);
    EXPECT_EQ(b.progId, in.progId);
    EXPECT_EQ(b.host.value(QStringLiteral("tag")), QStringLiteral("nome\\com;barra"));
    EXPECT_EQ(b.bag.read(QStringLiteral("alignment")).toInt(), 1);
    EXPECT_EQ(b.bag.read(QStringLiteral("backcolor")).toLongLong(), 0x8000000ELL);
    EXPECT_TRUE(b.bag.read(QStringLiteral("locked")).toBool());
    EXPECT_FLOAT_EQ(b.bag.read(QStringLiteral("fontsize")).toFloat(), 8.25f);
    EXPECT_DOUBLE_EQ(b.bag.read(QStringLiteral("max")).toDouble(), 12.3456);
    EXPECT_EQ(b.bag.read(QStringLiteral("text")).toString(), QStringLiteral("Ação \\ linha\nnova=1"));
    EXPECT_EQ(b.bag.read(QStringLiteral("font")).value<QFont>(), f);
    EXPECT_EQ(b.bag.read(QStringLiteral("picture")).value<QPixmap>().size(), QSize(4, 3));
    EXPECT_EQ(b.bag.entry(QStringLiteral("RedIni"))->kind, K::Byte);

    // Saving to a file and loading it back gives the same text, and load() reports success through
    // ok.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frmpesquisa.ctl"));
    ASSERT_TRUE(form.save(path));
    bool ok = false;
    EXPECT_EQ(VexaFormBag::load(path, &ok).toText(), form.toText());
    EXPECT_TRUE(ok);
}

TEST(PropertyBag, BadLinesAreReportedAndKeptAsText)
{
    // The lines stray=i:1 (before any section), forecolor=i:abc, fontsize=z:3 and noequals are the
    // candidates for the four expected problems.
    const VexaFormBag form = VexaFormBag::fromText(QStringLiteral(
        "stray=i:1\n[Lbl]\n@progid=VexaControls.VexaLabel\nforecolor=i:abc\nfontsize=z:3\nnoequals\ncaption=s:ok\n"));
    EXPECT_EQ(form.problems.size(), 4);
    ASSERT_EQ(form.instances.size(), 1);
    const VexaPropertyBag &bag = form.instances[0].bag;
    // A value that fails to parse is not dropped; it is kept with the Text kind.
    EXPECT_EQ(bag.entry(QStringLiteral("forecolor"))->kind, K::Text);
    // Parsing goes on past bad lines, so the caption after them is still read.
    EXPECT_EQ(bag.read(QStringLiteral("caption")).toString(), QStringLiteral("ok"));
}
