// The title band's gradient, the progress bar's width and the panel's border.
#include "controls/VexaPanel.h"
#include "controls/VexaProgressBar.h"
#include "controls/VexaTittle.h"

#include <gtest/gtest.h>
#include <cmath>

// DesenhaDegrade takes the start colour as three channels, then the end colour, then the first and
// last line. The range 0 to 10 is inclusive, so it yields one colour per line, 11 in all.
TEST(TitleBand, GradientRunsLineByLineFromStartToEnd)
{
    const auto ramp = VexaTittle::DesenhaDegrade(0, 170, 255, 0, 0, 170, 0, 10);
    ASSERT_EQ(ramp.size(), 11);
    EXPECT_EQ(ramp.first(), Vexa::rgb(0, 170, 255));
    EXPECT_EQ(ramp[5], Vexa::rgb(0, 85, 212)); // 212.5 goes to the even neighbour
    EXPECT_EQ(ramp.last(), Vexa::rgb(0, 0, 170));
    // When the start and end colours are equal, every line gets the same value, so the set of
    // distinct colours has one member.
    const auto flat = VexaTittle::DesenhaDegrade(10, 20, 30, 10, 20, 30, 0, 4);
    EXPECT_EQ(QSet<quint32>(flat.begin(), flat.end()).size(), 1);
    // A range of zero length still yields a single line, the start colour, whatever the end colour
    // is.
    EXPECT_EQ(VexaTittle::DesenhaDegrade(1, 2, 3, 200, 200, 200, 0, 0), QList<quint32>({Vexa::rgb(1, 2, 3)}));
}

TEST(TitleBand, PictureSitsAtTheMargin)
{
    VexaTittle band;
    // The band is sized in twips through Vexa::px. Its width is read back through Vexa::twips, so
    // the picture checks compare twips with twips.
    band.resize(Vexa::px(3090), Vexa::px(930));
    const int W = Vexa::twips(band.width());
    QPixmap pic(48, 48);
    band.letPicture(pic);
    // With the margin on, the picture's right edge sits 60 twips inside the band's right edge.
    // Turning the margin off moves it flush with that edge.
    EXPECT_EQ(band.pictureRect().right() + 1, W - 60);
    band.letPictureMargin(false);
    EXPECT_EQ(band.pictureRect().right() + 1, W);
    // Vertical centring uses a height of 720 twips, not the 48-pixel height of the pixmap itself.
    EXPECT_FLOAT_EQ(band.pictureRect().y(), Vexa::twips(band.height()) / 2.0f - 720 / 2.0f);
}

TEST(ProgressBar, WidthFromValueAndMax)
{
    VexaProgressBar bar;
    bar.resize(230, 22);
    // The full bar is backgroundWidth plus 30. Each expected width is value times that full width,
    // rounded with lrint, then divided by max as an integer.
    const int w = bar.backgroundWidth();
    struct Case { double max, value; int expected; bool error; };
    // As the rows show, 0.4 as max fails like zero while 0.6 behaves as 1, so max is taken as a
    // whole number. A negative value with a positive max is refused, and a value of 1e12 is
    // refused with a width of 0.
    const Case cases[] = {
        {100, 50, int(std::lrint(50.0 * (w + 30)) / 100), false},
        {100, 0, 0, false},
        {100, 100, w + 30, false},
        {100, 150, int(std::lrint(150.0 * (w + 30)) / 100), false},
        {0, 50, 0, true},
        {0.4, 50, 0, true},
        {0.6, 1, w + 30, false},
        {100, -5, 0, true},
        {-100, -50, int(std::lrint(-50.0 * (w + 30)) / -100), false},
        {1, 1e12, 0, true},
    };
    for (const Case &c : cases) {
        // The status is cleared again after letMax, so the error checked for each row is the one
        // raised when letValue recomputes the width.
        bar.clearErrorStatus();
        bar.letMax(c.max);
        bar.clearErrorStatus();
        bar.letValue(c.value);
        EXPECT_EQ(bar.barWidth(), c.expected) << c.max << " " << c.value;
        EXPECT_EQ(!bar.errorStatus().isEmpty(), c.error) << c.max << " " << c.value;
    }
    // Setting max to 0 after a value is already set reports division by zero specifically.
    bar.letValue(50);
    bar.letMax(0);
    EXPECT_EQ(bar.errorStatus(), Vexa::errDivisionByZero());

    VexaProgressBar restored;
    const int before = restored.barWidth();
    VexaPropertyBag bag;
    bag.put(QStringLiteral("Value"), 40.0, VexaPropertyBag::Kind::Currency);
    // readProperties stores the Value but leaves the width alone. Progresso then recomputes it
    // from the background width: here 40 out of the default max of 100.
    restored.readProperties(bag);
    EXPECT_EQ(restored.barWidth(), before); // the bar moves at the next resize or use
    restored.Progresso();
    EXPECT_EQ(restored.barWidth(), int(std::lrint(40.0 * (restored.backgroundWidth() + 30)) / 100));
}

TEST(Panel, StyleSwapsTheBorderColours)
{
    VexaPanel panel;
    // By default the panel is raised: highlight on the first and third borders, shadow on the
    // second and fourth.
    const auto raised = panel.borderColours();
    EXPECT_EQ(raised, QList<quint32>({Vexa::Sys3DHighlight, Vexa::SysButtonShadow, Vexa::Sys3DHighlight, Vexa::SysButtonShadow}));
    panel.letStyle(VexaPanel::Pressed);
    // Pressed swaps each pair of colours.
    EXPECT_EQ(panel.borderColours(), QList<quint32>({raised[1], raised[0], raised[3], raised[2]}));
    // An undefined style such as 5 is drawn like Pressed.
    panel.letStyle(5);
    EXPECT_EQ(panel.borderColours(), QList<quint32>({raised[1], raised[0], raised[3], raised[2]}));
    panel.letStyle(VexaPanel::Unpressed);
    EXPECT_EQ(panel.borderColours(), raised);
}
