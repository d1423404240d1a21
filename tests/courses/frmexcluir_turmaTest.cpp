// Deleting a class, sending its people to the archive, renumbering its diary: the windows and the
// main window's entries that open them.
#include "FixtureTurmas.h"

#include "courses/AbreCursos.h"
#include "courses/frmAjustar_diário_turma.h"
#include "courses/frmcadastraturma.h"
#include "courses/frmescolhaturma.h"
#include "courses/frmexcluir_turma.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QLabel>
#include <QTimer>

namespace {

// Fixture with two classes of one course: T1 with a stored headcount of 0 and T2 with 2, both
// inserted before the database is opened so the forms' lists hold them.
class ExcluiTurma : public FixtureTurmas {
protected:
    void SetUp() override
    {
        FixtureTurmas::SetUp();
        turma(u("T1"), u("1° ANO"), 30, 0);
        turma(u("T2"), u("1° ANO"), 30, 2);
        ASSERT_FALSE(abreBanco());
    }
    frmexcluir_turma &f() { return Form<frmexcluir_turma>(); }
    // The typed text picks the class, and COM_CAIXAS wraps the click so the message boxes it
    // raises are met against those queued with espera.
    void confirma(const char *turma)
    {
        f().Cbo_turma->setEditText(u(turma));
        COM_CAIXAS(f().CmdComfirma_Click());
    }
};

// In mode "N" the refusal counts the people who name the class, not its stored headcount.
TEST_F(ExcluiTurma, SoExcluiTurmaQueNinguemNomeia)
{
    g.modoexcluirturma = u("N");
    EXPECT_EQ(f().windowTitle(), u("Excluir Turma"));
    EXPECT_EQ(f().Lbl1->text(), u("Escolha a turma a ser excluída."));
    EXPECT_EQ(f().Cbo_turma->count(), 2);
    caixas->espera(u("Farvor escolher a Turma"));
    // A blank choice only asks for a class; a name that matches none raises no box at all.
    confirma(" ");
    confirma("NENHUMA");   // no such class: nothing happens

    // The stored count says 0, but one person still names the class.
    pessoa(u("A2024-00001"), u("ANA"), u(" T1"));
    caixas->espera(u("Impossível exclusão. Existe 1 aluno matriculado nesta turma."));
    confirma("T1");
    // BIA's code starts with F and is counted all the same, so the message turns plural with 2.
    pessoa(u("F2024-00002"), u("BIA"), u("T1"));
    caixas->espera(u("Impossível exclusão. Existe 2 alunos matriculados nesta turma."));
    confirma("T1");
    // The class is confirmed only once nobody names it.
    db().execute(u("DELETE FROM \"pessoal\""));

    // Answering No leaves both classes in place and blanks the combo; the question offers Yes and
    // No with No as the default button.
    caixas->espera(u("Tem certeza em excluir a Turma T1?"), vbNo);
    confirma("T1");
    EXPECT_EQ(caixas->vistas().back().botoes, vbYesNo);
    EXPECT_EQ(caixas->vistas().back().botaoPadrao, 2);
    EXPECT_EQ(f().Cbo_turma->currentText(), u(" "));
    EXPECT_EQ(linhas(u("turmas")), 2);

    // Yes deletes the row, unloads the form and sets the flag that excluiuTurma reports.
    caixas->espera(u("Tem certeza em excluir a Turma T1?"), vbYes);
    confirma("T1");
    EXPECT_EQ(linhas(u("turmas")), 1);
    EXPECT_FALSE(IsLoaded<frmexcluir_turma>());
    EXPECT_TRUE(frmexcluir_turma::excluiuTurma());
}

TEST_F(ExcluiTurma, MenuReabreEnquantoHaTurmas)
{
    db().execute(u("UPDATE \"turmas\" SET \"totaldealuno\" = 0"));
    int vezes = 0;
    // Each pass deletes the first class listed and, while rows remain, schedules itself again,
    // since the menu entry reopens the form after each deletion; two passes empty the table.
    std::function<void()> exclui = [&] {
        ++vezes;
        auto &j = Form<frmexcluir_turma>();
        j.Cbo_turma->setEditText(j.Cbo_turma->itemText(0));
        caixas->espera(u("Tem certeza em excluir a Turma ") + j.Cbo_turma->itemText(0) + u("?"), vbYes);
        COM_CAIXAS(j.CmdComfirma_Click());
        if (g.rsturmas.recordCount() > 0) QTimer::singleShot(0, exclui);
    };
    QTimer::singleShot(0, exclui);
    ::ExcluiTurma();
    EXPECT_EQ(vezes, 2);
    EXPECT_EQ(linhas(u("turmas")), 0);
    // With no class left, the entry shows this message instead of opening the form.
    caixas->espera(u("Não há Turmas cadastradas."));
    COM_CAIXAS(::ExcluiTurma());
}

TEST_F(ExcluiTurma, ArquivoMortoMoveTodosEMantemATurmaEmZero)
{
    pessoa(u("A2024-00001"), u("ANA"), u("T2"));
    pessoa(u("A2024-00002"), u("BIA"), u("T2 "), false);
    pessoa(u("F2024-00003"), u("CAIO"), u("T2"));
    pessoa(u("A2024-00004"), u("DANI"), u("T1"));
    g.modoexcluirturma = u("S");
    // In mode "S" the count shown is the stored headcount: T1's is 0 although DANI names T1, so
    // nothing moves.
    caixas->espera(u("Não existe aluno matriculado nesta turma."));
    confirma("T1");
    EXPECT_EQ(caixas->vistas().back().icone, vbInformation);

    // The box reports T2's stored 2, yet three people move: BIA, whose class has a trailing blank,
    // and the F-coded CAIO go along with ANA.
    caixas->espera(u("Existe 2 alunos matriculados nesta turma."))
        .espera(u("Tem certeza em enviar todos alunos da Turma T2 para o arquivo morto ?"), vbNo);
    confirma("T2");
    // Answering No moves nobody and keeps T2 chosen.
    EXPECT_EQ(linhas(u("morto")), 0);
    EXPECT_EQ(f().Cbo_turma->currentText(), u("T2"));

    caixas->espera(u("Existe 2 alunos matriculados nesta turma."))
        .espera(u("Tem certeza em enviar todos alunos da Turma T2 para o arquivo morto ?"), vbYes)
        .espera(u("Enviado(s) 3 para o arquivo morto."));
    confirma("T2");
    // DANI alone stays in pessoal, T2's headcount drops to 0, the class itself is kept and the
    // form stays open.
    EXPECT_EQ(linhas(u("morto")), 3);
    EXPECT_EQ(linhas(u("pessoal")), 1);
    EXPECT_EQ(total(u("T2")), 0);
    EXPECT_EQ(linhas(u("turmas")), 2);
    EXPECT_TRUE(IsLoaded<frmexcluir_turma>());

    // Without the right to exclude, nobody moves.
    db().execute(u("UPDATE \"turmas\" SET \"totaldealuno\" = 1 WHERE \"Turma\" = 'T1'"));
    g.direxclui_A = false;
    caixas->espera(u("O Usuário ANA -  não tem Acesso  aos Módulos de EXCLUSÃO  do Sistema KORVANDILE / 2017."));
    confirma("T1");
    EXPECT_EQ(linhas(u("pessoal")), 1);
}

TEST_F(ExcluiTurma, TurmaDigitadaEmMinusculasMoveEnumeraOsDaTurmaAchada)
{
    // The look-up of the typed class ignores letter case; the people then moved or numbered are
    // those of the class it found, never none while its headcount is set to 0.
    pessoa(u("A2024-00001"), u("ANA"), u("T2"));
    pessoa(u("A2024-00002"), u("BIA"), u("T2"));
    auto &d = Form<frmAjustar_diário_turma>();
    // The question and the renumbering both use T2 as stored, although "t2" was typed.
    d.Cbo_turma->setEditText(u("t2"));
    caixas->espera(u("Existe 2 alunos matriculados nesta turma."))
        .espera(u("Tem certeza em alterar a numeração de todos alunos da Turma T2?"), vbYes)
        .espera(u("Total numerados = 2"));
    COM_CAIXAS(d.CmdComfirma_Click());
    // BIA comes second in name order, so she gets "02".
    EXPECT_EQ(campo(u("pessoal"), u("numero_no_diário"), u("A2024-00002")).toString(), u("02"));

    g.modoexcluirturma = u("S");
    caixas->espera(u("Existe 2 alunos matriculados nesta turma."))
        .espera(u("Tem certeza em enviar todos alunos da Turma T2 para o arquivo morto ?"), vbYes)
        .espera(u("Enviado(s) 2 para o arquivo morto."));
    confirma("t2");
    EXPECT_EQ(linhas(u("pessoal")), 0);
    EXPECT_EQ(total(u("T2")), 0);
}

TEST_F(ExcluiTurma, EntradaDoMenuDoArquivoMorto)
{
    QStringList visto;
    // The timer runs inside the form's modal loop; it records what the entry set and then unloads
    // the form so the entry returns.
    QTimer::singleShot(0, [&] {
        auto &j = Form<frmexcluir_turma>();
        visto << j.windowTitle() << j.Lbl1->text() << g.modoexcluirturma.toString();
        Unload(&j);
    });
    EnviaTurmaArquivoMorto();
    EXPECT_EQ(visto, (QStringList{u("Enviar para o arquivo morto."), u("Escolha a turma."), u("S")}));
}

TEST_F(ExcluiTurma, DiarioRenumerado)
{
    auto &d = Form<frmAjustar_diário_turma>();
    EXPECT_EQ(d.windowTitle(), u("Ajustar diário da Turma"));
    EXPECT_EQ(d.Lbl1->text(), u("Escolha a turma a ser ajustada."));
    pessoa(u("A2024-00001"), u("BIA"), u("T2"));
    pessoa(u("A2024-00002"), u("ANA"), u(" T2 "));
    pessoa(u("A2024-00003"), u("CAIO"), u("T1"));
    d.Cbo_turma->setEditText(u("T1"));
    // T1's stored headcount of 0 stops the renumbering before any question is asked.
    caixas->espera(u("Não existe aluno matriculado nesta turma."));
    COM_CAIXAS(d.CmdComfirma_Click());
    d.Cbo_turma->setEditText(u("T2"));
    caixas->espera(u("Existe 2 alunos matriculados nesta turma."))
        .espera(u("Tem certeza em alterar a numeração de todos alunos da Turma T2?"), vbYes)
        .espera(u("Total numerados = 2"));
    COM_CAIXAS(d.CmdComfirma_Click());
    // Numbers follow name order as two digits: ANA, stored as " T2 " and inserted second, takes
    // 01.
    EXPECT_EQ(campo(u("pessoal"), u("numero_no_diário"), u("A2024-00002")).toString(), u("01"));
    EXPECT_EQ(campo(u("pessoal"), u("numero_no_diário"), u("A2024-00001")).toString(), u("02"));
    EXPECT_EQ(campo(u("pessoal"), u("numero_no_diário"), u("A2024-00003")).toString(), u("99"));
    EXPECT_TRUE(IsLoaded<frmAjustar_diário_turma>());
}

} // namespace

