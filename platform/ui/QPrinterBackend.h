// Drawing onto a QPrinter: the system's default printer, or a PDF file (always available).
#pragma once

#include "PrinterBackend.h"

#include <QPrinter>
#include <functional>
#include <memory>

namespace ui {

class Gravacao;

class QPrinterBackend : public PrinterBackend {
public:
    // The default printer; opening a document throws ErroImpressora when there is none
    // (errSemImpressora) or when its queue cannot be reached (errImpressora).
    static std::shared_ptr<QPrinterBackend> impressoraPadrao();
    // A PDF file on A4 paper, readable by its owner only. A file printed to (this one, or one chosen in
    // the print dialog) is looked at as the document opens and written through ui::Gravacao: a file
    // it refuses, or one the operator chooses not to replace, gives the printout up
    // (ImpressaoDesistida); the file takes the document when it ends whole. One that cannot be
    // written, as the document opens or ends, is an ErroArquivoImpresso that names it and says why.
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

    // Puts back the file printed to as the operator named it, dropping the document's temporary one
    // unless it took the file's place.
    void soltaArquivo();

    QPrinter printer_;
    std::unique_ptr<QPainter> painter_;
    std::function<bool(QPrinter &)> dialogo_;
    // The file printed to, while a document is open: written under a new name beside it meanwhile.
    std::unique_ptr<Gravacao> gravacao_;
    QString arquivoEscolhido_;
};

} // namespace ui
