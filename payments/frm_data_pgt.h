// The payment-date dialog of receiving a payment: today's date proposed, the date accepted by
// "O&k" or the zero date after "Cancela&r" handed back in `datapagamento`.
#pragma once

#include "platform/ui/Formulario.h"

class CaixaMascara;
class QGroupBox;
class QLabel;
class QPushButton;

class frm_data_pgt : public ui::Formulario {
    Q_OBJECT
public:
    frm_data_pgt();
    void Form_Load() override;

    QPushButton *cmdok, *cmdcancelar;
    QGroupBox *Frame1;
    CaixaMascara *mskdata;
    QLabel *Label1;

    void cmdok_Click();
    void cmdcancelar_Click();
};
