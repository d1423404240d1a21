// Each control's design-time properties through the bag, and the defaults of a bare bag.
#include "controls/Vexa3DText.h"
#include "controls/VexaButton.h"
#include "controls/VexaLabel.h"
#include "controls/VexaMask.h"
#include "controls/VexaPanel.h"
#include "controls/VexaProgressBar.h"
#include "controls/VexaText.h"
#include "controls/VexaTittle.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using K = VexaPropertyBag::Kind;

// Writes `from`, passes the bag through the stored-window text and reads it into a fresh control.
template <class C>
std::unique_ptr<C> roundTrip(C &from, VexaPropertyBag *stored = nullptr)
{
    // The control writes its properties into one instance bag. The bag is turned into
    // stored-window text and parsed back, so the test checks both the writing and the reading.
    VexaFormBag form;
    VexaFormBag::Instance in;
    in.name = QStringLiteral("ctl");
    from.writeProperties(in.bag);
    form.instances << in;
    const VexaFormBag back = VexaFormBag::fromText(form.toText());
    EXPECT_TRUE(back.problems.isEmpty());
    // The caller can inspect the parsed bag to see which keys were actually stored.
    if (stored)
        *stored = back.instances[0].bag;
    auto to = std::make_unique<C>();
    // The spy counts propertyChanged signals while the fresh control reads the bag, and none are
    // expected.
    QSignalSpy changes(to.get(), &VexaControlBase::propertyChanged);
    to->readProperties(back.instances[0].bag);
    EXPECT_EQ(changes.count(), 0) << "reading a bag notifies nothing";
    EXPECT_EQ(to->errorStatus(), QString());
    return to;
}

// Compares the named Qt properties of the two objects; a name that neither object has yields two
// invalid QVariants, which compare equal.
void expectSameProperties(const QObject &a, const QObject &b, const QStringList &names)
{
    for (const QString &n : names)
        EXPECT_EQ(a.property(n.toLatin1()), b.property(n.toLatin1())) << n.toStdString();
}

QFont font(const char *family, double size, bool bold, bool italic = false)
{
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(size);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

} // namespace

