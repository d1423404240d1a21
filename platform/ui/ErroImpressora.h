// A printer that cannot print: none installed, or the document could not be opened.
#pragma once

#include "platform/ui/ErroNumerado.h"

namespace ui {

class ErroImpressora : public ErroNumerado {
public:
    // 482: the run time's printer error, which the program's handlers report.
    explicit ErroImpressora(const QString &descricao, int numero = 482) : ErroNumerado(numero, descricao) {}
};

} // namespace ui
