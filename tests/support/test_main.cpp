// Every test binary runs inside one QApplication, on the offscreen platform unless told otherwise,
// with the fonts and style the program itself has.
#include "platform/ui/Aparencia.h"
#include "platform/ui/Traducoes.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::PreparaAparencia();
    ui::CarregaTraducoes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
