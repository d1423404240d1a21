// The registry of loaded windows, one per window class: the first touch creates and loads a
// window, Unload discards it, the next touch makes a fresh one in its design state.
// Handler code uses the templates of Form.h; this is their machinery.
#pragma once

#include <QList>
#include <typeindex>

class QWidget;

namespace ui {

class CicloDeVida;

class RegistroFormularios {
public:
    // The loaded window of this class, or nullptr.
    static QWidget *carregado(std::type_index tipo);
    // Registers a newly made window, gives it the program's title when it has none, centres it
    // on the screen and runs its Form_Load (the window is registered first, so Load may touch it).
    static void carrega(std::type_index tipo, QWidget *janela, CicloDeVida *ciclo);
    // Runs Form_Unload, hides the window, forgets it and deletes it once control returns to the
    // event loop (a handler may unload its own window). Windows the registry does not know are
    // unloaded the same way.
    static void descarrega(QWidget *janela);
    static void descarrega(std::type_index tipo);
    // Unloads every window and deletes them at once; for tests, between cases.
    static void descarregaTodos();
    // The loaded windows, in loading order.
    static QList<QWidget *> carregados();
};

} // namespace ui
