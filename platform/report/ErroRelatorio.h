// The numbered errors of a report run, as the report launchers' error traps key on them.
#pragma once

#include "platform/ui/ErroImpressora.h"
#include "platform/ui/ErroNumerado.h"

namespace report {

enum ErroNumero : int {
    errModeloAusente = 20507,    // the template file is in neither the program folder nor the installed ones
    errBanco = 20510,            // the database failed while the run read it
    errFormula = 20515,          // a selection formula or a formula-list item that the run refuses
    errModeloInvalido = 20525,   // the template file does not load (bad format, unknown table or field)
    errSemImpressora = ui::errSemImpressora,   // no printer installed: the printer layer's number
};

class ErroRelatorio : public ui::ErroNumerado {
public:
    ErroRelatorio(int numero, const QString &descricao) : ErroNumerado(numero, descricao) {}
};

} // namespace report
