/*
 * Draws the main window's toolbar pictures and the program icon at run time, with no image files.
 * Each picture starts from a Tela, which owns a 32-pixel transparent pixmap and a painter already
 * begun on it with antialiasing and a dark 2-pixel pen. The small helpers draw shapes that several
 * pictures share. Pen and brush changes made by a helper stay in force for whatever the same
 * picture draws next. Tela::icone must come last, because it ends the painter before the pixmap is
 * wrapped in an icon.
 */
#include "startup/MenusIcones.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Every coordinate below is laid out for this 32-pixel side.
constexpr int lado = 32;

// A blank square to draw one picture on, antialiased, with a dark pen.
struct Tela {
    QPixmap pix{lado, lado};
    QPainter p;
    Tela()
    {
        pix.fill(Qt::transparent);
        p.begin(&pix);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(30, 30, 30), 2));
    }
    // Ending the painter first makes sure every stroke is in the pixmap before QIcon takes it;
    // nothing may be drawn on this Tela afterwards.
    QIcon icone()
    {
        p.end();
        return QIcon(pix);
    }
};

void pessoa(QPainter &p, double x, double y, double escala, const QColor &cor)
{
    p.setBrush(cor);
    p.drawEllipse(QRectF(x + 4 * escala, y, 8 * escala, 8 * escala));
    QPainterPath corpo;
    corpo.moveTo(x, y + 20 * escala);
    corpo.quadTo(x + 8 * escala, y + 4 * escala, x + 16 * escala, y + 20 * escala);
    corpo.closeSubpath();
    p.drawPath(corpo);
}

// Leaves the painter with a gray 1.5-pixel pen, so case 9's pessoa is outlined in that gray.
void folha(QPainter &p, const QColor &cor)
{
    p.setBrush(cor);
    p.drawRect(QRectF(6, 3, 20, 26));
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    for (int y = 10; y <= 24; y += 5)
        p.drawLine(QPointF(10, y), QPointF(22, y));
}

// `pontos` becomes a pixel size, not a point size, so the text keeps the same size on any screen
// density. The pen is set to `cor`, and that also stays in force afterwards.
void texto(QPainter &p, const QRectF &r, const QString &t, int pontos, const QColor &cor)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pontos);
    f.setBold(true);
    p.setFont(f);
    p.setPen(cor);
    p.drawText(r, Qt::AlignCenter, t);
}

} // namespace

QIcon IconeBotaoPrincipal(int indice)
{
    Tela t;
    QPainter &p = t.p;
    switch (indice) {
    case 1: // Cadastrar: a person and a plus
        pessoa(p, 2, 6, 1.1, QColor(255, 210, 120));
        p.setPen(QPen(QColor(0, 140, 0), 4));
        p.drawLine(QPointF(24, 4), QPointF(24, 16));
        p.drawLine(QPointF(18, 10), QPointF(30, 10));
        break;
    case 2: // Pesquisar: a magnifying glass
        p.setPen(QPen(QColor(40, 40, 40), 3));
        p.setBrush(QColor(190, 230, 255));
        p.drawEllipse(QRectF(4, 4, 16, 16));
        p.setPen(QPen(QColor(120, 70, 20), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(19, 19), QPointF(28, 28));
        break;
    case 3: // Turma: three people
        pessoa(p, 0, 10, 0.9, QColor(120, 170, 255));
        pessoa(p, 16, 10, 0.9, QColor(120, 170, 255));
        pessoa(p, 8, 4, 0.9, QColor(255, 210, 120));
        break;
    case 4: // Pagamentos: a coin with the currency sign
        p.setBrush(QColor(250, 200, 40));
        p.drawEllipse(QRectF(2, 2, 28, 28));
        texto(p, QRectF(2, 2, 28, 28), QStringLiteral("R$"), 12, QColor(90, 60, 0));
        break;
    case 5: // Backup: a diskette
        p.setBrush(QColor(60, 90, 170));
        p.drawRect(QRectF(4, 4, 24, 24));
        p.setBrush(QColor(230, 230, 230));
        p.drawRect(QRectF(9, 4, 14, 9));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 17, 16, 11));
        break;
    case 6: // Notas: a sheet with a mark
        folha(p, Qt::white);
        texto(p, QRectF(12, 12, 20, 20), QStringLiteral("A"), 14, QColor(200, 0, 0));
        break;
    case 7: // Boleto: a bar code
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2, 6, 28, 20));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // Bars repeat widths 2, 1, 1 (from i % 3), and the gaps alternate 1 and 2 (from i % 2).
        // Traced: x = 5, 8, 11, 13, 17 and so on, until x reaches 27.
        for (int x = 5, i = 0; x < 27; ++i) {
            const int w = (i % 3 == 0) ? 2 : 1;
            p.drawRect(QRectF(x, 9, w, 14));
            x += w + 1 + (i % 2);
        }
        break;
    case 8: // Logoff: two arrows going round
        p.setPen(QPen(QColor(0, 120, 0), 3));
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree. The arcs span 30° to 180° and 210° to 360°,
        // leaving two gaps where the arrowheads sit.
        p.drawArc(QRectF(5, 5, 22, 22), 30 * 16, 150 * 16);
        p.drawArc(QRectF(5, 5, 22, 22), 210 * 16, 150 * 16);
        p.setBrush(QColor(0, 120, 0));
        p.drawPolygon(QPolygonF({QPointF(2, 14), QPointF(10, 14), QPointF(6, 20)}));
        p.drawPolygon(QPolygonF({QPointF(22, 18), QPointF(30, 18), QPointF(26, 12)}));
        break;
    case 9: // Cadastros: a list of people
    // Any index outside 1 to 8, including 0 and negative values, falls through to this list
    // picture.
    default:
        folha(p, QColor(255, 255, 220));
        pessoa(p, 2, 14, 0.7, QColor(120, 170, 255));
        break;
    }
    return t.icone();
}

QIcon IconePrograma()
{
    Tela t;
    QPainter &p = t.p;
    // With no pen, the rounded square has no outline. texto then sets its own white pen for the
    // letter.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 255));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
    texto(p, QRectF(1, 1, 30, 30), QStringLiteral("K"), 24, Qt::white);
    return t.icone();
}
