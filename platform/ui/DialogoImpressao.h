// The print dialog, as the program shows it wherever a printer is chosen (a report's "Imprimir",
// the main window's printer setup).
#pragma once

class QPrinter;
class QWidget;

namespace ui {

// Shows the print dialog for `impressora` over `janela`; true when the user chose to print. The
// chooser behind its "..." beside the file printed to is the program's save chooser
// (EscolheArquivoSalvar), whose folder view only chooses. The file printed to is judged where the
// printer opens it (QPrinterBackend), whichever way it was named.
bool MostraDialogoImpressao(QPrinter &impressora, QWidget *janela);

}   // namespace ui
