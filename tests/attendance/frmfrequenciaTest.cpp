// The attendance viewer: opening, the person and registration boxes, the search and its
// messages, and the month grids of the twelve months.
#include "FixtureFrequencia.h"

#include "attendance/MostraFrequencia.h"
#include "attendance/frmfrequencia.h"
#include "platform/ui/MsgBox.h"
#include "core/AbreBanco.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Fixture for the viewer: every helper reaches the form through f(), and each test loads its
// people and month rows before calling abre().
class Visor : public FixtureFrequencia {
protected:
    // The opening test expects a call after Unload to give a form loaded anew, because its month
    // box follows the clock set afterwards.
    frmfrequencia &f() { return Form<frmfrequencia>(); }
    // The form is shown, made the active window and given focus in the person box, so focus-driven
    // handlers fire as they would for a user; leaving the person box is what fills the
    // registration number.
    void abre()
    {
        f().Show();
        QApplication::setActiveWindow(&f());
        f().cbonome->setFocus();
    }
    // Chooses a month as the user does: the choice runs the search.
    void escolheMes(const QString &mes)
    {
        f().cbomes->setCurrentText(mes);
        f().cbomes_Click();
    }
    // Reads whether a day row is shown inside Frame1 and expects the row's entry and exit boxes to
    // agree with its label; isVisibleTo gives the answer without the window being mapped on
    // screen.
    bool linhaVisivel(int d)
    {
        // Any d other than 29 or 30 reads the day-31 label.
        QLabel *l = d == 29 ? f().lbldia29 : d == 30 ? f().lbldia30 : f().lbldia31;
        const bool v = l->isVisibleTo(f().Frame1);
        EXPECT_EQ(f().txtentrada[d]->isVisibleTo(f().Frame1), v);
        EXPECT_EQ(f().txtsaida[d]->isVisibleTo(f().Frame1), v);
        return v;
    }
};

TEST_F(Visor, AberturaListaPorNomeEEscolheOMesDeHoje)
{
    // The list is expected in name order, with the number starting after column 51: "ÁLVARO" (6
    // characters) gets 45 spaces and "BEATRIZ" (7) gets 44, while the 50-character name gets one
    // space.
    pessoaComMeses(u("A2024-00002"), u("BEATRIZ"));
    pessoaComMeses(u("A2024-00001"), u("ÁLVARO"));
    pessoa(u("F2024-00001"), QString(50, u'Z'));
    pessoa(u("A2024-00000"), u("Beatriz"));   // the same name to the index: after the first one stored
    abre();
    // The title and the preselected month both come from the fixture's date, 15/03/2024.
    EXPECT_EQ(f().windowTitle(), u("Korvandile - Frequência  Data do Sistema: 15/03/2024"));
    ASSERT_EQ(f().cbonome->count(), 4);
    EXPECT_EQ(f().cbonome->itemText(0), u("ÁLVARO") + QString(45, u' ') + u("A2024-00001"));
    EXPECT_EQ(f().cbonome->itemText(1), u("BEATRIZ") + QString(44, u' ') + u("A2024-00002"));
    EXPECT_EQ(f().cbonome->itemText(2), u("Beatriz") + QString(44, u' ') + u("A2024-00000"));
    EXPECT_EQ(f().cbonome->itemText(3), QString(50, u'Z') + u(" F2024-00001"));
    EXPECT_EQ(f().cbonome->currentText(), QString());
    EXPECT_EQ(f().txtmatrícula->text(), QString());
    EXPECT_EQ(f().cbomes->currentText(), u("Março"));
    EXPECT_EQ(f().cbomes->count(), 12);
    // Before any search, the grid frame is hidden and disabled, printing and Command3 are off, and
    // cmdlocalizar is the default button.
    EXPECT_FALSE(f().Frame1->isVisibleTo(&f()));
    EXPECT_FALSE(f().Frame1->isEnabled());
    EXPECT_FALSE(f().cmdimprimir->isEnabled());
    EXPECT_FALSE(f().Command3->isEnabled());
    EXPECT_TRUE(f().cmdlocalizar->isDefault());
    EXPECT_EQ(QApplication::focusWidget(), f().cbonome);
    Unload<frmfrequencia>();
    // After the reload, the clock is at 1 December 2024, so the month box is expected on Dezembro:
    // the month is taken from the clock when the form loads.
    agora(2024, 12, 1);
    EXPECT_EQ(f().cbomes->currentText(), u("Dezembro"));
}

