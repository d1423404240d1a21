// The access-code prompt in front of the spreadsheet import: returns what was typed for the caller
// to compare with the master password, or "CANCELAR". It changes no operator, post or right.
#pragma once

#include "platform/ui/Formulario.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmsenha2 : public ui::Formulario {
    Q_OBJECT
public:
    frmsenha2();
    void Form_Activate() override;

    QGroupBox *Frame1;
    QLabel *Label1;             // "Digite sua senha."
    QLineEdit *txtsenha;
    QPushButton *Command1;      // "O&K"
    QPushButton *cmdcancelar;   // "Cancela&r"

    void Command1_Click();
    void cmdcancelar_Click();
};
