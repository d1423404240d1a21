// Windows and the screen where a window manager frames them: the frame and title bar count when a
// window is fitted to the screen. The offscreen platform puts a frame of two pixels round every
// window here (moldura-800x600.json), as a window manager would.
#include "platform/ui/Form.h"
#include "platform/ui/Janelas.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpontaneKeyEvent>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// A fixed window that fits the 800 x 600 screen by itself, but not with its frame.
class frmjusta : public ui::Formulario {
public:
    frmjusta()
    {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setFixedSize(798, 598);
        auto *b = new QPushButton("Sai&r", this);
        b->setGeometry(700, 560, 90, 25);
    }
};

// A fixed window that fits the screen with its frame, but with less room above and below than its
// title bar takes (as the transcript window on an 800 x 600 screen).
class frmquase : public ui::Formulario {
public:
    frmquase()
    {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setFixedSize(635, 595);
    }
};

class frmpequena : public ui::Formulario {
public:
    frmpequena()
    {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setFixedSize(300, 200);
    }
};

class Moldura : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A window shown once: its frame is the one the program's windows get.
        Form<frmpequena>().Show();
        QCoreApplication::processEvents();
        ASSERT_FALSE(Form<frmpequena>().windowHandle()->frameMargins().isNull());
        Unload<frmpequena>();
    }
    void TearDown() override { UnloadAll(); }
    static QRect area() { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

TEST_F(Moldura, WindowThatFitsOnlyWithoutItsFrameScrollsOrTakesTheArea)
{
    frmjusta &j = Form<frmjusta>();
    j.Show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(area().contains(j.frameGeometry()));
    EXPECT_NE(j.findChild<QScrollArea *>("kvd_rolagem"), nullptr);

    // Sized from the screen, as the main and entry windows are.
    QWidget w;
    w.resize(798, 598);
    ui::cabeNaTela(&w);
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    QWidget menor;
    menor.resize(600, 400);
    ui::cabeNaTela(&menor);
    menor.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(menor.windowState() & Qt::WindowMaximized);
    EXPECT_LE((menor.frameGeometry().center() - area().center()).manhattanLength(), 2);
}

// A window is placed with its frame counted from its load on: one that fits with its frame asks to be
// shown whole on the screen, instead of waiting for the window manager to frame it and move it
// back, and keeps its designed size.
TEST_F(Moldura, WindowThatFitsWithItsFrameIsPlacedWholeOnTheScreen)
{
    const QMargins moldura(2, 2, 2, 2);   // the frame the offscreen platform draws here
    frmquase &q = Form<frmquase>();
    // Where the window asks to be shown: a window manager puts the frame's corner there.
    EXPECT_TRUE(area().contains(QRect(q.pos(), q.size().grownBy(moldura))));
    q.Show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(area().contains(q.frameGeometry()));
    EXPECT_EQ(q.size(), QSize(635, 595));
    EXPECT_EQ(q.findChild<QScrollArea *>("kvd_rolagem"), nullptr);
    EXPECT_LE((q.frameGeometry().center() - area().center()).manhattanLength(), 2);
}

// The window manager frames and places a window after it is shown: where that leaves its frame
// past the screen's edge, the window is fitted again. A window moved later stays where it is put.
TEST_F(Moldura, WindowManagersPlacementIsCheckedAgainstTheScreen)
{
    const auto movidaPeloGerenciador = [](QWidget &w, QPoint p) {
        const QPoint antes = w.pos();
        w.move(p);
        QMoveEvent e(w.geometry().topLeft(), antes);
        QSpontaneKeyEvent::setSpontaneous(&e);
        QCoreApplication::instance()->notify(&w, &e);
    };
    frmpequena &p = Form<frmpequena>();
    p.Show();
    QCoreApplication::processEvents();
    movidaPeloGerenciador(p, QPoint(250, area().bottom() - 150));
    EXPECT_TRUE(area().contains(p.frameGeometry()));
    EXPECT_EQ(p.size(), QSize(300, 200));

    movidaPeloGerenciador(p, QPoint(10, area().bottom() - 150));
    EXPECT_EQ(p.pos(), QPoint(10, area().bottom() - 150));
}

}   // namespace
