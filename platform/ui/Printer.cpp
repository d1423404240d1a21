/*
 * Holds a print cursor over a PrinterBackend, with a scale (twips by default, fixed units or a
 * user range). Each drawing call records a PrinterOp with the backend, then draws with the
 * backend's painter when there is one, converting scale coordinates to device pixels through
 * fatorX/fatorY. The document opens lazily on the first drawing call (garanteAberto). NewPage only
 * marks a break that the next drawing takes, and EndDoc or KillDoc closes or aborts the document.
 * Text and lines move the current position; font metrics and text widths are cached per font and
 * device.
 */
#include "Printer.h"

#include "CabeTexto.h"
#include "QPrinterBackend.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPicture>
#include <QScopeGuard>
#include <QWidget>
#include <QtMath>

namespace ui {

namespace {

// Device pixels per unit of a fixed scale mode, for a device of `dpi`.
double unidade(int modo, double dpi)
{
    // At 600 dpi, one twip is 600/1440 ≈ 0.417 device pixels and one point is 600/72 ≈ 8.33.
    switch (modo) {
    case Printer::vbPoints: return dpi / 72.0;
    case Printer::vbPixels: return 1.0;
    case Printer::vbInches: return dpi;
    case Printer::vbMillimeters: return dpi / 25.4;
    case Printer::vbCentimeters: return dpi / 2.54;
    case Printer::vbTwips:
    default: return dpi / 1440.0;
    }
}

} // namespace

// redefine gives the start state: twips, Arial 10, black, pen width 1, position 0,0, page 1, no
// document open.
Printer::Printer(std::shared_ptr<PrinterBackend> destino) : destino_(std::move(destino)) { redefine(); }

Printer &Printer::padrao()
{
    // Built on the first call with the default printer backend; later calls return the same
    // instance.
    static Printer p(QPrinterBackend::impressoraPadrao());
    return p;
}

void Printer::usaDestino(std::shared_ptr<PrinterBackend> destino)
{
    destino_ = std::move(destino);
    redefine();
}

// Copies only the scale, position, pen width, colour and font; document state such as aberto_,
// pagina_ and the painter stays this printer's own.
void Printer::adotaEstado(const Printer &outro)
{
    modo_ = outro.modo_;
    esq_ = outro.esq_;
    topo_ = outro.topo_;
    larg_ = outro.larg_;
    alt_ = outro.alt_;
    x_ = outro.x_;
    y_ = outro.y_;
    largura_ = outro.largura_;
    cor_ = outro.cor_;
    fonte_ = outro.fonte_;
}

void Printer::redefine()
{
    painter_ = nullptr;
    aberto_ = false;
    quebraPendente_ = false;
    falhouAoAbrir_ = false;
    pagina_ = 1;
    modo_ = vbTwips;
    esq_ = topo_ = larg_ = alt_ = 0;
    x_ = y_ = 0;
    largura_ = 1;
    cor_ = Qt::black;
    fonte_ = QFont(QStringLiteral("Arial"));
    fonte_.setPointSizeF(10);
}

// ---- scale

void Printer::setScaleMode(int modo)
{
    // The current extents are read before modo_ changes, so the user scale keeps the same units.
    // From twips on a 600-dpi device 4800 pixels wide, ScaleWidth is 4800/(600/1440) = 11520, so
    // the user range becomes 0..11520.
    if (modo == vbUser) {
        if (modo_ != vbUser) {   // keeps the current units as the user scale
            esq_ = ScaleLeft();
            topo_ = ScaleTop();
            larg_ = ScaleWidth();
            alt_ = ScaleHeight();
        }
    }
    modo_ = modo;
}

void Printer::Scale(double x1, double y1, double x2, double y2)
{
    // A zero-width or zero-height range is ignored because fatorX and fatorY divide by it. A
    // reversed range is kept and flips that axis.
    if (x2 == x1 || y2 == y1)
        return;
    modo_ = vbUser;
    esq_ = x1;
    topo_ = y1;
    larg_ = x2 - x1;
    alt_ = y2 - y1;
}

double Printer::ScaleLeft() const { return modo_ == vbUser ? esq_ : 0; }
double Printer::ScaleTop() const { return modo_ == vbUser ? topo_ : 0; }

double Printer::ScaleWidth() const
{
    return modo_ == vbUser ? larg_ : destino_->dispositivo()->width() / fatorX();
}

double Printer::ScaleHeight() const
{
    return modo_ == vbUser ? alt_ : destino_->dispositivo()->height() / fatorY();
}

double Printer::fatorX() const
{
    QPaintDevice *d = destino_->dispositivo();
    // In user mode a unit is width/larg_ device pixels; Scale(0,0,100,100) on a 4800-pixel-wide
    // page gives 48 pixels per unit.
    return modo_ == vbUser ? d->width() / larg_ : unidade(modo_, d->logicalDpiX());
}

double Printer::fatorY() const
{
    QPaintDevice *d = destino_->dispositivo();
    return modo_ == vbUser ? d->height() / alt_ : unidade(modo_, d->logicalDpiY());
}

// The scale's origin is subtracted first, so after Scale(10,…) x = 10 lands on device pixel 0.
double Printer::dispX(double x) const { return (x - ScaleLeft()) * fatorX(); }
double Printer::dispY(double y) const { return (y - ScaleTop()) * fatorY(); }

// ---- document

QPainter *Printer::garanteAberto()
{
    if (!aberto_) {
        // The flag is cleared only after abre returns normally, so it stays true if abre throws.
        falhouAoAbrir_ = true;
        painter_ = destino_->abre();
        falhouAoAbrir_ = false;
        aberto_ = true;
        // A fresh document starts on page 1 and forgets the font last set on a painter, so the new
        // painter gets its font on the next text.
        pagina_ = 1;
        quebraPendente_ = false;
        fonteDoPintor_.reset();
    } else if (quebraPendente_) {
        destino_->novaPagina();
        ++pagina_;
        quebraPendente_ = false;
    }
    return painter_;
}

PrinterOp Printer::op(PrinterOp::Tipo t) const
{
    PrinterOp o;
    o.tipo = t;
    // Each op records the page, font, colour and pen width in force when it is made.
    o.pagina = pagina_;
    o.fonte = fonte_.family();
    o.tamanho = fonte_.pointSizeF();
    o.negrito = fonte_.bold();
    o.italico = fonte_.italic();
    o.sublinhado = fonte_.underline();
    o.cor = cor_;
    o.largura = largura_;
    return o;
}

void Printer::NewPage()
{
    PrinterOp o = op(PrinterOp::NovaPagina);
    destino_->registra(o);
    // The break happens when something is drawn on the next page, so that a document never
    // ends with an empty one.
    if (aberto_)
        quebraPendente_ = true;
    // The position goes back to the scale's top-left corner whether or not a document is open.
    x_ = ScaleLeft();
    y_ = ScaleTop();
}

void Printer::AbrePagina()
{
    // Opens the document without drawing, and does not take a pending break.
    if (!aberto_)
        garanteAberto();
}

void Printer::EndDoc() { terminaDocumento(PrinterOp::FimDocumento); }

void Printer::KillDoc() { terminaDocumento(PrinterOp::DocumentoAbortado); }

void Printer::terminaDocumento(PrinterOp::Tipo como)
{
    destino_->registra(op(como));
    // The op is registered even when nothing is open; only an open document is closed or aborted.
    if (aberto_) {
        painter_ = nullptr;
        aberto_ = false;
        quebraPendente_ = false;
        if (como == PrinterOp::DocumentoAbortado)
            destino_->aborta();
        else
            destino_->fecha();
    }
    pagina_ = 1;
    x_ = ScaleLeft();
    y_ = ScaleTop();
}

// ---- text

const QFontMetricsF &Printer::medidas() const
{
    QPaintDevice *d = destino_->dispositivo();
    Medidas &m = medidas_;
    if (!m.fm || m.dispositivo != d || m.dpiX != d->logicalDpiX() || m.dpiY != d->logicalDpiY() ||
        !(m.fonte == fonte_)) {
        m.fm.emplace(fonte_, d);
        m.fonte = fonte_;
        m.dispositivo = d;
        m.dpiX = d->logicalDpiX();
        m.dpiY = d->logicalDpiY();
        m.larguras.clear();
    }
    return *m.fm;
}

double Printer::larguraNoDispositivo(const QString &texto) const
{
    const QFontMetricsF &fm = medidas();
    QHash<QString, double> &larguras = medidas_.larguras;
    if (const auto achada = larguras.constFind(texto); achada != larguras.constEnd()) return *achada;
    // Caps the width cache at 4096 entries by emptying it entirely.
    if (larguras.size() >= 4096) larguras.clear();
    return *larguras.insert(texto, fm.horizontalAdvance(texto));
}

double Printer::TextWidth(const QString &texto) const { return larguraNoDispositivo(texto) / fatorX(); }

// The text is ignored: the height is the current font's line spacing in scale units.
double Printer::TextHeight(const QString &) const { return medidas().lineSpacing() / fatorY(); }

void Printer::PrintContinua(const QString &texto)
{
    QPainter *p = garanteAberto();
    PrinterOp o = op(PrinterOp::Texto);
    o.x1 = x_;
    o.y1 = y_;
    o.texto = texto;
    o.x2 = x_ + TextWidth(texto);
    o.y2 = y_ + TextHeight();
    destino_->registra(o);
    // Empty text is still recorded, but it is not drawn and does not move x.
    if (p && !texto.isEmpty()) {
        // The font is set on the painter only when it differs from the one last given to it.
        if (!fonteDoPintor_ || !(*fonteDoPintor_ == fonte_)) {
            p->setFont(fonte_);
            fonteDoPintor_ = fonte_;
        }
        p->setPen(cor_);
        // y_ is the top of the line while drawText takes the baseline, hence the ascent is added.
        p->drawText(QPointF(dispX(x_), dispY(y_) + medidas().ascent()), texto);
    }
    x_ = o.x2;
}

void Printer::PrintContinuaNaLargura(const QString &texto, double largura)
{
    const QFont antes = fonte_;
    // The guard puts the caller's font back even if PrintContinua throws; the face that fits is
    // measured on the device and converted to scale units.
    const auto volta = qScopeGuard([this, antes] { fonte_ = antes; });
    fonte_ = faceQueCabe(fonte_, largura, [this, &texto](const QFont &f) {
        return QFontMetricsF(f, destino_->dispositivo()).horizontalAdvance(texto) / fatorX();
    });
    PrintContinua(texto);
}

void Printer::Print(const QString &texto)
{
    PrintContinua(texto);
    x_ = ScaleLeft();
    // Moves to the start of the next line: the scale's left edge, one line height down.
    y_ += TextHeight();
}

double Printer::LarguraColuna() const
{
    // Letter frequencies per thousand, a to z, then the space.
    static const int pesos[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20,
                                  56, 56, 17, 4,  49, 56, 71, 31, 10, 18, 3,  18, 2, 166};
    const QFontMetricsF &fm = medidas();
    double soma = 0;
    // The 27 weights sum to 1000, so dividing by 1000 gives the weighted mean advance of a letter
    // or space.
    for (int i = 0; i < 27; ++i)
        soma += pesos[i] * fm.horizontalAdvance(i < 26 ? QChar(u'a' + i) : QChar(u' '));
    return soma / 1000.0 / fatorX();
}

void Printer::Tab(int coluna)
{
    // Column 1 or below is the left edge, and column n starts n−1 widths to its right. With
    // 100-twip columns, Tab(5) goes to 400.
    const double alvo = ScaleLeft() + (coluna < 1 ? 0 : coluna - 1) * LarguraColuna();
    // A tiny tolerance so that a position computed to land on the column counts as on it.
    if (x_ > alvo + 1e-9 * qMax(1.0, qAbs(alvo)))
        y_ += TextHeight();
    x_ = alvo;
}

// ---- drawing

void Printer::Line(double x1, double y1, double x2, double y2, const QColor &cor, Forma forma)
{
    QPainter *p = garanteAberto();
    const QColor c = cor.isValid() ? cor : cor_;
    PrinterOp o = op(forma == Reta ? PrinterOp::Linha : forma == Caixa ? PrinterOp::Caixa : PrinterOp::CaixaCheia);
    o.x1 = x1;
    o.y1 = y1;
    o.x2 = x2;
    o.y2 = y2;
    o.cor = c;
    destino_->registra(o);
    if (p) {
        QPen caneta(c);
        // The pen width is passed in as is, in device pixels, not converted by the scale.
        caneta.setWidth(largura_);
        caneta.setCapStyle(Qt::FlatCap);
        p->setPen(caneta);
        const QPointF a(dispX(x1), dispY(y1)), b(dispX(x2), dispY(y2));
        if (forma == Reta) {
            p->setBrush(Qt::NoBrush);
            p->drawLine(a, b);
        } else {
            p->setBrush(forma == CaixaCheia ? QBrush(c) : QBrush(Qt::NoBrush));
            // Normalising makes the box the same whichever corners are given.
            p->drawRect(QRectF(a, b).normalized());
        }
    }
    // The position moves to the end point, so the next line can continue from it.
    x_ = x2;
    y_ = y2;
}

void Printer::Preenche(double x1, double y1, double x2, double y2, const QColor &cor)
{
    QPainter *p = garanteAberto();
    const QColor c = cor.isValid() ? cor : cor_;
    PrinterOp o = op(PrinterOp::CaixaCheia);
    o.x1 = x1;
    o.y1 = y1;
    o.x2 = x2;
    o.y2 = y2;
    o.cor = c;
    // With no pen, the fill covers exactly the rectangle, and the op records pen width 0.
    o.largura = 0;
    destino_->registra(o);
    if (p) {
        p->setPen(Qt::NoPen);
        p->setBrush(c);
        p->drawRect(QRectF(QPointF(dispX(x1), dispY(y1)), QPointF(dispX(x2), dispY(y2))).normalized());
    }
    x_ = x2;
    y_ = y2;
}

void Printer::PaintPicture(const QImage &imagem, double x, double y, double largura, double altura)
{
    QPainter *p = garanteAberto();
    QPaintDevice *d = destino_->dispositivo();
    // The picture's own size: its resolution when it has one, else the screen's 96 dpi.
    const double dpiX = imagem.dotsPerMeterX() > 0 ? imagem.dotsPerMeterX() * 0.0254 : 96.0;
    const double dpiY = imagem.dotsPerMeterY() > 0 ? imagem.dotsPerMeterY() * 0.0254 : 96.0;
    // A negative size means the picture's natural size: 192 pixels at 96 dpi is 2 inches, which is
    // 2880 twips.
    if (largura < 0)
        largura = imagem.width() * d->logicalDpiX() / dpiX / fatorX();
    if (altura < 0)
        altura = imagem.height() * d->logicalDpiY() / dpiY / fatorY();
    PrinterOp o = op(PrinterOp::Imagem);
    o.x1 = x;
    o.y1 = y;
    o.x2 = x + largura;
    o.y2 = y + altura;
    o.tamanhoImagem = imagem.size();
    destino_->registra(o);
    // A null image is recorded but not drawn; the position does not move after a picture.
    if (p && !imagem.isNull())
        p->drawImage(QRectF(QPointF(dispX(x), dispY(y)), QPointF(dispX(x + largura), dispY(y + altura))), imagem);
}

void Printer::ImprimeJanela(QWidget *janela)
{
    if (!janela)
        return;
    janela->ensurePolished();
    const QSize tamanho = janela->size();
    QPainter *p = garanteAberto();
    QPaintDevice *d = destino_->dispositivo();
    // Screen size (15 twips a pixel, 96 dpi) on the page, shrunk to fit.
    QSizeF alvo(tamanho.width() * d->logicalDpiX() / 96.0, tamanho.height() * d->logicalDpiY() / 96.0);
    if (alvo.width() > d->width() || alvo.height() > d->height())
        alvo.scale(d->width(), d->height(), Qt::KeepAspectRatio);
    PrinterOp o = op(PrinterOp::Janela);
    o.texto = janela->objectName();
    // The window is placed at the scale's top-left corner, not at the current position.
    o.x1 = ScaleLeft();
    o.y1 = ScaleTop();
    o.x2 = o.x1 + alvo.width() / fatorX();
    o.y2 = o.y1 + alvo.height() / fatorY();
    o.tamanhoImagem = tamanho;
    destino_->registra(o);
    if (p && !tamanho.isEmpty()) {
        // Rendered straight onto a printer, Qt paints the window into a picture of pixels first;
        // recorded as drawing commands and played on the printer, texts and lines stay text and lines.
        QPicture desenho;
        {
            QPainter gravador(&desenho);
            janela->render(&gravador, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
        // A picture plays at the printer's resolution by itself; what is left is shrinking it to the page.
        p->save();
        // The first factor maps window pixels to the target size; the second divides out the ratio
        // of the picture's dpi to the device's.
        p->scale(alvo.width() / tamanho.width() * desenho.logicalDpiX() / d->logicalDpiX(),
                 alvo.height() / tamanho.height() * desenho.logicalDpiY() / d->logicalDpiY());
        p->drawPicture(0, 0, desenho);
        p->restore();
    }
}

} // namespace ui
