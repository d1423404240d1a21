// The enrolment dialog: the proposal by kind, the checks of "&Confirmar" with their messages, and
// the hand-over to the registration window for a student (through the class chooser) and an employee.
#include "FixtureMatricula.h"

#include "courses/frmescolhaturma.h"
#include "enrolment/AbreMatricula.h"
#include "enrolment/frmmatricula.h"
#include "platform/ui/MsgBox.h"
#include "registration/frmcadastraaluno.h"
#include "tests/support/Modal.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// One course, FUN ("FUNDAMENTAL"), is written before the database opens; the student tests expect
// it to appear as the registration window's first complement.
class DialogoMatricula : public FixtureMatricula {
protected:
    void SetUp() override
    {
        FixtureMatricula::SetUp();
        insere(u("cursos"), {{u("Cód_Curso"), u("FUN")}, {u("Nome_Curso"), u("FUNDAMENTAL")}});
        abreBanco();
    }
    frmmatrícula &d() { return Form<frmmatrícula>(); }
    frmcadastraaluno &cad() { return Form<frmcadastraaluno>(); }
    // Clicking a kind's radio button is what makes the dialog propose a number for that kind.
    void escolhe(bool aluno)
    {
        (aluno ? d().Optalun : d().Optfun)->click();
    }
};

// Archived numbers also count as taken. For students, 00001 is in "pessoal" and 00002 is archived,
// so 00003 is proposed. For employees only F2024-00001 is taken, so 00002 is proposed. The
// tooltips change with the kind.
TEST_F(DialogoMatricula, PropoeOPrimeiroLivreDoTipo)
{
    pessoa(u("A2024-00001"));
    arquivado(u("A2024-00002"));
    pessoa(u("F2024-00001"));
    escolhe(true);
    EXPECT_EQ(d().txtanomatrícula->text(), u("A2024"));
    EXPECT_EQ(d().mskmatrícula->text(), u("00003"));
    EXPECT_TRUE(d().cmdconfirma->isEnabled());
    EXPECT_TRUE(d().txtanomatrícula->isEnabled());
    EXPECT_EQ(d().mskmatrícula->toolTip(), u("Número da matrícula do aluno"));
    escolhe(false);
    EXPECT_EQ(d().txtanomatrícula->text(), u("F2024"));
    EXPECT_EQ(d().mskmatrícula->text(), u("00002"));
    EXPECT_EQ(d().txtanomatrícula->toolTip(), u("Ano de cadastro do funcionário"));
}

TEST_F(DialogoMatricula, EscolherOTipoSoLimpaOCadastroSemOPrimeiroNumero)
{
    // The first number of the year held by a person: what the registration window shows stays.
    pessoa(u("A2024-00001"));
    // The name is set beforehand as a marker, to show whether choosing a kind empties the
    // registration window.
    cad().txtnome->setText(u("FULANO"));
    escolhe(true);
    EXPECT_EQ(cad().txtnome->text(), u("FULANO"));
    // Only archived, or nobody's: the window is emptied for the new person.
    arquivado(u("F2024-00001"));
    escolhe(false);
    EXPECT_TRUE(cad().txtnome->text().trimmed().isEmpty());
}

// A short number is zero-padded to five digits before it is checked. An archived number gives the
// archive message, and a number found only in "notas" still counts as registered. Neither opens
// the registration window.
TEST_F(DialogoMatricula, ConfirmarRecusaNumeroPreso)
{
    arquivado(u("A2024-00005"));
    insere(u("notas"), {{u("matrícula"), u("A2024-00006")}, {u("ano"), u("2023")}});
    escolhe(true);
    d().mskmatrícula->setText(u("5"));
    caixas->espera(u("Matrícula já Cadastrada e no arquivo morto"));
    d().cmdconfirma->click();
    EXPECT_EQ(d().mskmatrícula->text(), u("00005"));
    d().mskmatrícula->setText(u("00006"));
    caixas->espera(u("Matrícula já Cadastrada"));
    d().cmdconfirma->click();
    EXPECT_FALSE(cad().isVisible());
}

TEST_F(DialogoMatricula, ConfirmarSemTipo)
{
    caixas->espera(u("Informe Aluno ou Funcionário"));
    // With no kind chosen the button starts out disabled, so it is enabled by hand to reach the
    // check.
    d().cmdconfirma->setEnabled(true);
    d().cmdconfirma->click();
}

// For a student, Confirmar opens the class chooser in mode 1. The class picked there fills the
// class, the course name and the class's second text in the registration window. The dialog hides
// itself and disables confirming and the number box.
TEST_F(DialogoMatricula, AlunoEscolheTurmaEVaiAoCadastro)
{
    turma(u("T1"), u("1° ANO"));
    escolhe(true);
    quandoAbrir<frmescolhaturma>([](frmescolhaturma &ch) {
        EXPECT_EQ(g.modoescolha, Variant(1));
        // The class item is found with a trailing space, and its click handler is called directly
        // after the index is set.
        ch.cboturma->setCurrentIndex(ch.cboturma->findText(u("T1 ")));
        ch.cboturma_Click();
        ch.cmdok->click();
    });
    d().cmdconfirma->click();
    ASSERT_TRUE(cad().isVisible());
    EXPECT_EQ(cad().lbltítulo->text(), u("Cadastrando aluno"));
    EXPECT_EQ(cad().txtmatrícula->text(), u("A2024-00001"));
    EXPECT_EQ(cad().txtturmacargo->text(), u("T1"));
    EXPECT_EQ(cad().txtcomplemento1->text(), u("FUNDAMENTAL"));
    EXPECT_EQ(cad().txtcomplemento2->text(), u("1° ANO"));
    EXPECT_TRUE(cad().sscmdmatricular->isEnabled());
    EXPECT_FALSE(d().isVisible());
    EXPECT_FALSE(d().cmdconfirma->isEnabled());
    EXPECT_FALSE(d().mskmatrícula->isEnabled());
}

