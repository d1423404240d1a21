/*
 * Opens the payment window and the financial settings window, each modal and each only for the
 * finance right, and holds the slip hook.
 */
#include "payments/AbrePagamentos.h"

#include "core/AbreBanco.h"
#include "core/VerificaAcesso.h"
#include "payments/frmcarne.h"
#include "payments/frmfinanceiro.h"
#include "payments/frmpagamentos.h"
#include "platform/dao/Database.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"

std::function<void()> &GanchosPagamentos::boleto()
{
    // There is one static for the whole program: assigning through the returned reference replaces
    // the hook for every later caller.
    static std::function<void()> f = EntregaBoleto;
    return f;
}

bool AcessoFinanceiro() { return VerificaAcesso(acessoFinanceiro); }

void AbrePagamentos()
{
    if (!AcessoFinanceiro()) return;
    AbreBanco();
    // An empty people table ends here with a message instead of opening the window.
    if (!dao::Database::instance().hasRows(QStringLiteral("pessoal"))) {
        MsgBox(QString::fromUtf8("Não há registros no banco de dados."));
        return;
    }
    Form<frmpagamentos>().ShowModal();
}

void AbreFinanceiro()
{
    if (!AcessoFinanceiro()) return;
    Form<frmfinanceiro>().ShowModal();
}
