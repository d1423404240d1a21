// The printer as the program draws on it: a current position, a scale, a font and a colour,
// text lines, lines and boxes, pictures, pages and documents. The first drawing opens a
// document; EndDoc ends it (and a real printer prints it).
//
//     auto &p = ui::Printer::padrao();
//     p.setFontSize(8);
//     p.Tab(10); p.PrintContinua("Materia"); p.Tab(50); p.Print("Méd.Fin.");
//     p.Scale(0, 0, 15744, 12288);
//     p.setDrawWidth(4);
//     p.Line(606, 500, 606, 1100, QColor(0, 0, 0));
//     p.EndDoc();
//
// Coordinates and sizes are in the units of ScaleMode (twips unless set otherwise) or of the
// user scale set by Scale(); (0, 0) is the top-left of the printable area. DrawWidth is in device
// pixels. Tests put a RecordingPrinterBackend behind padrao() with usaDestino().
#pragma once

#include "PrinterBackend.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>

class QImage;
class QWidget;

namespace ui {

class Printer {
public:
    enum ScaleModes {
        vbUser = 0,
        vbTwips = 1,
        vbPoints = 2,
        vbPixels = 3,
        vbInches = 5,
        vbMillimeters = 6,
        vbCentimeters = 7,
    };
    enum Forma { Reta, Caixa, CaixaCheia };   // Line, Line ... B, Line ... BF

    explicit Printer(std::shared_ptr<PrinterBackend> destino);

    // The program's printer: the default printer unless usaDestino() put another backend.
    static Printer &padrao();
    // Puts `destino` behind this printer; an open document is dropped, and the scale, position,
    // font, colour and pen go back to their starting values.
    void usaDestino(std::shared_ptr<PrinterBackend> destino);
    PrinterBackend &destino() { return *destino_; }
    // Takes the scale, position, pen, colour and font of `outro` (its document stays its own).
    void adotaEstado(const Printer &outro);

    // Scale
    int ScaleMode() const { return modo_; }
    void setScaleMode(int modo);
    void Scale(double x1, double y1, double x2, double y2);   // user scale; ScaleMode becomes vbUser
    double ScaleLeft() const;
    double ScaleTop() const;
    double ScaleWidth() const;    // the printable page, in current units
    double ScaleHeight() const;

    // Position
    double CurrentX() const { return x_; }
    double CurrentY() const { return y_; }
    void setCurrentX(double x) { x_ = x; }
    void setCurrentY(double y) { y_ = y; }

    // Pen, colour, font
    int DrawWidth() const { return largura_; }
    void setDrawWidth(int pixels) { largura_ = pixels < 1 ? 1 : pixels; }
    QColor ForeColor() const { return cor_; }
    void setForeColor(const QColor &c) { cor_ = c; }
    QString FontName() const { return fonte_.family(); }
    double FontSize() const { return fonte_.pointSizeF(); }
    bool FontBold() const { return fonte_.bold(); }
    bool FontItalic() const { return fonte_.italic(); }
    bool FontUnderline() const { return fonte_.underline(); }
    void setFontName(const QString &nome) { fonte_.setFamily(nome); }
    void setFontSize(double pontos) { fonte_.setPointSizeF(pontos); }
    void setFontBold(bool b) { fonte_.setBold(b); }
    void setFontItalic(bool b) { fonte_.setItalic(b); }
    void setFontUnderline(bool b) { fonte_.setUnderline(b); }
    const QFont &font() const { return fonte_; }

    // Text, measured in the current font and units.
    double TextWidth(const QString &texto) const;
    double TextHeight(const QString &texto = QStringLiteral("Ag")) const;   // one line

