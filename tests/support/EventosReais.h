// Windows and the mouse as the window system drives them in use, for tests of focus and popups:
// a window shown and holding the keyboard, and mouse events delivered through the window (so that
// an open popup sees a click outside it and the clicked control gets the focus by the click).
#pragma once

#include <QCloseEvent>
#include <QCoreApplication>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

// Shows the window and waits until it holds the keyboard.
inline void ativaJanela(QWidget &janela)
{
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
}

// Press, release or click (MouseClick) of `botao` at `p` of `w` (its middle when null).
inline void mouse(QTest::MouseAction acao, QWidget *w, Qt::MouseButton botao = Qt::LeftButton, QPoint p = {})
{
    if (p.isNull()) p = w->rect().center();
    QWindow *janela = w->window()->windowHandle();
    const QPoint local = w->mapTo(w->window(), p);
    switch (acao) {
    case QTest::MousePress: QTest::mousePress(janela, botao, {}, local); break;
    case QTest::MouseRelease: QTest::mouseRelease(janela, botao, {}, local); break;
    case QTest::MouseMove: QTest::mouseMove(janela, local); break;
    default: QTest::mouseClick(janela, botao, {}, local); break;
    }
}

// Lets the work a focus change queued run, as the event loop does between two keystrokes.
inline void deixaCorrer()
{
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// A close the window manager asks for (its close box, Alt+F4), as the platform delivers it.
inline void fechaPeloGerenciador(QWidget &janela)
{
    QCloseEvent e;
    QSpontaneKeyEvent::setSpontaneous(&e);
    QCoreApplication::instance()->notify(&janela, &e);   // sendEvent would make it the program's own
}
