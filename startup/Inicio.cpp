#include "startup/Inicio.h"

#include "platform/dao/Database.h"
#include "platform/dao/DaoError.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "attendance/AbreFrequencia.h"
#include "registration/AbreCadastro.h"
#include "reports/frmCompactador.h"
#include "core/Globais.h"
#include "startup/frmentradatormelan.h"
#include "startup/frmrosto.h"
#include "startup/frmtrabalho.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

void LigaModulos()
{
    static bool ligados = false;
    if (ligados)
        return;
    ligados = true;
    ui::Encerramento::aoEncerrar([] {
        auto &db = dao::Database::instance();
        if (db.isOpen())
            db.close();
    });
    RegistraJanelaBackup();
    LigaMenusPrincipais();
    // The registration window hands the office back to the main window when it closes.
    GanchosCadastro::principal() = [] { Form<frmtrabalho>().Show(); };
    // The time clock from the entry window, the number lookup from the registration window.
    GanchosEntrada::relogioPonto() = AbreRelogioPonto;
    GanchosCadastro::localizaMatricula() = AbreLocalizaMatricula;
}

int IniciaPrograma()
{
    LigaModulos();
    try {
        // Loading the splash opens the database; that first opening also loads the main window,
        // hidden. Whatever it reports comes before anything of the program is on the screen.
        Form<frmrosto>();
    } catch (const dao::DaoError &e) {
        MsgBox(e.description() + QStringLiteral(" ") + QString::number(e.number()), vbCritical);
        return 1;
    }
    // Leaving the main window ends the program.
    QObject::connect(&Form<frmtrabalho>(), &QObject::destroyed, qApp, &QCoreApplication::quit);

    // The splash opens the entry window once it is active; a window manager that never activates
    // a title-less window must not leave the program standing at the splash.
    Form<frmrosto>().Show();
    QPointer<frmrosto> rosto(&Form<frmrosto>());
    QTimer::singleShot(0, [rosto] {
        if (rosto)
            rosto->AbreEntrada();
    });
    return QApplication::exec();
}
