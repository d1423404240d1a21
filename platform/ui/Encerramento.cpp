#include "Encerramento.h"

#include "ProgramaEncerrado.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace ui {

namespace {
std::vector<std::function<void()>> &ganchos()
{
    static std::vector<std::function<void()>> g;
    return g;
}
std::vector<std::function<void()>> &ganchosFinais()
{
    static std::vector<std::function<void()>> g;
    return g;
}
bool teste = false;
int contagem = 0;
bool encerrando = false;
} // namespace

void Encerramento::aoEncerrar(std::function<void()> gancho) { ganchos().push_back(std::move(gancho)); }

void Encerramento::porUltimo(std::function<void()> gancho) { ganchosFinais().push_back(std::move(gancho)); }

void Encerramento::executaGanchos()
{
    // A hook that ends the program itself must not start the hooks over.
    if (std::exchange(encerrando, true)) return;
    for (const auto *lista : {&ganchos(), &ganchosFinais()}) {
        for (const auto &g : *lista) {
            try {
                g();
            } catch (...) {
                // Ending anyway: a hook that fails must not keep the program alive.
            }
        }
    }
}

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
    ui::Encerramento::executaGanchos();
    std::fflush(nullptr);
    // No static destructors, no atexit handlers, no window closing: the process just stops.
    std::_Exit(0);
}
