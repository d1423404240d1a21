// The financial settings window: fine, interest and early-payment discount as a value or a rate,
// the interest period, the due day and the place of payment, kept in the one row of `financeira`.
#pragma once

#include "platform/ui/Formulario.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

class frmfinanceiro : public ui::Formulario {
    Q_OBJECT
public:
    frmfinanceiro();
    void Form_Load() override;

    QLabel *Label1, *lblvl_negativo;
    QGroupBox *frmmulta, *frmJuros, *frmdesconto, *Frame1;
    QRadioButton *optmultavalor, *optmultapercentual, *Optjurospercentual, *optjurosvalor;
    QRadioButton *optdescontovalor, *optdescontopercentual, *optaodia, *optaomês, *optaoano;
    QLineEdit *txtvalormulta, *txttx_multa, *txttx_juros, *txtvalorjuros, *txtvalordesconto, *txttx_desconto;
    QWidget *Frame2;
    QLineEdit *txtlocalpgt;
    QComboBox *cbodia;
    QPushButton *cmdsair, *cmdconfirma;

    void cmdconfirma_Click();
    void cmdsair_Click();

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;
};
