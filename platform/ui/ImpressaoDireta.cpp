#include "platform/ui/ImpressaoDireta.h"

#include "platform/ui/Configuracao.h"
#include "platform/ui/ErroImpressora.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/QPrinterBackend.h"
#include "platform/ui/Relogio.h"

#include <QDir>
#include <QFileInfo>

namespace ui {

namespace {

QString mensagem(const FalhaImpressao &f, int numero, const QString &descricao)
{
    if (f.erro)
        return f.erro(numero, descricao);
    return QStringLiteral("Número  ") + QString::number(numero) + QStringLiteral(" - ") + descricao;
}

// One run of `desenha` on `p`, ended; the printer error, if any, with the document dropped (number
// 0 when the user gave the printout up; `doArquivo` when it was the file printed to that could not be
// written).
bool desenhaDocumento(Printer &p, const std::function<void(Printer &)> &desenha, int &numero, QString &descricao,
                      bool &doArquivo)
{
    try {
        desenha(p);
        p.EndDoc();
        return true;
    } catch (const ErroImpressora &e) {
        p.KillDoc();
        numero = e.number();
        descricao = e.description();
        doArquivo = dynamic_cast<const ErroArquivoImpresso *>(&e) != nullptr;
    } catch (const ImpressaoDesistida &) {
        p.KillDoc();
        numero = 0;
    } catch (...) {
        // A job that failed half way is thrown away, or the next printout would go on inside it.
        p.KillDoc();
        throw;
    }
    return false;
}

bool salvaEmPdf(const Printer &estado, const QString &titulo, const std::function<void(Printer &)> &desenha)
{
    if (MsgBox(QStringLiteral("Deseja salvar em PDF?"), vbYesNo | vbQuestion) != vbYes)
        return false;
    const QString arquivo = EscolheArquivoPdf(titulo);
    if (arquivo.isEmpty()) return false;
    Printer pdf(QPrinterBackend::pdf(arquivo));
    pdf.destino().defineTitulo(titulo);
    // The same pages: the printout starts from the scale, font and pen it found on the printer.
    pdf.adotaEstado(estado);
    int numero = 0;
    QString descricao;
    bool doArquivo = false;
    if (desenhaDocumento(pdf, desenha, numero, descricao, doArquivo)) return true;
    // Refused, or not to replace the file there: the box has said so.
    if (numero == 0) return false;
    // A PDF that cannot start is a file that cannot be written, not a missing printer: which, and why,
    // where the file's writer says it.
    MsgBox(doArquivo ? descricao
                     : QStringLiteral("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(arquivo) +
                           QStringLiteral("."),
           vbOKOnly | vbCritical);
    return false;
}

} // namespace

QString ArquivoPdfProposto(const QString &titulo)
{
    // A title may hold a slash ("Turmas / Vagas"), which no file name can.
    QString nome = titulo;
    nome.replace(u'/', u'-').replace(u'\\', u'-');
    nome = nome.simplified() + u' ' + Relogio::hoje().toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(".pdf");
    const QString documentos = Configuracao::pastaDocumentos();
    return QDir(QFileInfo(documentos).isDir() ? documentos : QDir::homePath()).filePath(nome.trimmed());
}

QString EscolheArquivoPdf(const QString &titulo)
{
    QString arquivo = EscolheArquivoSalvar(QStringLiteral("Salvar como PDF"), ArquivoPdfProposto(titulo),
                                           QStringLiteral("PDF (*.pdf)"));
    if (!arquivo.isEmpty() && !arquivo.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        arquivo += QStringLiteral(".pdf");
    return arquivo;
}

bool ImprimeDireto(Printer &p, const FalhaImpressao &falha, const std::function<void(Printer &)> &desenha)
{
    Printer estado(std::shared_ptr<PrinterBackend>(&p.destino(), [](PrinterBackend *) {}));
    estado.adotaEstado(p);
    p.destino().defineTitulo(falha.titulo);
    int numero = 0;
    QString descricao;
    bool doArquivo = false;
    if (desenhaDocumento(p, desenha, numero, descricao, doArquivo)) return true;
    if (numero == 0) return false;
    if (doArquivo)
        MsgBox(descricao, vbOKOnly | falha.icone);
    else if (numero == errSemImpressora)
        MsgBox(falha.semImpressora.isEmpty() ? mensagem(falha, errImpressora, descricao) : falha.semImpressora,
               vbOKOnly | falha.icone);
    else if (numero == errImpressora && p.FalhouAoAbrir() && !falha.naoIniciou.isEmpty())
        MsgBox(falha.naoIniciou, vbOKOnly | falha.icone);
    else
        MsgBox(mensagem(falha, numero, descricao), vbOKOnly | falha.icone);
    // Once a page has gone to the printer, a PDF of the whole would print part of it twice.
    if (!p.FalhouAoAbrir()) return false;
    return salvaEmPdf(estado, falha.titulo, desenha);
}

} // namespace ui
