// The class chooser in each caller mode: what it writes into its caller, the full-class refusal,
// cancelling, the class change and the recovery from the archive with their questions.
#include "FixtureTurmas.h"

#include "courses/frmcadastraturma.h"
#include "courses/frmescolhaturma.h"
#include "courses/Turmas.h"
#include "platform/ui/MsgBox.h"
#include "tests/support/EventosReais.h"
#include "registration/frmcadastraaluno.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// The message shown whenever the chooser refuses a full class.
const QString semVaga = u("Não há vaga nesta Turma. Favor escolher outra.");

class Escolha : public FixtureTurmas {
protected:
    // Four classes: T1 with 10 of 30, T2 with 5 of 30 (FUNDAMENTAL, afternoon), T3 with 20 of 30,
    // and CHEIA full at 30 of 30. The globals start at sentinels so each test can see which ones a
    // mode writes.
    void SetUp() override
    {
        FixtureTurmas::SetUp();
        turma(u("T1"), u("1° ANO"), 30, 10);
        turma(u("T2"), u("2° ANO"), 30, 5, u("FUNDAMENTAL"), u("TARDE"));
        turma(u("T3"), u("1° ANO"), 30, 20);
        turma(u("CHEIA"), u("1° ANO"), 30, 30);
        g.resultadoescolha = u("antes");
        g.turmaescolhida = u(" ");
        g.escolhacancelada = u(" ");
    }
    frmescolhaturma &ch() { return Form<frmescolhaturma>(); }
    frmcadastraaluno &cad() { return Form<frmcadastraaluno>(); }
    // The list items end in a space, so the search adds one before calling the click handler.
    void escolhe(const QString &turma)
    {
        const int i = ch().cboturma->findText(turma + QLatin1Char(' '));
        ASSERT_GE(i, 0) << turma.toStdString();
        ch().cboturma->setCurrentIndex(i);
        COM_CAIXAS(ch().cboturma_Click());
    }
    void ok() { COM_CAIXAS(ch().cmdok_Click()); }
    // The registration window showing a stored student of T1.
    void mostraAluno()
    {
        pessoa(u("A2024-00001"), u("ANA"), u("T1"));
        cad().txtturmacargo->setText(u("T1"));
        cad().txtcomplemento1->setText(u("FUNDAMENTAL"));
        cad().txtcomplemento2->setText(u("1° ANO"));
        cad().txtnome->setText(u("ANA"));
        cad().txtmatrícula->setText(u("A2024-00001"));
    }
    // Joins the five registration boxes with '|', so all five empty give "||||".
    QString boxesCadastro()
    {
        return QStringList{cad().txtturmacargo->text(), cad().txtcursoaluno->text(), cad().txtturno->text(),
                           cad().txtcomplemento1->text(), cad().txtcomplemento2->text()}
            .join(QLatin1Char('|'));
    }
};

TEST_F(Escolha, ListaEDetalhesDaTurma)
{
    QStringList lista;
    for (int i = 0; i < ch().cboturma->count(); ++i) lista << ch().cboturma->itemText(i);
    // The list is sorted and starts with nothing selected.
    EXPECT_EQ(lista, (QStringList{u("CHEIA "), u("T1 "), u("T2 "), u("T3 ")}));
    EXPECT_EQ(ch().cboturma->currentIndex(), -1);
    escolhe(u("T2"));
    EXPECT_EQ(ch().TxtCód_Curso->text(), u("FUN"));
    EXPECT_EQ(ch().txtcurso->text(), u("FUNDAMENTAL"));
    EXPECT_EQ(ch().txtsérie->text(), u("2° ANO"));
    EXPECT_EQ(ch().txtvalor->text(), u("350,50"));
    EXPECT_EQ(ch().txttotaldealunos->text(), u("30"));
    EXPECT_EQ(ch().txtmatriculados->text(), u("5"));
    // The free places are the maximum minus the enrolled: 30 - 5 = 25.
    EXPECT_EQ(ch().txtvagas->text(), u("25"));
    EXPECT_EQ(ch().txtturno->text(), u("TARDE"));
    // Choosing a class also writes its course name into g.modocurso.
    EXPECT_EQ(g.modocurso.toString(), u("FUNDAMENTAL"));

    // A fee row for a private school, a blue line in its place for a public one.
    ch().AjustaTipoEscola();
    EXPECT_TRUE(ch().txtvalor->isVisibleTo(&ch()));
    EXPECT_FALSE(ch().Line1->isVisibleTo(&ch()));
    g.tipoescola = u("Público");
    ch().AjustaTipoEscola();
    EXPECT_FALSE(ch().txtvalor->isVisibleTo(&ch()));
    EXPECT_FALSE(ch().Label3->isVisibleTo(&ch()));
    EXPECT_TRUE(ch().Line1->isVisibleTo(&ch()));

    // Every caption whole, colon included, in the face that stands in for the system font.
    for (const QLabel *l : ch().findChildren<QLabel *>())
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width()) << l->objectName().toStdString();
}

