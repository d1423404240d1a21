/*
 * Builds the day-month prompt and sets both lists to today's date when the window loads. O&k
 * writes the chosen day, month number and print mode into the shared globals `g`, then unloads the
 * window. Cancela&r writes 999 into `g.resultadoescolha`. A caller reads that global after the
 * window closes to tell a choice from a cancel. `mesSo` moves the month list into the day list's
 * place for a month-only prompt.
 */
#include "reports/frmdata.h"

#include "core/ExecutaTratador.h"
#include "core/Globais.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/Relogio.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using ui::cria;

frmdata::frmdata()
{
    setObjectName(QStringLiteral("frmdata"));
    setWindowTitle(QStringLiteral("Korvandile  -  Data"));
    // A fixed dialog without control box: only its two buttons close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(ui::twips(4680), ui::twips(3195));

    Frame1 = cria<QGroupBox>(this, QStringLiteral("Frame1"), 360, 240, 4095, 1455);
    lblescolha = cria<QLabel>(Frame1, QStringLiteral("lblescolha"), 120, 240, 3855, 375);
    QFont negrito = lblescolha->font();
    negrito.setBold(true);
    lblescolha->setFont(negrito);
    lblescolha->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    cbodia = cria<QComboBox>(Frame1, QStringLiteral("cbodia"), 600, 840, 975, 315);
    // The day list holds 1 to 31 in order, so index d-1 is day d. `Form_Load` relies on that
    // mapping.
    for (int d = 1; d <= 31; ++d)
        cbodia->addItem(QString::number(d));
    // Index 0 is Janeiro, so the current index plus one is the month number that `cmdok_Click`
    // stores.
    cbomes = cria<QComboBox>(Frame1, QStringLiteral("cbomes"), 2280, 840, 1335, 315);
    cbomes->addItems({QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
                      QStringLiteral("Abril"), QStringLiteral("Maio"), QStringLiteral("Junho"),
                      QStringLiteral("Julho"), QStringLiteral("Agosto"), QStringLiteral("Setembro"),
                      QStringLiteral("Outubro"), QStringLiteral("Novembro"), QStringLiteral("Dezembro")});

    Frame2 = cria<QGroupBox>(this, QStringLiteral("Frame2"), 360, 1800, 1935, 1095);
    Frame2->setTitle(QStringLiteral("  Modo de Impressão "));
    QFont italico = Frame2->font();
    italico.setItalic(true);
    Frame2->setFont(italico);
    optporturma = cria<QRadioButton>(Frame2, QStringLiteral("optporturma"), 360, 360, 1455, 255);
    optporturma->setText(QStringLiteral("Por turma"));
    optgeral = cria<QRadioButton>(Frame2, QStringLiteral("optgeral"), 360, 720, 1455, 255);
    optgeral->setText(QStringLiteral("Geral"));
    // The options stay upright under the italic frame caption.
    for (QRadioButton *o : {optporturma, optgeral}) {
        QFont f = o->font();
        f.setItalic(false);
        o->setFont(f);
    }
    // "Por turma" starts checked, so `porturma` becomes "sim" unless the user picks "Geral".
    optporturma->setChecked(true);

    cmdok = cria<QPushButton>(this, QStringLiteral("cmdok"), 2760, 1920, 1335, 375);
    cmdok->setText(QStringLiteral("O&k"));
    cmdok->setDefault(true);
    cmdcancela = cria<QPushButton>(this, QStringLiteral("cmdcancela"), 2760, 2520, 1335, 375);
    cmdcancela->setText(QStringLiteral("Cancela&r"));
    LigaTratador(cmdok, &QPushButton::clicked, this, &frmdata::cmdok_Click);
    LigaTratador(cmdcancela, &QPushButton::clicked, this, &frmdata::cmdcancela_Click);
    defineSaida(cmdcancela);
}

void frmdata::Form_Load()
{
    const QDate hoje = ui::Relogio::hoje();
    // For example, on 15 March the day index becomes 14 and the month index becomes 2.
    cbodia->setCurrentIndex(hoje.day() - 1);
    cbomes->setCurrentIndex(hoje.month() - 1);
}

void frmdata::mesSo(bool so)
{
    cbodia->setVisible(!so);
    // With `so` false, the month list goes back to the constructor's position 2280, so
    // `mesSo(false)` undoes `mesSo(true)`.
    ui::colocaTwips(cbomes, so ? 1440 : 2280, 840, 1335, 315);
}

void frmdata::cmdok_Click()
{
    // The day text is always "1" to "31", so this yields 1 to 31. The cancel value 999 lies
    // outside that range. The hidden day list is still read when `mesSo(true)` is in effect.
    g.resultadoescolha = cbodia->currentText().toDouble();
    g.mesescolhido = int(cbomes->currentIndex() + 1);
    // The mode is stored as the text "sim" or "não", not as a bool.
    g.porturma = optporturma->isChecked() ? QStringLiteral("sim") : QStringLiteral("não");
    Unload(this);
}

void frmdata::cmdcancela_Click()
{
    // Only `resultadoescolha` changes; `mesescolhido` and `porturma` keep whatever values they
    // held before.
    g.resultadoescolha = 999;
    Unload(this);
}
