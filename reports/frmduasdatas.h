// The period prompt: the first and last day of a period of at most 180 days ending no later than today.
#pragma once

#include "platform/ui/Formulario.h"

class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;

class frmduasdatas : public ui::Formulario {
public:
    frmduasdatas();
    void Form_Load() override;

    QLabel *Label1;        // "Escolha o Período"
    QGroupBox *Frame1;
    QDateEdit *Data1;
    QLabel *Label2;        // "A"
    QDateEdit *data2;
    QPushButton *cmdok;
    QPushButton *cmdcancela;

    void cmdok_Click();
    void cmdcancela_Click();
};
