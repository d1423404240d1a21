// The grade rules window: what it opens with, its checks in order, the save and the way out.
#include "FixtureNotas.h"

#include "grades/frmsituacao.h"
#include "platform/ui/MsgBox.h"

#include <QGroupBox>
#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>

namespace {
frmsituação &regras() { return Form<frmsituação>(); }
}

TEST_F(FixtureNotas, RegrasAbremComOsPadroesEAlterarGravaALinha)
{
    auto &f = regras();
    EXPECT_EQ(f.txtnota1->text(), u("5"));
    EXPECT_EQ(f.txtnota2->text(), u("3"));
    EXPECT_EQ(f.txtnota3->text(), u("5"));
    EXPECT_EQ(f.txtnotarec->text(), u("5"));
    EXPECT_EQ(f.txtsituação2->text(), u("Recuperação"));
    EXPECT_EQ(f.arredondar(), u("S"));
    EXPECT_FALSE(f.Frame1->isEnabled());

    f.cmdalterar_Click();
    EXPECT_EQ(f.cmdalterar->text(), u("Con&firmar"));
    EXPECT_TRUE(f.Frame4->isEnabled());
    f.txtnota1->setText(u("6,5"));
    EXPECT_EQ(f.txtnota3->text(), u("6,5"));
    f.txtnotarec->setText(u("5,5"));
    f.defineArredondar(u("N"));
    f.cmdalterar_Click();
    EXPECT_EQ(f.cmdalterar->text(), u("Al&terar"));
    EXPECT_FALSE(f.Frame1->isEnabled());
    EXPECT_EQ(db().count(u("situação")), 1);
    // In force at once, the minimum recovery grade with its decimals.
    EXPECT_EQ(g.notaaprovacao.toString(), u("6,5"));
    EXPECT_EQ(g.arredondamedia, u("N"));
    EXPECT_DOUBLE_EQ(g.notaminimarec, 5.5);

    Unload<frmsituação>();
    auto &outra = regras();
    EXPECT_EQ(outra.txtnota1->text(), u("6,5"));
    EXPECT_EQ(outra.txtnotarec->text(), u("5,5"));
    EXPECT_EQ(outra.arredondar(), u("N"));
    outra.cmdalterar_Click();
    EXPECT_EQ(outra.txtnotarec->text(), u("5,5"));   // never the floor over the stored grade
}

TEST_F(FixtureNotas, RegrasVerificamEmOrdemENaoGravam)
{
    auto &f = regras();
    f.cmdalterar_Click();
    f.txtnota1->setText(u("3"));
    f.txtsituação1->setText(u("   "));
    f.defineArredondar(u(" "));
    caixas->espera(u("A média da situação2 não pode ser maior ou igual a da situação1."));
    COM_CAIXAS(f.cmdalterar_Click());
    f.txtnota1->setText(u("5,5"));
    f.txtnota2->setText(u("5"));
    caixas->espera(u("A Situação não pode ser em branco."));
    COM_CAIXAS(f.cmdalterar_Click());
    f.txtsituação1->setText(u("OK"));
    caixas->espera(u("Não optou em arredondar ou não a média final."));
    COM_CAIXAS(f.cmdalterar_Click());
    EXPECT_EQ(f.cmdalterar->text(), u("Con&firmar"));
    EXPECT_EQ(db().count(u("situação")), 0);

    // Leaving while editing asks; No stays, Yes closes without saving.
    caixas->espera(u("     Desistir da Alteração?"), vbNo);
    COM_CAIXAS(f.cmdsair_Click());
    EXPECT_TRUE(IsLoaded<frmsituação>());
    caixas->espera(u("     Desistir da Alteração?"), vbYes);
    COM_CAIXAS(f.cmdsair_Click());
    EXPECT_FALSE(IsLoaded<frmsituação>());
    EXPECT_EQ(db().count(u("situação")), 0);
}

TEST_F(FixtureNotas, RegrasSemDireitoDeAlterar)
{
    g.diraltera_A = false;
    caixas->espera(u("O Usuário ANA -  não tem Acesso  aos Módulos de ALTERAÇÃO  do Sistema KORVANDILE / 2017."));
    COM_CAIXAS(regras().cmdalterar_Click());
    EXPECT_FALSE(regras().Frame1->isEnabled());
    // Viewing closes at once.
    regras().cmdsair_Click();
    EXPECT_FALSE(IsLoaded<frmsituação>());
}

TEST_F(FixtureNotas, RegrasArredondamComOItemQueAListaMostra)
{
    auto &f = regras();
    f.show();
    QApplication::processEvents();
    f.cmdalterar_Click();
    // The list is one item high: scrolled to an item, that item is the one in view and chosen.
    QScrollBar *barra = f.lstarredondar->verticalScrollBar();
    barra->setValue(0);
    caixas->espera(u("Não optou em arredondar ou não a média final."));
    COM_CAIXAS(f.cmdalterar_Click());
    barra->setValue(2);
    QApplication::processEvents();
    EXPECT_EQ(f.lstarredondar->itemAt(2, 2)->text(), u("N"));
    f.cmdalterar_Click();
    EXPECT_EQ(f.cmdalterar->text(), u("Al&terar"));
    EXPECT_EQ(db().select(u("SELECT \"texto4\" FROM \"situação\"")).rows[0][0].toString(), u("N"));
    EXPECT_EQ(g.arredondamedia, u("N"));
}

TEST_F(FixtureNotas, RegrasGravamONumeroReescritoMesmoSemSairDaCaixa)
{
    auto &f = regras();
    f.show();
    QApplication::setActiveWindow(&f);
    f.cmdalterar_Click();
    f.txtnota1->setText(QString());
    f.txtnota1->setFocus();
    ASSERT_TRUE(f.txtnota1->hasFocus());
    QTest::keyClicks(f.txtnota1, u("10,"));
    // "Con&firmar" by its key leaves the focus where it is; the box is left as a click would leave it.
    f.cmdalterar_Click();
    EXPECT_EQ(f.txtnota1->text(), u("10,00"));
    EXPECT_EQ(db().select(u("SELECT \"nota1\", \"nota3\" FROM \"situação\"")).rows[0][0].toString(), u("10,00"));
    EXPECT_EQ(g.notaaprovacao.toString(), u("10,00"));
}
