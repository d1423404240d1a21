// Driving windows that the code under test shows modally: the action runs once the window is up.
#pragma once

#include "platform/ui/Form.h"

#include <QObject>
#include <QTimer>
#include <functional>

// What waits for a window to drive it (quandoAbrir) goes with its test, whether the window came or
// not: a test that failed before its window came would leave it to drive the next test's window, or
// to reach the test's own variables, gone by then. The tests' main forgets them after each test.
inline QObject &esperasDeJanelas()
{
    static auto *dono = new QObject;
    return *dono;
}
inline void esqueceEsperasDeJanelas() { qDeleteAll(esperasDeJanelas().children()); }

// Runs `acao` on the window of class F as soon as it is shown (modally, by the code under test).
template<class F>
void quandoAbrir(std::function<void(F &)> acao)
{
    auto *t = new QTimer(&esperasDeJanelas());
    t->setInterval(0);
    QObject::connect(t, &QTimer::timeout, [t, acao] {
        if (!IsLoaded<F>() || !Form<F>().isVisible())
            return;
        t->stop();
        t->deleteLater();
        acao(Form<F>());
    });
    t->start();
}

// Unloads the window of class F as soon as it is shown, counting the times in `vezes`.
template<class F>
void fechaAoAbrir(int *vezes = nullptr)
{
    quandoAbrir<F>([vezes](F &) {
        if (vezes)
            ++*vezes;
        Unload<F>();
    });
}
