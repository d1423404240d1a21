#include "QPrinterBackend.h"

#include "ErroImpressora.h"

#include <QPageSize>
#include <QPainter>

namespace ui {

QPrinterBackend::QPrinterBackend() : printer_(QPrinter::HighResolution) {}

QPrinterBackend::~QPrinterBackend()
{
    if (painter_ && painter_->isActive())
        painter_->end();
}

std::shared_ptr<QPrinterBackend> QPrinterBackend::impressoraPadrao()
{
    return std::make_shared<QPrinterBackend>();
}

std::shared_ptr<QPrinterBackend> QPrinterBackend::pdf(const QString &arquivo)
{
    auto b = std::make_shared<QPrinterBackend>();
    b->printer_.setOutputFormat(QPrinter::PdfFormat);
    b->printer_.setOutputFileName(arquivo);
    b->printer_.setPageSize(QPageSize(QPageSize::A4));
    return b;
}

QPainter *QPrinterBackend::abre()
{
    if (printer_.outputFormat() == QPrinter::NativeFormat && printer_.printerName().isEmpty())
        throw ErroImpressora(QStringLiteral("Não há impressora instalada."), errSemImpressora);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&printer_)) {
        painter_.reset();
        throw ErroImpressora(QStringLiteral("A impressora não pôde iniciar o documento."));
    }
    return painter_.get();
}

void QPrinterBackend::novaPagina()
{
    if (!printer_.newPage())
        throw ErroImpressora(QStringLiteral("A impressora não pôde iniciar uma nova página."));
}

void QPrinterBackend::fecha()
{
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

void QPrinterBackend::aborta()
{
    if (painter_) {
        printer_.abort();
        painter_->end();
        painter_.reset();
    }
}

} // namespace ui