// A class the class form has just added holds 0 enrolled, and a class whose headcount was never
// written (Null) reads as 0 too: in the chooser and in the class form it opens.
TEST_F(Escolha, TurmaNuncaContadaTemZeroMatriculados)
{
    // NOVA is stored through the class form's own save with a count of "0"; VELHA is inserted
    // without a headcount, so it is Null. Both read as 0, and the free places equal the maximum
    // (40 and 25).
    ASSERT_EQ(turmas::gravaTurma({u("NOVA"), u("NOITE"), u("FUNDAMENTAL"), u("1° ANO"), u("40"), u("0")}, false),
              turmas::Gravacao::Gravada);
    insere(u("turmas"), {{u("Turma"), u("VELHA")}, {u("curso"), u("FUNDAMENTAL")}, {u("série"), u("1° ANO")},
                         {u("turno"), u("MANHÃ")}, {u("máximodealuno"), 25}});
    escolhe(u("NOVA"));
    EXPECT_EQ(ch().txtmatriculados->text(), u("0"));
    EXPECT_EQ(ch().txtvagas->text(), u("40"));
    escolhe(u("VELHA"));
    EXPECT_EQ(ch().txtmatriculados->text(), u("0"));
    EXPECT_EQ(ch().txtvagas->text(), u("25"));

    g.modoescolha = 100;
    QString matriculado;
    // The timer fires inside the event loop that ok() runs while it shows the class form; reading
    // the form and hiding it lets ok() return.
    QTimer::singleShot(0, [&matriculado] {
        matriculado = Form<frmcadastraturma>().txtmatriculado->text();
        Form<frmcadastraturma>().Hide();
    });
    ok();
    EXPECT_EQ(matriculado, u("0"));
}

// The class list opens from the keyboard with Alt+Down, as a drop-down list does, and by a click.
TEST_F(Escolha, ListaAbrePorAltBaixoEPeloClique)
{
    ativaJanela(ch());
    ch().cboturma->setFocus();
    deixaCorrer();
    ASSERT_EQ(QApplication::focusWidget(), ch().cboturma);
    // Alt+Down goes to the window handle so that it arrives as a real key press.
    QTest::keyClick(ch().windowHandle(), Qt::Key_Down, Qt::AltModifier);
    deixaCorrer();
    EXPECT_TRUE(ch().cboturma->view()->isVisible());
    QTest::keyClick(ch().cboturma->view(), Qt::Key_Escape);
    deixaCorrer();
    EXPECT_FALSE(ch().cboturma->view()->isVisible());
    ch().cmdok->setFocus();
    deixaCorrer();
    mouse(QTest::MouseClick, ch().cboturma);
    deixaCorrer();
    EXPECT_TRUE(ch().cboturma->view()->isVisible());
    QTest::keyClick(ch().cboturma->view(), Qt::Key_Escape);
    deixaCorrer();
    EXPECT_CAIXAS_OK(*caixas);
}

