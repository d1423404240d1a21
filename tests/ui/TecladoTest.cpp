// The keyboard idiom of the text boxes, driven by real key events.
#include "platform/ui/EnviaTecla.h"
#include "platform/ui/Teclado.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using ui::Teclado;

namespace {

// Types each character as a keyboard would send it (QTest::keyClicks knows ASCII only).
void tecla(QWidget *w, QChar c)
{
    const auto codigo = Qt::Key(c.isLetter() ? c.toUpper().unicode() : c.unicode());
    QTest::sendKeyEvent(QTest::Click, w, codigo, QString(c), Qt::NoModifier);
}

QString digita(QLineEdit &e, const QString &teclas)
{
    e.clear();
    for (QChar c : teclas)
        tecla(&e, c);
    return e.text();
}

} // namespace

TEST(Teclado, TypedLettersBecomeUpperCaseAccentsIncludedAndNothingElseChanges)
{
    QLineEdit e;
    Teclado::maiusculas(&e);
    const std::pair<QString, QString> casos[] = {
        {"a", "A"}, {"á", "Á"}, {"õ", "Õ"}, {"ç", "Ç"}, {"Ç", "Ç"}, {"÷", "÷"}, {"×", "×"},
        {"àâêôãéíóú", "ÀÂÊÔÃÉÍÓÚ"}, {"joão da silva, 2º", "JOÃO DA SILVA, 2º"}, {"123-45", "123-45"},
    };
    for (const auto &[teclas, esperado] : casos)
        EXPECT_EQ(digita(e, teclas), esperado) << teclas.toStdString();

    // Accented letters composed by an input method arrive as a commit, not as a key.
    e.clear();
    QInputMethodEvent im;
    im.setCommitString("ã");
    QCoreApplication::sendEvent(&e, &im);
    EXPECT_EQ(e.text(), "Ã");
}

TEST(Teclado, DigitBoxesTakeDigitsEditingKeysAndOneDecimalComma)
{
    QLineEdit inteiro, decimal;
    Teclado::somenteDigitos(&inteiro);
    Teclado::somenteDigitos(&decimal, true);
    Teclado::maiusculas(&decimal);   // composes: still digits only
    const std::tuple<QString, QString, QString> casos[] = {
        // typed, integer box, decimal box
        {"12a3", "123", "123"},
        {"1.5", "15", "1,5"},
        {"1,2,3", "123", "1,23"},
        {"1.2.3", "123", "1,23"},
        {"ç÷ 7", "7", "7"},
    };
    for (const auto &[teclas, i, d] : casos) {
        EXPECT_EQ(digita(inteiro, teclas), i) << teclas.toStdString();
        EXPECT_EQ(digita(decimal, teclas), d) << teclas.toStdString();
    }
    digita(decimal, "12,5");
    QTest::keyClick(&decimal, Qt::Key_Backspace);
    QTest::keyClick(&decimal, Qt::Key_Backspace);
    QTest::keyClick(&decimal, Qt::Key_Left);
    tecla(&decimal, u'.');
    EXPECT_EQ(decimal.text(), "1,2");
    // A comma that replaces the selected one is allowed.
    decimal.selectAll();
    tecla(&decimal, u',');
    EXPECT_EQ(decimal.text(), ",");
}

TEST(Teclado, EnterMovesToTheNextFieldAndNeverPressesTheDefaultButton)
{
    QDialog d;
    auto *l = new QVBoxLayout(&d);
    auto *a = new QLineEdit(&d), *desabilitado = new QLineEdit(&d), *c = new QLineEdit(&d);
    auto *ok = new QPushButton("OK", &d);
    for (QWidget *w : {static_cast<QWidget *>(a), static_cast<QWidget *>(desabilitado), static_cast<QWidget *>(c),
                       static_cast<QWidget *>(ok)})
        l->addWidget(w);
    desabilitado->setEnabled(false);
    ok->setDefault(true);
    int cliques = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++cliques; });
    Teclado::enterComoTab(a);
    Teclado::enterComoTab(c);

    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_TRUE(c->hasFocus());
    QTest::keyClick(c, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(ok->hasFocus());
    EXPECT_EQ(cliques, 0);
    EXPECT_TRUE(d.isVisible());
}

TEST(Teclado, FocusSelectsTheWholeText)
{
    QLineEdit e("MARIA DA SILVA");
    Teclado::selecionaAoFocar(&e);
    e.setCursorPosition(3);
    QFocusEvent foco(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(&e, &foco);
    EXPECT_EQ(e.selectedText(), "MARIA DA SILVA");
}

TEST(Teclado, EnviaTeclaReachesOnlyTheGivenControlOnceTheLoopRuns)
{
    QLineEdit alvo, outro;
    Teclado::maiusculas(&alvo);
    EnviaTecla(&alvo, Qt::Key_A);
    EnviaTecla(&alvo, Qt::Key_Ccedilla);
    EXPECT_EQ(alvo.text(), "");
    QCoreApplication::processEvents();
    EXPECT_EQ(alvo.text(), "AÇ");
    EXPECT_EQ(outro.text(), "");
}
