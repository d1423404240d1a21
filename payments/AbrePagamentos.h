// How the main window opens the payment desk and the financial settings, and the hook through
// which the payment window hands a charged month to the bank-slip window.
#pragma once

#include <functional>

// The toolbar's "Pagamentos": the payment window, modal, when the operator holds the finance right
// and the people table has rows.
void AbrePagamentos();
// "Confi&guração" > "&Financeira": the financial settings window, modal, for the finance right.
void AbreFinanceiro();

struct GanchosPagamentos {
    // The payment window's "&Boleto": hands the charged month to the slip window. Empty until the
    // slip window is built.
    static std::function<void()> &boleto();
};

// The finance right ("Acesso" of the financial group); shows the denial message when it is missing.
bool AcessoFinanceiro();

// The finance menu's reports ("Sem Pagamento", "Pagamentos do Ano", "Pagamentos por Turma",
// "No Período ..."), each for the finance right.
void RelatorioSemPagamento();
void RelatorioPagamentosAno();
void RelatorioPagamentosTurma();
void RelatorioMovimentoCaixa();
// "Arquivo de Remessa": the bank remittance file of every student, for the finance right.
void GeraArquivoRemessa();
// "&Boletos" (menu and toolbar): the slip window with its student chooser, for the finance right.
void AbreBoletos();
