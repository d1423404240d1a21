#include "QPrinterBackend.h"

#include "ErroImpressora.h"
#include "Gravacao.h"

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPrinterInfo>

namespace ui {

namespace {

// The queue the user's print settings name as the default, read without the print service (which
// may be the thing that is down): PRINTER or LPDEST, else a "Default" line of the user's or the
// machine's lpoptions. "" when none is named.
QString filaConfigurada()
{
    for (const char *variavel : {"PRINTER", "LPDEST"}) {
        const QString fila = qEnvironmentVariable(variavel).trimmed();
        if (!fila.isEmpty()) return fila;
    }
    for (const QString &arquivo :
         {QDir::homePath() + QStringLiteral("/.cups/lpoptions"), QStringLiteral("/etc/cups/lpoptions")}) {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
        while (!f.atEnd()) {
            const QString linha = QString::fromLocal8Bit(f.readLine()).simplified();
            if (linha.startsWith(QLatin1String("Default "), Qt::CaseInsensitive)) return linha.section(u' ', 1, 1);
        }
    }
    return {};
}

// Why the file printed to could not be written, naming it.
QString naoGravou(const Gravacao &gravacao)
{
    return QStringLiteral("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(gravacao.destino()) +
           QStringLiteral(": ") + gravacao.motivo();
}

}   // namespace

QPrinterBackend::QPrinterBackend() : printer_(QPrinter::HighResolution) {}

QPrinterBackend::~QPrinterBackend()
{
    if (painter_ && painter_->isActive())
        painter_->end();
    soltaArquivo();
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

void QPrinterBackend::escolheImpressora()
{
    // The printer was chosen when the program first printed: its queue may have gone since (the
    // print service stopped or unreachable, the queue removed), or one may have come that was missing.
    const QString atual = printer_.outputFormat() == QPrinter::NativeFormat ? printer_.printerName() : QString();
    if (!atual.isEmpty() && !QPrinterInfo::printerInfo(atual).isNull()) return;
    const QPrinterInfo padrao = QPrinterInfo::defaultPrinter();
    const QString outra = padrao.isNull() ? QPrinterInfo::availablePrinterNames().value(0) : padrao.printerName();
    if (!outra.isEmpty()) {
        const QPageLayout pagina = printer_.pageLayout();
        printer_.setPrinterName(outra);
        printer_.setPageLayout(pagina);
        if (printer_.outputFormat() == QPrinter::NativeFormat && printer_.printerName() == outra) return;
    }
    // Without a printer the print system falls back to a PDF with no file, which cannot begin. A queue
    // named but out of reach is a printer that cannot start the document, not a missing one.
    if (!atual.isEmpty() || !filaConfigurada().isEmpty()) throw ErroImpressora(textoImpressoraNaoIniciou());
    throw ErroImpressora(textoSemImpressora(), errSemImpressora);
}

QPainter *QPrinterBackend::abre()
{
    if (printer_.outputFileName().isEmpty()) escolheImpressora();
    // A job without one reaches the queue untitled.
    if (!titulo().isEmpty()) printer_.setDocName(titulo());
    if (dialogo_ && !dialogo_(printer_)) throw ImpressaoDesistida();
    // The printer's writer truncates the file it is given as the document begins: it is given a new
    // one beside the file printed to (whoever named it, the print dialog's line included), which
    // takes the file's place only once the document is whole.
    if (const QString arquivo = printer_.outputFileName(); !arquivo.isEmpty()) {
        auto gravacao = std::make_unique<Gravacao>(arquivo, Gravacao::Pdf);
        if (gravacao->estado() == Gravacao::Falhou) throw ErroArquivoImpresso(naoGravou(*gravacao));
        // Refused (the box said why) or not to be replaced: nothing to print.
        if (!gravacao->aberta()) throw ImpressaoDesistida();
        arquivoEscolhido_ = arquivo;
        printer_.setOutputFileName(gravacao->temporario());
        gravacao_ = std::move(gravacao);
    }
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&printer_)) {
        painter_.reset();
        soltaArquivo();
        throw ErroImpressora(textoImpressoraNaoIniciou());
    }
    return painter_.get();
}

void QPrinterBackend::soltaArquivo()
{
    if (!gravacao_) return;
    gravacao_.reset();
    printer_.setOutputFileName(arquivoEscolhido_);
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
    if (!gravacao_) return;
    const bool gravado = gravacao_->conclui();
    const QString falha = naoGravou(*gravacao_);
    soltaArquivo();
    if (!gravado) throw ErroArquivoImpresso(falha);
}

void QPrinterBackend::aborta()
{
    if (painter_) {
        printer_.abort();
        painter_->end();
        painter_.reset();
    }
    soltaArquivo();
}

} // namespace ui
