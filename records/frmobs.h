// The observation dialog of the transcript window: edits its observation box.
#pragma once

#include "platform/ui/Formulario.h"

class QLineEdit;
class QPushButton;

class frmobs : public ui::Formulario {
    Q_OBJECT
public:
    frmobs();
    void Form_Load() override;

    QLineEdit *txtobs;
    QPushButton *cmdok;        // "O&k"
    QPushButton *cmdcancelar;  // "Cancela&r"

    void cmdok_Click();
    void cmdcancelar_Click();
};
