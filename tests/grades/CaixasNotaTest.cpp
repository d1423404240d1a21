// The grade boxes and the name box driven with keys, in the shown window.
#include "FixtureNotas.h"

#include "platform/dao/DaoError.h"
#include "tests/support/EventosReais.h"
#include "tests/support/Digita.h"
#include "tests/support/ListaNaCaixa.h"

#include <QAbstractItemView>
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

// Typed into the box after a click into it, a name completes to the item of the list that begins with it,
// as in the other windows that pick a person by name, and is found by its number; a name that no
// item begins with stays as typed and gives the typing error. The list is longer than is read at
// once, and the item lies in the part still unread when the keys come.
TEST_F(FixtureNotas, NomeDigitadoCompletaParaOItemOuFicaComoDigitado)
{
    alunosNaFrente(1500);
    auto &f = janela();
    ativaJanela(f);
    ModeloPessoas *lista = listaRecemAberta(f.cbonome);
    clicaSemVoltaDoLaco(f.cbonome->lineEdit());
    ASSERT_TRUE(f.cbonome->hasFocus());
    digita(f.cbonome, u("mar"));
    EXPECT_EQ(f.cbonome->currentText(), ItemDaLista(u("MARIA SILVA"), u("A2024-00001")));
    ASSERT_FALSE(lista->completo());
    QTest::keyClick(f.cbonome, Qt::Key_Tab);
    EXPECT_EQ(f.txtmatrícula->text(), u("A2024-00001"));
    EXPECT_EQ(f.cbonome->currentText(), u("MARIA SILVA"));
    COM_CAIXAS(f.cmdlocalizar_Click());
    EXPECT_TRUE(f.linhaMostrada(1));

    mouse(QTest::MouseClick, f.cbonome->lineEdit());
    ASSERT_TRUE(f.cbonome->hasFocus());
    digita(f.cbonome, u("mário"));
    EXPECT_EQ(f.cbonome->currentText(), u("MÁRIO"));
    caixas->espera(u("Houve um erro de digitação."));
    caixas->espera(QString::number(3021) + u(" - ") + dao::DaoError::make(3021).description());
    COM_CAIXAS(QTest::keyClick(f.cbonome, Qt::Key_Tab));
    EXPECT_EQ(f.txtmatrícula->text(), u(" "));
    EXPECT_EQ(f.cbonome->currentText(), u("MÁRIO"));
}

// A long name chosen from the drop-down shows its start once the student is found, as it does when
// the student is found by number.
TEST_F(FixtureNotas, NomeLongoEscolhidoNaListaMostraOInicio)
{
    const QString longo = u("MARIA APARECIDA DA CONCEIÇÃO GONÇALVES DE ASSUNÇÃO");
    aluno("A2024-00009", longo.toUtf8().constData(), "INFORMÁTICA");
    auto &f = janela();
    ativaJanela(f);
    QLineEdit *texto = f.cbonome->lineEdit();
    ASSERT_GT(texto->fontMetrics().horizontalAdvance(longo), texto->width());
    const auto inicioVisivel = [&texto] {
        texto->repaint();
        return texto->cursorPosition() == 0 && texto->inputMethodQuery(Qt::ImCursorRectangle).toRect().x() <= 2;
    };
    mouse(QTest::MouseClick, texto);
    f.cbonome->showPopup();
    QAbstractItemView *lista = f.cbonome->view();
    const QModelIndex item = lista->model()->index(f.cbonome->findText(longo, Qt::MatchStartsWith), 0);
    lista->scrollTo(item);
    mouse(QTest::MouseClick, lista->viewport(), Qt::LeftButton, lista->visualRect(item).center());
    ASSERT_TRUE(f.cbonome->currentText().startsWith(longo));
    QApplication::setActiveWindow(&f);   // the window the list closed over holds the keyboard again
    COM_CAIXAS(mouse(QTest::MouseClick, f.cmdlocalizar));
    ASSERT_TRUE(f.linhaMostrada(1));
    EXPECT_EQ(f.cbonome->currentText(), longo);
    EXPECT_TRUE(inicioVisivel());

    Unload<frmnotas>();
    localiza("A2024-00009");
    ativaJanela(janela());
    texto = janela().cbonome->lineEdit();
    EXPECT_EQ(janela().cbonome->currentText(), longo);
    EXPECT_TRUE(inicioVisivel());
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
