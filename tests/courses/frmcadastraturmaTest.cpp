// The class form: course lists and the boxes kept in step, the insert reset, the confirm checks
// with their focus, insert and edit, and the headcount it never writes.
#include "FixtureTurmas.h"

#include "courses/frmcadastraturma.h"
#include "platform/ui/MsgBox.h"
#include "tests/support/EventosReais.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>

namespace {

// Adds course ABC/ARTES next to FUNDAMENTAL/FUN, which the course lists also show, so the code and
// name boxes have two courses to keep in step.
class FormTurma : public FixtureTurmas {
protected:
    void SetUp() override
    {
        FixtureTurmas::SetUp();
        curso(u("ABC"), u("ARTES"), 100);
        // The test stops unless abreBanco returns false.
        ASSERT_FALSE(abreBanco());
    }
    frmcadastraturma &f() { return Form<frmcadastraturma>(); }
    // The form is shown and made the active window so that QApplication::focusWidget reports which
    // box a refusal focused.
    void mostra()
    {
        f().show();
        QApplication::setActiveWindow(&f());
    }
    // Fills every box with a valid course, shift and series; only the class name and the maximum
    // change from test to test.
    void preenche(const char *turma, const char *maximo)
    {
        f().txtturma->setText(u(turma));
        f().txtturno->setText(u("MANHÃ"));
        f().CBOCURSO->setEditText(u("FUNDAMENTAL"));
        f().cbocod_curso->setEditText(u("FUN"));
        f().CBOSÉRIE->setEditText(u("1° ano"));
        f().txtmáximo->setText(u(maximo));
    }
    void confirma() { COM_CAIXAS(f().cmdconfirma_Click()); }
    static QStringList itens(const QComboBox *c)
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
        return l;
    }
};

TEST_F(FormTurma, ListasECaixas)
{
    EXPECT_EQ(f().windowTitle(), u("Cadastrando turma"));
    EXPECT_EQ(itens(f().CBOCURSO), (QStringList{u("ARTES"), u("FUNDAMENTAL")}));
    EXPECT_EQ(itens(f().cbocod_curso), (QStringList{u("ABC"), u("FUN")}));
    const QStringList series = itens(f().CBOSÉRIE);
    // The series are compared code point by code point because the list mixes ordinal indicators
    // with the degree sign, which look alike on screen.
    ASSERT_EQ(series.size(), 24);
    EXPECT_EQ(series.first(), u("NENHUMA"));
    EXPECT_EQ(series[9], QStringLiteral("8") + QChar(0xBA) + u(" ANO"));
    EXPECT_EQ(series[10], QStringLiteral("9") + QChar(0xB0) + u(" ANO"));
    EXPECT_EQ(series[12], QStringLiteral("1") + QChar(0xAA) + u(" SÉRIE"));
    EXPECT_EQ(series.last(), u("IX FASE"));
    EXPECT_EQ(f().txtturma->maxLength(), 50);
    EXPECT_EQ(f().txtturno->maxLength(), 10);
    // The enrolled count is read-only and starts at 0.
    EXPECT_FALSE(f().txtmatriculado->isEnabled());
    EXPECT_EQ(f().txtmatriculado->text(), u("0"));

    mostra();
    f().txtmáximo->setFocus();
    // The maximum box drops letters, so "1a2" becomes "12"; trimmed is used because the box may
    // keep a blank around the digits.
    QTest::keyClicks(f().txtmáximo, u("1a2"));
    EXPECT_TRUE(f().txtmáximo->text().trimmed() == u("12"));
    f().txtturma->setFocus();
    // The class box turns letters to capitals; endsWith is used because the box starts with a
    // blank.
    QTest::keyClicks(f().txtturma, u("7a"));
    EXPECT_TRUE(f().txtturma->text().endsWith(u("7A")));
}

TEST_F(FormTurma, InclusaoComecaLimpaEUmRepintarNaoApaga)
{
    // The course name set before showing must survive the insert reset, while the class name and
    // code are blanked and the class box is enabled again and focused.
    f().CBOCURSO->setEditText(u("FUNDAMENTAL"));
    f().txtturma->setEnabled(false);
    mostra();
    EXPECT_EQ(f().txtturma->text(), u(" "));
    EXPECT_EQ(f().cbocod_curso->currentText(), u(" "));
    EXPECT_EQ(f().CBOCURSO->currentText(), u("FUNDAMENTAL"));
    EXPECT_EQ(f().txtmatriculado->text(), u("0"));
    EXPECT_TRUE(f().txtturma->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), f().txtturma);
    f().txtturma->setText(u("T9"));
    f().repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(f().txtturma->text(), u("T9"));
    // Brought back after the desktop minimised it: the window system shows it again.
    QWindowStateChangeEvent restaurada(Qt::WindowMinimized);
    QCoreApplication::sendEvent(&f(), &restaurada);
    EXPECT_EQ(f().txtturma->text(), u("T9"));
}