TEST(ControlBag, VexaTextRoundTripsAndStoresFontAlways)
{
    VexaText t;
    VexaPropertyBag untouched;
    // Before any change, the bag is expected to hold Font but not the keys whose values match the
    // read defaults.
    t.writeProperties(untouched);
    EXPECT_TRUE(untouched.contains(QStringLiteral("Font")));
    EXPECT_FALSE(untouched.contains(QStringLiteral("FontBold"))); // bold navy: neither key
    EXPECT_FALSE(untouched.contains(QStringLiteral("ForeColor")));
    EXPECT_FALSE(untouched.contains(QStringLiteral("ControlStyle")));

    t.letAlignment(2);
    t.letBackColor(0x00FFEEDD);
    t.letControlKeys(2);
    t.letControlStyle(VexaText::Data);
    t.letEnterTab(false);
    t.letFont(font("DejaVu Sans", 10, false, true));
    t.letForeColor(0x80000008);
    t.letLocked(true);
    t.letMaxLength(11);
    t.letPasswordChar(QStringLiteral("*"));
    t.letRelatedControl(true);
    t.letRelatedBackColorFocus(0x00112233);
    t.letRelatedBackColorNoFocus(0x00223344);
    t.letRelatedForeColorFocus(0x00334455);
    t.letRelatedForeColorNoFocus(0x00445566);
    t.letSound(false);
    t.letSoundFileName(QStringLiteral("/opt/korvandile/lib/Digito.wav"));
    t.letText(QStringLiteral("Conceição"));
    VexaPropertyBag stored;
    auto back = roundTrip(t, &stored);
    // FontBold is written once the font is set to non-bold.
    EXPECT_TRUE(stored.contains(QStringLiteral("FontBold")));
    expectSameProperties(t, *back, {"Alignment", "BackColor", "ControlKeys", "ControlStyle", "EnterTab", "ForeColor",
                                    "Locked", "MaxLength", "PasswordChar", "RelatedControl", "RelatedBackColorFocus",
                                    "RelatedBackColorNoFocus", "RelatedForeColorFocus", "RelatedForeColorNoFocus",
                                    "Sound", "SoundFileName", "Text"});
    // The font is checked part by part: family, bold, italic and point size.
    EXPECT_EQ(back->Font().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_FALSE(back->Font().bold());
    EXPECT_TRUE(back->Font().italic());
    EXPECT_DOUBLE_EQ(back->Font().pointSizeF(), 10.0);
}

TEST(ControlBag, BareBagGivesTheReadDefaults)
{
    VexaText t;
    t.letControlStyle(VexaText::Moeda);
    t.letText(QString());
    // Reading an empty bag resets every property to its read default, replacing the Moeda style
    // and the empty text set above: Text "VexaText", ControlStyle 4, a bold 8-point font.
    t.readProperties(VexaPropertyBag());
    EXPECT_EQ(t.Text(), QStringLiteral("VexaText"));
    EXPECT_EQ(t.ControlStyle(), 4);
    EXPECT_EQ(t.ForeColor(), 0x800000u);
    EXPECT_EQ(t.RelatedBackColorFocus(), 0x80000005u);
    EXPECT_TRUE(t.Font().bold());
    EXPECT_DOUBLE_EQ(t.Font().pointSizeF(), 8.0);

    VexaMask m;
    EXPECT_FALSE(m.EnterTab()); // a new field
    EXPECT_EQ(m.RelatedForeColorFocus(), 0u);
    m.readProperties(VexaPropertyBag());
    // The mask's read default for EnterTab is true, unlike the false of a newly built field.
    EXPECT_TRUE(m.EnterTab());
    EXPECT_EQ(m.Text(), QStringLiteral("VexaMask"));

    VexaTittle band;
    band.readProperties(VexaPropertyBag());
    EXPECT_EQ(QList<int>({band.RedIni(), band.GreenIni(), band.BlueIni(), band.RedFim(), band.GreenFim(), band.BlueFim()}),
              QList<int>({255, 255, 255, 0, 126, 186}));
    EXPECT_EQ(band.SubCaption(), QStringLiteral("SubCaption"));
}

TEST(ControlBag, KeysInAnotherCaseOrNumericKindAreRead)
{
    VexaPropertyBag bag;
    // Keys are matched without regard to case, and numeric kinds convert: an Int16 holding 7
    // becomes ControlStyle 7, and the Single 11.0 becomes MaxLength 11.
    bag.put(QStringLiteral("CONTROLSTYLE"), QVariant(qlonglong(7)), K::Int16);
    bag.put(QStringLiteral("maxlength"), 11.0, K::Single);
    bag.put(QStringLiteral("greenini"), QVariant(qlonglong(170)), K::Int16);
    VexaText t;
    t.readProperties(bag);
    EXPECT_EQ(t.ControlStyle(), 7);
    EXPECT_EQ(t.MaxLength(), 11);
    VexaTittle band;
    band.readProperties(bag);
    EXPECT_EQ(band.GreenIni(), 170);
}

TEST(ControlBag, BadEntriesFallBackToDefaultsAndAreReported)
{
    VexaPropertyBag bag;
    // Each line has the form key=kind:value. "navy" is not a number and 300 is out of range, so
    // both fall back to their defaults, while the valid caption line is still read.
    bag.addLine(QStringLiteral("forecolor=i:navy"));
    bag.addLine(QStringLiteral("redini=i:300"));
    bag.addLine(QStringLiteral("caption=s:Cadastros"));
    VexaTittle band;
    band.readProperties(bag);
    EXPECT_EQ(band.RedIni(), 255);
    EXPECT_EQ(band.Caption(), QStringLiteral("Cadastros"));
    EXPECT_FALSE(band.errorStatus().isEmpty());

    VexaLabel label;
    label.readProperties(bag);
    // The label reads the same bad ForeColor line, falls back to 0x80, and names forecolor in its
    // error status.
    EXPECT_EQ(label.ForeColor(), 0x80u);
    EXPECT_TRUE(label.errorStatus().contains(QStringLiteral("forecolor"), Qt::CaseInsensitive));

    band.clearErrorStatus();
    // A setter out of range is also reported: 999 gives 255 rather than 999.
    band.letBlueFim(999);
    EXPECT_EQ(band.BlueFim(), 255);
    EXPECT_FALSE(band.errorStatus().isEmpty());
}

TEST(ControlBag, VexaMaskRoundTripsWithoutStoringFont)
{
    VexaMask m;
    m.letAllowPrompt(true);
    m.letAutoTab(true);
    m.letBackColor(0x00CCDDEE);
    m.letClipMode(1);
    m.letEnterTab(true);
    m.letFontSize(12);
    m.letFontItalic(true);
    m.letForeColor(0x00000080);
    m.letFormat(QStringLiteral("dd/mm/yyyy"));
    m.letMask(QStringLiteral("##/##/####"));
    m.letPromptChar(QStringLiteral("#"));
    m.letPromptInclude(false);
    m.letRelatedControl(true);
    m.letText(QStringLiteral("12/03/2024"));
    VexaPropertyBag stored;
    auto back = roundTrip(m, &stored);
    // The mask stores no Font key, yet the 12-point size and the italic style come back after the
    // round trip.
    EXPECT_FALSE(stored.contains(QStringLiteral("Font")));
    expectSameProperties(m, *back, {"AllowPrompt", "AutoTab", "BackColor", "ClipMode", "EnterTab", "ForeColor",
                                    "Format", "Mask", "PromptChar", "PromptInclude", "RelatedControl", "Text"});
    EXPECT_DOUBLE_EQ(back->Font().pointSizeF(), 12.0);
    EXPECT_TRUE(back->Font().italic());
}

TEST(ControlBag, VexaTittleStoresItsCreationGradient)
{
    VexaTittle band;
    VexaPropertyBag bag;
    band.writeProperties(bag);
    QStringList keys;
    for (const auto &e : bag.entries())
        keys << e.key;
    // A new band writes only these five keys, in this order; SubCaption is stored as
    // "Sub-Caption", which differs from the "SubCaption" that an empty bag reads.
    EXPECT_EQ(keys, QStringList({"SubCaption", "RedIni", "GreenIni", "GreenFim", "BlueFim"}));
    EXPECT_EQ(bag.read(QStringLiteral("SubCaption")).toString(), QStringLiteral("Sub-Caption"));

    band.letCaption(QStringLiteral("Cadastros de alunos e funcionários"));
    band.letCaptionColor(0x00FFFF00);
    band.letCaptionFont(font("DejaVu Serif", 12, true));
    band.letMarginValue(-20);
    band.letPictureMargin(false);
    band.letGreenFim(0);
    band.letBlueFim(170);
    QPixmap pic(48, 48);
    pic.fill(Qt::blue);
    band.letPicture(pic);
    auto back = roundTrip(band);
    expectSameProperties(band, *back, {"MarginValue", "PictureMargin", "RedIni", "GreenIni", "BlueIni", "RedFim",
                                       "GreenFim", "BlueFim", "Caption", "CaptionColor", "SubCaption", "SubCaptionColor"});
    EXPECT_EQ(back->CaptionFont().family(), QStringLiteral("DejaVu Serif"));
    // The picture survives the text round trip, checked by its 48x48 size.
    EXPECT_EQ(back->Picture().size(), QSize(48, 48));
}

TEST(ControlBag, ProgressBarLabelButtonPanelAnd3DText)
{
    VexaProgressBar bar;
    VexaPropertyBag none;
    bar.writeProperties(none);
    // A progress bar with all values unchanged writes an empty bag.
    EXPECT_TRUE(none.isEmpty());
    bar.letBackColor(0x00EEEEEE);
    bar.letBarColor(0x0000FF00);
    bar.letMax(250.5);
    bar.letValue(40.1234);
    expectSameProperties(bar, *roundTrip(bar), {"BackColor", "BarColor", "Max", "Value"});

    VexaLabel label;
    label.letAlignment(1);
    label.letCaption(QString());
    label.letFontBold(false);
    label.letForeColor(0x80000008);
    label.letEnabled(false);
    auto l2 = roundTrip(label);
    expectSameProperties(label, *l2, {"Alignment", "BackColor", "Caption", "Enabled", "ForeColor"});
    EXPECT_FALSE(l2->Font().bold());

    VexaButton button;
    button.setObjectName(QStringLiteral("Btn_Consultar"));
    // After initNewProperties, the button writes nothing: its caption equals the display name and
    // its font is the design font.
    button.initNewProperties();
    VexaPropertyBag fresh;
    button.writeProperties(fresh);
    EXPECT_TRUE(fresh.isEmpty()) << "caption equal to the display name, design font";
    button.letState(VexaButton::Default_);
    button.letCaption(QStringLiteral("Consultar"));
    button.letFont(font("DejaVu Sans", 9, false));
    auto b2 = roundTrip(button);
    expectSameProperties(button, *b2, {"State", "Enabled", "Caption"});
    EXPECT_EQ(b2->Font().family(), QStringLiteral("DejaVu Sans"));
    // The Default_ state read back is expected to show cell 4.
    EXPECT_EQ(b2->shownCell(), 4);

    VexaPanel panel;
    panel.letStyle(5);
    panel.letCaption(QString());
    panel.letAlignment(0);
    panel.letForeColor(0x000000FF);
    expectSameProperties(panel, *roundTrip(panel), {"Style", "Caption", "Alignment", "ForeColor", "BackColor", "Enabled"});

    Vexa3DText text3d;
    text3d.letCaption(QStringLiteral("Escola"));
    text3d.letShadowLeftDistance(45);
    text3d.letShadowTopDistance(-15);
    text3d.letBackStyle(Vexa3DText::Transparent);
    text3d.letShadowColor(0x00404040);
    expectSameProperties(text3d, *roundTrip(text3d),
                         {"Caption", "ShadowLeftDistance", "ShadowTopDistance", "BackStyle", "ShadowColor", "ForeColor"});
}

// Every key a control reads holds a value of the wrong kind, so each read notes a problem:
// the error status then lists the keys in the order the control reads them.
TEST(ControlBag, EachControlReadsItsKeysInItsOwnOrder)
{
    // Keys that a control reads as text; every other key is read as a number, font or picture.
    const QStringList textKeys{"Caption", "ClipText", "FontName", "Format", "FormattedText", "Mask",
                               "PasswordChar", "PromptChar", "SelText", "SoundFileName", "SubCaption", "Text"};
    // A case pairs a factory for the control with the keys in the order the control reads them.
    struct Case { std::function<VexaControlBase *()> make; QStringList order; };
    const Case cases[] = {
        {[] { return new VexaText; },
         {"Alignment", "BackColor", "BackColor", "ControlKeys", "ControlStyle", "Enabled", "EnterTab", "Font",
          "FontBold", "FontItalic", "FontName", "FontSize", "FontStrikethru", "FontUnderline", "ForeColor", "Locked",
          "MaxLength", "MouseIcon", "MousePointer", "PasswordChar", "RelatedControl", "RelatedBackColorFocus",
          "RelatedBackColorNoFocus", "RelatedForeColorFocus", "RelatedForeColorNoFocus", "SelLength", "SelStart",
          "SelText", "Sound", "SoundFileName", "Text"}},
        {[] { return new VexaMask; },
         {"AllowPrompt", "AutoTab", "BackColor", "BackColor", "ClipMode", "ClipText", "Enabled", "EnterTab", "Font",
          "FontBold", "FontItalic", "FontName", "FontSize", "FontStrikethru", "FontUnderline", "ForeColor", "Format",
          "FormattedText", "HideSelection", "Mask", "MaxLength", "MouseIcon", "MousePointer", "PromptChar",
          "PromptInclude", "RelatedControl", "RelatedBackColorFocus", "RelatedBackColorNoFocus",
          "RelatedForeColorFocus", "RelatedForeColorNoFocus", "SelLength", "SelStart", "SelText", "Text"}},
        {[] { return new VexaLabel; },
         {"Alignment", "BackColor", "Caption", "Enabled", "Font", "FontBold", "FontItalic", "FontName", "FontSize",
          "FontStrikethru", "FontUnderline", "ForeColor", "MouseIcon", "MousePointer"}},
        {[] { return new Vexa3DText; },
         {"BackColor", "BackStyle", "Caption", "Font", "ForeColor", "ShadowColor", "ShadowLeftDistance",
          "ShadowTopDistance"}},
        {[] { return new VexaButton; }, {"State", "Enabled", "Caption", "Font"}},
        {[] { return new VexaPanel; }, {"Alignment", "BackColor", "Caption", "Enabled", "Font", "ForeColor", "Style"}},
        {[] { return new VexaTittle; },
         {"MarginValue", "PictureMargin", "Caption", "CaptionColor", "CaptionFont", "SubCaption", "SubCaptionColor",
          "SubCaptionFont", "RedIni", "GreenIni", "BlueIni", "RedFim", "GreenFim", "BlueFim", "Picture"}},
        {[] { return new VexaProgressBar; }, {"BackColor", "BarColor", "Value", "Max"}},
    };
    for (const Case &c : cases) {
        std::unique_ptr<VexaControlBase> control(c.make());
        VexaPropertyBag bag;
        QStringList expected;
        // Text keys get a font and all other keys get the text "x", so every read is of the wrong
        // kind. BackColor is listed twice for the text and mask controls, so two reports of the
        // same key are expected there.
        for (const QString &key : c.order) {
            if (textKeys.contains(key))
                bag.put(key, QVariant::fromValue(QFont()), K::Font);
            else
                bag.put(key, QStringLiteral("x"), K::Text);
            expected << key + QStringLiteral(": valor inválido");
        }
        control->readProperties(bag);
        // The expected status is each "key: valor inválido" joined with "; ", in reading order.
        EXPECT_EQ(control->errorStatus(), expected.join(QStringLiteral("; "))) << control->vexaClassName().toStdString();
    }
}

TEST(ControlBag, NumbersOutsideTheirRangeFallBackAndAreReported)
{
    // Each case holds one stored line, the point size expected after reading it, and whether
    // FontSize is reported.
    struct Case { const char *line; double size; bool reported; };
    // a new field's box font is 8.25 points, the Font key's default
    const Case cases[] = {
        {"fontsize=f:12", 12, false},
        {"fontsize=f:1e300", 8, true}, // beyond single precision: the key's default
        {"fontsize=f:0", 8.25, true},  // refused as the FontSize member refuses it
        {"fontsize=f:5000", 8.25, true},
    };
    for (const Case &c : cases) {
        VexaPropertyBag bag;
        bag.addLine(QString::fromLatin1(c.line));
        VexaText t;
        t.readProperties(bag);
        EXPECT_DOUBLE_EQ(t.Font().pointSizeF(), c.size) << c.line;
        EXPECT_EQ(t.errorStatus().contains(QStringLiteral("FontSize")), c.reported) << c.line;
    }
    VexaPropertyBag bag;
    bag.addLine(QStringLiteral("shadowleftdistance=f:1e300"));
    Vexa3DText text3d;
    text3d.readProperties(bag);
    // A distance beyond the range falls back to the key's default of 30 and is reported.
    EXPECT_EQ(text3d.ShadowLeftDistance(), 30);
    EXPECT_TRUE(text3d.errorStatus().contains(QStringLiteral("ShadowLeftDistance")));
}