// Cancelling the class chooser keeps the dialog loaded and enables Confirmar again, so the user
// can try once more.
TEST_F(DialogoMatricula, EscolhaCanceladaNaoAbreOCadastro)
{
    turma(u("T1"));
    escolhe(true);
    quandoAbrir<frmescolhaturma>([](frmescolhaturma &ch) { ch.cmdcancela->click(); });
    d().cmdconfirma->click();
    EXPECT_FALSE(cad().isVisible());
    EXPECT_TRUE(IsLoaded<frmmatrícula>());
    EXPECT_TRUE(d().cmdconfirma->isEnabled());
}

// With no class at all, the message is shown, the dialog is unloaded, and no registration window
// is shown.
TEST_F(DialogoMatricula, SemTurmaFechaODialogo)
{
    escolhe(true);
    caixas->espera(u("Não existe turma cadastrada."));
    d().cmdconfirma->click();
    EXPECT_FALSE(IsLoaded<frmmatrícula>());
    EXPECT_FALSE(IsLoaded<frmcadastraaluno>() && cad().isVisible());
}

// An employee skips the class chooser. The proposed number goes into both number boxes, the button
// reads "&Cadastrar", and the flag set to "N" beforehand comes back as " ".
TEST_F(DialogoMatricula, FuncionarioVaiDiretoAoCadastro)
{
    pessoa(u("F2024-00001"));
    escolhe(false);
    g.escolhacancelada = u("N");
    d().cmdconfirma->click();
    ASSERT_TRUE(cad().isVisible());
    EXPECT_EQ(cad().lbltítulo->text(), u("Cadastrando funcionário"));
    EXPECT_EQ(cad().txtmatrícula->text(), u("F2024-00002"));
    EXPECT_EQ(cad().txtmat->text(), u("F2024-00002"));
    EXPECT_EQ(cad().sscmdmatricular->text(), u("&Cadastrar"));
    EXPECT_EQ(g.escolhacancelada, Variant(u(" ")));
}

TEST_F(DialogoMatricula, AnoClicadoDeixaOFocoOndeEsta)
{
    // The dialog is shown first so that focus changes are real and focusWidget can be checked.
    d().Show();
    d().cmdcancelar->setFocus();
    // While anoclicado is true, choosing a kind fills the year without moving focus. Once it is
    // false, focus goes to the number box.
    d().anoclicado = true;
    escolhe(false);
    EXPECT_EQ(d().txtanomatrícula->text(), u("F2024"));
    EXPECT_EQ(d().focusWidget(), d().cmdcancelar);
    d().anoclicado = false;
    escolhe(true);
    EXPECT_EQ(d().txtanomatrícula->text(), u("A2024"));
    EXPECT_EQ(d().focusWidget(), d().mskmatrícula);
}

TEST_F(DialogoMatricula, AnoNormalizadoAoSair)
{
    escolhe(true);
    d().txtanomatrícula->setText(u("A5"));
    // On leaving the year box, the digits after the letter are padded to four: "A5" becomes
    // "A0005". Confirmar still rejects that year.
    d().txtanomatricula_LostFocus();
    EXPECT_EQ(d().txtanomatrícula->text(), u("A0005"));
    caixas->espera(u("Ano de matrícula inválido"), vbOK);
    d().cmdconfirma->click();
}

TEST_F(DialogoMatricula, SemDireitoDeIncluirNaoAbre)
{
    g.dirinclui_A = false;
    // The message names the operator and ends with the system title. Without the right, the dialog
    // is never loaded.
    caixas->espera(u("O Usuário ANA -  não tem Acesso  aos Módulos de INCLUSÃO  do Sistema ") + g.titulosistema.toString() + u("."));
    AbreMatricula();
    EXPECT_FALSE(IsLoaded<frmmatrícula>());
}

// For each kind, ContinuaMatriculando reopens the dialog with no kind checked and the year and
// number set to " ".
TEST_F(DialogoMatricula, ContinuarMatriculandoLimpaOsDoisTipos)
{
    for (bool aluno : {true, false}) {
        escolhe(aluno);
        ASSERT_TRUE((aluno ? d().Optalun : d().Optfun)->isChecked());
        bool algumMarcado = true;
        QString ano, numero;
        // The handler records the dialog's state at the moment it opens, then hides it so the test
        // can go on.
        quandoAbrir<frmmatrícula>([&](frmmatrícula &j) {
            algumMarcado = j.Optalun->isChecked() || j.Optfun->isChecked();
            ano = j.txtanomatrícula->text();
            numero = j.mskmatrícula->text();
            j.hide();
        });
        ContinuaMatriculando();
        EXPECT_FALSE(algumMarcado) << (aluno ? "Aluno" : "Funcionário");
        EXPECT_EQ(ano, u(" "));
        EXPECT_EQ(numero, u(" "));
        // The group still keeps one choice at a time.
        escolhe(true);
        escolhe(false);
        EXPECT_FALSE(d().Optalun->isChecked());
        EXPECT_TRUE(d().Optfun->isChecked());
    }
}

} // namespace
