// Work of seconds (copying or checking a database of gigabytes, building an index over a million
// rows) done on a thread of its own while the window's thread turns its event loop: the window
// paints, shows the work's progress and answers meanwhile.
#pragma once

#include "Aplicacao.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <exception>
#include <optional>
#include <thread>
#include <type_traits>

namespace ui {

// True while foraDaJanela waits for its work: the window's event loop already turns, and progress
// told to a window needs no loop of its own (another one inside it would take the next step in
// there, and the next, one inside the other).
bool lacoGirando();

namespace detalhe {
struct Girando {
    Girando();
    ~Girando();
    Girando(const Girando &) = delete;
    Girando &operator=(const Girando &) = delete;
    bool antes;
};
}   // namespace detalhe

// Runs `trabalho` on a thread of its own while this thread's event loop turns, so that the window
// paints and answers meanwhile; gives what it returns, or raises what it raised. `flags` are the
// loop's (all events by default). The work touches
// no widget and no connection of this thread (progress reaches a window through its event loop:
// a queued call). Whoever calls it keeps the window from starting the same work again meanwhile
// (its buttons off): the user's clicks are taken as usual. A program without windows (no
// application object, so no event loop) runs it here.
template <class Trabalho>
auto foraDaJanela(Trabalho trabalho, QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents)
    -> decltype(trabalho())
{
    using Resultado = decltype(trabalho());
    const detalhe::Girando girando;
    auto roda = [flags](auto &&corpo) {
        if (!QCoreApplication::instance()) {
            corpo();
            return;
        }
        std::exception_ptr erro;
        QEventLoop laco;
        std::thread fio([&] {
            try {
                corpo();
            } catch (...) {
                erro = std::current_exception();
            }
            QMetaObject::invokeMethod(&laco, &QEventLoop::quit, Qt::QueuedConnection);
        });
        // The loop ends early only when the whole program is told to end: the work is waited for
        // all the same, as nothing of it may be left half done.
        laco.exec(flags);
        fio.join();
        if (erro) std::rethrow_exception(erro);
        // A test's device held while the loop ran goes on up from here.
        Aplicacao::relancaRetido();
    };
    if constexpr (std::is_void_v<Resultado>) {
        roda([&] { trabalho(); });
    } else {
        std::optional<Resultado> resultado;
        roda([&] { resultado.emplace(trabalho()); });
        return std::move(*resultado);
    }
}

// The same while what the user's actions reach is out of use (the school's database closed at the
// end of a restore): the window paints and its timers run, but the user's keys and clicks wait
// until the work has ended, and nothing the user does can start anything meanwhile.
template <class Trabalho>
auto foraDaJanelaSemOUsuario(Trabalho trabalho) -> decltype(trabalho())
{
    return foraDaJanela(std::move(trabalho), QEventLoop::ExcludeUserInputEvents);
}

}   // namespace ui
