// korvandile: school administration for small schools.
#include "platform/ui/Aplicacao.h"
#include "platform/ui/Programa.h"
#include "startup/Inicio.h"

int main(int argc, char **argv)
{
    ui::Programa::semDespejoDeMemoria();
    ui::Aplicacao app(argc, argv);
    PreparaAplicacao();
    return IniciaPrograma();
}
