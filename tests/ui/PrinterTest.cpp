// Drawing on the printer: positions, lines and pages as recorded, and a real PDF document.
#include "platform/ui/Printer.h"
#include "platform/ui/QPrinterBackend.h"
#include "platform/ui/RecordingPrinterBackend.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ui::Printer;
using ui::PrinterOp;
using ui::RecordingPrinterBackend;

namespace {

// Each test gets a new recording backend and a Printer drawing onto it, so the recorded operations
// start empty; the fixture keeps its own shared pointer to the backend to read back what the
// printer sent.
class Impressao : public ::testing::Test {
protected:
    std::shared_ptr<RecordingPrinterBackend> gravador = std::make_shared<RecordingPrinterBackend>();
    Printer p{gravador};

    // The recorded operations of type `t`, in the order they were drawn, so a test can check only
    // the texts while lines or pictures are ignored.
    QList<PrinterOp> dotipo(PrinterOp::Tipo t) const
    {
        QList<PrinterOp> r;
        for (const PrinterOp &op : gravador->operacoes())
            if (op.tipo == t)
                r << op;
        return r;
    }
};

} // namespace

TEST_F(Impressao, PrintGoesDownALineAndTabPlacesTextAtFontColumns)
{
    p.setFontSize(8);
    p.setFontBold(true);
    // Line height and column width are measured only after the size and bold are set, since both
    // depend on the current font.
    const double linha = p.TextHeight();
    const double coluna = p.LarguraColuna();
    ASSERT_GT(linha, 0);
    // Arial Bold's classic average width is 983/2048 of the em: at 8 pt, 160 twips to the em.
    EXPECT_NEAR(coluna, 160.0 * 983 / 2048, 1.0);

    // Even a single space is recorded as a text at y 0, and Print then moves down a line. So the
    // five texts are " ", "Materia", "Méd.Fin.", "-----" and "fim".
    p.Print(" ");
    // Columns count from 1: Tab(10) puts the text at 9 columns in. Tab(50) puts it at 49 columns,
    // on the same line.
    p.Tab(10);
    p.PrintContinua("Materia");
    p.Tab(50);
    p.PrintContinua("Méd.Fin.");
    // The cursor is already past column 50, so Tab(5) goes to the next line (y = 2 lines) and then
    // to x = 4 columns.
    p.Tab(5);          // already past column 5: next line
    p.Print("-----");
    p.Print("fim");

    const auto textos = dotipo(PrinterOp::Texto);
    ASSERT_EQ(textos.size(), 5);
    EXPECT_EQ(textos[0].y1, 0);
    EXPECT_DOUBLE_EQ(textos[1].x1, 9 * coluna);
    EXPECT_DOUBLE_EQ(textos[1].y1, linha);
    EXPECT_DOUBLE_EQ(textos[2].x1, 49 * coluna);
    EXPECT_DOUBLE_EQ(textos[2].y1, linha);
    EXPECT_EQ(textos[2].texto, "Méd.Fin.");
    EXPECT_DOUBLE_EQ(textos[3].x1, 4 * coluna);
    EXPECT_DOUBLE_EQ(textos[3].y1, 2 * linha);
    EXPECT_EQ(textos[4].x1, 0);
    EXPECT_DOUBLE_EQ(textos[4].y1, 3 * linha);
    EXPECT_EQ(textos[1].fonte, "Arial");
    EXPECT_EQ(textos[1].tamanho, 8);
    EXPECT_TRUE(textos[1].negrito);
    // After the last Print the cursor is at the start of the fifth line: x 0, y 4 lines.
    EXPECT_DOUBLE_EQ(p.CurrentY(), 4 * linha);
    EXPECT_EQ(p.CurrentX(), 0);
}

