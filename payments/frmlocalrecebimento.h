// The place-of-receipt dialog: where the money was received, the confirmation of the amount, and
// on a Yes the month marked as paid in the payment window's grid.
#pragma once

#include "platform/ui/Formulario.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmlocalrecebimento : public ui::Formulario {
    Q_OBJECT
public:
    frmlocalrecebimento();
    void Form_Load() override;

    QGroupBox *Frame1;
    QRadioButton *optescola, *optbanco, *optoutro;
    QLineEdit *txtoutro;
    QLabel *lbloutro;
    QPushButton *cmdok, *cmdcancelar;

    void cmdok_Click();
    void cmdcancelar_Click();

private:
    void fixo(const QString &texto);
};
