/*
 * Course picker dialog. Form_Load reopens the tables and lists the courses. Escolhe shows the
 * dialog modally and returns what the operator did, held in saida_. CmdComfirma_Click works on the
 * mode in g.modocurso. In "Excluir" it deletes the chosen course after an access check and a
 * confirmation. In any other mode it puts the course into the course window for a change. Both
 * paths leave the chosen course in g.rscursos.
 */
#include "courses/FrmAlteraCursos.h"

#include "courses/Controles.h"
#include "courses/Cursos.h"
#include "courses/frmcadastracursos.h"
#include "platform/dao/DaoError.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Teclado.h"
#include "core/AbreBanco.h"
#include "core/ExecutaTratador.h"
#include "core/Globais.h"
#include "core/VerificaAcesso.h"
#include "platform/Texto.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace cursos;
using ui::cria;


FrmAlteraCursos::FrmAlteraCursos()
{
    preparaJanela(this, "FrmAlteraCursos", "Alterar Cursos Cadastrados", 3735, 1905);

    Frame1 = cria<QGroupBox>(this, n("Frame1"), 120, 60, 3495, 1095);
    Lbl1 = cria<QLabel>(Frame1, n("Lbl1"), 120, 240, 3255, 255);
    Lbl1->setText(n("Digite o código do curso a ser alterado"));
    CboCód_Curso = cria<QComboBox>(Frame1, n("CboCód_Curso"), 120, 600, 3255, 315);
    CboCód_Curso->setEditable(true);
    CboCód_Curso->setInsertPolicy(QComboBox::NoInsert);
    CboCód_Curso->setCompleter(nullptr);   // the typed text stays as typed
    ui::Teclado::enterComoTab(CboCód_Curso);

    CmdComfirma = botao(this, "CmdComfirma", n("&Confirma"), 360, 1290, 1335, 495);
    CmdVoltar = botao(this, "CmdVoltar", n("&Voltar"), 2040, 1290, 1335, 495);
    LigaTratador(CmdComfirma, &QPushButton::clicked, this, &FrmAlteraCursos::CmdComfirma_Click);
    LigaTratador(CmdVoltar, &QPushButton::clicked, this, &FrmAlteraCursos::CmdVoltar_Click);
    defineSaida(CmdVoltar);
    // Code box, then Confirma, then Voltar.
    setTabOrder(CboCód_Curso, CmdComfirma);
    setTabOrder(CmdComfirma, CmdVoltar);
}

void FrmAlteraCursos::Form_Load()
{
    AbreBanco();
    CboCód_Curso->addItems(itensCursos(g.rscursos));
    CboCód_Curso->setEditText(QString());
}

FrmAlteraCursos::Saida FrmAlteraCursos::Escolhe()
{
    // Guarded pointer: if the window is destroyed while it is modal, p becomes null and the result
    // falls back to Voltou.
    QPointer<FrmAlteraCursos> p = &Form<FrmAlteraCursos>();
    // Reset on every call, so an outcome from an earlier showing is not reported again.
    p->saida_ = Saida::Voltou;
    p->ShowModal();
    const Saida s = p ? p->saida_ : Saida::Voltou;
    // Unloaded only after saida_ has been read; the handlers therefore hide the window instead of
    // unloading it.
    Unload<FrmAlteraCursos>();
    return s;
}

void FrmAlteraCursos::CmdComfirma_Click()
{
    const QString texto = CboCód_Curso->currentText();
    if (texto.trimmed().isEmpty()) {
        MsgBox(n("Farvor escolher o código"));
        CboCód_Curso->setFocus();
        return;
    }
    // The code of a list item or the code as typed, in both modes.
    const QString codigo = codigoEscolhido(texto);

    // Mode compared after trimming, so a stored "Excluir " still selects deletion.
    if (g.modocurso.toString().trimmed() == n("Excluir")) {
        if (!VerificaAcesso(acessoExclui)) return;
        g.rscursos = cursoPorCodigo(codigo);
        if (g.rscursos.eof()) {
            MsgBox(n("Curso não cadastrado"));
            return;
        }
        const QString pergunta = n("Tem certeza em excluir o Curso  ") + g.rscursos.value(n("Nome_Curso")).toString()
            + n(". Valor (") + formataValor(g.rscursos.value(n("Valor_Curso")).toCurrency()) + n(") ?");
        // No is the default answer; refusing puts a single blank in the edit text and keeps the
        // picker open.
        if (MsgBox(pergunta, vbYesNo + vbDefaultButton2) != vbYes) {
            CboCód_Curso->setEditText(n(" "));
            return;
        }
        QString turma;
        try {
            // A non-empty result names a class still tied to the course, and the course is kept. A
            // database error is shown and the picker stays open.
            turma = excluiCurso(g.rscursos);
        } catch (const dao::DaoError &x) {
            mostraErroBanco(x);
            return;
        }
        if (!turma.isEmpty()) {
            MsgBox(n("Existe a turma ") + turma + n(". Deve ser eliminada antes."));
            return;
        }
        g.modocurso = n("Excluir");
        saida_ = Saida::Excluiu;
        // Hiding ends ShowModal and Escolhe returns Excluiu.
        hide();
        return;
    }

    // The course window is loaded first: its loading reopens the tables, which would drop the
    // course put in place below.
    auto &curso = Form<frmcadastracursos>();
    AbreBanco();
    // Replaces the shared course recordset with the row for this code; the course window and its
    // save read it from there.
    g.rscursos = cursoPorCodigo(codigo);
    if (g.rscursos.eof()) {
        MsgBox(n("Curso não cadastrado"));
        return;
    }
    curso.TxtCód_Curso->setText(g.rscursos.value(n("Cód_Curso")).toString());
    // The code is the key being changed, so its box is locked for this edit.
    curso.TxtCód_Curso->setEnabled(false);
    curso.TxtNome_Curso->setText(g.rscursos.value(n("Nome_Curso")).toString());
    curso.txtvalor->setText(formataValor(g.rscursos.value(n("Valor_Curso")).toCurrency()));
    curso.cmdcancela->setEnabled(false);
    // The confirm button is relabelled for this use; frmcadastracursos gives it no caption of its
    // own.
    curso.cmdconfirma->setText(n("&Alterar"));
    saida_ = Saida::Carregou;
    hide();
}

// saida_ keeps the Voltou set by Escolhe.
void FrmAlteraCursos::CmdVoltar_Click() { hide(); }
