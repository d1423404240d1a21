// The bank-slip window: one monthly-fee slip, handed over from the payment window or prepared by
// looking a student up, saved into the slip table and previewed; "Imprimir Todos" does the months
// up to December. Four older printing buttons are kept but never shown.
#pragma once

#include "platform/ui/Formulario.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmcarne : public ui::Formulario {
    Q_OBJECT
public:
    frmcarne();
    void Form_Load() override;

    QLineEdit *txtlocalpgt, *txtcedente, *txtaluno, *txtinstrução2, *txtvencimento;
    QPlainTextEdit *txtinstrução;
    QLineEdit *txtvalordoc, *txtdesconto, *txtmultas, *txtjuros, *txtoutros, *txttotal;
    QPushButton *cmdbolet, *cmdatual, *cmdalteralocal, *cmdinstrução, *cmdsair;
    QGroupBox *Frame1;
    QComboBox *cbonome;
    QLineEdit *txtmatrícula;
    QPushButton *cmdlocalizar;
    QLineEdit *txtanopgt;
    QPushButton *cmdimprimir, *cmdimptodos, *cmdboleto, *Command2;

    void cmdlocalizar_Click();
    void cmdalteralocal_Click();
    void cmdinstrução_Click();
    void cmdatual_Click();
    void cmdbolet_Click();
    void cmdsair_Click();
    void cbonome_GotFocus();
    void cbonome_LostFocus();
    // The hidden buttons: text slips on the printer and the slip template without a selection.
    void cmdimprimir_Click();
    void cmdimptodos_Click();
    void cmdboleto_Click();
    void Command2_Click();

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void habilitaPeloAluno();
    void ajustaAltura();
};

// The payment window's "&Boleto": the charged month into the slip window, shown modally.
void EntregaBoleto();
