#include "payments/frmbarra.h"

#include "enrolment/AbreMatricula.h"
#include "platform/ui/Controles.h"
#include "platform/ui/Form.h"
#include "registration/AbreCadastro.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {
QString n(const char *s) { return QString::fromUtf8(s); }
} // namespace

frmbarra::frmbarra()
{
    ui::preparaJanela(this, "frmbarra", "Código de barra", 9510, 7080);
    QFont f(n("Arial"));
    f.setPointSizeF(14.25);
    f.setBold(true);
    auto rotulo = [&](const char *nome, int y) {
        QLabel *l = ui::cria<QLabel>(this, n(nome), 120, y, 9150, 435);
        l->setText(n("Label1"));
        l->setAlignment(Qt::AlignCenter);
        l->setFont(f);
        return l;
    };
    lblcargo = rotulo("lblcargo", 600);
    lblnome = rotulo("lblnome", 1200);
    lblmatricula = rotulo("lblmatricula", 4800);
    Command1 = ui::botao(this, "Command1", n("&Retornar"), 3960, 5880, 1455, 495);
    connect(Command1, &QPushButton::clicked, this, [this] { Unload(this); });
    defineSaida(Command1);
}

QList<frmbarra::Traco> frmbarra::tracos() const
{
    // Positions of this window only: the label sheet's own position is never moved from here.
    QList<Traco> r;
    double x = 90;
    for (QChar c : UltimoCodigo39()) {
        r.append({x, c == u'1'});
        x += 0.8;
    }
    return r;
}

void frmbarra::paintEvent(QPaintEvent *e)
{
    const TurmaNoCadastro p = LeTurmaDoCadastro();
    lblcargo->setText(p.turma);
    lblmatricula->setText(p.matricula);
    lblnome->setText(p.nome);
    ui::Formulario::paintEvent(e);
    QPainter painter(this);
    // 320 units across and 25 down.
    painter.scale(width() / 320.0, height() / 25.0);
    for (const Traco &t : tracos()) {
        QPen caneta(t.barra ? QColor(0, 0, 0) : QColor(192, 192, 192));
        caneta.setWidthF(3.0 * 320.0 / qMax(1, width()));
        caneta.setCapStyle(Qt::FlatCap);
        painter.setPen(caneta);
        painter.drawLine(QPointF(t.x, 10), QPointF(t.x, 15));
    }
}
