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

namespace detalhe {
// Lowers the priority of the calling thread (one of foraDaJanela's, which ends with its work), and so of
// the threads it starts from then on, below the window's thread's.
void cedeAJanela();

template <class Trabalho>
auto roda(Trabalho trabalho, QEventLoop::ProcessEventsFlags flags, bool cede) -> decltype(trabalho())
{
    using Resultado = decltype(trabalho());
    const Girando girando;
    auto roda = [flags, cede](auto &&corpo) {
        if (!QCoreApplication::instance()) {
            corpo();
            return;
        }
        std::exception_ptr erro;
        QEventLoop laco;
        std::thread fio([&] {
            if (cede) cedeAJanela();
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
    return detalhe::roda(std::move(trabalho), flags, false);
}

// The same while what the user's actions reach is out of use (the school's database closed at the
// end of a restore): the window paints and its timers run, but the user's keys and clicks wait
// until the work has ended, and nothing the user does can start anything meanwhile.
template <class Trabalho>
auto foraDaJanelaSemOUsuario(Trabalho trabalho) -> decltype(trabalho())
{
    return detalhe::roda(std::move(trabalho), QEventLoop::ExcludeUserInputEvents, false);
}

// The same for work that keeps processors busy for seconds, on threads of its own as well (reading an
// archive of gigabytes, checking a database on several connections): its threads give way to the
// window's thread whenever that one has something to do, so that on a busy machine the window's event
// loop is not kept waiting behind them for its turn. Alone on the machine, the work runs as fast.
template <class Trabalho>
auto foraDaJanelaCedendo(Trabalho trabalho) -> decltype(trabalho())
{
    return detalhe::roda(std::move(trabalho), QEventLoop::AllEvents, true);
}

}   // namespace ui
