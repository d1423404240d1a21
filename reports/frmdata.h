// The day-month prompt: a day, a month and the print mode ("Por turma" or "Geral"), handed back
// in resultadoescolha (999 when cancelled), mesescolhido and porturma.
#pragma once

#include "platform/ui/Formulario.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class frmdata : public ui::Formulario {
public:
    frmdata();
    void Form_Load() override;

    QGroupBox *Frame1, *Frame2;
    QLabel *lblescolha;   // the caller's instruction
    QComboBox *cbodia, *cbomes;
    QRadioButton *optporturma, *optgeral;
    QPushButton *cmdok, *cmdcancela;

    // A month alone: the day list hidden and the month list moved where the day stood.
    void mesSo(bool so);

    void cmdok_Click();
    void cmdcancela_Click();
};
