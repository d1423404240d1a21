// A printer that cannot print: none installed, or the document could not be opened.
#pragma once

#include "platform/ui/ErroNumerado.h"

namespace ui {

// The number of a printer error when no printer is installed (the report engine's number for it).
constexpr int errSemImpressora = 20526;
// The run time's number for any other printer error.
constexpr int errImpressora = 482;

class ErroImpressora : public ErroNumerado {
public:
    explicit ErroImpressora(const QString &descricao, int numero = errImpressora) : ErroNumerado(numero, descricao) {}
};

} // namespace ui
