/*
 * A test backend that paints nothing. A fake 600 dpi page gives Printer real font measures, every
 * operation passed to registra is kept in order, and each document open, close, abort and page
 * begun is counted. falhaNaPagina arms a failure that abre or novaPagina throws as an
 * ErroImpressora when the page count of the open document reaches the armed page.
 */
#include "RecordingPrinterBackend.h"

#include "ErroImpressora.h"

#include <QPaintDevice>
#include <QStringList>

namespace ui {

namespace {

// A page that can be measured but not painted on.
class PaginaDeMedida : public QPaintDevice {
public:
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        constexpr int dpi = 600;
        switch (m) {
        // 8268 and 11693 are thousandths of an inch, less a 500 total margin, so the width is
        // (8268 - 500) * 600 / 1000 = 4660 pixels after integer division, and the height is 6715.
        case PdmWidth: return (8268 - 500) * dpi / 1000;    // A4 210 mm less the margins
        case PdmHeight: return (11693 - 500) * dpi / 1000;  // 297 mm
        case PdmWidthMM: return 210 - 13;
        case PdmHeightMM: return 297 - 13;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return dpi;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }
};

} // namespace

RecordingPrinterBackend::RecordingPrinterBackend() : medida_(std::make_unique<PaginaDeMedida>()) {}

RecordingPrinterBackend::~RecordingPrinterBackend() = default;

QStringList RecordingPrinterBackend::textos() const
{
    QStringList t;
    for (const PrinterOp &op : ops_)
        if (op.tipo == PrinterOp::Texto)
            t << op.texto;
    return t;
}

void RecordingPrinterBackend::limpa()
{
    ops_.clear();
    titulos_.clear();
    // The armed failure is kept, so a test that calls limpa still fails at the same page.
    abertos_ = fechados_ = paginas_ = abortados_ = 0;
}

QPaintDevice *RecordingPrinterBackend::dispositivo() { return medida_.get(); }

void RecordingPrinterBackend::falhaNaPagina(int pagina, int numero, const QString &descricao)
{
    falhaPagina_ = pagina;
    falhaNumero_ = numero;
    falhaDescricao_ = descricao;
}

void RecordingPrinterBackend::semImpressora() { falhaNaPagina(1, errSemImpressora, textoSemImpressora()); }

void RecordingPrinterBackend::talvezFalhe()
{
    // A failure set for page 0 or lower never fires.
    if (falhaPagina_ > 0 && paginaAtual_ == falhaPagina_)
        throw ErroImpressora(falhaDescricao_, falhaNumero_);
}

QPainter *RecordingPrinterBackend::abre()
{
    // The page is set before the check, so a page-1 failure throws before the title and the
    // counters are touched, and an open that failed leaves no trace.
    paginaAtual_ = 1;
    talvezFalhe();
    titulos_ << titulo();
    ++abertos_;
    ++paginas_;
    // With no painter, Printer draws nothing and only the registra calls remain.
    return nullptr;
}

void RecordingPrinterBackend::novaPagina()
{
    ++paginaAtual_;
    talvezFalhe();
    ++paginas_;
}

void RecordingPrinterBackend::aborta()
{
    ++abortados_;
    // Zero leaves no open document, so the next abre starts counting again from page 1.
    paginaAtual_ = 0;
}

void RecordingPrinterBackend::fecha()
{
    ++fechados_;
    paginaAtual_ = 0;
}

} // namespace ui
