#include "payments/frmbarra.h"

#include "enrolment/AbreMatricula.h"
#include "platform/ui/Controles.h"
#include "platform/ui/Form.h"
#include "registration/AbreCadastro.h"
#include "platform/Texto.h"
#include "core/ExecutaTratador.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {
constexpr double larguraModulo = 0.8;   // of the 320 units across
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
    LigaTratador(Command1, &QPushButton::clicked, this, [this] { Unload(this); });
    defineSaida(Command1);
}

QList<frmbarra::Traco> frmbarra::tracos() const
{
    // Positions of this window only: the label sheet's own position is never moved from here.
    QList<Traco> r;
    double x = 90;
    for (QChar c : UltimoCodigo39()) {
        r.append({x, c == u'1'});
        x += larguraModulo;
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
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0));
    // Each bar one solid rectangle as wide as its modules, the spaces left white: a reader needs
    // whole bars and full contrast, on the screen and on a printed window alike.
    const QList<Traco> t = tracos();
    for (qsizetype i = 0; i < t.size();) {
        qsizetype fim = i;
        while (fim < t.size() && t[fim].barra == t[i].barra) ++fim;
        if (t[i].barra) painter.drawRect(QRectF(QPointF(t[i].x, 10), QPointF(t[i].x + larguraModulo * double(fim - i), 15)));
        i = fim;
    }
}
