// The one path of the printouts drawn straight on the printer (grade sheets, labels, the card, the
// transcript's back page, the booklet page): one document, a printer error that ends nothing, and a
// PDF whenever the printer cannot start it.
//
//     ui::FalhaImpressao f;
//     f.erro = [](int numero, const QString &) { return "Número  " + QString::number(numero) + " - ..."; };
//     ui::ImprimeDireto(ui::Printer::padrao(), f, [&](ui::Printer &p) { p.Print("..."); });
#pragma once

#include "platform/ui/ErroImpressora.h"
#include "platform/ui/Printer.h"

#include <QString>
#include <functional>

namespace ui {

// How one printout words a printer error, as its own handler does.
struct FalhaImpressao {
    // The message of a printer error of that number and description; none given: "Número  N - "
    // and the description.
    std::function<QString(int numero, const QString &descricao)> erro;
    // The message when no printer is installed; "" = erro(482, ...), the run time's number for it.
    QString semImpressora;
    // The message when the printer cannot start the document (a queue out of reach); "" = erro(482, ...).
    QString naoIniciou;
    int icone = 0;
    // The printout's name: the job's title in the printer's queue, and what the PDF offered in the
    // printer's place is called (ArquivoPdfProposto) and titled.
    QString titulo = QStringLiteral("Impressão");
};

// The file the PDF save chooser proposes for a printout: "<titulo> <dd-MM-yyyy>.pdf" with today's
// date, in the user's documents folder (the home folder while there is none).
QString ArquivoPdfProposto(const QString &titulo);
// The save chooser "Salvar como PDF" proposing that file: the file chosen, ".pdf" added where the
// name lacks it, or "" when the user cancelled.
QString EscolheArquivoPdf(const QString &titulo);

// Draws a printout as one document on `p`: `desenha` draws every page and leaves the document
// open; it is ended here. A printer error drops the half-drawn document and shows the printout's
// message (a file printed to that cannot be written: the error's own words, which name the file and
// say why); nothing else is touched, so the window stays as it was. When the printer failed before
// the first page went out (none installed, a queue that cannot be reached, a job refused as it
// opens, a file printed to that cannot be made) the message is followed by "Deseja salvar em PDF?":
// Sim asks for a file with the save chooser and draws the same pages into it. A printout given up at
// the print dialog ends quietly. Any other error drops the document and goes on to the caller. True
// when the pages were printed or saved.
bool ImprimeDireto(Printer &p, const FalhaImpressao &falha, const std::function<void(Printer &)> &desenha);

} // namespace ui