TEST_F(Escolha, TurmaOuCursoSumidoLimpaAEscolha)
{
    // ORFA points to course EXTINTO, which is not stored, so choosing it clears the details.
    turma(u("ORFA"), u("1° ANO"), 30, 0, u("EXTINTO"));
    escolhe(u("T2"));
    caixas->espera(u("Curso não encontrado"));
    escolhe(u("ORFA"));
    EXPECT_EQ(ch().txtvagas->text(), QString());
    EXPECT_EQ(ch().txtcurso->text(), QString());
    // Nothing left to confirm: not even a class that accepts no free places.
    g.modoescolha = 3;
    caixas->espera(u("Você deve escolher uma turma."));
    ok();
    EXPECT_EQ(g.resultadoescolha.toString(), u("antes"));

    escolhe(u("T2"));
    // Deleting T2 after choosing it makes the next choice fail and clears the selection to -1.
    db().execute(u("DELETE FROM \"turmas\" WHERE \"Turma\" = 'T2'"));
    caixas->espera(u("Não há turma."));
    escolhe(u("T2"));
    EXPECT_EQ(ch().TxtCód_Curso->text(), QString());
    EXPECT_EQ(ch().cboturma->currentIndex(), -1);
    EXPECT_TRUE(IsLoaded<frmescolhaturma>());
}

TEST_F(Escolha, CadaModoEscreveNoChamador)
{
    struct Caso {
        int modo;
        const char *resultado, *turmaEscolhida, *cancelada, *turmaCadastro;
    };
    const Caso casos[] = {
        {1, "antes", " ", "N", "T2|FUNDAMENTAL|TARDE||"},
        {3, "T2", " ", " ", "||||"},
        {65, "FUN", "T2", " ", "||||"},
        {7, "antes", " ", " ", "||||"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.modo);
        g.resultadoescolha = u("antes");
        g.turmaescolhida = u(" ");
        g.escolhacancelada = u(" ");
        cad().Frame1->setEnabled(false);
        g.modoescolha = c.modo;
        escolhe(u("T2"));
        ok();
        EXPECT_FALSE(IsLoaded<frmescolhaturma>());
        EXPECT_EQ(g.modoescolha.toLong(), c.modo);
        EXPECT_EQ(g.resultadoescolha.toString(), u(c.resultado));
        EXPECT_EQ(g.turmaescolhida, u(c.turmaEscolhida));
        EXPECT_EQ(g.escolhacancelada.toString(), u(c.cancelada));
        EXPECT_EQ(boxesCadastro(), u(c.turmaCadastro));
        // Frame1 is enabled again only in mode 1.
        EXPECT_EQ(cad().Frame1->isEnabled(), c.modo == 1);
        Unload<frmcadastraaluno>();
        ASSERT_CAIXAS_OK(*caixas);
    }
    EXPECT_EQ(total(u("T2")), 5);   // enrolment leaves the count to the registration window's save
}

TEST_F(Escolha, TurmaSemVagaRecusadaConformeOModo)
{
    for (int modo : {1, 3, 4, 5, 65, 100}) {
        SCOPED_TRACE(modo);
        g.modoescolha = modo;
        g.resultadoescolha = u("antes");
        escolhe(u("CHEIA"));
        // Only modes 3 and 100 accept a full class; the others refuse it and keep the chooser
        // loaded.
        const bool aceita = modo == 3 || modo == 100;
        if (!aceita) caixas->espera(semVaga);
        // Mode 100 opens the class form and waits for it, so the timer hides it to let ok()
        // return.
        if (modo == 100) QTimer::singleShot(0, [] { Form<frmcadastraturma>().Hide(); });
        ok();
        EXPECT_EQ(IsLoaded<frmescolhaturma>(), !aceita);
        EXPECT_EQ(g.resultadoescolha.toString(), modo == 3 ? u("CHEIA") : u("antes"));
        ASSERT_CAIXAS_OK(*caixas);
        // Each mode starts from freshly loaded forms.
        UnloadAll();
    }
}

