// A printer for tests: paints nothing and keeps every operation with its coordinates, text and
// font. Text is measured as on a 600 dpi A4 page with 1/4 inch margins.
#pragma once

#include "ErroImpressora.h"
#include "PrinterBackend.h"

#include <QList>
#include <QString>
#include <memory>

namespace ui {

class RecordingPrinterBackend : public PrinterBackend {
public:
    RecordingPrinterBackend();
    ~RecordingPrinterBackend() override;

    const QList<PrinterOp> &operacoes() const { return ops_; }
    // Only the texts, in printing order.
    QStringList textos() const;
    int documentosAbertos() const { return abertos_; }
    int documentosFechados() const { return fechados_; }
    int paginas() const { return paginas_; }   // pages begun, over all documents
    int documentosAbortados() const { return abortados_; }
    // The title each document opened with, in order.
    const QStringList &titulos() const { return titulos_; }
    void limpa();
    // Every document from now on fails as its page `pagina` (1 = the first) begins, with the
    // printer error `numero`; 0 = no failure. A failure at page 1 with errSemImpressora is a
    // machine without a printer.
    void falhaNaPagina(int pagina, int numero = errImpressora, const QString &descricao = textoImpressoraNaoIniciou());
    void semImpressora();

    QPaintDevice *dispositivo() override;
    QPainter *abre() override;
    void novaPagina() override;
    void fecha() override;
    void aborta() override;
    void registra(const PrinterOp &op) override { ops_.append(op); }

private:
    std::unique_ptr<QPaintDevice> medida_;
    QList<PrinterOp> ops_;
    QStringList titulos_;
    int abertos_ = 0, fechados_ = 0, paginas_ = 0, abortados_ = 0;
    int paginaAtual_ = 0;        // page of the open document
    int falhaPagina_ = 0, falhaNumero_ = 0;
    QString falhaDescricao_;
    void talvezFalhe();
};

} // namespace ui
