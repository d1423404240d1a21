#include "startup/Inicio.h"

#include "platform/dao/Database.h"
#include "platform/dao/DaoError.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/MsgBox.h"
#include "reports/frmCompactador.h"
#include "startup/AbreBanco.h"
#include "startup/Globais.h"

#include <QApplication>
#include <QLabel>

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
}

int IniciaPrograma()
{
    LigaModulos();
    try {
        AbreBanco();
    } catch (const dao::DaoError &e) {
        MsgBox(e.description() + QStringLiteral(" ") + QString::number(e.number()), vbCritical);
        return 1;
    }

    QLabel titulo(g.titulosistema.toString());
    titulo.setAlignment(Qt::AlignCenter);
    titulo.resize(400, 120);
    titulo.setWindowTitle(g.titulosistema.toString());
    titulo.show();
    return QApplication::exec();
}