namespace {

// No class is created here, so each menu entry meets an empty table.
class EntradasTurma : public FixtureTurmas {};

TEST_F(EntradasTurma, RecusamSemCursoOuTurma)
{
    caixas->espera(u("Não há turma cadastrada"));
    COM_CAIXAS(AlteraTurma());
    // The refusal comes before the choosing mode is set.
    EXPECT_EQ(g.modoescolha, Variant());
    caixas->espera(u("Não há Turmas cadastradas."));
    COM_CAIXAS(AjustaDiarioTurma());
    db().execute(u("DELETE FROM \"cursos\""));
    caixas->espera(u("Não há cursos cadastrados."));
    // With no course left, the form that adds a class is never loaded.
    COM_CAIXAS(IncluiTurma());
    EXPECT_FALSE(IsLoaded<frmcadastraturma>());
}

TEST_F(EntradasTurma, AlterarPassaPeloEscolhaEmModo100)
{
    turma(u("T1"), u("1° ANO"), 30, 3);
    ASSERT_FALSE(abreBanco());
    Variant modo;
    // The chooser opens modally, so the mode is read and the chooser cancelled from inside its
    // loop; once AlteraTurma returns, the mode is back at 0.
    QTimer::singleShot(0, [&] {
        modo = g.modoescolha;
        Form<frmescolhaturma>().cmdcancela_Click();
    });
    AlteraTurma();
    EXPECT_EQ(modo, Variant(100));
    EXPECT_EQ(g.modoescolha, Variant(0));
}

} // namespace
