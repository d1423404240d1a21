/*
 * Asks which kind of payments-by-class report to produce and leaves the answer in two globals.
 * g.tiporelatorio gets "sim", "tur" or "não" on Ok, and g.cancelado records whether the dialog was
 * cancelled. Form_Load resets g.cancelado each time the dialog opens, so the values left behind
 * belong to the latest showing.
 */
#include "payments/frmcomvalor.h"

#include "core/Globais.h"
#include "platform/ui/Controles.h"
#include "platform/ui/Form.h"
#include "platform/Texto.h"
#include "core/ExecutaTratador.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>


frmcomvalor::frmcomvalor()
{
    ui::preparaJanela(this, "frmcomvalor", "Tipo de Relatório", 4845, 3855);
    Label1 = ui::cria<QLabel>(this, n("Label1"), 240, 240, 4335, 495);
    Label1->setText(n("Tipo de Relatório"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont titulo = Label1->font();
    titulo.setPointSizeF(12);
    titulo.setBold(true);
    titulo.setUnderline(true);
    Label1->setFont(titulo);
    Frame1 = ui::cria<QGroupBox>(this, n("Frame1"), 120, 840, 4575, 1695);
    optsemvalor = ui::cria<QRadioButton>(Frame1, n("optsemvalor"), 120, 240, 3495, 255);
    optsemvalor->setText(n("Sem mostrar os Valores"));
    optcomvalor = ui::cria<QRadioButton>(Frame1, n("optcomvalor"), 120, 720, 3255, 255);
    optcomvalor->setText(n("Mostrando os Valores"));
    optsóturma = ui::cria<QRadioButton>(Frame1, n("optsóturma"), 120, 1200, 4215, 255);
    optsóturma->setText(n("Somente as turmas com os Valores"));
    cmdok = ui::botao(this, "cmdok", n("O&k"), 480, 3000, 1695, 615);
    Command2 = ui::botao(this, "Command2", n("Cancela&r"), 2640, 3000, 1695, 615);
    QFont negrito = optsemvalor->font();
    negrito.setPointSizeF(9.75);
    negrito.setBold(true);
    for (QWidget *w : std::initializer_list<QWidget *>{optsemvalor, optcomvalor, optsóturma, cmdok, Command2})
        w->setFont(negrito);
    // No option is chosen until the operator picks one; the tab order is the window's own.
    setTabOrder(optsemvalor, optcomvalor);
    setTabOrder(optcomvalor, cmdok);
    setTabOrder(cmdok, Command2);
    setTabOrder(Command2, optsóturma);
    LigaTratador(cmdok, &QPushButton::clicked, this, &frmcomvalor::cmdok_Click);
    LigaTratador(Command2, &QPushButton::clicked, this, &frmcomvalor::Command2_Click);
    defineSaida(Command2);
}

void frmcomvalor::Form_Load()
{
    // Reset on every load so that a cancel from an earlier showing does not carry over into this
    // one.
    g.cancelado = n("não");
    setWindowTitle(g.titulosistema.toString());
    optsemvalor->setFocus();
}

void frmcomvalor::cmdok_Click()
{
    // The three options share one frame, so at most one is checked. With none checked, the chain
    // falls through to "não", the same result as choosing the option without amounts.
    g.tiporelatorio = optcomvalor->isChecked() ? n("sim") : optsóturma->isChecked() ? n("tur") : n("não");
    Unload(this);
}

void frmcomvalor::Command2_Click()
{
    // Cancel leaves g.tiporelatorio as it was; only g.cancelado marks the choice as void.
    g.cancelado = n("sim");
    Unload(this);
}
