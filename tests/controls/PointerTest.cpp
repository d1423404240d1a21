// Hover colours and MouseOut by timer tick with a fake cursor, and the order of mouse events.
#include "controls/VexaButton.h"
#include "controls/VexaLabel.h"
#include "controls/VexaMask.h"
#include "controls/VexaText.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PointerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The controls read the pointer position from the fixture's cursor field, so each
        // hoverTick can be driven by hand.
        Vexa::setCursorSource([this] { return cursor; });
        window.resize(400, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override { Vexa::setCursorSource({}); }

    static void move(QWidget *part, QPoint at, Qt::MouseButtons buttons = Qt::NoButton)
    {
        // The move is sent straight to one part of a control, with local and global positions and
        // the given held buttons.
        QMouseEvent e(QEvent::MouseMove, QPointF(at), part->mapToGlobal(QPointF(at)), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(part, &e);
    }

    QWidget window;
    QPoint cursor;
};

} // namespace

TEST_F(PointerFixture, FieldBorderFollowsTheCursorTickByTick)
{
    VexaText field(&window);
    field.move(10, 10);
    field.show();
    int outs = 0;
    QObject::connect(&field, &VexaFieldFrame::MouseOut, [&] { ++outs; });
    const QPoint tl = field.mapToGlobal(QPoint(0, 0));
    const QPoint farCorner = tl + QPoint(field.width(), field.height()); // one beyond: still inside

    EXPECT_EQ(field.borderColor(), VexaFieldFrame::BorderIdle);
    move(field.backgroundPart(), QPoint(1, 1)); // the background margin alone starts nothing
    EXPECT_FALSE(field.hoverTracking());
    move(field.innerBox(), QPoint(2, 2));
    EXPECT_TRUE(field.hoverTracking());

    // A point inside and the far corner both keep the hover border. One pixel beyond turns it back
    // to idle, raises MouseOut once and ends tracking.
    const std::pair<QPoint, quint32> ticks[] = {
        {tl + QPoint(5, 5), VexaFieldFrame::BorderHover},
        {farCorner, VexaFieldFrame::BorderHover},
        {farCorner + QPoint(1, 0), VexaFieldFrame::BorderIdle},
    };
    for (auto [at, colour] : ticks) {
        cursor = at;
        field.hoverTick();
        EXPECT_EQ(field.borderColor(), colour);
    }
    EXPECT_EQ(outs, 1);
    EXPECT_FALSE(field.hoverTracking());
}

TEST_F(PointerFixture, MaskedFieldTracksFromTheFrameOnly)
{
    VexaMask field(&window);
    field.show();
    int moves = 0;
    QObject::connect(&field, &VexaFieldFrame::MouseMove, [&](short &, short &, float &, float &) { ++moves; });
    // The masked field ignores moves on its inner box. Only the background part raises MouseMove
    // and starts tracking.
    move(field.innerBox(), QPoint(2, 2));
    EXPECT_EQ(moves, 0);
    EXPECT_FALSE(field.hoverTracking());
    move(field.backgroundPart(), QPoint(1, 1));
    EXPECT_EQ(moves, 1);
    EXPECT_TRUE(field.hoverTracking());
    // One pixel left of the frame is outside, so the next tick ends tracking.
    cursor = field.mapToGlobal(QPoint(-1, 0));
    field.hoverTick();
    EXPECT_FALSE(field.hoverTracking());
}