TEST_F(Escolha, CancelarDevolveModoZero)
{
    g.modoescolha = 65;
    escolhe(u("T2"));
    ch().cmdcancela_Click();
    EXPECT_FALSE(IsLoaded<frmescolhaturma>());
    // Cancelling resets the mode to 0 and marks the choice cancelled with "S", leaving the other
    // globals untouched.
    EXPECT_EQ(g.modoescolha, Variant(0));
    EXPECT_EQ(g.escolhacancelada.toString(), u("S"));
    EXPECT_EQ(g.turmaescolhida, u(" "));
    EXPECT_EQ(g.resultadoescolha.toString(), u("antes"));

    // With no class at all, only cancelling leads out.
    db().execute(u("DELETE FROM \"turmas\""));
    g.modoescolha = 1;
    // The chooser was unloaded, so ch() builds a new one from the now empty table.
    EXPECT_EQ(ch().cboturma->count(), 0);
    caixas->espera(u("Você deve escolher uma turma."));
    ok();
    EXPECT_TRUE(IsLoaded<frmescolhaturma>());
}

TEST_F(Escolha, EdicaoAbreOFormularioDaTurma)
{
    g.modoescolha = 100;
    escolhe(u("T2"));
    QStringList visto;
    QTimer::singleShot(0, [&visto] {
        auto &f = Form<frmcadastraturma>();
        visto << f.txtmatriculado->text() << f.txtturma->text() << f.txtturno->text() << f.CBOCURSO->currentText()
              << f.CBOSÉRIE->currentText() << f.txtmáximo->text() << f.cbocod_curso->currentText();
        // Expected: code, class and series disabled; course name and shift enabled.
        for (QWidget *w : std::initializer_list<QWidget *>{f.cbocod_curso, f.txtturma, f.CBOSÉRIE, f.CBOCURSO, f.txtturno})
            visto << (w->isEnabled() ? u("on") : u("off"));
        f.Hide();
    });
    ok();
    EXPECT_EQ(visto, (QStringList{u("5"), u("T2"), u("TARDE"), u("FUNDAMENTAL"), u("2° ANO"), u("30"), u("FUN"),
                                  u("off"), u("off"), u("off"), u("on"), u("on")}));
    EXPECT_FALSE(IsLoaded<frmescolhaturma>());
    EXPECT_EQ(g.modoescolha, Variant(100));
}

TEST_F(Escolha, TrocaDeTurmaPerguntaEMoveALotacao)
{
    mostraAluno();
    g.modoescolha = 4;
    // A snapshot of the database, to prove that each refusal and each No leaves it unchanged.
    const QString antes = fotografia();
    // The student's own class is refused before any question is asked.
    escolhe(u("T1"));
    caixas->espera(u("Este(a) aluno(a) já está matriculado(a) nesta turma."));
    ok();
    // T3 has the same series as T1 and T2 a different one, so the two questions are worded
    // differently.
    escolhe(u("T3"));
    caixas->espera(u("A série ou o ano é a mesma(o). Transferir ANA da turma T1 para a Turma T3?"), vbNo);
    ok();
    escolhe(u("T2"));
    caixas->espera(u("A série ou o ano é 1° ANO. Transferir ANA para 2° ANO, Turma:T2?"), vbNo);
    ok();
    EXPECT_EQ(caixas->vistas()[0].icone, vbCritical);
    EXPECT_EQ(caixas->vistas()[1].icone, vbCritical);
    EXPECT_TRUE(IsLoaded<frmescolhaturma>());
    EXPECT_EQ(fotografia(), antes);
    EXPECT_EQ(boxesCadastro(), u("T1|||FUNDAMENTAL|1° ANO"));

    // A failed write: told by the chooser's policy, nothing kept, the chooser still open.
    falhaAo("UPDATE", "turmas");
    caixas->espera(u("A série ou o ano é 1° ANO. Transferir ANA para 2° ANO, Turma:T2?"), vbYes)
        .espera(u("3146 Para melhor desempenho seu programa está sendo atualizado."));
    try {
        ch().cmdok_Click();
    } catch (const ui::CaixaInesperada &) {
    }
    ASSERT_EQ(caixas->falhas().size(), 1);   // the engine's own description comes last
    caixas->limpa();
    EXPECT_EQ(fotografia(), antes);
    EXPECT_EQ(cad().txtturmacargo->text(), u("T1"));
    EXPECT_TRUE(IsLoaded<frmescolhaturma>());
    db().execute(u("DROP TRIGGER \"falha\""));

    // With the trigger gone, the person moves to T2 and takes its series and shift; T1 goes from
    // 10 to 9, T2 from 5 to 6, and the registration boxes are refreshed.
    caixas->espera(u("A série ou o ano é 1° ANO. Transferir ANA para 2° ANO, Turma:T2?"), vbYes);
    ok();
    EXPECT_FALSE(IsLoaded<frmescolhaturma>());
    EXPECT_EQ(campo(u("pessoal"), u("turma"), u("A2024-00001")).toString(), u("T2"));
    EXPECT_EQ(campo(u("pessoal"), u("série"), u("A2024-00001")).toString(), u("2° ANO"));
    EXPECT_EQ(campo(u("pessoal"), u("turno"), u("A2024-00001")).toString(), u("TARDE"));
    EXPECT_EQ(total(u("T1")), 9);
    EXPECT_EQ(total(u("T2")), 6);
    EXPECT_EQ(boxesCadastro(), u("T2|FUNDAMENTAL|TARDE|FUNDAMENTAL|2° ANO"));
}

