/*
 * A file-scope pointer holds the installed responder, and without one a CaixasReais created on
 * first use answers the boxes.
 */
#include "RespondeCaixas.h"

#include "CaixasReais.h"

namespace ui {

namespace {
RespondeCaixas *instalado = nullptr;
} // namespace

RespondeCaixas &RespondeCaixas::atual()
{
    if (instalado)
        return *instalado;
    static CaixasReais reais;
    return reais;
}

RespondeCaixas *RespondeCaixas::instala(RespondeCaixas *r)
{
    RespondeCaixas *antes = instalado;
    instalado = r;
    return antes;
}

} // namespace ui
