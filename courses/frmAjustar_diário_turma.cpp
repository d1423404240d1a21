#include "courses/frmAjustar_diário_turma.h"

#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "core/VerificaAcesso.h"
#include "courses/Turmas.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>

namespace {
QString n(const char *s) { return QString::fromUtf8(s); }
}

frmAjustar_diário_turma::frmAjustar_diário_turma()
    : EscolhaTurmaLista(n("frmAjustar_diário_turma"), n("Ajustar diário da Turma"), n("Escolha a turma a ser ajustada."))
{
}

void frmAjustar_diário_turma::CmdComfirma_Click()
{
    if (!apontaTurmaEscolhida()) return;
    const QString pergunta =
        n("Tem certeza em alterar a numeração de todos alunos da Turma ") + g.rsturmas[n("Turma")].toString() + n("?");
    if (!confirmaTodosAlunos(pergunta)) return;
    if (!VerificaAcesso(1)) return;
    const int numerados = turmas::renumeraDiario(Cbo_turma->currentText());
    MsgBox(n("Total numerados = ") + QString::number(numerados));
    AbreBanco();
}