TEST_F(FormTurma, CaixasDeCursoEmPasso)
{
    mostra();
    // Choosing a code fills in the course name, and choosing a name fills in the code.
    f().cbocod_curso->setCurrentIndex(0);
    COM_CAIXAS(f().cbocod_curso_Click());
    EXPECT_EQ(f().CBOCURSO->currentText(), u("ARTES"));
    f().CBOCURSO->setCurrentIndex(1);
    COM_CAIXAS(f().CBOCURSO_Click());
    EXPECT_EQ(f().cbocod_curso->currentText(), u("FUN"));

    // An unknown code blanks the name and sends the focus back to the code box.
    f().cbocod_curso->setEditText(u("XYZ"));
    caixas->espera(u("Não encontrado o nome do curso"));
    COM_CAIXAS(f().cbocod_curso_Click());
    EXPECT_EQ(f().CBOCURSO->currentText(), u(" "));
    EXPECT_EQ(QApplication::focusWidget(), f().cbocod_curso);

    // Leaving a box checks it; the course name in edit mode keeps the code.
    f().cbocod_curso->setEditText(u(" "));
    f().CBOCURSO->setEditText(u("ARTES"));
    caixas->espera(u("Você deve escolher um código cadastrado."));
    COM_CAIXAS(f().cbocod_curso_LostFocus());
    EXPECT_EQ(f().CBOCURSO->currentText(), u(" "));
    f().CBOCURSO->setEditText(u("NADA"));
    caixas->espera(u("Você deve escolher um código cadastrado."));
    COM_CAIXAS(f().CBOCURSO_LostFocus());
    EXPECT_EQ(QApplication::focusWidget(), f().cbocod_curso);
    // In mode 100, the edit mode, an unknown name gets the "curso" message instead, keeps the code
    // and takes the focus itself.
    g.modoescolha = 100;
    f().cbocod_curso->setEditText(u("FUN"));
    f().CBOCURSO->setEditText(u("NADA"));
    caixas->espera(u("Você deve escolher um curso cadastrado."));
    COM_CAIXAS(f().CBOCURSO_LostFocus());
    EXPECT_EQ(f().cbocod_curso->currentText(), u("FUN"));
    EXPECT_EQ(QApplication::focusWidget(), f().CBOCURSO);
}

// A click on the arrow of the course code list opens the list at once, wherever the focus was; the
// check of the code waits until the box is left. Alt+Down opens it from the keyboard too.
TEST_F(FormTurma, SetaDaListaAbreNoPrimeiroCliqueEOCodigoSoEConferidoAoSair)
{
    ativaJanela(f());
    deixaCorrer();
    ASSERT_EQ(QApplication::focusWidget(), f().txtturma);
    QComboBox *codigo = f().cbocod_curso;
    // The click lands 6 pixels inside the right edge, on the arrow, while the focus is still on
    // the class box.
    mouse(QTest::MouseClick, codigo, Qt::LeftButton, QPoint(codigo->width() - 6, codigo->height() / 2));
    deixaCorrer();
    EXPECT_TRUE(codigo->view()->isVisible());
    ASSERT_CAIXAS_OK(*caixas);
    QTest::keyClick(codigo->view(), Qt::Key_Escape);
    deixaCorrer();
    EXPECT_FALSE(codigo->view()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), codigo);

    // Alt+Down is sent to the window handle so that it travels the real key path to the focused
    // box.
    QTest::keyClick(codigo->window()->windowHandle(), Qt::Key_Down, Qt::AltModifier);
    deixaCorrer();
    ASSERT_TRUE(codigo->view()->isVisible());
    ASSERT_CAIXAS_OK(*caixas);
    // Chosen from the list, the code fills the course name; leaving the box then says nothing.
    QTest::keyClick(codigo->view(), Qt::Key_End);
    QTest::keyClick(codigo->view(), Qt::Key_Return);
    deixaCorrer();
    EXPECT_EQ(codigo->currentText(), u("FUN"));
    EXPECT_EQ(f().CBOCURSO->currentText(), u("FUNDAMENTAL"));
    QTest::keyClick(codigo->window()->windowHandle(), Qt::Key_Tab);
    deixaCorrer();
    EXPECT_EQ(QApplication::focusWidget(), f().CBOCURSO);
    ASSERT_CAIXAS_OK(*caixas);

    // Left blank, the box is refused as it is left.
    codigo->setFocus();
    deixaCorrer();
    codigo->setEditText(u(" "));
    caixas->espera(u("Você deve escolher um código cadastrado."));
    QTest::keyClick(codigo->window()->windowHandle(), Qt::Key_Tab);
    deixaCorrer();
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_EQ(f().CBOCURSO->currentText(), u(" "));
}

