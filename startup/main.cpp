// korvandile: school administration for small schools.
#include "platform/ui/Aplicacao.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/Programa.h"
#include "startup/Inicio.h"

int main(int argc, char **argv)
{
    ui::Programa::semDespejoDeMemoria();
    ui::Aplicacao app(argc, argv);
    PreparaAplicacao();
    const int codigo = IniciaPrograma();
    // The main window gone, or a start that went no further: the program closes as when it ends at once
    // (the database closed, the program folder's lock removed last).
    ui::Encerramento::executaGanchos();
    return codigo;
}
