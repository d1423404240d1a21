// The grade boxes and the name box driven with keys, in the shown window.
#include "FixtureNotas.h"

#include "platform/dao/DaoError.h"

#include <QApplication>
#include <QGroupBox>
#include <QTest>

TEST_F(FixtureNotas, DigitarFiltraRecalculaEEnterDesceNaColuna)
{
    localiza("A2024-00001");
    auto &f = janela();
    f.show();
    QApplication::setActiveWindow(&f);
    f.cmdconfirma_Click();
    QLineEdit *c = f.linhas[0].nota[0];
    ASSERT_TRUE(c->hasFocus());
    QTest::keyClicks(c, u("7a.5"));
    EXPECT_EQ(c->text(), u("7,5"));
    EXPECT_EQ(f.linhas[0].media->text(), u("7,50"));   // recomputed at each key
    QTest::keyClick(c, Qt::Key_Return);
    QApplication::processEvents();
    // Down the column: row 3 is the next shown row.
    EXPECT_TRUE(f.linhas[2].nota[0]->hasFocus());
    QTest::keyClicks(f.linhas[2].nota[0], u("10,5"));
    QTest::keyClick(f.linhas[2].nota[0], Qt::Key_Tab);
    EXPECT_EQ(f.linhas[2].nota[0]->text(), u("10,50"));
    // Emptied with Backspace, a grade box is filled again.
    QLineEdit *d = f.linhas[4].nota[0];
    d->setFocus();
    QTest::keyClick(d, Qt::Key_Backspace);
    EXPECT_EQ(d->text(), u("0.00"));
}

TEST_F(FixtureNotas, NomeEscolhidoDaMatriculaAoSairDaLista)
{
    auto &f = janela();
    f.show();
    QApplication::setActiveWindow(&f);
    f.cbonome->setFocus();
    EXPECT_EQ(f.txtmatrícula->text(), u(" "));
    f.cbonome->setCurrentIndex(2);
    f.txtmatrícula->setFocus();
    EXPECT_EQ(f.txtmatrícula->text(), u("A2024-00001"));
    EXPECT_EQ(f.cbonome->currentText(), u("MARIA SILVA"));
    COM_CAIXAS(f.cmdlocalizar_Click());
    EXPECT_TRUE(f.linhaMostrada(1));

    // A name typed without its number.
    f.cbonome->setFocus();
    f.cbonome->setEditText(u("FULANO"));
    caixas->espera(u("Houve um erro de digitação."));
    caixas->espera(QString::number(3021) + u(" - ") + dao::DaoError::make(3021).description());
    f.txtmatrícula->setFocus();
    EXPECT_EQ(f.txtmatrícula->text(), u(" "));
}

TEST_F(FixtureNotas, EnterNaMatriculaLocalizaComoBotaoPadrao)
{
    auto &f = janela();
    f.show();
    QApplication::setActiveWindow(&f);
    f.cbonome->setEditText(u("ALGUÉM"));
    f.txtmatrícula->setFocus();
    QTest::keyClicks(f.txtmatrícula, u("a2024-00001"));
    EXPECT_EQ(f.txtmatrícula->text(), u("A2024-00001"));
    EXPECT_EQ(f.cbonome->currentText(), u(" "));
    QTest::keyClick(f.txtmatrícula, Qt::Key_Return);
    EXPECT_TRUE(f.linhaMostrada(1));
    EXPECT_FALSE(f.cmdlocalizar->isEnabled());
}

TEST_F(FixtureNotas, NomeDigitadoSemMatriculaNaoECompletadoPorOutroAluno)
{
    auto &f = janela();
    f.show();
    QApplication::setActiveWindow(&f);
    f.cbonome->setFocus();
    QTest::keyClicks(f.cbonome, u("mar"));
    EXPECT_EQ(f.cbonome->currentText(), u("MAR"));
    caixas->espera(u("Houve um erro de digitação."));
    caixas->espera(QString::number(3021) + u(" - ") + dao::DaoError::make(3021).description());
    COM_CAIXAS(QTest::keyClick(f.cbonome, Qt::Key_Tab));
    EXPECT_EQ(f.txtmatrícula->text(), u(" "));
    EXPECT_EQ(f.cbonome->currentText(), u("MAR"));
}

TEST_F(FixtureNotas, TabESetasNaMatriculaNaoApagamONomeEscolhido)
{
    auto &f = janela();
    f.show();
    QApplication::setActiveWindow(&f);
    f.cbonome->setFocus();
    f.cbonome->setCurrentIndex(2);
    f.txtmatrícula->setFocus();
    ASSERT_EQ(f.cbonome->currentText(), u("MARIA SILVA"));
    QTest::keyClick(f.txtmatrícula, Qt::Key_Left);
    QTest::keyClick(f.txtmatrícula, Qt::Key_Tab);
    EXPECT_EQ(f.cbonome->currentText(), u("MARIA SILVA"));
    EXPECT_EQ(f.txtmatrícula->text(), u("A2024-00001"));
}