// A text that must stay whole in the room before the next column: narrowed only where it runs
// wider, the font as it was for what follows.
TEST_F(Impressao, TextNarrowedToItsRoomOnlyWhereItRunsWider)
{
    p.setFontSize(8);
    // The room is 39 columns at 8 pt, and the long subject name is checked to be wider than that.
    const double sala = 39 * p.LarguraColuna();
    const QString longo = QString::fromUtf8("LÍNGUA ESTRANGEIRA MODERNA - INGLÊS E ES");
    ASSERT_GT(p.TextWidth(longo), sala);
    // Only a text wider than the room is drawn narrower. "PORT" fits and keeps its natural width,
    // and the font is back as it was afterwards.
    p.PrintContinuaNaLargura(longo, sala);
    p.PrintContinuaNaLargura("PORT", sala);
    p.PrintContinua("8,5");
    const auto textos = dotipo(PrinterOp::Texto);
    ASSERT_EQ(textos.size(), 3);
    EXPECT_EQ(textos[0].texto, longo);
    EXPECT_LE(textos[0].x2 - textos[0].x1, sala);
    EXPECT_GT(textos[0].x2 - textos[0].x1, 0.9 * sala);   // no narrower than it needs
    EXPECT_DOUBLE_EQ(textos[1].x2 - textos[1].x1, p.TextWidth("PORT"));
    EXPECT_DOUBLE_EQ(textos[2].x2 - textos[2].x1, p.TextWidth("8,5"));
    EXPECT_EQ(p.font(), [] {
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(8);
        return f;
    }());
}

TEST_F(Impressao, LinesKeepTheCoordinatesOfTheUserScale)
{
    // After Scale, recorded lines keep the user's coordinates as given, not converted to the
    // device.
    p.Scale(0, 0, 15744, 12288);
    p.setDrawWidth(4);
    p.Line(606, 500, 606, 1100, QColor(0, 0, 0));
    p.setForeColor(QColor(0, 0, 255));
    // Without a colour argument, Line draws in the current ForeColor (blue here).
    p.Line(631, 500, 631, 1100);
    // The cursor ends at the last line's end point, (30, 40).
    p.Line(10, 20, 30, 40, QColor(192, 192, 192), Printer::CaixaCheia);

    EXPECT_EQ(p.ScaleWidth(), 15744);
    EXPECT_EQ(p.CurrentX(), 30);
    EXPECT_EQ(p.CurrentY(), 40);
    const auto &ops = gravador->operacoes();
    ASSERT_EQ(ops.size(), 3);
    EXPECT_EQ(ops[0].tipo, PrinterOp::Linha);
    EXPECT_EQ(QRectF(QPointF(ops[0].x1, ops[0].y1), QPointF(ops[0].x2, ops[0].y2)), QRectF(606, 500, 0, 600));
    EXPECT_EQ(ops[0].cor, QColor(0, 0, 0));
    EXPECT_EQ(ops[0].largura, 4);
    EXPECT_EQ(ops[1].cor, QColor(0, 0, 255));
    EXPECT_EQ(ops[2].tipo, PrinterOp::CaixaCheia);
}

TEST_F(Impressao, ScaleModesMeasureTheSamePage)
{
    // The default scale is twips. Each mode converts the same page width as twips / 1440 × units
    // per inch; for example, 11520 twips would give 576 points. The recording backend counts 600
    // pixels an inch.
    const double twips = p.ScaleWidth();
    ASSERT_GT(twips, 0);
    const std::pair<int, double> porPolegada[] = {
        {Printer::vbPoints, 72}, {Printer::vbInches, 1}, {Printer::vbMillimeters, 25.4},
        {Printer::vbCentimeters, 2.54}, {Printer::vbPixels, 600}};
    for (const auto &[modo, unidades] : porPolegada) {
        p.setScaleMode(modo);
        EXPECT_NEAR(p.ScaleWidth(), twips / 1440.0 * unidades, 1e-6) << modo;
    }
    p.setScaleMode(Printer::vbMillimeters);
    // A CurrentY set in millimetres is recorded as 10, the user's units.
    p.setCurrentY(10);
    p.Print("x");
    EXPECT_EQ(gravador->operacoes().last().y1, 10);
}

