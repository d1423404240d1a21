#include "Visualizacao.h"

#include "ErroRelatorio.h"

#include "platform/dao/Database.h"
#include "platform/ui/DialogoImpressao.h"
#include "platform/ui/ErroImpressora.h"
#include "platform/ui/ImpressaoDireta.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Printer.h"
#include "platform/ui/PrinterBackend.h"
#include "platform/ui/QPrinterBackend.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

namespace {

// A printer someone else owns (the preview's, the print dialog's), drawn on for one document.
class PrinterEmprestada : public ui::PrinterBackend {
public:
    explicit PrinterEmprestada(QPrinter *p) : p_(p) {}
    ~PrinterEmprestada() override { fecha(); }
    QPaintDevice *dispositivo() override { return p_; }
    QPainter *abre() override
    {
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(p_)) {
            painter_.reset();
            throw ErroRelatorio(errSemImpressora, ui::textoImpressoraNaoIniciou());
        }
        return painter_.get();
    }
    void novaPagina() override { p_->newPage(); }
    void fecha() override
    {
        if (painter_) {
            painter_->end();
            painter_.reset();
        }
    }

private:
    QPrinter *p_;
    std::unique_ptr<QPainter> painter_;
};

// What the preview says of an error of its run: the words of the launchers' common trap.
QString mensagemNumerada(int numero)
{
    return QStringLiteral("Número  %1 - Informe este número ao suporte. ").arg(numero);
}

} // namespace