TEST_F(FormTurma, RecusasLevamOFoco)
{
    mostra();
    preenche("T9", "9");
    // 9 is below the range of 10 to 150, so the box is refused with a critical icon and gets the
    // focus.
    caixas->espera(u("Entre 10 e 150 alunos"));
    confirma();
    EXPECT_EQ(caixas->vistas().back().icone, vbCritical);
    EXPECT_EQ(caixas->vistas().back().titulo, u("Atenção"));
    EXPECT_EQ(QApplication::focusWidget(), f().txtmáximo);
    // With the class box blank and an 11-character series, the series message comes and no icon is
    // shown.
    f().CBOSÉRIE->setEditText(u("12345678901"));
    f().txtturma->setText(u(" "));
    caixas->espera(u("O Campo série/ano deve ter no máximo 10 caracteres"));
    confirma();
    EXPECT_EQ(caixas->vistas().back().icone, 0);
    EXPECT_EQ(QApplication::focusWidget(), f().CBOSÉRIE);
    EXPECT_EQ(linhas(u("turmas")), 0);
}

TEST_F(FormTurma, IncluiComLotacaoZeroERecusaRepetida)
{
    mostra();
    // " T9 " is stored trimmed and the series "1° ano" is stored in capitals; the form hides and
    // blanks the class box.
    preenche(" T9 ", "40");
    caixas->espera(u("Turma cadastrada com sucesso."));
    confirma();
    EXPECT_FALSE(f().isVisible());
    EXPECT_EQ(f().txtturma->text(), u(" "));
    const auto r = db().select(u("SELECT \"Turma\", \"série\", \"máximodealuno\", \"totaldealuno\" FROM \"turmas\""));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0].toString(), u("T9"));
    EXPECT_EQ(r.rows[0][1].toString(), u("1° ANO"));
    EXPECT_EQ(r.rows[0][2].toLong(), 40);
    // The headcount is written as 0, not left Null.
    EXPECT_FALSE(r.rows[0][3].isNull());   // no one enrolled yet
    EXPECT_EQ(r.rows[0][3].toLong(), 0);

    mostra();
    preenche("T9", "40");
    // A class name already stored is refused, and the focus goes back to the class box.
    caixas->espera(u("Turma já cadastrada."));
    confirma();
    EXPECT_EQ(QApplication::focusWidget(), f().txtturma);
    EXPECT_EQ(linhas(u("turmas")), 1);

    // Without the right to include, nothing is stored.
    g.dirinclui_A = false;
    preenche("T8", "40");
    caixas->espera(u("O Usuário ANA -  não tem Acesso  aos Módulos de INCLUSÃO  do Sistema KORVANDILE / 2017."));
    confirma();
    EXPECT_EQ(linhas(u("turmas")), 1);
}

TEST_F(FormTurma, EdicaoConfereALotacaoEMantemOTotal)
{
    // Class T1 has a maximum of 30 with 12 enrolled.
    turma(u("T1"), u("1° ANO"), 30, 12);
    g.modoescolha = 100;
    f().txtmatriculado->setText(u("12"));
    mostra();
    // A maximum of 11 is below the 12 enrolled, so it is refused; 35 is accepted and the enrolled
    // total stays 12.
    preenche("T1", "11");
    EXPECT_EQ(f().txtmatriculado->text(), u("12"));   // no insert reset in edit mode
    caixas->espera(u("A quantidade de vagas não pode ser menor do que a quantidade de alunos matriculados."));
    confirma();
    f().txtmáximo->setText(u("35"));
    f().txtturno->setText(u("NOITE"));
    caixas->espera(u("Turma Alterada com sucesso."));
    confirma();
    EXPECT_EQ(total(u("T1")), 12);
    EXPECT_EQ(db().scalar(u("SELECT \"máximodealuno\" FROM \"turmas\"")).toLong(), 35);
    EXPECT_EQ(db().scalar(u("SELECT \"turno\" FROM \"turmas\"")).toString(), u("NOITE"));

    mostra();
    // A class name that is not stored can't be edited, so the form says it was not found.
    preenche("SUMIU", "35");
    f().txtmatriculado->setText(u("0"));
    caixas->espera(u("Turma não encontrada."));
    confirma();
}

} // namespace
