// Drawing onto a QPrinter: the system's default printer, or a PDF file (always available).
#pragma once

#include "PrinterBackend.h"

#include <QPrinter>
#include <memory>

namespace ui {

class QPrinterBackend : public PrinterBackend {
public:
    // The default printer; opening a document throws ErroImpressora when there is none
    // (errSemImpressora) or when its queue cannot be reached (errImpressora).
    static std::shared_ptr<QPrinterBackend> impressoraPadrao();
    // A PDF file on A4 paper, written when the document ends.
    static std::shared_ptr<QPrinterBackend> pdf(const QString &arquivo);

    QPrinter &printer() { return printer_; }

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
};

} // namespace ui
