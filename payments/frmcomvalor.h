// The report-type dialog of the payments-by-class report: without amounts, with amounts, or only
// the classes with amounts.
#pragma once

#include "platform/ui/Formulario.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class frmcomvalor : public ui::Formulario {
    Q_OBJECT
public:
    frmcomvalor();
    void Form_Load() override;

    QLabel *Label1;
    QGroupBox *Frame1;
    QRadioButton *optsemvalor, *optcomvalor, *optsóturma;
    QPushButton *cmdok, *Command2;

    void cmdok_Click();
    void Command2_Click();
};
