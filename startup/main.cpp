// korvandile: school administration for small schools.
#include "core/ExecutaTratador.h"
#include "platform/ui/Aparencia.h"
#include "platform/ui/Aplicacao.h"
#include "platform/ui/Traducoes.h"
#include "startup/Inicio.h"

#include <QLocale>

int main(int argc, char **argv)
{
    ui::Aplicacao app(argc, argv);
    NumeraErrosDoBanco();
    ui::PreparaAparencia();
    ui::CarregaTraducoes();
    QApplication::setApplicationName(QStringLiteral("korvandile"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    return IniciaPrograma();
}
