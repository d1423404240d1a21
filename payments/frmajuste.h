// The surcharge ("&Outros") and discount ("&Desc.") dialogs of the payment window: one layout, a
// value in R$ or a percentage, written into the window's box with the amount to charge recomputed.
#pragma once

#include "platform/ui/Formulario.h"

class QLineEdit;
class QPushButton;

class JanelaAjuste : public ui::Formulario {
    Q_OBJECT
public:
    void Form_Load() override;

    QLineEdit *txtvalor, *txtpercentual;
    QPushButton *Command1, *Command2;

    void Command1_Click();
    void Command2_Click();

protected:
    explicit JanelaAjuste(bool desconto);
    bool eventFilter(QObject *obj, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    bool desconto_;
};

class frmacrescimo : public JanelaAjuste {
public:
    frmacrescimo() : JanelaAjuste(false) {}
};

class frmdesconto : public JanelaAjuste {
public:
    frmdesconto() : JanelaAjuste(true) {}
};
