// The registration-number window: the time clock that records today's entry and exit of the
// person typed (modofrequencia "SIM"), or the lookup that shows that person in the registration
// window (any other mode).
#pragma once

#include "platform/ui/Formulario.h"

class QLabel;
class QLineEdit;
class QPushButton;

class frmlocalizar : public ui::Formulario {
    Q_OBJECT
public:
    frmlocalizar();
    void Form_Load() override;

    QLabel *Label1;
    QLabel *lblnome;        // the found person's name
    QLabel *lblmensagem;    // the result of a recording
    QLineEdit *txtmatrícula;
    QPushButton *sscmdok;   // "O&k"
    QLabel *lbldata;        // today's date
    QPushButton *sscmdcancelar;

    void sscmdok_Click();
    void sscmdcancelar_Click();

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;
};
