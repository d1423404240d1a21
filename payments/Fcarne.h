// The installment-booklet page (a receipt stub, a cashier stub and the slip) and its print
// confirmation. Kept for a sales workflow that the school office does not have: nothing opens them.
#pragma once

#include "platform/ui/Formulario.h"

#include <QDate>
#include <functional>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

// The sale a booklet is printed for.
struct VendaCarne {
    QString loja, nome, cartao, cpf, endereco, contrato, autorizacao, plano, vencimento;
    int parcelas = 0;
    double valor = 0, entrada = 0, financiado = 0, parcela = 0;
};

class Fcarne : public ui::Formulario {
    Q_OBJECT
public:
    Fcarne();
    void Form_Load() override;

    QLabel *LparR, *LparF, *LparA, *LvencR, *LvencF, *LvencA, *Lmulta;
    QLineEdit *TvalorR, *TvalorF, *tvalordoc;
    QLabel *Lcont4, *Lcont5, *Lcont6, *Lcont7, *Lnome1, *Lnome2, *Label6, *Label22, *Ldata, *Ldata1;
    QLabel *Lcont1, *Lcont2, *Lcont, *Lloja, *Lcartao, *Lnome, *Lcpf, *Lend;

    VendaCarne venda;
    // The general plan's day counts, one per installment (twelve at most).
    std::array<quint8, 12> diasparcela{};

    void Autenticacao_Mecanica();
    void Recibo();
    void Ficha_Caixa();
    void Plano_21();
    void Plano_22();
    void Plano_30();
    void Plano_33();
    void Plano_pro();
    // The installment value of the sale; 0 when there are no installments.
    double Calculo_Parcela() const;

protected:
    void changeEvent(QEvent *e) override;

private:
    void parcela(const QString &numero, int dias);
    void imprimePlano(int total, const std::function<int(int)> &dias);
};

class Fconf : public ui::Formulario {
    Q_OBJECT
public:
    Fconf();
    void Form_Load() override;

    QLabel *Lloja, *Lnome, *Lcartao, *Lcpf, *Ldia, *Lvenc, *Lplano, *Lpar, *Lcont, *Laut;
    QLineEdit *Tvalor, *Tentrada, *Tfinan;
    QPushButton *Bconf, *Banul;
    VendaCarne venda;
};