TEST_F(Visor, PessoaEscolhidaNaListaMostraOMesETrocarDeMesBuscaDeNovo)
{
    pessoaComMeses(u("A2024-00001"), u("ANA"));
    // 2024-03-15: January to March are this year's, April to December last year's.
    std::map<QString, Variant> marco{{u("1entrada"), hora(7, 0, 0)}, {u("ano"), 2024}};
    // Days 29, 30 and 31 of March get the exits 17:00:00, 17:00:01 and 17:00:02, with seconds
    // equal to d-29, so each row's text tells which day it came from.
    for (int d = 29; d <= 31; ++d) marco[QString::number(d) + u("saida")] = hora(17, 0, d - 29);
    muda(u("marco"), u("A2024-00001"), marco);
    muda(u("janeiro"), u("A2024-00001"), {{u("31entrada"), hora(8, 0, 0)}, {u("ano"), 2024}});
    muda(u("fevereiro"), u("A2024-00001"), {{u("29entrada"), hora(9, 0, 0)}, {u("ano"), 2024}});
    // April has 30 days, so its stored 31entrada is never shown: the case table expects row 31 to
    // keep January's 08:00:00, while day 1 shows 10:00:01.
    muda(u("abril"), u("A2024-00001"), {{u("31entrada"), hora(10, 0, 0)}, {u("1entrada"), hora(10, 0, 1)}, {u("ano"), 2023}});
    muda(u("maio"), u("A2024-00001"), {{u("1entrada"), hora(11, 0, 0)}, {u("ano"), 2024}});   // a stale year
    abre();
    // Picking an item does not fill the number by itself; the focus change on the next line does.
    f().cbonome->setCurrentIndex(0);
    f().cmdlocalizar->setFocus();   // leaving the person box fills the number
    EXPECT_EQ(f().txtmatrícula->text(), u("A2024-00001"));
    f().cmdlocalizar_Click();
    ASSERT_TRUE(f().Frame1->isVisibleTo(&f()));
    EXPECT_EQ(f().txtentrada[1]->text(), u("07:00:00"));
    // An empty field shows as a single space, not as an empty string.
    EXPECT_EQ(f().txtsaida[1]->text(), u(" "));
    EXPECT_EQ(f().txtsaida[31]->text(), u("17:00:02"));

    // Each case holds a month, its day count, and the texts expected in the day-1 and day-31 entry
    // boxes.
    struct Caso {
        const char *mes;
        int dias;
        const char *entrada1, *entrada31;
    } casos[] = {
        {"Janeiro", 31, " ", "08:00:00"},  {"Fevereiro", 29, " ", "08:00:00"},  {"Abril", 30, "10:00:01", "08:00:00"},
        {"Maio", 31, " ", " "},            {"Junho", 30, " ", " "},            {"Julho", 31, " ", " "},
        {"Agosto", 31, " ", " "},          {"Setembro", 30, " ", " "},         {"Outubro", 31, " ", " "},
        {"Novembro", 30, " ", " "},        {"Dezembro", 31, " ", " "},         {"Março", 31, "07:00:00", " "},
    };
    // Months run in calendar order with March last. Each hidden row still holds what the last
    // longer month wrote: Fevereiro leaves January's 08:00:00 in row 31, and Maio, a 31-day month
    // with no data for this year, blanks it.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.mes);
        escolheMes(u(c.mes));
        EXPECT_TRUE(f().Frame1->isVisibleTo(&f()));
        // Row 29 is shown for every month, including February of the leap year 2024.
        EXPECT_TRUE(linhaVisivel(29));
        EXPECT_EQ(linhaVisivel(30), c.dias >= 30);
        EXPECT_EQ(linhaVisivel(31), c.dias == 31);
        EXPECT_EQ(f().txtentrada[1]->text(), u(c.entrada1));
        // A hidden row keeps the text the last longer month gave it.
        EXPECT_EQ(f().txtentrada[31]->text(), u(c.entrada31));
    }
    // Back on March, day 29 shows March's own values, a blank entry and the 17:00:00 exit set in
    // the loop above, so earlier months left nothing there.
    EXPECT_EQ(f().txtentrada[29]->text(), u(" "));
    EXPECT_EQ(f().txtsaida[29]->text(), u("17:00:00"));
}

