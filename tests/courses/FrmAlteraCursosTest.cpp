// The course picker: the code of a list item or of the typed text in both modes, a course still
// used by a class, the delete question, rights, and the picker coming back until no course is left.
#include "FixtureCursos.h"

#include "courses/AbreCadastroCursos.h"
#include "courses/FrmAlteraCursos.h"
#include "courses/frmcadastracursos.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Code "10" is a prefix of code "101", so the tests show that a typed or listed code matches
// exactly, not by prefix.
class Seletor : public FixtureCursos {
protected:
    void SetUp() override
    {
        FixtureCursos::SetUp();
        curso(u("10"), u("MATEMÁTICA"), "1234,5");
        curso(u("101"), u("FÍSICA"), "50");
    }
    // Form loads the picker on first use, so p() both opens it and returns it.
    FrmAlteraCursos &p() { return Form<FrmAlteraCursos>(); }
    // The text is typed into the editable box, and the confirm click runs with the queued message
    // boxes answered.
    void confirma(const char *texto)
    {
        p().CboCód_Curso->setEditText(u(texto));
        COM_CAIXAS(p().CmdComfirma_Click());
    }
};

TEST_F(Seletor, ItemOuCodigoDigitadoNosDoisModos)
{
    const char *textos[] = {"10-MATEMÁTICA", " 10 ", "101-FÍSICA", "101"};
    for (const char *modo : {"Alterar", "Excluir"}) {
        for (const char *texto : textos) {
            SCOPED_TRACE(std::string(modo) + " " + texto);
            // The course form is loaded before each confirm and unloaded after it, so every round
            // starts from fresh windows.
            Form<frmcadastracursos>();
            g.modocurso = u(modo);
            // True when the text names course 10, either as the list item or as the bare code.
            const bool dez = QString::fromUtf8(texto).trimmed().startsWith(u("10-")) || u(texto).trimmed() == u("10");
            // In delete mode the question shows the fee in Brazilian format and is answered No, so
            // nothing is deleted.
            if (u(modo) == u("Excluir"))
                caixas->espera(dez ? u("Tem certeza em excluir o Curso  MATEMÁTICA. Valor (1.234,50) ?")
                                   : u("Tem certeza em excluir o Curso  FÍSICA. Valor (50,00) ?"),
                               vbNo);
            confirma(texto);
            if (u(modo) == u("Excluir")) {
                // After the No, the picker's box is set back to a single space.
                EXPECT_EQ(p().CboCód_Curso->currentText(), u(" "));
            } else {
                EXPECT_EQ(Form<frmcadastracursos>().TxtCód_Curso->text(), dez ? u("10") : u("101"));
                // In change mode the chosen code reaches the course form, and g.rscursos holds
                // just that one course.
                EXPECT_EQ(g.rscursos.recordCount(), 1);
            }
            Unload<FrmAlteraCursos>();
            Unload<frmcadastracursos>();
        }
    }
    EXPECT_EQ(cursos().size(), 2u);

    g.modocurso = u("Alterar");
    // A blank text asks for a code. A course name typed in place of a code is not found, because
    // the typed text is read as a code.
    caixas->espera(u("Farvor escolher o código")).espera(u("Curso não cadastrado"));
    confirma("  ");
    confirma("MATEMÁTICA");
}

TEST_F(Seletor, ExclusaoConfereDireitoETurma)
{
    g.modocurso = u("Excluir");
    // Without the delete right, the picker refuses before it looks up the course or asks anything.
    g.direxclui_A = false;
    caixas->espera(u("O Usuário ANA -  não tem Acesso  aos Módulos de EXCLUSÃO  do Sistema KORVANDILE / 2017."));
    confirma("10");
    g.direxclui_A = true;

    turma(u("T1"), u("MATEMÁTICA"));
    // After a Yes the deletion is still refused because class T1 names the course, and both
    // courses remain.
    caixas->espera(u("Tem certeza em excluir o Curso  MATEMÁTICA. Valor (1.234,50) ?"), vbYes)
        .espera(u("Existe a turma T1. Deve ser eliminada antes."));
    confirma("10-MATEMÁTICA");
    EXPECT_EQ(cursos().size(), 2u);
    ASSERT_CAIXAS_OK(*caixas);
    EXPECT_EQ(caixas->vistas()[1].botaoPadrao, 2);
    // The refusal leaves the picker's mode set to delete.
    EXPECT_EQ(g.modocurso.toString(), u("Excluir"));
}

// "C&urso" / "&Excluir": after each deletion the picker comes back without the deleted course,
// and it does not come back once the last course is gone.
TEST_F(Seletor, ExclusaoVoltaAteOUltimoCurso)
{
    QStringList rotulos, itens;
    // The first picker deletes FÍSICA. The inner callback is registered before that click, so its
    // timer is already running when the picker comes back inside the click.
    quandoAberta<FrmAlteraCursos>([&](FrmAlteraCursos &a) {
        rotulos << a.Lbl1->text();
        caixas->espera(u("Tem certeza em excluir o Curso  FÍSICA. Valor (50,00) ?"), vbYes);
        quandoAberta<FrmAlteraCursos>([&](FrmAlteraCursos &b) {
            rotulos << b.Lbl1->text();
            for (int i = 0; i < b.CboCód_Curso->count(); ++i) itens << b.CboCód_Curso->itemText(i);
            b.CboCód_Curso->setEditText(u("10"));
            caixas->espera(u("Tem certeza em excluir o Curso  MATEMÁTICA. Valor (1.234,50) ?"), vbYes);
            b.CmdComfirma_Click();
        });
        a.CboCód_Curso->setEditText(u("101-FÍSICA"));
        a.CmdComfirma_Click();
    });
    // The whole chain runs inside this one call; both pickers and all four boxes are served by the
    // callbacks above.
    COM_CAIXAS(AbreExclusaoCurso());
    EXPECT_EQ(rotulos, QStringList(2, u("Digite o código do curso a ser excluido")));
    // The picker that comes back lists only the course still left.
    EXPECT_EQ(itens, QStringList{u("10-MATEMÁTICA")});
    EXPECT_TRUE(cursos().empty());
    EXPECT_FALSE(IsLoaded<FrmAlteraCursos>());
    EXPECT_EQ(g.rscursos.recordCount(), 0);   // the tables were reopened after the last deletion
}

} // namespace
