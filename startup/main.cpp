// korvandile: school administration for small schools.
#include "platform/ui/Aplicacao.h"
#include "startup/Inicio.h"

int main(int argc, char **argv)
{
    ui::Aplicacao app(argc, argv);
    PreparaAplicacao();
    return IniciaPrograma();
}
