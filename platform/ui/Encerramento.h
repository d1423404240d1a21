// Ending the program at once: the process stops at that statement, nothing after it runs, no
// window's closing handler runs. The layers that hold something open (the database) register a
// hook that closes it first. A program that ends by returning from main runs the same hooks before
// it returns.
//
// Tests switch on test mode: EncerraPrograma() then records that it happened and throws
// ProgramaEncerrado, which unwinds the handler without running anything after the statement.
#pragma once

#include <functional>

namespace ui {

class Encerramento {
public:
    // Runs, in registration order, before the process ends.
    static void aoEncerrar(std::function<void()> gancho);
    // Runs after every hook of aoEncerrar, however late that one was registered: what must stand until
    // the rest of the close is done (the program folder's one-instance lock).
    static void porUltimo(std::function<void()> gancho);
    // Runs the hooks, those of aoEncerrar and then those of porUltimo, once: a second call, or one from
    // a hook, runs nothing. EncerraPrograma() runs them and ends the process; main runs them before it
    // returns.
    static void executaGanchos();
    // Test mode on or off (off by default: the process really ends).
    static void modoTeste(bool ligado);
    static bool emModoTeste();
    // How many times the program was ended in test mode; limpa() sets it back to 0.
    static int vezes();
    static void limpa();
};

} // namespace ui

// Ends the program at once (see ui::Encerramento). Never returns.
[[noreturn]] void EncerraPrograma();
