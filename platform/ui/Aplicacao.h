// The program's application object: Qt's event delivery with a net under every handler.
//
// A handler is wired through ExecutaTratador (see core/ExecutaTratador.h), which shows a numbered error the
// way the program always did. Anything that still escapes a handler (a lambda wired plainly, an event
// override, a timer) is caught here, where Qt delivers the event, instead of crossing Qt's loop and
// ending the process: it is shown as "<description> <number>" with the critical icon and the program
// goes on.
//
// The test devices (ProgramaEncerrado, CaixaInesperada) unwind the handler up to the test, which
// fails with them. From an event delivered straight by the test they go on up; from one delivered
// inside an event loop (a modal window's, the wait for work off the window's thread) they would
// cross Qt's loop, which no exception may cross (the process died of it, and the tests after it
// with it): they are held, the modal window on top is hidden so that its loop ends, and they go on
// up from where that loop returned (relancaRetido), or from the next delivery outside every loop.
#pragma once

#include <QApplication>

#include <exception>
#include <functional>

namespace ui {

class Aplicacao : public QApplication {
public:
    Aplicacao(int &argc, char **argv);
    bool notify(QObject *receptor, QEvent *evento) override;

    // Tells how a lower layer's error is numbered: true (with number and description) when the
    // describer knows it. Layers that the window layer cannot see (the database) register one.
    using Descritor = std::function<bool(std::exception_ptr, int &numero, QString &descricao)>;
    static void descreveErros(Descritor descritor);

    // What the net shows for an escaped error (also used by tests and the handlers' trap).
    static QString textoDoErro(std::exception_ptr erro);

    // Raises again the test device held while an event loop ran (none: nothing happens); called
    // where a loop of the program's returns.
    static void relancaRetido();
};

} // namespace ui