TEST_F(Impressao, PagesBreakOnlyBeforeSomethingIsDrawn)
{
    // NewPage only marks a break. A page is opened only when something is drawn after it, and the
    // first Print opens the document.
    p.NewPage();           // nothing open yet: no empty first page
    p.Print("um");
    p.NewPage();
    p.Print("dois");
    p.NewPage();           // last break followed by the end: no empty third page
    p.EndDoc();
    EXPECT_EQ(gravador->documentosAbertos(), 1);
    EXPECT_EQ(gravador->documentosFechados(), 1);
    EXPECT_EQ(gravador->paginas(), 2);
    const auto textos = dotipo(PrinterOp::Texto);
    ASSERT_EQ(textos.size(), 2);
    EXPECT_EQ(textos[0].pagina, 1);
    EXPECT_EQ(textos[1].pagina, 2);
    EXPECT_EQ(textos[1].y1, 0);

    // A second EndDoc with no document open closes nothing. The next Print opens a new document.
    p.EndDoc();            // nothing open: nothing to end
    EXPECT_EQ(gravador->documentosFechados(), 1);
    p.Print("outro documento");
    EXPECT_EQ(gravador->documentosAbertos(), 2);
}

TEST_F(Impressao, FilledWindowAndPicturesAreDrawnAtTheirSize)
{
    QLabel janela("Carteira");
    janela.setObjectName("Frmcarteira");
    janela.resize(400, 300);
    // A window is recorded by its object name and pixel size, at 15 twips a pixel: 400 × 300 px
    // becomes 6000 × 4500.
    p.ImprimeJanela(&janela);
    QLabel larga("Larga demais");
    larga.resize(1600, 300);
    // 1600 px would be 24000 twips, wider than the page. It is scaled to ScaleWidth, with height
    // ScaleWidth × 300 / 1600.
    p.ImprimeJanela(&larga);
    QImage foto(96, 48, QImage::Format_RGB32);
    foto.fill(Qt::red);
    // 3780 dots a metre is about 96 dpi, so 96 × 48 px covers 1 × 0.5 inch, which is 1440 × 720
    // twips.
    foto.setDotsPerMeterX(3780);   // 96 dpi
    foto.setDotsPerMeterY(3780);
    p.PaintPicture(foto, 100, 200);

    const auto &ops = gravador->operacoes();
    ASSERT_EQ(ops.size(), 3);
    EXPECT_EQ(ops[0].tipo, PrinterOp::Janela);
    EXPECT_EQ(ops[0].texto, "Frmcarteira");
    EXPECT_EQ(ops[0].tamanhoImagem, QSize(400, 300));
    EXPECT_NEAR(ops[0].x2, 400 * 15, 1);   // 15 twips a pixel
    EXPECT_NEAR(ops[0].y2, 300 * 15, 1);
    // Wider than the page: shrunk to its width, proportions kept.
    EXPECT_NEAR(ops[1].x2, p.ScaleWidth(), 1);
    EXPECT_NEAR(ops[1].y2, p.ScaleWidth() * 300 / 1600, 1);
    EXPECT_EQ(ops[2].tipo, PrinterOp::Imagem);
    EXPECT_NEAR(ops[2].x2 - ops[2].x1, 1440, 1);
    EXPECT_NEAR(ops[2].y2 - ops[2].y1, 720, 1);
}

TEST(ImpressaoPdf, WritesAPdfDocument)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("saida.pdf");
    Printer p(ui::QPrinterBackend::pdf(arquivo));
    p.setFontName("Times New Roman");
    p.setFontSize(12);
    p.Print("HISTÓRICO ESCOLAR");
    p.Line(0, 500, 5000, 500);
    QImage foto(20, 20, QImage::Format_RGB32);
    foto.fill(Qt::blue);
    p.PaintPicture(foto, 0, 600);
    p.NewPage();
    p.Print("Secretário(a)");
    p.EndDoc();

    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray conteudo = f.readAll();
    EXPECT_TRUE(conteudo.startsWith("%PDF"));
    // Each page object is counted with a newline, carriage return or space after "/Type /Page", so
    // "/Type /Pages" is not counted.
    EXPECT_EQ(conteudo.count("/Type /Page\n") + conteudo.count("/Type /Page\r") + conteudo.count("/Type /Page "), 2)
        << "two pages";
}
