// korvandile: school administration for small schools.
#include "startup/Inicio.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvandile"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    return IniciaPrograma();
}