TEST_F(Escolha, TrocaDePessoaQueSumiuDizErro)
{
    mostraAluno();
    // The person's row is gone, so after Yes the transfer says "Erro", T3 keeps 20, and the
    // chooser stays open.
    db().execute(u("DELETE FROM \"pessoal\""));
    g.modoescolha = 4;
    escolhe(u("T3"));
    caixas->espera(u("A série ou o ano é a mesma(o). Transferir ANA da turma T1 para a Turma T3?"), vbYes)
        .espera(u("Erro"));
    ok();
    EXPECT_EQ(total(u("T3")), 20);
    EXPECT_EQ(cad().txtturmacargo->text(), u("T1"));
    EXPECT_TRUE(IsLoaded<frmescolhaturma>());
}

TEST_F(Escolha, RecuperacaoDoArquivo)
{
    arquivado(u("A2020-00001"), u("BIA"), u("VELHA"));
    // Mode 5 moves the archived person named by g.matriculamorto into the chosen class.
    g.modoescolha = 5;
    g.matriculamorto = u("A2020-00001");
    const QString antes = fotografia();
    escolhe(u("T2"));
    // No leaves the database as the snapshot shows, with a critical icon, and the chooser open.
    caixas->espera(u("A turma antes era VELHA. Transferir para a turma T2 ?"), vbNo);
    ok();
    EXPECT_EQ(caixas->vistas().back().icone, vbCritical);
    EXPECT_EQ(fotografia(), antes);
    EXPECT_TRUE(IsLoaded<frmescolhaturma>());

    // Yes moves the person into pessoal in T2, raises T2 from 5 to 6 and empties morto; the mode
    // stays 5.
    caixas->espera(u("A turma antes era VELHA. Transferir para a turma T2 ?"), vbYes)
        .espera(u("Recuperado com sucesso."));
    ok();
    EXPECT_EQ(caixas->vistas().back().icone, vbExclamation);
    EXPECT_FALSE(IsLoaded<frmescolhaturma>());
    EXPECT_EQ(campo(u("pessoal"), u("turma"), u("A2020-00001")).toString(), u("T2"));
    EXPECT_EQ(total(u("T2")), 6);
    EXPECT_EQ(linhas(u("morto")), 0);
    EXPECT_EQ(g.modoescolha, Variant(5));
}

TEST_F(Escolha, RecuperacaoSemPerguntaNaMesmaTurmaEErroSemArquivo)
{
    // The archived class " T2 " equals T2 once trimmed, so no question is asked.
    arquivado(u("A2020-00001"), u("BIA"), u(" T2 "));
    g.modoescolha = 5;
    // No archived record has this registration number, so the recovery reports "Erro" and the
    // chooser stays open.
    g.matriculamorto = u("A2020-00009");
    escolhe(u("T2"));
    caixas->espera(u("Erro"));
    ok();
    EXPECT_TRUE(IsLoaded<frmescolhaturma>());
    g.matriculamorto = u("A2020-00001");
    caixas->espera(u("Recuperado com sucesso."));
    ok();
    EXPECT_EQ(campo(u("pessoal"), u("turma"), u("A2020-00001")).toString(), u("T2"));
}

} // namespace
