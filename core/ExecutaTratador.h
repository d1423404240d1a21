// Runs a window's event handler under the program's last-resort error trap.
#pragma once

#include <QObject>

#include <functional>
#include <type_traits>

// Runs a window's handler. A database error that the handler does not trap itself is shown with
// its number and ends the program, as an untrapped error always did; it never reaches Qt's loop.
void ExecutaTratador(const std::function<void()> &tratador);

// The one way a window wires a handler: the signal runs the window's member (or a callable) under
// ExecutaTratador. The handler gets the signal's arguments when it takes them, none otherwise. Event
// filters call ExecutaTratador themselves. What escapes even that is caught by the application's
// net (ui::Aplicacao).
template <class Emissor, class Sinal, class Janela, class Tratador>
QMetaObject::Connection LigaTratador(Emissor *emissor, Sinal sinal, Janela *janela, Tratador tratador)
{
    return QObject::connect(emissor, sinal, janela, [janela, tratador](auto... argumentos) {
        ExecutaTratador([&] {
            if constexpr (std::is_member_function_pointer_v<Tratador>) {
                if constexpr (std::is_invocable_v<Tratador, Janela *, decltype(argumentos)...>)
                    (janela->*tratador)(argumentos...);
                else
                    (janela->*tratador)();
            } else {
                if constexpr (std::is_invocable_v<Tratador, decltype(argumentos)...>)
                    tratador(argumentos...);
                else
                    tratador();
            }
        });
    });
}

// Teaches the application's net the database's error numbers. Called once at start.
void NumeraErrosDoBanco();
