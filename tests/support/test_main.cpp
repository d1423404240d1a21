// Every test binary runs inside the program's own application object (with its net under the
// handlers), on the offscreen platform unless told otherwise, with the fonts and style the program has.
#include "platform/ui/Aparencia.h"
#include "platform/ui/Aplicacao.h"
#include "platform/ui/Traducoes.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Aplicacao app(argc, argv);
    ui::PreparaAparencia();
    ui::CarregaTraducoes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
