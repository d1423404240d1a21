// korvandile: school administration for small schools.
#include "platform/ui/Aparencia.h"
#include "platform/ui/Traducoes.h"
#include "startup/Inicio.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ui::PreparaAparencia();
    ui::CarregaTraducoes();
    QApplication::setApplicationName(QStringLiteral("korvandile"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    return IniciaPrograma();
}
