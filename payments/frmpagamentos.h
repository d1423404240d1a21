// The payment desk: one student's twelve months of one year, the charges of the month due, and
// receiving it; the surcharge, discount and slip buttons work on the charges it shows.
#pragma once

#include "payments/Pagamentos.h"
#include "platform/ui/Formulario.h"

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmpagamentos : public ui::Formulario {
    Q_OBJECT
public:
    frmpagamentos();
    void Form_Load() override;

    QGroupBox *frmescolha, *Frame1, *frmatraso, *frmcálculo, *Frame2, *Frame3, *frmfinanceira;
    QComboBox *cbonome;
    QLineEdit *txtmatrícula, *txtadmissão, *txtturma, *txtcurso, *txtdias, *txtvalordia;
    QLineEdit *txtmensalidade, *txtdesconto, *txtmultas, *txtjuros, *txtdívidas, *txttotal;
    QLineEdit *txtinstrução, *txtvencimento, *txtanopgt;
    QLabel *lblmensagem;
    QPushButton *cmdlocalizar, *cmdanomenor, *cmdanomaior;
    QPushButton *cmdvoltar, *cmdoutro, *cmdpagar, *cmdimpboleto, *cmddesconto, *cmddivida;
    // The month rows, January first.
    std::array<QPushButton *, 12> cmd_;
    std::array<QLineEdit *, 12> txtvalor, txtdatapgt, txtlocal;

    void cmdlocalizar_Click();
    void cmdanomaior_Click();
    void cmdanomenor_Click();
    void cmdoutro_Click();
    void cmdvoltar_Click();
    void cmdpagar_Click();
    void cmddesconto_Click();
    void cmddivida_Click();
    void cmdimpboleto_Click();
    void cbonome_LostFocus();
    void txtanopgt_LostFocus();

    void MostraMesesPagamento();
    void LimpaMesesPagamento();
    void CalculaEncargos();
    void HabilitaPagamento();
    // The month whose arrow shows, 1 to 12; 0 when none.
    int mesMarcado() const;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void sequenciaExibicao();
    void mostraGrade();
    void voltaEscolha();
    QDate admissao() const;
    // The marked month's charges as of `dia`, the fee and admission date as the window shows them.
    pagamentos::EntradaEncargos entradaEncargos(const QDate &dia) const;
    void mostraEncargos(const pagamentos::Encargos &r);
    pagamentos::Encargos encargosMostrados() const;
    pagamentos::GradeMeses grade_;
    // The charges as CalculaEncargos last worked them out, before any change by hand.
    pagamentos::Encargos calculados_;
    // The student's course was found: without a fee there is nothing to charge.
    bool cursoAchado_ = false;
};
