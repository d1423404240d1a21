/*
 * Asks where a payment was received and confirms its amount before the payment window records it.
 * The chosen place is held in txtoutro: Escola and Banco fill it and lock it, while Outro clears
 * it for typing. On Ok, a Yes stores the place in g.localrecebimento and writes the place, total
 * and date into the marked month's row of frmpagamentos. A No, or Cancelar, sets g.cancelado to
 * "SIM" and resets g.datapagamento to today.
 */
#include "payments/frmlocalrecebimento.h"

#include "core/Globais.h"
#include "payments/frmpagamentos.h"
#include "platform/ui/Controles.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Relogio.h"
#include "platform/ui/Teclado.h"
#include "platform/Texto.h"
#include "core/ExecutaTratador.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
const QString amarelo = QStringLiteral("background-color: rgb(255,255,192);");
} // namespace

frmlocalrecebimento::frmlocalrecebimento()
{
    ui::preparaJanela(this, "frmlocalrecebimento", "Korvandile - Local de Recebimento", 4335, 2700);
    Frame1 = ui::cria<QGroupBox>(this, n("Frame1"), 120, 60, 4095, 1815);
    Frame1->setTitle(n("Local do Pagamento "));
    QFont italico = Frame1->font();
    italico.setItalic(true);
    Frame1->setFont(italico);
    // Only the frame's caption is italic.
    QFont reto = italico;
    reto.setItalic(false);
    optescola = ui::cria<QRadioButton>(Frame1, n("optescola"), 240, 360, 1215, 315);
    optescola->setText(n("Escola"));
    optbanco = ui::cria<QRadioButton>(Frame1, n("optbanco"), 1560, 360, 1215, 315);
    optbanco->setText(n("Banco"));
    optoutro = ui::cria<QRadioButton>(Frame1, n("optoutro"), 2880, 360, 1095, 315);
    optoutro->setText(n("Outro ..."));
    txtoutro = ui::cria<QLineEdit>(Frame1, n("txtoutro"), 1560, 960, 2415, 375);
    txtoutro->setMaxLength(10);
    txtoutro->setAlignment(Qt::AlignCenter);
    QFont negrito = txtoutro->font();
    negrito.setBold(true);
    negrito.setItalic(false);
    txtoutro->setFont(negrito);
    txtoutro->setEnabled(false);
    txtoutro->setStyleSheet(amarelo);
    lbloutro = ui::rotulo(Frame1, "lbloutro", "Outro Local ...", 240, 1020, 1335);
    lbloutro->setEnabled(false);
    for (QWidget *w : {static_cast<QWidget *>(optescola), static_cast<QWidget *>(optbanco),
                       static_cast<QWidget *>(optoutro), static_cast<QWidget *>(lbloutro)})
        w->setFont(reto);
    cmdok = ui::botao(this, "cmdok", n("O&k"), 840, 2040, 1215, 495);
    cmdcancelar = ui::botao(this, "cmdcancelar", n("&Cancelar"), 2280, 2040, 1215, 495);
    ui::Teclado::maiusculas(txtoutro);
    ui::Teclado::enterComoTab(txtoutro);
    setTabOrder(optescola, optbanco);
    setTabOrder(optbanco, optoutro);
    setTabOrder(optoutro, txtoutro);
    setTabOrder(txtoutro, cmdok);
    setTabOrder(cmdok, cmdcancelar);

    // The handlers use clicked rather than toggled, so only the operator's clicks change the
    // place.
    LigaTratador(optescola, &QRadioButton::clicked, this, [this] { fixo(n("ESCOLA")); });
    LigaTratador(optbanco, &QRadioButton::clicked, this, [this] { fixo(n("BANCO")); });
    LigaTratador(optoutro, &QRadioButton::clicked, this, [this] {
        lbloutro->setEnabled(true);
        txtoutro->setEnabled(true);
        // Outro empties the box, so Ok refuses until a place is typed, in capitals and at most ten
        // characters.
        txtoutro->clear();
        txtoutro->setStyleSheet(amarelo);
    });
    LigaTratador(cmdok, &QPushButton::clicked, this, &frmlocalrecebimento::cmdok_Click);
    LigaTratador(cmdcancelar, &QPushButton::clicked, this, &frmlocalrecebimento::cmdcancelar_Click);
    defineSaida(cmdcancelar);
}

void frmlocalrecebimento::Form_Load()
{
    // Starts as "ESCOLA" with no option checked and the box disabled, so Ok without any choice
    // uses that place. g.cancelado is reset for this showing.
    txtoutro->setText(n("ESCOLA"));
    g.cancelado = n("NÃO");
}

void frmlocalrecebimento::fixo(const QString &texto)
{
    lbloutro->setEnabled(false);
    txtoutro->setEnabled(false);
    // Clearing the stylesheet removes the yellow background that marks a typed place.
    txtoutro->setStyleSheet(QString());
    txtoutro->setText(texto);
}

void frmlocalrecebimento::cmdok_Click()
{
    // A place made only of spaces counts as blank.
    if (txtoutro->text().trimmed().isEmpty()) {
        MsgBox(n("Local do pagamento não pode ser em branco"), vbCritical);
        return;
    }
    frmpagamentos &p = Form<frmpagamentos>();
    if (MsgBox(n("Confirma este pagamento no valor de ") + g.simbolomoeda.toString() + n(" ") + p.txttotal->text().trimmed()
                   + n(" ?"),
               vbYesNo + vbQuestion)
        == vbNo) {
        // A No is treated like Cancelar: the date chosen earlier is replaced by today at midnight.
        g.datapagamento = QDateTime(ui::Relogio::hoje(), QTime(0, 0));
        g.cancelado = n("SIM");
        Unload(this);
        return;
    }
    g.localrecebimento = txtoutro->text();
    // mesMarcado gives 1 to 12, or 0 when no month is marked. With 0, only g.localrecebimento is
    // set and the grid is left alone.
    if (const int mes = p.mesMarcado()) {
        const int m = mes - 1;
        p.txtlocal[m]->setText(txtoutro->text());
        p.txtlocal[m]->show();
        p.cmd_[m]->hide();
        // The arrow moves on to the next month, except after December, which has none.
        if (m < 11) p.cmd_[m + 1]->show();
        p.txtvalor[m]->setText(p.txttotal->text());
        // The date written is g.datapagamento as the earlier date dialog left it.
        p.txtdatapgt[m]->setText(g.datapagamento.date().toString(QStringLiteral("dd/MM/yyyy")));
    }
    Unload(this);
}

void frmlocalrecebimento::cmdcancelar_Click()
{
    g.datapagamento = QDateTime(ui::Relogio::hoje(), QTime(0, 0));
    g.cancelado = n("SIM");
    Unload(this);
}
