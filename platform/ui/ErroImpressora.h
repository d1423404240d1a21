// A printer that cannot print: none installed, or the document could not be opened.
#pragma once

#include "platform/ui/ErroNumerado.h"

namespace ui {

// The run time's printer error, which the program's handlers report.
enum : int { errImpressora = 482 };

class ErroImpressora : public ErroNumerado {
public:
    explicit ErroImpressora(const QString &descricao, int numero = errImpressora) : ErroNumerado(numero, descricao) {}
};

} // namespace ui