    // Prints `texto` at the current position and goes to the start of the next line.
    void Print(const QString &texto = {});
    // Prints `texto` and stays on the line, after it (Print texto;).
    void PrintContinua(const QString &texto);
    // PrintContinua of a text that must stay whole in the room before the next column: where it
    // runs wider than `largura`, in a face narrowed just enough (the rule the windows' boxes
    // follow); the font is as it was afterwards.
    void PrintContinuaNaLargura(const QString &texto, double largura);
    // Goes to print column `coluna` (1 = left edge; a column is the average character width of
    // the current font) of this line, or of the next line when this one has already passed it.
    void Tab(int coluna);
    // The width of one print column in the current scale: the average character width in the
    // classic sense (lower-case letters and the space weighted by how often they occur in text).
    // Newer fonts declare an average over every glyph, which is wider; columns measured with it
    // push the right-hand columns of a wide layout off the page.
    double LarguraColuna() const;

    // A line from (x1, y1) to (x2, y2), or a box with those corners; no colour = ForeColor.
    // The current position becomes (x2, y2).
    void Line(double x1, double y1, double x2, double y2, const QColor &cor = {}, Forma forma = Reta);
    // A solid rectangle with exactly these corners and no outline (DrawWidth plays no part): a bar
    // of a bar code is as wide as its modules at any resolution. Recorded as a CaixaCheia of width 0.
    void Preenche(double x1, double y1, double x2, double y2, const QColor &cor = {});
    // A picture with its top-left at (x, y), stretched to largura x altura; a negative size takes
    // the picture's own size.
    void PaintPicture(const QImage &imagem, double x, double y, double largura = -1, double altura = -1);
    // A filled window, at the top-left of the page, at its size on screen (shrunk to fit the page
    // when larger), drawn by the window itself onto the printer's painter: texts and lines come out
    // as text and lines at the printer's resolution.
    void ImprimeJanela(QWidget *janela);

    // Ends the page; the next drawing goes on a new one. A document never ends on an empty page.
    void NewPage();
    // Starts the document on its first page when nothing has been drawn yet, so that a printout
    // whose every element came out empty (a picture not found) still gives its page, not no file.
    void AbrePagina();
    // Ends the document.
    void EndDoc();
    // Drops the open document after a failure, so that no half-drawn job is left open.
    void KillDoc();
    // Page of the open document (1 when none is open).
    int Page() const { return pagina_; }
    // Whether the last document failed as it was opened: nothing of that printout reached the printer.
    bool FalhouAoAbrir() const { return falhouAoAbrir_; }

private:
    double fatorX() const;       // device pixels per unit
    double fatorY() const;
    double dispX(double x) const;
    double dispY(double y) const;
    QPainter *garanteAberto();
    const QFontMetricsF &medidas() const;
    double larguraNoDispositivo(const QString &texto) const;
    PrinterOp op(PrinterOp::Tipo t) const;
    void redefine();
    void terminaDocumento(PrinterOp::Tipo como);

    std::shared_ptr<PrinterBackend> destino_;
    QPainter *painter_ = nullptr;
    bool aberto_ = false;
    bool quebraPendente_ = false;
    bool falhouAoAbrir_ = false;
    int pagina_ = 1;

    int modo_ = vbTwips;
    double esq_ = 0, topo_ = 0, larg_ = 0, alt_ = 0;   // user scale
    double x_ = 0, y_ = 0;
    int largura_ = 1;
    QColor cor_ = Qt::black;
    QFont fonte_;

    // The measures of the current face on the current device, kept while both stay the same: a
    // face made anew for every text is a font looked up and loaded again, which cost a printout more
    // than its drawing. A text is measured to see whether it fits, and again where it is placed and
    // printed, and a column repeats its values row after row: the widths found in the face are kept
    // with it (a few thousand at most).
    struct Medidas {
        QFont fonte;
        const QPaintDevice *dispositivo = nullptr;
        int dpiX = 0, dpiY = 0;
        std::optional<QFontMetricsF> fm;
        QHash<QString, double> larguras;   // in device pixels
    };
    mutable Medidas medidas_;
    // The face the painter was last given, so that a text in the face of the one before it does not
    // make the painter load it again.
    std::optional<QFont> fonteDoPintor_;
};

} // namespace ui
