/*
 * Holds the pieces shared by the date prompts (the short date text, the cancel routine and the
 * common layout) together with the single-date "Data de Conclusão" prompt. Its O&k first stores
 * the date in `g.datainicial`. It then refuses dates after today, and dates before the enrolment
 * date taken from `GanchosRelatorio::dataMatricula`. Finally it passes the date text to
 * `GanchosRelatorio::dataConclusao` and sets `g.cancelado` to "não". Either hook may be empty, and
 * each is tested before it is called.
 */
#include "reports/frmumadata.h"

#include "core/ExecutaTratador.h"
#include "core/Globais.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Relogio.h"
#include "reports/AbreRelatorio.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

using ui::cria;

// Uses the system locale's short format, so the text follows the machine's regional settings.
QString DataCurta(const QDate &dia) { return QLocale::system().toString(dia, QLocale::ShortFormat); }

void CancelaPromptData(QWidget *janela)
{
    // A cancel writes both 999 and "sim", so a caller that reads either global sees the cancel.
    g.resultadoescolha = 999;
    g.cancelado = QStringLiteral("sim");
    Unload(janela);
}

// Sets up the common frame: a fixed height of 2520 and both buttons 1335 by 495 at top 1500. Only
// the width and the buttons' left edges vary. The buttons are assigned through references, so the
// caller's members are set before the caller connects them.
void MontaPromptData(ui::Formulario *janela, const QString &nome, const QString &legenda, int largura,
                     QPushButton *&cmdok, int esquerdaOk, QPushButton *&cmdcancela, int esquerdaCancela)
{
    janela->setObjectName(nome);
    janela->setWindowTitle(legenda);
    // A fixed dialog without control box: only its two buttons close it.
    janela->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    janela->setFixedSize(ui::twips(largura), ui::twips(2520));
    cmdok = cria<QPushButton>(janela, QStringLiteral("cmdok"), esquerdaOk, 1500, 1335, 495);
    cmdok->setText(QStringLiteral("O&k"));
    cmdok->setDefault(true);
    cmdcancela = cria<QPushButton>(janela, QStringLiteral("cmdcancela"), esquerdaCancela, 1500, 1335, 495);
    cmdcancela->setText(QStringLiteral("Cancela&r"));
    janela->defineSaida(cmdcancela);
}

frmumadata::frmumadata()
{
    // Width 4200, with O&k at 600 and Cancela&r at 2265.
    MontaPromptData(this, QStringLiteral("frmumadata"), QStringLiteral("Data de Conclusão"), 4200, cmdok, 600, cmdcancela, 2265);

    Label1 = cria<QLabel>(this, QStringLiteral("Label1"), 120, 120, 3960, 255);
    Label1->setText(QStringLiteral("Informe a data de conclusão do curso."));
    Frame1 = cria<QGroupBox>(this, QStringLiteral("Frame1"), 120, 420, 3960, 855);
    Data1 = cria<QDateEdit>(Frame1, QStringLiteral("Data1"), 960, 300, 2040, 315);
    Data1->setCalendarPopup(true);
    Data1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    LigaTratador(cmdok, &QPushButton::clicked, this, &frmumadata::cmdok_Click);
    LigaTratador(cmdcancela, &QPushButton::clicked, this, &frmumadata::cmdcancela_Click);
}

void frmumadata::Form_Load() { Data1->setDate(ui::Relogio::hoje()); }

void frmumadata::cmdok_Click()
{
    const QDate dia = Data1->date();
    // The date is stored before the checks, so a refused date stays in `g.datainicial` until the
    // next O&k.
    g.datainicial = QDateTime(dia, QTime(0, 0));
    const QDate hoje = ui::Relogio::hoje();
    if (dia > hoje) {
        MsgBox(QStringLiteral("A data de conclusão não pode ser maior do que a data atual. ") + DataCurta(hoje), vbCritical);
        Data1->setFocus();
        return;
    }
    // A student without an enrolment date leaves the grade window's box without a date: then
    // there is nothing to compare with.
    const QString matricula = GanchosRelatorio::dataMatricula() ? GanchosRelatorio::dataMatricula()() : QString();
    // Text that converts to no valid date gives an invalid `QDate`, and the comparison below is
    // then skipped.
    const QDate dataMatricula = Variant(matricula.trimmed()).toDateTime().date();
    // Only an enrolment date later than the conclusion is refused; the same day is accepted.
    if (dataMatricula.isValid() && dataMatricula > dia) {
        MsgBox(QStringLiteral("A data de conclusão não pode ser menor do que a data de matrícula"), vbCritical);
        Data1->setFocus();
        return;
    }
    if (GanchosRelatorio::dataConclusao())
        GanchosRelatorio::dataConclusao()(DataCurta(dia));
    g.cancelado = QStringLiteral("não");
    Unload(this);
}

void frmumadata::cmdcancela_Click() { CancelaPromptData(this); }
