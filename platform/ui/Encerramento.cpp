#include "Encerramento.h"

#include "ProgramaEncerrado.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace ui {

namespace {
std::vector<std::function<void()>> &ganchos()
{
    static std::vector<std::function<void()>> g;
    return g;
}
bool teste = false;
int contagem = 0;
} // namespace

void Encerramento::aoEncerrar(std::function<void()> gancho) { ganchos().push_back(std::move(gancho)); }

void Encerramento::modoTeste(bool ligado) { teste = ligado; }

bool Encerramento::emModoTeste() { return teste; }

int Encerramento::vezes() { return contagem; }

void Encerramento::limpa() { contagem = 0; }

} // namespace ui

void EncerraPrograma()
{
    if (ui::Encerramento::emModoTeste()) {
        // The test owns the process and its database: record, and leave the handler here.
        ++ui::contagem;
        throw ui::ProgramaEncerrado();
    }
    // A hook that ends the program itself must not start the hooks over.
    static bool encerrando = false;
    if (encerrando)
        std::_Exit(0);
    encerrando = true;
    for (const auto &g : ui::ganchos()) {
        try {
            g();
        } catch (...) {
            // Ending anyway: a hook that fails must not keep the program alive.
        }
    }
    std::fflush(nullptr);
    // No static destructors, no atexit handlers, no window closing: the process just stops.
    std::_Exit(0);
}