Visualizacao::Visualizacao(std::shared_ptr<Motor> motor, const Modelo &modelo, const QString &titulo,
                           const QDate &hoje, QWidget *pai)
    : QWidget(pai), motor_(std::move(motor)), modelo_(modelo), hoje_(hoje), printer_(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("visualizacao"));
    // The preview draws on a PDF printer, which always exists: a preview never fails for want of one.
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setDocName(titulo);
    aplicaPagina(printer_, modelo_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    barra_ = new QToolBar(this);
    barra_->setObjectName(QStringLiteral("barra"));
    previa_ = new QPrintPreviewWidget(&printer_, this);
    previa_->setObjectName(QStringLiteral("previa"));
    layout->addWidget(barra_);
    layout->addWidget(previa_, 1);

    auto acao = [this](const char *nome, const QString &texto, QStyle::StandardPixmap icone, auto fn) {
        QAction *a = barra_->addAction(style()->standardIcon(icone), texto);
        a->setToolTip(texto);
        a->setObjectName(QLatin1String(nome));
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    acao("primeira", QStringLiteral("Primeira página"), QStyle::SP_MediaSkipBackward, [this] { previa_->setCurrentPage(1); });
    acao("anterior", QStringLiteral("Página anterior"), QStyle::SP_MediaSeekBackward,
         [this] { previa_->setCurrentPage(previa_->currentPage() - 1); });
    pagina_ = new QLabel(this);
    pagina_->setObjectName(QStringLiteral("pagina"));
    pagina_->setMargin(4);
    barra_->addWidget(pagina_);
    acao("proxima", QStringLiteral("Próxima página"), QStyle::SP_MediaSeekForward,
         [this] { previa_->setCurrentPage(previa_->currentPage() + 1); });
    acao("ultima", QStringLiteral("Última página"), QStyle::SP_MediaSkipForward,
         [this] { previa_->setCurrentPage(previa_->pageCount()); });
    barra_->addSeparator();
    acao("ajustar", QStringLiteral("Página inteira"), QStyle::SP_TitleBarNormalButton, [this] { previa_->fitInView(); });
    acao("largura", QStringLiteral("Largura da página"), QStyle::SP_ToolBarHorizontalExtensionButton,
         [this] { previa_->fitToWidth(); });
    acao("ampliar", QStringLiteral("Ampliar"), QStyle::SP_ArrowUp, [this] { previa_->zoomIn(); });
    acao("reduzir", QStringLiteral("Reduzir"), QStyle::SP_ArrowDown, [this] { previa_->zoomOut(); });
    barra_->addSeparator();
    acao("imprimir", QStringLiteral("Imprimir"), QStyle::SP_FileDialogDetailedView, [this] { imprime(); });
    acao("salvarPdf", QStringLiteral("Salvar como PDF"), QStyle::SP_DialogSaveButton, [this] {
        if (const QString arquivo = ui::EscolheArquivoPdf(this->titulo()); !arquivo.isEmpty()) salvaPdf(arquivo);
    });
    // The two buttons that leave the preview say what they do.
    for (const char *nome : {"imprimir", "salvarPdf"})
        if (auto *b = qobject_cast<QToolButton *>(barra_->widgetForAction(barra_->findChild<QAction *>(QLatin1String(nome)))))
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barra_->addSeparator();
    titulo_ = new QLabel(titulo, this);
    titulo_->setObjectName(QStringLiteral("titulo"));
    titulo_->setMargin(4);
    barra_->addWidget(titulo_);

    connect(previa_, &QPrintPreviewWidget::paintRequested, this, &Visualizacao::desenhaEm);
    connect(previa_, &QPrintPreviewWidget::previewChanged, this, &Visualizacao::atualizaPagina);
}

Visualizacao::~Visualizacao() = default;

void Visualizacao::aplicaPagina(QPrinter &printer, const Modelo &modelo)
{
    printer.setPageLayout(QPageLayout(QPageSize(modelo.papel), modelo.orientacao, modelo.margens, QPageLayout::Millimeter));
}

void Visualizacao::gera()
{
    erro_.reset();
    previa_->updatePreview();
    atualizaPagina();
    if (erro_)
        throw ErroRelatorio(*erro_);
}

int Visualizacao::paginas() const { return previa_->pageCount(); }

QString Visualizacao::titulo() const { return titulo_->text(); }

void Visualizacao::desenhaEm(QPrinter *printer)
{
    // Errors must not cross Qt's signal machinery: kept for gera() to raise.
    try {
        desenhaNaImpressora(*printer);
    } catch (const ErroRelatorio &e) {
        erro_ = std::make_unique<ErroRelatorio>(e);
    }
}

void Visualizacao::desenhaNaImpressora(QPrinter &printer)
{
    ui::Printer p(std::make_shared<PrinterEmprestada>(&printer));
    motor_->desenha(dao::Database::instance(), p, hoje_);
}

void Visualizacao::atualizaPagina()
{
    pagina_->setText(QStringLiteral("%1 / %2").arg(previa_->currentPage()).arg(previa_->pageCount()));
}

void Visualizacao::imprime()
{
    // The printer is looked at as the document opens, before the print dialog: one that cannot start
    // gets the message and the PDF offer of the printouts drawn straight on the printer.
    auto impressora = ui::QPrinterBackend::impressoraPadrao();
    impressora->defineDialogo([this](QPrinter &q) { return ui::MostraDialogoImpressao(q, this); });
    ui::Printer p(impressora);
    ui::FalhaImpressao falha;
    falha.erro = [](int numero, const QString &) { return mensagemNumerada(numero); };
    falha.semImpressora = ui::textoSemImpressora();
    falha.naoIniciou = ui::textoImpressoraNaoIniciou();
    falha.titulo = titulo();
    try {
        ui::ImprimeDireto(p, falha, [this](ui::Printer &q) { imprimeEm(q); });
    } catch (const ErroRelatorio &e) {
        MsgBox(mensagemNumerada(e.number()), vbOKOnly);
    }
}

void Visualizacao::imprimeEm(ui::Printer &p)
{
    // The printer's or the PDF's page is the template's.
    if (auto *q = dynamic_cast<ui::QPrinterBackend *>(&p.destino())) aplicaPagina(q->printer(), modelo_);
    // Opened before the run, which would tell any printer error as a missing printer.
    p.AbrePagina();
    try {
        motor_->desenha(dao::Database::instance(), p, hoje_);
    } catch (const ErroRelatorio &e) {
        // The printer had started the document: what fails after that is the printer's error.
        if (e.number() == errSemImpressora) throw ui::ErroImpressora(e.description());
        throw;
    }
}

void Visualizacao::salvaPdf(const QString &arquivo)
{
    // The program's PDF printer: the file is looked at as the document opens and takes the pages only
    // once they are whole.
    auto pdf = ui::QPrinterBackend::pdf(arquivo);
    pdf->defineTitulo(titulo_->text());
    aplicaPagina(pdf->printer(), modelo_);
    ui::Printer p(pdf);
    try {
        motor_->desenha(dao::Database::instance(), p, hoje_);
    } catch (const ui::ImpressaoDesistida &) {
        // Refused, or not to replace the file there: the box has said so.
    } catch (const ui::ErroArquivoImpresso &e) {
        // The file that could not be written, and why, as the system said it.
        MsgBox(e.description(), vbOKOnly + vbCritical);
    } catch (const ErroRelatorio &e) {
        // A PDF that cannot start or end is a file that cannot be written (a missing or protected
        // folder, a full disk), not a missing printer.
        if (e.number() == errSemImpressora)
            MsgBox(QStringLiteral("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(arquivo)
                       + QStringLiteral("."),
                   vbOKOnly + vbCritical);
        else
            MsgBox(mensagemNumerada(e.number()), vbOKOnly);
    }
}

} // namespace report