TEST_F(Visor, NumeroNaCaixaDaPessoaEMensagensDaBusca)
{
    // BIA has no month rows, so searching for her number is expected to report her as not
    // registered.
    pessoaComMeses(u("A2024-00001"), u("ANA"));
    pessoa(u("A2024-00002"), u("BIA"));   // no month rows
    abre();

    // Each espera names the message the following click is expected to show.
    caixas->espera(u("Você deve escolher um nome ou digitar uma matrícula."));
    // With both boxes empty, the search warns and sends the focus back to the person box.
    f().cmdlocalizar_Click();
    EXPECT_EQ(QApplication::focusWidget(), f().cbonome);

    // A number typed into the person box reaches the registration box when the focus leaves.
    QTest::keyClicks(f().cbonome, u("a2024-00002"));
    // The lower-case input is shown upper-cased, and the registration box still holds a single
    // space until the focus leaves the person box.
    EXPECT_EQ(f().cbonome->currentText(), u("A2024-00002"));
    EXPECT_EQ(f().txtmatrícula->text(), u(" "));
    // Return moves the focus to the registration box and copies the typed number into it.
    QTest::keyClick(f().cbonome, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f().txtmatrícula);
    EXPECT_EQ(f().txtmatrícula->text(), u("A2024-00002"));
    caixas->espera(u("O nome A2024-00002 não está cadastrado. Favor conferir."));
    f().cmdlocalizar_Click();
    EXPECT_EQ(QApplication::focusWidget(), f().txtmatrícula);

    // The picked item is named whole.
    f().cbonome->setCurrentIndex(1);
    f().txtmatrícula->setText(u("A2024-00002"));
    // The message quotes the whole item text: the name, its padding and the number.
    caixas->espera(u("O nome ") + f().cbonome->itemText(1) + u(" não está cadastrado. Favor conferir."));
    f().cmdlocalizar_Click();

    // A key in the registration box blanks the person box: the number alone is reported.
    f().txtmatrícula->setFocus();
    f().txtmatrícula->selectAll();
    QTest::keyClicks(f().txtmatrícula, u("A2024-00002"));
    // Typing into the registration box sets the person box to a single space.
    EXPECT_EQ(f().cbonome->currentText(), u(" "));
    // The expected text has two spaces after "Matrícula".
    caixas->espera(u("Matrícula  A2024-00002 não encontrada"));
    f().cmdlocalizar_Click();
    EXPECT_EQ(QApplication::focusWidget(), f().cbonome);

    // A name that is not listed leaves a blank number.
    QTest::keyClicks(f().cbonome, u("ZECA"));
    f().cmdlocalizar->setFocus();
    // With a blank number, the search fails the length check with a critical icon, sends the focus
    // to the registration box and leaves the grid hidden.
    caixas->espera(u("Faltando caracter."));
    f().cmdlocalizar_Click();
    EXPECT_EQ(caixas->vistas().last().icone, vbCritical);
    EXPECT_EQ(QApplication::focusWidget(), f().txtmatrícula);
    EXPECT_FALSE(f().Frame1->isVisibleTo(&f()));
}

TEST_F(Visor, FalhaNoPreenchimentoMostraOErroEDeixaAGrade)
{
    pessoaComMeses(u("A2024-00001"), u("ANA"));
    muda(u("marco"), u("A2024-00001"), {{u("1entrada"), hora(7, 0, 0)}, {u("ano"), 2024}});
    // January's table lacks its 31saida column, so filling January is expected to fail once the
    // March search has filled the grid.
    db().dropField(u("janeiro"), u("31saida"));
    abre();
    f().txtmatrícula->setText(u("A2024-00001"));
    f().cmdlocalizar_Click();
    ASSERT_EQ(f().txtentrada[1]->text(), u("07:00:00"));
    // The expected message is the error's description followed by its number.
    caixas->espera(u("Item não encontrado nesta coleção: '31saida'. 3265"));
    escolheMes(u("Janeiro"));
    // After the failure, the grid still shows March's values, stays visible, and the form stays
    // loaded.
    EXPECT_EQ(f().txtentrada[1]->text(), u("07:00:00"));
    EXPECT_TRUE(f().Frame1->isVisibleTo(&f()));
    EXPECT_TRUE(IsLoaded<frmfrequencia>());
}

