/*
 * Deletes the class chosen in the inherited class-list window, or sends everyone in it to the
 * archive. The confirm handler stops unless a class is chosen and the right to delete is granted,
 * then picks the path by g.modoexcluirturma: exactly "S" archives, any other value deletes. Both
 * paths read the class from the current row of g.rsturmas and reopen the database afterwards.
 */
#include "courses/frmexcluir_turma.h"

#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "core/VerificaAcesso.h"
#include "courses/Turmas.h"
#include "platform/dao/Database.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/Texto.h"

#include <QComboBox>

namespace {
}

frmexcluir_turma::frmexcluir_turma()
    : EscolhaTurmaLista(n("frmexcluir_turma"), n("Excluir Turma"), n("Escolha a turma a ser excluída."))
{
}

bool &frmexcluir_turma::excluiuTurma()
{
    // A function-local static, so one flag serves the whole program; nothing here resets it.
    static bool excluiu = false;
    return excluiu;
}

void frmexcluir_turma::CmdComfirma_Click()
{
    if (!apontaTurmaEscolhida()) return;
    if (!VerificaAcesso(acessoExclui)) return;
    if (g.modoexcluirturma == Variant(n("S"))) arquivaTurma();
    else excluiTurma();
}

void frmexcluir_turma::excluiTurma()
{
    auto &rs = g.rsturmas;
    const QString turma = rs[n("Turma")].toString();
    // Whoever still names the class keeps it: its stored headcount may be wrong, the people rows are not.
    const qint64 pessoas = turmas::pessoasDaTurma(turma);
    if (pessoas > 0) {
        MsgBox(n("Impossível exclusão. ") + turmas::existemAlunos(pessoas));
        return;
    }
    if (MsgBox(n("Tem certeza em excluir a Turma ") + turma + n("?"), vbYesNo + vbDefaultButton2) != vbYes) {
        Cbo_turma->setEditText(n(" "));
        return;
    }
    {
        dao::Transacao t;
        // The row is removed inside the transaction and kept only once commit runs.
        rs.del();
        t.commit();
    }
    excluiuTurma() = true;
    Unload(this);
    AbreBanco();
}

void frmexcluir_turma::arquivaTurma()
{
    // The class found, as it is stored: the typed text may differ from it in letter case.
    const QString turma = g.rsturmas[n("Turma")].toString();
    const QString pergunta = n("Tem certeza em enviar todos alunos da Turma ") + turma + n(" para o arquivo morto ?");
    if (!confirmaTodosAlunos(pergunta)) return;
    const int enviados = turmas::arquivaTurma(turma);
    MsgBox(n("Enviado(s) ") + QString::number(enviados) + n(" para o arquivo morto."), vbInformation);
    AbreBanco();
}