TEST_F(PointerFixture, ButtonLooksAndEventOrder)
{
    VexaButton button(&window);
    button.move(20, 20);
    button.show();
    QStringList events;
    QObject::connect(&button, &VexaButton::MouseDown, [&](short &b, short &, float &, float &) { events << QStringLiteral("MouseDown %1").arg(b); });
    QObject::connect(&button, &VexaButton::MouseUp, [&](short &b, short &, float &, float &) { events << QStringLiteral("MouseUp %1").arg(b); });
    QObject::connect(&button, &VexaButton::Click, [&] { events << QStringLiteral("Click"); });
    QObject::connect(&button, &VexaButton::MouseOut, [&] { events << QStringLiteral("MouseOut"); });

    // shownCell picks the look: 0 idle, 3 hover, 1 pressed with the left button, 4 for Default_, 2
    // disabled.
    EXPECT_EQ(button.shownCell(), 0);
    move(&button, QPoint(5, 5));
    EXPECT_EQ(button.shownCell(), 3);
    move(&button, QPoint(button.width(), button.height()), Qt::LeftButton); // edge counts as inside
    EXPECT_EQ(button.shownCell(), 1);
    // A right-button press leaves the pressed look unchanged, and its release raises MouseUp
    // without a Click.
    QTest::mousePress(&button, Qt::RightButton, {}, QPoint(4, 4));
    EXPECT_EQ(button.shownCell(), 1);
    QTest::mouseRelease(&button, Qt::RightButton, {}, QPoint(4, 4));
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(4, 4));
    // x equal to the width still counts as inside, and one pixel more ends tracking with MouseOut.
    cursor = button.mapToGlobal(QPoint(button.width(), 3));
    button.hoverTick();
    EXPECT_TRUE(button.hoverTracking());
    cursor = button.mapToGlobal(QPoint(button.width() + 1, 3));
    button.hoverTick();
    EXPECT_FALSE(button.hoverTracking());
    EXPECT_EQ(events, QStringList({"MouseDown 2", "MouseUp 2", "MouseDown 1", "MouseUp 1", "Click", "MouseOut"}));

    // Disabling shows cell 2, and enabling again brings the Default_ look back.
    button.letState(VexaButton::Default_);
    EXPECT_EQ(button.shownCell(), 4);
    button.letEnabled(false);
    EXPECT_EQ(button.shownCell(), 2);
    button.letEnabled(true);
    EXPECT_EQ(button.shownCell(), 4);
    button.letState(7); // kept, the look stays
    EXPECT_EQ(button.State(), 7);
    EXPECT_EQ(button.shownCell(), 4);
}

TEST_F(PointerFixture, HidingEndsHoverTrackingWithoutMouseOut)
{
    VexaText field(&window);
    field.show();
    VexaButton button(&window);
    button.move(0, 60);
    button.show();
    int outs = 0;
    QObject::connect(&field, &VexaFieldFrame::MouseOut, [&] { ++outs; });
    QObject::connect(&button, &VexaButton::MouseOut, [&] { ++outs; });
    cursor = field.mapToGlobal(QPoint(5, 5));
    move(field.innerBox(), QPoint(2, 2));
    field.hoverTick();
    move(&button, QPoint(5, 5));
    ASSERT_EQ(field.borderColor(), VexaFieldFrame::BorderHover);
    ASSERT_EQ(button.shownCell(), 3);

    // the timers would otherwise tick every millisecond behind the hidden window for as long
    // as the pointer stays where the controls were
    window.hide();
    EXPECT_FALSE(field.hoverTracking());
    EXPECT_EQ(field.borderColor(), VexaFieldFrame::BorderIdle);
    EXPECT_FALSE(button.hoverTracking());
    EXPECT_EQ(button.shownCell(), 0);
    EXPECT_EQ(outs, 0); // the host window may be closing
}

TEST_F(PointerFixture, DoubleClickRaisesDblClickInPlaceOfASecondClick)
{
    VexaLabel label(&window);
    label.move(10, 10);
    label.show();
    VexaButton button(&window);
    button.move(10, 120);
    button.show();
    QStringList events;
    const auto record = [&](VexaControlBase *c, const QString &name) { events << c->vexaClassName() + u' ' + name; };
    QObject::connect(&label, &VexaPointerControl::MouseDown, [&](short &, short &, float &, float &) { record(&label, "MouseDown"); });
    QObject::connect(&label, &VexaPointerControl::MouseUp, [&](short &, short &, float &, float &) { record(&label, "MouseUp"); });
    QObject::connect(&label, &VexaPointerControl::Click, [&] { record(&label, "Click"); });
    QObject::connect(&label, &VexaPointerControl::DblClick, [&] { record(&label, "DblClick"); });
    QObject::connect(&button, &VexaButton::MouseDown, [&](short &, short &, float &, float &) { record(&button, "MouseDown"); });
    QObject::connect(&button, &VexaButton::MouseUp, [&](short &, short &, float &, float &) { record(&button, "MouseUp"); });
    QObject::connect(&button, &VexaButton::Click, [&] { record(&button, "Click"); });

    // through the window, so that the platform turns the second press into a double click
    for (QWidget *w : {static_cast<QWidget *>(&label), static_cast<QWidget *>(&button)})
        QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, w->mapTo(&window, QPoint(20, 10)));
    // On the label the second press raises DblClick in place of MouseDown and Click, followed by
    // its MouseUp. The button gets no DblClick, and its second press gives only a MouseUp.
    EXPECT_EQ(events, QStringList({"VexaLabel MouseDown", "VexaLabel MouseUp", "VexaLabel Click", "VexaLabel DblClick",
                                   "VexaLabel MouseUp", "VexaButton MouseDown", "VexaButton MouseUp", "VexaButton Click",
                                   "VexaButton MouseUp"}));
}
