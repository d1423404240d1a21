/*
 * Renumbers a chosen class's diary after a confirmation and an access check, using the chooser
 * flow of EscolhaTurmaLista.
 */
#include "courses/frmAjustar_diário_turma.h"

#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "core/VerificaAcesso.h"
#include "courses/Turmas.h"
#include "platform/ui/MsgBox.h"
#include "platform/Texto.h"

namespace {
}

frmAjustar_diário_turma::frmAjustar_diário_turma()
    : EscolhaTurmaLista(n("frmAjustar_diário_turma"), n("Ajustar diário da Turma"), n("Escolha a turma a ser ajustada."))
{
}

void frmAjustar_diário_turma::CmdComfirma_Click()
{
    if (!apontaTurmaEscolhida()) return;
    // The class found, as it is stored: the typed text may differ from it in letter case.
    const QString turma = g.rsturmas[n("Turma")].toString();
    if (!confirmaTodosAlunos(n("Tem certeza em alterar a numeração de todos alunos da Turma ") + turma + n("?"))) return;
    // Access is checked only after the operator has confirmed.
    if (!VerificaAcesso(acessoAltera)) return;
    const int numerados = turmas::renumeraDiario(turma);
    MsgBox(n("Total numerados = ") + QString::number(numerados));
    // Reopens the tables, because g.rsturmas now holds only the chosen class's row.
    AbreBanco();
}
