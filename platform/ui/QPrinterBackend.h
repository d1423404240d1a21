// Drawing onto a QPrinter: the system's default printer, or a PDF file (always available).
#pragma once

#include "PrinterBackend.h"

#include <QPrinter>
#include <functional>
#include <memory>

namespace ui {

// Makes the PDF file a printer is about to write readable by its owner only: created empty so, or
// the one there (which the user chose to replace) with the rights of group and others taken away.
void preparaArquivoPdf(const QString &arquivo);

class QPrinterBackend : public PrinterBackend {
public:
    // The default printer; opening a document throws ErroImpressora when there is none
    // (errSemImpressora) or when its queue cannot be reached (errImpressora).
    static std::shared_ptr<QPrinterBackend> impressoraPadrao();
    // A PDF file on A4 paper, written when the document ends, readable by its owner only.
    static std::shared_ptr<QPrinterBackend> pdf(const QString &arquivo);

    QPrinter &printer() { return printer_; }
    // The print dialog of a printout that lets the user choose: shown as the document opens, once
    // the printer is known to be in reach; false gives the printout up (ImpressaoDesistida).
    void defineDialogo(std::function<bool(QPrinter &)> dialogo) { dialogo_ = std::move(dialogo); }

    QPaintDevice *dispositivo() override { return &printer_; }
    QPainter *abre() override;
    void novaPagina() override;
    void fecha() override;
    void aborta() override;

    QPrinterBackend();
    ~QPrinterBackend() override;

private:
    // Before a document for the system's printer: the queue in reach, or the error that says why not.
    void escolheImpressora();

    QPrinter printer_;
    std::unique_ptr<QPainter> painter_;
    std::function<bool(QPrinter &)> dialogo_;
};

} // namespace ui
