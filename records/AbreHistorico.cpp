/*
 * Opens the transcript window modally; declaration mode is set through the title, which the window
 * reads back as its mode, and swaps Imprimir for Declaração.
 */
#include "records/AbreHistorico.h"

#include "platform/ui/Form.h"
#include "records/frmhistorico.h"
#include "schema/confirmadados.h"

#include <QPushButton>

void AbreHistorico(bool declaracao)
{
    CriaTabelaHistorico();
    frmhistorico &f = Form<frmhistorico>();   // loading runs before the mode is set
    if (declaracao) {
        f.setWindowTitle(QStringLiteral("Declaração"));
        f.cmdimprimir->hide();
        f.cmddeclaração->show();
    }
    f.ShowModal();
}
