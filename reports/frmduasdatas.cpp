/*
 * Builds the period prompt on the layout shared through `MontaPromptData`, with both date boxes
 * starting at today. O&k first writes the period into `g.datainicial` and `g.datafinal` at
 * midnight. It then checks that the end is no later than today, the start no later than the end,
 * and the span at most 180 days. Only when all checks pass does it set `g.cancelado` to "não" and
 * close. Cancel goes through `CancelaPromptData`.
 */
#include "reports/frmduasdatas.h"

#include "core/ExecutaTratador.h"
#include "core/Globais.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Relogio.h"
#include "reports/frmumadata.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using ui::cria;

frmduasdatas::frmduasdatas()
{
    // This call creates `cmdok` and `cmdcancela` through its reference parameters, so it must run
    // before the `LigaTratador` lines below use them.
    MontaPromptData(this, QStringLiteral("frmduasdatas"), QStringLiteral("Data"), 5160, cmdok, 1020, cmdcancela, 2805);

    Label1 = cria<QLabel>(this, QStringLiteral("Label1"), 120, 120, 4920, 255);
    Label1->setText(QStringLiteral("Escolha o Período"));
    Label1->setAlignment(Qt::AlignCenter);
    Frame1 = cria<QGroupBox>(this, QStringLiteral("Frame1"), 120, 420, 4920, 855);
    Data1 = cria<QDateEdit>(Frame1, QStringLiteral("Data1"), 240, 300, 2040, 315);
    Label2 = cria<QLabel>(Frame1, QStringLiteral("Label2"), 2340, 330, 240, 255);
    Label2->setText(QStringLiteral("A"));
    Label2->setAlignment(Qt::AlignCenter);
    data2 = cria<QDateEdit>(Frame1, QStringLiteral("data2"), 2640, 300, 2040, 315);
    for (QDateEdit *d : {Data1, data2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    LigaTratador(cmdok, &QPushButton::clicked, this, &frmduasdatas::cmdok_Click);
    LigaTratador(cmdcancela, &QPushButton::clicked, this, &frmduasdatas::cmdcancela_Click);
}

void frmduasdatas::Form_Load()
{
    Data1->setDate(ui::Relogio::hoje());
    data2->setDate(ui::Relogio::hoje());
}

void frmduasdatas::cmdok_Click()
{
    // Stored before the checks: a refused period stays in the variables until the next O&k.
    const QDate inicio = Data1->date(), fim = data2->date();
    // Both dates are stored at midnight, with no time of day.
    g.datainicial = QDateTime(inicio, QTime(0, 0));
    g.datafinal = QDateTime(fim, QTime(0, 0));
    const QDate hoje = ui::Relogio::hoje();
    // This check runs first, so a future end date is reported even when the start also lies after
    // the end.
    if (fim > hoje) {
        MsgBox(QStringLiteral("A data final não pode ser maior do que a data atual. ") + DataCurta(hoje), vbCritical);
        data2->setFocus();
        return;
    }
    if (inicio > fim) {
        MsgBox(QStringLiteral("A data inicial não pode ser maior do que a data final."), vbCritical);
        data2->setFocus();
        return;
    }
    // For example, 1 January to 30 June of a non-leap year is 180 days and passes, while 1 July
    // would be 181 and is refused. Equal dates give 0.
    const qint64 dias = inicio.daysTo(fim);
    if (dias > 180) {
        MsgBox(QStringLiteral("Período não pode ser superior a 180 dias. O escolhido está com ") + QString::number(dias)
                   + QStringLiteral(" dias."),
               vbCritical);
        Data1->setFocus();
        return;
    }
    // Only a fully accepted period sets "não"; a refused one leaves `g.cancelado` as it was.
    g.cancelado = QStringLiteral("não");
    Unload(this);
}

void frmduasdatas::cmdcancela_Click() { CancelaPromptData(this); }
