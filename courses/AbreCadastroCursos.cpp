#include "courses/AbreCadastroCursos.h"

#include "courses/FrmAlteraCursos.h"
#include "courses/frmcadastracursos.h"
#include "courses/frmmaterias.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "core/VerificaAcesso.h"
#include "platform/Texto.h"

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

bool semCursos(const char *mensagem)
{
    if (g.rscursos.recordCount() > 0) return false;
    MsgBox(n(mensagem));
    return true;
}

// The course window, loaded (its loading reopens the tables) with its confirm caption.
frmcadastracursos &preparaJanelaCurso(const char *legenda)
{
    auto &f = Form<frmcadastracursos>();
    f.cmdconfirma->setText(n(legenda));
    return f;
}

} // namespace

// Each entry tells a missing right before its window opens, so that nothing is typed in vain; the
// window's own action checks it again.
void AbreInclusaoCurso()
{
    AbreBanco();
    if (!VerificaAcesso(acessoInclui)) return;
    preparaJanelaCurso("&Incluir").frmcad_curso->setEnabled(true);
    g.modocurso = n("Incluir");
    Form<frmcadastracursos>().ShowModal();
    Unload<frmcadastracursos>();
}

void AbreAlteracaoCurso()
{
    AbreBanco();
    if (semCursos("Não há cursos cadastrados.")) return;
    if (!VerificaAcesso(acessoAltera)) return;
    // One modal picker at a time: after a change the operator may pick the next course.
    for (bool continua = true; continua;) {
        preparaJanelaCurso("&Confirma").frmcad_curso->setEnabled(true);
        g.modocurso = n("Alterar");
        continua = false;
        if (FrmAlteraCursos::Escolhe() == FrmAlteraCursos::Saida::Carregou) {
            QPointer<frmcadastracursos> f = &Form<frmcadastracursos>();
            f->ShowModal();
            continua = f && f->continuaAlterando;
        }
        Unload<frmcadastracursos>();
    }
}

void AbreExclusaoCurso()
{
    AbreBanco();
    if (semCursos("Não há cursos cadastrados.")) return;
    if (!VerificaAcesso(acessoExclui)) return;
    // After each deletion the picker comes back with a fresh list, until no course is left.
    for (bool continua = true; continua;) {
        preparaJanelaCurso("&Excluir");
        Form<FrmAlteraCursos>().Lbl1->setText(n("Digite o código do curso a ser excluido"));
        g.modocurso = n("Excluir");
        continua = FrmAlteraCursos::Escolhe() == FrmAlteraCursos::Saida::Excluiu;
        Unload<frmcadastracursos>();
        if (continua) {
            AbreBanco();
            continua = g.rscursos.recordCount() > 0;
        }
    }
}

void AbreMaterias()
{
    AbreBanco();
    if (semCursos("Não existe curso cadastrado.")) return;
    Form<frmmatérias>().ShowModal();
    Unload<frmmatérias>();
}
