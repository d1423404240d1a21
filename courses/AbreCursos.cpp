/*
 * Opens the class windows from the main window's class entries, each modal: the chooser in edit
 * mode, the class form, the deletion window shown again and again, the same window used for the
 * archive, and the diary numbering. Most entries reopen the tables with AbreBanco first, stop with
 * a message when there is no class (or, for a new class, no course), and then check the operator's
 * right, so a window opens only when it has something to act on. The chooser's mode lives in the
 * program-wide modoescolha, which is set before the chooser opens.
 */
#include "courses/AbreCursos.h"

#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "core/VerificaAcesso.h"
#include "courses/frmAjustar_diário_turma.h"
#include "courses/frmcadastraturma.h"
#include "courses/frmescolhaturma.h"
#include "courses/frmexcluir_turma.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/Texto.h"

#include <QLabel>

namespace {
}

void AbreEscolhaTurma() { Form<frmescolhaturma>().ShowModal(); }

// Each entry tells a missing right before its window opens, so that nothing is typed in vain; the
// window's own action checks it again.
void AlteraTurma()
{
    if (g.rsturmas.recordCount() <= 0) {
        MsgBox(n("Não há turma cadastrada"));
        return;
    }
    if (!VerificaAcesso(acessoAltera)) return;
    // 100 is the chooser's class-edit mode. It is put back to 0 once the chooser closes, so the
    // mode lasts only for this call.
    g.modoescolha = 100;
    AbreEscolhaTurma();
    g.modoescolha = 0;
}

void IncluiTurma()
{
    AbreBanco();
    if (g.rscursos.recordCount() <= 0) {
        MsgBox(n("Não há cursos cadastrados."));
        return;
    }
    if (!VerificaAcesso(acessoInclui)) return;
    Form<frmcadastraturma>().ShowModal();
}

void ExcluiTurma()
{
    AbreBanco();
    // The same deletion window runs with "N" here and with "S" from EnviaTurmaArquivoMorto, which
    // also retitles it for the archive.
    g.modoexcluirturma = n("N");
    if (g.rsturmas.recordCount() <= 0) {
        MsgBox(n("Não há Turmas cadastradas."));
        return;
    }
    if (!VerificaAcesso(acessoExclui)) return;
    // After each deletion a fresh window, while classes remain: one after the other, never nested.
    do {
        // The flag is cleared before each showing, so a window closed without a deletion ends the
        // loop even after an earlier deletion.
        frmexcluir_turma::excluiuTurma() = false;
        Form<frmexcluir_turma>().ShowModal();
    } while (frmexcluir_turma::excluiuTurma() && g.rsturmas.recordCount() > 0);
}

void EnviaTurmaArquivoMorto()
{
    AbreBanco();
    g.modoexcluirturma = n("S");
    if (g.rsturmas.recordCount() <= 0) {
        MsgBox(n("Não há Turmas cadastradas."));
        return;
    }
    if (!VerificaAcesso(acessoExclui)) return;
    auto &f = Form<frmexcluir_turma>();
    f.setWindowTitle(n("Enviar para o arquivo morto."));
    f.Lbl1->setText(n("Escolha a turma."));
    f.ShowModal();
}

void AjustaDiarioTurma()
{
    AbreBanco();
    if (g.rsturmas.recordCount() <= 0) {
        MsgBox(n("Não há Turmas cadastradas."));
        return;
    }
    if (!VerificaAcesso(acessoAltera)) return;
    Form<frmAjustar_diário_turma>().ShowModal();
}
