// A printer that cannot print: none installed, or the document could not be opened.
#pragma once

#include "platform/ui/ErroNumerado.h"

namespace ui {

// The number of a printer error when no printer is installed (the report engine's number for it).
constexpr int errSemImpressora = 20526;
// The run time's number for any other printer error.
constexpr int errImpressora = 482;

// The program's words for the two ways a printer fails to start, wherever a printout has none of its
// own: none installed, and one named in the user's settings that cannot start the document (out of
// reach, its print service down).
inline QString textoSemImpressora() { return QStringLiteral("Não há uma impressora instalada."); }
inline QString textoImpressoraNaoIniciou() { return QStringLiteral("A impressora não pôde iniciar o documento."); }

class ErroImpressora : public ErroNumerado {
public:
    explicit ErroImpressora(const QString &descricao, int numero = errImpressora) : ErroNumerado(numero, descricao) {}
};

// The file a printout goes to could not be written (a folder this user may not write, a full disk):
// the description names the file and says why in the system's words, and is what the user is told,
// whatever words the printout has for a printer that cannot start.
class ErroArquivoImpresso : public ErroImpressora {
public:
    using ErroImpressora::ErroImpressora;
};

// The user gave a printout up at the print dialog: nothing is printed and nothing is said.
struct ImpressaoDesistida {};

} // namespace ui