TEST_F(Visor, TeclaOuFocoNaPessoaEscondeAGradeEVoltarFecha)
{
    pessoaComMeses(u("A2024-00001"), u("ANA"));
    abre();
    f().txtmatrícula->setText(u("A2024-00001"));
    f().cmdlocalizar->setFocus();
    f().cmdlocalizar_Click();
    ASSERT_TRUE(f().Frame1->isVisibleTo(&f()));
    // Focusing the person box is enough to hide the grid, with no key typed.
    f().cbonome->setFocus();
    EXPECT_FALSE(f().Frame1->isVisibleTo(&f()));
    // Searching again with the number unchanged brings the grid back.
    f().cmdlocalizar_Click();
    ASSERT_TRUE(f().Frame1->isVisibleTo(&f()));
    // Tab only moves on: no key is typed, the grid and the person box stay.
    f().cbonome->setEditText(u("ANA"));
    f().txtmatrícula->setFocus();
    QTest::keyClick(f().txtmatrícula, Qt::Key_Tab);
    EXPECT_TRUE(f().Frame1->isVisibleTo(&f()));
    EXPECT_EQ(f().cbonome->currentText(), u("ANA"));
    QTest::keyClick(f().txtmatrícula, Qt::Key_Return);   // Enter moves on without pressing
    EXPECT_FALSE(f().Frame1->isVisibleTo(&f()));
    EXPECT_EQ(QApplication::focusWidget(), f().cmdlocalizar);
    QTest::keyClick(f().cmdlocalizar, Qt::Key_Return);   // the second Enter searches
    EXPECT_TRUE(f().Frame1->isVisibleTo(&f()));
    // Command1 unloads the form.
    f().Command1->click();
    EXPECT_FALSE(IsLoaded<frmfrequencia>());
}

} // namespace

namespace {

// Pictures of the viewer for a 31-, a 30- and a 29-row month (KVD_CAPTURAS set, under X).
TEST_F(Visor, Capturas)
{
    // The pictures are saved into the folder that KVD_CAPTURAS names; without it the test is
    // skipped.
    if (qEnvironmentVariableIsEmpty("KVD_CAPTURAS")) GTEST_SKIP();
    pessoaComMeses(u("A2024-00001"), u("ANA MARIA DA CONCEIÇÃO"));
    pessoaComMeses(u("A2024-00002"), u("BRUNO"));
    std::map<QString, Variant> horas{{u("ano"), 2024}};
    // Odd days get entries at 07:dd:00 and every third day from day 1 gets an exit at 17:dd:30;
    // day 7, for example, gets both 07:07:00 and 17:07:30.
    for (int d = 1; d <= 31; d += 2) horas[QString::number(d) + u("entrada")] = hora(7, d, 0);
    for (int d = 1; d <= 31; d += 3) horas[QString::number(d) + u("saida")] = hora(17, d, 30);
    // January, February and March get the same hours; April, used for the 30-row picture, has
    // none.
    for (const char *t : {"janeiro", "fevereiro", "marco"}) muda(u(t), u("A2024-00001"), horas);
    abre();
    const QString pasta = qEnvironmentVariable("KVD_CAPTURAS");
    f().grab().save(pasta + u("/frmfrequencia_aberta.png"));
    f().cbonome->setCurrentIndex(0);
    f().cmdlocalizar->setFocus();
    f().cmdlocalizar_Click();
    f().grab().save(pasta + u("/frmfrequencia_31.png"));
    escolheMes(u("Abril"));
    f().grab().save(pasta + u("/frmfrequencia_30.png"));
    escolheMes(u("Fevereiro"));
    f().grab().save(pasta + u("/frmfrequencia_29.png"));
}

} // namespace
