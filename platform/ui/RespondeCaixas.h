// Who answers the program's boxes: the real dialogs, or a script installed by a test.
#pragma once

#include "CaixaVista.h"

namespace ui {

class RespondeCaixas {
public:
    virtual ~RespondeCaixas() = default;

    // Fills c.resposta (message box) or c.respostaTexto (input box and choosers).
    virtual void responde(CaixaVista &c) = 0;

    // The responder in charge: the installed one, else the real dialogs.
    static RespondeCaixas &atual();
    // Puts `r` in charge (nullptr gives the real dialogs back); returns the one it replaced.
    static RespondeCaixas *instala(RespondeCaixas *r);
};

} // namespace ui
