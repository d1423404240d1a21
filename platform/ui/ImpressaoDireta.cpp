#include "platform/ui/ImpressaoDireta.h"

#include "platform/ui/ErroImpressora.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/QPrinterBackend.h"

#include <QDir>

namespace ui {

namespace {

QString mensagem(const FalhaImpressao &f, int numero, const QString &descricao)
{
    if (f.erro)
        return f.erro(numero, descricao);
    return QStringLiteral("Número  ") + QString::number(numero) + QStringLiteral(" - ") + descricao;
}

// One run of `desenha` on `p`, ended; the printer error, if any, with the document dropped.
bool desenhaDocumento(Printer &p, const std::function<void(Printer &)> &desenha, int &numero, QString &descricao)
{
    try {
        desenha(p);
        p.EndDoc();
        return true;
    } catch (const ErroImpressora &e) {
        p.KillDoc();
        numero = e.number();
        descricao = e.description();
    } catch (...) {
        // A job that failed half way is thrown away, or the next printout would go on inside it.
        p.KillDoc();
        throw;
    }
    return false;
}

bool salvaEmPdf(const Printer &estado, const std::function<void(Printer &)> &desenha)
{
    if (MsgBox(QStringLiteral("Deseja salvar em PDF?"), vbYesNo | vbQuestion) != vbYes)
        return false;
    QString arquivo = EscolheArquivoSalvar(QStringLiteral("Salvar como PDF"), {}, QStringLiteral("PDF (*.pdf)"));
    if (arquivo.isEmpty())
        return false;
    if (!arquivo.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        arquivo += QStringLiteral(".pdf");
    Printer pdf(QPrinterBackend::pdf(arquivo));
    // The same pages: the printout starts from the scale, font and pen it found on the printer.
    pdf.adotaEstado(estado);
    int numero = 0;
    QString descricao;
    if (desenhaDocumento(pdf, desenha, numero, descricao))
        return true;
    // A PDF that cannot start is a file that cannot be written, not a missing printer.
    MsgBox(QStringLiteral("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(arquivo) + QStringLiteral("."),
           vbOKOnly | vbCritical);
    return false;
}

} // namespace

bool ImprimeDireto(Printer &p, const FalhaImpressao &falha, const std::function<void(Printer &)> &desenha)
{
    Printer estado(std::shared_ptr<PrinterBackend>(&p.destino(), [](PrinterBackend *) {}));
    estado.adotaEstado(p);
    int numero = 0;
    QString descricao;
    if (desenhaDocumento(p, desenha, numero, descricao))
        return true;
    if (numero == errSemImpressora)
        MsgBox(falha.semImpressora.isEmpty() ? mensagem(falha, errImpressora, descricao) : falha.semImpressora,
               vbOKOnly | falha.icone);
    else
        MsgBox(mensagem(falha, numero, descricao), vbOKOnly | falha.icone);
    // Once a page has gone to the printer, a PDF of the whole would print part of it twice.
    if (!p.FalhouAoAbrir()) return false;
    return salvaEmPdf(estado, desenha);
}

} // namespace ui
