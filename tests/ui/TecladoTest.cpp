// The keyboard idiom of the text boxes, driven by real key events.
#include "platform/ui/CaixaMascara.h"
#include "platform/ui/EnviaTecla.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Teclado.h"
#include "tests/support/CaixasReaisComTecla.h"
#include "tests/support/EventosReais.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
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

// A line break, a tab, NUL, a C1 control or a line separator pasted, typed or committed by an input
// method becomes a blank where it stood; an invisible format character (a direction override or
// mark, a zero-width character, a soft hyphen, a tag) and half of a character cut in two leave, the
// caret staying after the same letter; the text the program puts there is not touched.
TEST(Teclado, ControlCharactersArriveAsBlanksAndInvisibleOnesLeave)
{
    QLineEdit e;
    Teclado::padrao(&e);
    QComboBox cb;
    cb.setEditable(true);
    Teclado::semControles(&cb);
    const std::pair<QString, QString> casos[] = {
        {QStringLiteral("JOAO\r\nSILVA"), QStringLiteral("JOAO  SILVA")},
        {QStringLiteral("ANA\tLIMA"), QStringLiteral("ANA LIMA")},
        {QStringLiteral("BIA") + QChar(u'\0') + QStringLiteral("COSTA"), QStringLiteral("BIA COSTA")},
        {QStringLiteral("CAIO\u0085REIS"), QStringLiteral("CAIO REIS")},
        {QStringLiteral("DORA\u2028MELO\u2029"), QStringLiteral("DORA MELO ")},
        {QStringLiteral("ÉRICA MÜLLER"), QStringLiteral("ÉRICA MÜLLER")},
        {QStringLiteral("\u202EANA SILVA\u202C \u200FJOSE"), QStringLiteral("ANA SILVA JOSE")},
        {QStringLiteral("MA\u200BRI\u00ADA\u2066 LU\u200DZ\uFEFF\u2069\u200E"), QStringLiteral("MARIA LUZ")},
        {QStringLiteral("ZOE") + QString::fromUcs4(U"\U000E0041") + QStringLiteral("\tRUI"), QStringLiteral("ZOE RUI")},
        {QStringLiteral("LIA") + QChar(0xD83D), QStringLiteral("LIA")},
    };
    for (const auto &[colado, esperado] : casos) {
        for (QLineEdit *alvo : {&e, cb.lineEdit()}) {
            alvo->setText(QStringLiteral("<>"));
            alvo->setCursorPosition(1);
            QGuiApplication::clipboard()->setText(colado);
            alvo->paste();
            EXPECT_EQ(alvo->text(), QStringLiteral("<") + esperado + QStringLiteral(">")) << colado.toStdString();
            EXPECT_EQ(alvo->cursorPosition(), 1 + esperado.size());
        }
    }
    e.clear();
    QInputMethodEvent im;
    im.setCommitString(QStringLiteral("A\u2028B\u200B"));
    QCoreApplication::sendEvent(&e, &im);
    EXPECT_EQ(e.text(), QStringLiteral("A B"));

    e.setText(QStringLiteral("A\tB"));
    EXPECT_EQ(e.text(), QStringLiteral("A\tB"));
}

// A letter and its accent arriving apart (an accent key after the letter's, a name pasted from a
// program that keeps them apart, an input method's text) are one character in the box, as the
// letter typed with one key is: a name spelt both ways would be stored twice and found once. The
// caret stays after the same letter; the text the program puts there is not touched.
TEST(Teclado, AnAccentArrivingApartFromItsLetterJoinsIt)
{
    QLineEdit e;
    Teclado::padrao(&e);
    const QString jose = QStringLiteral("JOS\u00C9 SILVA"), joseSeparado = QStringLiteral("JOSE\u0301 SILVA");
    ASSERT_EQ(joseSeparado.normalized(QString::NormalizationForm_C), jose);

    for (const QString &colado : {joseSeparado, QStringLiteral("JOSE\u0301\tSILVA")}) {
        e.setText(QStringLiteral("<>"));
        e.setCursorPosition(1);
        QGuiApplication::clipboard()->setText(colado);
        e.paste();
        EXPECT_EQ(e.text(), QStringLiteral("<") + jose + QStringLiteral(">")) << colado.toStdString();
        EXPECT_EQ(e.cursorPosition(), 1 + jose.size());
    }

    e.clear();
    for (const QString &tecla : {QStringLiteral("j"), QStringLiteral("o"), QStringLiteral("s"), QStringLiteral("e"),
                                 QStringLiteral("\u0301"), QStringLiteral(" "), QStringLiteral("s")})
        QTest::sendKeyEvent(QTest::Click, &e, Qt::Key_unknown, tecla, Qt::NoModifier);
    EXPECT_EQ(e.text(), QStringLiteral("JOS\u00C9 S"));
    EXPECT_EQ(e.cursorPosition(), 6);

    e.clear();
    QInputMethodEvent im;
    im.setCommitString(joseSeparado);
    QCoreApplication::sendEvent(&e, &im);
    EXPECT_EQ(e.text(), jose);

    e.setText(joseSeparado);
    EXPECT_EQ(e.text(), joseSeparado);
}

namespace {

// Ctrl+V on the control that has the keyboard.
void cola(const QString &texto)
{
    QGuiApplication::clipboard()->setText(texto);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
}

// "Colar" of the box's own menu, opened with the right button.
void colaPeloMenu(QLineEdit *caixa, const QString &texto)
{
    QGuiApplication::clipboard()->setText(texto);
    QContextMenuEvent pedido(QContextMenuEvent::Mouse, caixa->rect().center(),
                             caixa->mapToGlobal(caixa->rect().center()));
    QCoreApplication::sendEvent(caixa, &pedido);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    const QString atalho = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    QAction *colar = nullptr;
    for (QAction *a : menu->actions())
        if (a->text().endsWith(QLatin1Char('\t') + atalho)) colar = a;
    ASSERT_TRUE(colar);
    colar->trigger();
    menu->close();
}

// Text an input method commits to the control that has the keyboard.
void confirmaDoMetodo(const QString &texto)
{
    QInputMethodEvent im;
    im.setCommitString(texto);
    QCoreApplication::sendEvent(QApplication::focusWidget(), &im);
}

}   // namespace

// A box that holds only the blank " " (the program's empty value) and limits its length takes the
// first key typed, pasted or committed by an input method in the blank's place, however it got the
// focus; its whole length is then there to type (the blank used to keep a place and lose the last
// letter at the save). Boxes with and without the select-on-focus idiom, a drop-down's box, a box
// limited on typing.
TEST(Teclado, ABoxHoldingOnlyTheBlankTakesTheFirstKeyInItsPlace)
{
    struct Tipo {
        const char *nome;
        std::function<QWidget *(QWidget *)> cria;
        QString cheio;   // as many characters as it takes
    };
    const Tipo tipos[] = {
        {"text box with the idiom",
         [](QWidget *pai) {
             auto *e = new QLineEdit(pai);
             e->setMaxLength(8);
             Teclado::padrao(e);
             return static_cast<QWidget *>(e);
         },
         "MARIA DA"},
        {"text box without select on focus",
         [](QWidget *pai) {
             auto *e = new QLineEdit(pai);
             e->setMaxLength(8);
             Teclado::maiusculas(e);
             Teclado::enterComoTab(e);
             return static_cast<QWidget *>(e);
         },
         "MARIA DA"},
        {"drop-down's box",
         [](QWidget *pai) {
             auto *cb = new QComboBox(pai);
             cb->setEditable(true);
             cb->lineEdit()->setMaxLength(8);
             Teclado::maiusculas(cb);
             return static_cast<QWidget *>(cb);
         },
         "SUPERIOR"},
        {"box limited on typing",
         [](QWidget *pai) {
             auto *e = new QLineEdit(pai);
             Teclado::somenteDigitos(e, true);
             Teclado::limiteDigitado(e, 6);
             return static_cast<QWidget *>(e);
         },
         "123,45"},
    };
    struct Caminho {
        const char *nome;
        std::function<void(QLineEdit *antes, QWidget *caixa)> foca;
    };
    const Caminho caminhos[] = {
        {"the program's focus", [](QLineEdit *, QWidget *caixa) { caixa->setFocus(); }},
        {"Tab", [](QLineEdit *antes, QWidget *) { QTest::keyClick(antes, Qt::Key_Tab); }},
        {"a click",
         [](QLineEdit *, QWidget *caixa) {
             mouse(QTest::MouseClick, caixa, Qt::LeftButton, caixa->rect().center() + QPoint(caixa->width() / 4, 0));
         }},
        {"a click into the box that has the focus",
         [](QLineEdit *, QWidget *caixa) {
             caixa->setFocus();
             deixaCorrer();
             mouse(QTest::MouseClick, caixa, Qt::LeftButton, caixa->rect().center() + QPoint(caixa->width() / 4, 0));
         }},
    };
    struct Chegada {
        const char *nome;
        std::function<void(const QString &)> digita;
    };
    const Chegada chegadas[] = {
        {"keys", [](const QString &t) { QTest::keyClicks(QApplication::focusWidget(), t); }},
        {"Ctrl+V", [](const QString &t) { cola(t); }},
        {"input method", [](const QString &t) { confirmaDoMetodo(t); }},
    };
    for (const Tipo &tipo : tipos) {
        for (const Caminho &caminho : caminhos) {
            for (const Chegada &chegada : chegadas) {
                SCOPED_TRACE(std::string(tipo.nome) + ", " + caminho.nome + ", " + chegada.nome);
                QDialog d;
                auto *l = new QVBoxLayout(&d);
                auto *antes = new QLineEdit(&d);
                QWidget *caixa = tipo.cria(&d);
                l->addWidget(antes);
                l->addWidget(caixa);
                auto *texto = qobject_cast<QLineEdit *>(caixa) ? static_cast<QLineEdit *>(caixa)
                                                               : static_cast<QComboBox *>(caixa)->lineEdit();
                texto->setText(" ");
                ativaJanela(d);
                antes->setFocus();
                deixaCorrer();
                caminho.foca(antes, caixa);
                deixaCorrer();
                ASSERT_EQ(QApplication::focusWidget(), caixa);
                chegada.digita(tipo.cheio);
                EXPECT_EQ(texto->text().toStdString(), tipo.cheio.toStdString());
            }
        }
    }
}

// A blank the user typed is the user's: what comes after it, typed, pasted or committed by an input
// method, comes beside it, whether the box held the program's blank or nothing before the blank was
// typed (only the program's blank gives its place).
TEST(Teclado, ABlankTheUserTypedStaysBeforeWhatComesNext)
{
    const std::pair<const char *, std::function<void(const QString &)>> chegadas[] = {
        {"keys", [](const QString &t) { QTest::keyClicks(QApplication::focusWidget(), t); }},
        {"Ctrl+V", [](const QString &t) { cola(t); }},
        {"input method", [](const QString &t) { confirmaDoMetodo(t); }},
    };
    for (const char *antes : {" ", ""}) {
        for (const auto &[nome, chega] : chegadas) {
            SCOPED_TRACE(std::string("\"") + antes + "\", " + nome);
            QDialog d;
            auto *l = new QVBoxLayout(&d);
            auto *caixa = new QLineEdit(&d);
            l->addWidget(caixa);
            caixa->setMaxLength(8);
            Teclado::padrao(caixa);
            caixa->setText(antes);
            ativaJanela(d);
            caixa->setFocus();
            deixaCorrer();
            QTest::keyClick(caixa, Qt::Key_Space);
            ASSERT_EQ(caixa->text().toStdString(), " ");
            chega("AB");
            EXPECT_EQ(caixa->text().toStdString(), " AB");
        }
    }
}

// What a box's length limit does not take whole stays out: a letter with a combining accent it
// has no composed form with, an emoji (two halves of a pair, or several characters joined), typed,
// pasted with Ctrl+V or with the box's menu, or committed by an input method. Half a character
// would be stored as "?". A letter and an accent that compose take the one place they will hold.
TEST(Teclado, TheLengthLimitNeverSplitsACharacter)
{
    QDialog d;
    auto *l = new QVBoxLayout(&d);
    auto *caixa = new QLineEdit(&d);
    l->addWidget(caixa);
    caixa->setMaxLength(6);
    Teclado::padrao(caixa);
    ativaJanela(d);
    caixa->setFocus();
    const QString sorriso = QString::fromUcs4(U"\U0001F600");
    const QString polegar = QString::fromUcs4(U"\U0001F44D\U0001F3FD");
    const QString qAgudo = QStringLiteral("Q\u0301");
    const QString eAgudo = QStringLiteral("E\u0301");
    const std::tuple<QString, QString, QString> casos[] = {
        // in the box, arriving, after
        {"ABCD", sorriso, "ABCD" + sorriso}, {"ABCDE", sorriso, "ABCDE"},
        {"ABCD", "X" + sorriso, "ABCDX"},    {"ABCDE", qAgudo, "ABCDE"},
        {"ABCD", "X" + qAgudo, "ABCDX"},     {"ABCD", qAgudo + "X", "ABCD" + qAgudo},
        {"AB", "X" + polegar + "Y", "ABX"},  {"A", polegar + "Y", "A" + polegar + "Y"},
        {"ABCDE", eAgudo, "ABCDE\u00C9"},    {"ABCD", "X" + eAgudo, "ABCDX\u00C9"},
    };
    const std::pair<const char *, std::function<void(const QString &)>> chegadas[] = {
        {"key",
         [](const QString &t) {
             QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, t, Qt::NoModifier);
         }},
        {"Ctrl+V", [](const QString &t) { cola(t); }},
        {"menu", [caixa](const QString &t) { colaPeloMenu(caixa, t); }},
        {"input method", [](const QString &t) { confirmaDoMetodo(t); }},
    };
    for (const auto &[antes, chega, depois] : casos) {
        for (const auto &[nome, digita] : chegadas) {
            SCOPED_TRACE(std::string(nome) + ": " + antes.toStdString() + " + " + chega.toStdString());
            caixa->setText(antes);
            caixa->end(false);
            digita(chega);
            EXPECT_EQ(caixa->text().toStdString(), depois.toStdString());
        }
    }
}

// Enter on a command button that has the focus presses it, in a dialog with another default button
// and in the main window alike; held down, it presses once. In a box Enter still moves on.
TEST(Teclado, EnterOnAFocusedButtonPressesIt)
{
    QDialog d;
    auto *l = new QVBoxLayout(&d);
    auto *caixa = new QLineEdit(&d);
    auto *localizar = new QPushButton("&Localizar", &d), *outro = new QPushButton("Ou&tro", &d);
    localizar->setAutoDefault(false);   // as the program's windows make their buttons
    outro->setAutoDefault(false);
    outro->setDefault(true);
    for (QWidget *w : std::initializer_list<QWidget *>{caixa, localizar, outro}) l->addWidget(w);
    Teclado::enterComoTab(caixa);
    int localizados = 0, outros = 0;
    QObject::connect(localizar, &QPushButton::clicked, [&] { ++localizados; });
    QObject::connect(outro, &QPushButton::clicked, [&] { ++outros; });
    ativaJanela(d);

    caixa->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), localizar);
    EXPECT_EQ(localizados, 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(localizados, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(localizados, 2);
    // Held down: the first press, then the keyboard's repeats.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Return);
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repete(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &repete);
    }
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(localizados, 3);
    EXPECT_EQ(outros, 0);

    QMainWindow principal;
    auto *sair = new QPushButton("Sai&r", &principal);
    principal.setCentralWidget(sair);
    int saidas = 0;
    QObject::connect(sair, &QPushButton::clicked, [&] { ++saidas; });
    ativaJanela(principal);
    sair->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(saidas, 1);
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

namespace {

// A click as a hand gives it: press, a small tremor with the button down, release.
void cliqueComTremor(QWidget *w)
{
    const QPoint p = w->rect().center();
    mouse(QTest::MousePress, w, Qt::LeftButton, p);
    mouse(QTest::MouseMove, w, Qt::LeftButton, p + QPoint(4, 0));
    mouse(QTest::MouseRelease, w, Qt::LeftButton, p + QPoint(4, 0));
}

} // namespace

// However the focus comes back to a box (Tab, Enter moving on, a click, setFocus after a refusal
// box, the window coming back), its whole text is selected, so that a value typed again replaces
// the old one instead of overwriting from the caret: "24020" refused, then "24020040" typed.
TEST(Teclado, EveryWayTheFocusComesBackSelectsTheWholeText)
{
    struct Tipo {
        const char *nome;
        std::function<QLineEdit *(QWidget *)> cria;
        QString esperado;
    };
    const Tipo tipos[] = {
        {"masked box", [](QWidget *pai) {
             auto *m = new CaixaMascara(pai);
             m->defineMascara("99.999-999");
             Teclado::enterComoTab(m);
             return static_cast<QLineEdit *>(m);
         }, "24.020-040"},
        {"line edit with an input mask", [](QWidget *pai) {
             auto *e = new QLineEdit(pai);
             e->setInputMask("99.999-999;_");
             Teclado::padrao(e);
             return e;
         }, "24.020-040"},
        {"text box", [](QWidget *pai) {
             auto *e = new QLineEdit(pai);
             Teclado::padrao(e);
             return e;
         }, "24020040"},
    };
    struct Caminho {
        const char *nome;
        std::function<void(QWidget &janela, QLineEdit *antes, QLineEdit *caixa)> foca;
    };
    const Caminho caminhos[] = {
        {"Tab", [](QWidget &, QLineEdit *antes, QLineEdit *) { QTest::keyClick(antes, Qt::Key_Tab); }},
        {"Enter moving on", [](QWidget &, QLineEdit *antes, QLineEdit *) { QTest::keyClick(antes, Qt::Key_Return); }},
        {"click", [](QWidget &, QLineEdit *, QLineEdit *caixa) { cliqueComTremor(caixa); }},
        {"setFocus after a refusal box", [](QWidget &, QLineEdit *, QLineEdit *caixa) {
             CaixasReaisComTecla caixas;
             MsgBox("O CEP está errado.");
             caixa->setFocus();
             EXPECT_EQ(caixas.textos, QStringList{"O CEP está errado."});
         }},
        {"window coming back", [](QWidget &janela, QLineEdit *, QLineEdit *caixa) {
             caixa->setFocus();
             caixa->setCursorPosition(7);
             QWidget outra;
             ativaJanela(outra);
             ativaJanela(janela);
         }},
    };

    for (const Tipo &tipo : tipos) {
        for (const Caminho &caminho : caminhos) {
            SCOPED_TRACE(std::string(tipo.nome) + ", " + caminho.nome);
            QDialog d;
            auto *l = new QVBoxLayout(&d);
            auto *antes = new QLineEdit(&d);
            Teclado::enterComoTab(antes);
            QLineEdit *caixa = tipo.cria(&d);
            l->addWidget(antes);
            l->addWidget(caixa);
            ativaJanela(d);
            caixa->setFocus();
            QTest::keyClicks(caixa, "24020");
            antes->setFocus();
            caixa->setCursorPosition(7);
            QCoreApplication::processEvents();

            caminho.foca(d, antes, caixa);
            if (!QTest::qWaitFor([caixa] { return QApplication::focusWidget() == caixa; })) {
                ADD_FAILURE() << "the box never heard of the focus";
                continue;
            }
            QCoreApplication::processEvents();
            EXPECT_EQ(caixa->selectedText().toStdString(), caixa->displayText().toStdString());
            QTest::keyClicks(QApplication::focusWidget(), "24020040");
            EXPECT_EQ(caixa->displayText().toStdString(), tipo.esperado.toStdString());
        }
    }
}

// A text the program puts into a box shows from its start, whatever window or box it is: a box
// filled before it shows, while it shows, or a drop-down list's; the box being typed into keeps
// its caret, and the focus still selects the whole text.
TEST(Teclado, TextTheProgramPutsInABoxShowsFromItsStart)
{
    const QString longo = QString::fromUtf8("MARIA EDUARDA CONCEIÇÃO DE ALBUQUERQUE DA ASSUNÇÃO");
    QDialog d;
    auto *l = new QVBoxLayout(&d);
    auto *antes = new QLineEdit(&d);
    auto *nome = new QLineEdit(&d);
    auto *lista = new QComboBox(&d);
    lista->setEditable(true);
    for (QWidget *w : std::initializer_list<QWidget *>{antes, nome, lista}) {
        w->setFixedWidth(120);
        l->addWidget(w);
    }
    Teclado::padrao(nome);
    nome->setText(longo);   // before the window shows
    ativaJanela(d);
    antes->setFocus();
    // The caret at the start is what scrolls a box to its start: the first letter stands at the left.
    auto mostraDoInicio = [](QLineEdit *e) {
        e->grab();
        return e->cursorPosition() == 0 && e->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() < 10;
    };
    EXPECT_TRUE(mostraDoInicio(nome));

    nome->setText(QString::fromUtf8("JOÃO ") + longo);   // while it shows
    EXPECT_TRUE(mostraDoInicio(nome));
    lista->setEditText(longo);
    EXPECT_TRUE(mostraDoInicio(lista->lineEdit()));
    lista->addItem(QString::fromUtf8("ANA ") + longo);
    lista->setCurrentIndex(0);
    EXPECT_TRUE(mostraDoInicio(lista->lineEdit()));

    // Reached, the box selects its whole text; typed into, it keeps the caret where the typing is.
    QTest::keyClick(antes, Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([nome] { return nome->hasFocus(); }));
    EXPECT_EQ(nome->selectedText(), nome->text());
    QTest::keyClicks(nome, "MARIA EDUARDA CONCEICAO DE ALBUQUERQUE");
    EXPECT_EQ(nome->text(), "MARIA EDUARDA CONCEICAO DE ALBUQUERQUE");
    EXPECT_EQ(nome->cursorPosition(), nome->text().size());
}

// A box the program fills shows the start of its text whatever it showed before: the same text put
// back after the user typed it and left, the box reached from the keyboard (its whole text
// selected), a completion put in after the letters typed over a whole longer name, and the box
// that keeps the keyboard. The box the user is typing in, and the window's box while another
// window has the keyboard, keep their caret.
TEST(Teclado, ABoxFilledByTheProgramShowsTheStartOfATextWiderThanItself)
{
    const QString longo = QString::fromUtf8("LÍNGUA PORTUGUESA E LITERATURA DO BRASIL");
    const QStringList nomes{QString::fromUtf8("ANA BEATRIZ LIMA DE ALBUQUERQUE CAVALCANTI"),
                            QString::fromUtf8("ÉRICA MÜLLER DE ALBUQUERQUE CAVALCANTI")};
    // The first letter at the box's left edge: the caret stands after the letters before it.
    auto inicioVisivel = [](QLineEdit *e) {
        e->grab();
        const int x = e->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
        const int antes = e->fontMetrics().horizontalAdvance(e->text().left(e->cursorPosition()));
        return qAbs(x - antes) <= 3;
    };
    struct Caso {
        const char *nome;
        std::function<void(QDialog &, QLineEdit *antes, QLineEdit *caixa)> faz;
        QString texto, selecionado;
    };
    // A name chosen, its end in view, then its whole text replaced by keys that complete another.
    auto completaSobre = [&](const QString &anterior, const QString &teclas) {
        return [&, anterior, teclas](QDialog &, QLineEdit *, QLineEdit *caixa) {
            caixa->setFocus();
            caixa->setText(anterior);
            QCoreApplication::processEvents();   // the focus has selected the whole
            QTest::keyClick(caixa, Qt::Key_End);
            caixa->grab();   // drawn with the end of the name in view
            QTest::keyClick(caixa, Qt::Key_A, Qt::ControlModifier);
            for (QChar c : teclas) tecla(caixa, c);
        };
    };
    const QList<Caso> casos{
        {"the same text put back after the user typed it and left",
         [&](QDialog &, QLineEdit *antes, QLineEdit *caixa) {
             caixa->setFocus();
             QTest::keyClicks(caixa, longo.toUtf8().constData());
             antes->setFocus();
             caixa->setText(caixa->text());
         },
         longo,
         {}},
        {"reached from the keyboard",
         [&](QDialog &, QLineEdit *antes, QLineEdit *caixa) {
             caixa->setText(longo);
             antes->setFocus();
             QTest::keyClick(antes, Qt::Key_Tab);
         },
         longo, longo},
        {"filled while it has the keyboard",
         [&](QDialog &, QLineEdit *, QLineEdit *caixa) {
             caixa->setFocus();
             QTest::keyClick(caixa, Qt::Key_End);
             caixa->setText(longo);
         },
         longo, longo},
        {"a completion after Ctrl+A and two letters", completaSobre(nomes[1], "an"), nomes[0], nomes[0].mid(2)},
        {"a completion after Ctrl+A and an accented letter", completaSobre(nomes[0], QString(QChar(0x00E9))), nomes[1],
         nomes[1].mid(1)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QDialog d;
        auto *l = new QVBoxLayout(&d);
        auto *antes = new QLineEdit(&d);
        auto *caixa = new QLineEdit(&d);
        caixa->setFixedWidth(120);
        Teclado::padrao(caixa);
        auto *completa = new QCompleter(nomes, caixa);
        completa->setCaseSensitivity(Qt::CaseInsensitive);
        completa->setCompletionMode(QCompleter::InlineCompletion);
        caixa->setCompleter(completa);
        l->addWidget(antes);
        l->addWidget(caixa);
        ativaJanela(d);
        c.faz(d, antes, caixa);
        QCoreApplication::processEvents();
        ASSERT_GT(caixa->fontMetrics().horizontalAdvance(caixa->text()), caixa->width());
        EXPECT_EQ(caixa->text().toStdString(), c.texto.toStdString());
        EXPECT_EQ(caixa->selectedText().toStdString(), c.selecionado.toStdString());
        EXPECT_TRUE(inicioVisivel(caixa)) << caixa->cursorPosition();
    }

    // Typed by the user: the caret where the typing is, the end in view. The box that keeps the
    // keyboard while another window has it: its caret as it was.
    QDialog d;
    auto *l = new QVBoxLayout(&d);
    auto *antes = new QLineEdit(&d);
    auto *caixa = new QLineEdit(&d);
    caixa->setFixedWidth(120);
    l->addWidget(antes);
    l->addWidget(caixa);
    ativaJanela(d);
    caixa->setFocus();
    QTest::keyClicks(caixa, longo.toUtf8().constData());
    caixa->grab();
    EXPECT_EQ(caixa->cursorPosition(), longo.size());
    EXPECT_GT(caixa->inputMethodQuery(Qt::ImCursorRectangle).toRect().x(), caixa->width() / 2);
    caixa->setText(longo);
    QTest::keyClick(caixa, Qt::Key_End);
    for (int i = 0; i < 5; ++i) QTest::keyClick(caixa, Qt::Key_Left);
    QWidget outra;
    ativaJanela(outra);
    caixa->grab();
    EXPECT_EQ(caixa->cursorPosition(), longo.size() - 5);
}

// A drop-down box that opens its list on focus: it opens when reached from the keyboard or by a
// click, and coming back from the list (a choice, Escape, a click elsewhere) leaves it shut, so
// that the focus can always leave the box.
TEST(Teclado, ListOpensWhenReachedAndClosesForGood)
{
    QDialog d;
    auto *l = new QVBoxLayout(&d);
    auto *antes = new QLineEdit(&d);
    auto *cb = new QComboBox(&d);
    auto *depois = new QLineEdit(&d);
    cb->setEditable(true);
    cb->addItems({"A+", "A-", "B+", "B-"});
    for (QWidget *w : {static_cast<QWidget *>(antes), static_cast<QWidget *>(cb), static_cast<QWidget *>(depois)}) {
        l->addWidget(w);
        Teclado::enterComoTab(w);
    }
    Teclado::abreListaAoFocar(cb);
    ativaJanela(d);
    auto aberta = [cb] { return cb->view()->isVisible(); };
    // A list that closed must stay closed while the events run their course.
    auto continuaFechada = [&] {
        deixaCorrer();
        return !aberta() && cb->hasFocus();
    };

    const std::pair<const char *, std::function<void()>> chegadas[] = {
        {"Enter moving on", [&] { antes->setFocus(); QTest::keyClick(antes, Qt::Key_Return); }},
        {"Tab", [&] { antes->setFocus(); QTest::keyClick(antes, Qt::Key_Tab); }},
        {"Shift+Tab", [&] { depois->setFocus(); QTest::keyClick(depois, Qt::Key_Backtab, Qt::ShiftModifier); }},
        {"click in the text", [&] { antes->setFocus(); mouse(QTest::MouseClick, cb->lineEdit()); }},
    };
    for (const auto &[nome, chega] : chegadas) {
        SCOPED_TRACE(nome);
        chega();
        ASSERT_TRUE(QTest::qWaitFor(aberta));
        QTest::keyClick(cb->view(), Qt::Key_Escape);
        EXPECT_TRUE(continuaFechada());
    }

    // The program putting the focus there (after a refusal, say) leaves the list shut.
    antes->setFocus();
    cb->setFocus();
    EXPECT_TRUE(continuaFechada());
    // Enter in the shut box moves on.
    QTest::keyClick(cb, Qt::Key_Return);
    EXPECT_TRUE(depois->hasFocus());

    // A choice with the mouse closes the list and stays.
    antes->setFocus();
    QTest::keyClick(antes, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(aberta));
    const QRect b = cb->view()->visualRect(cb->model()->index(2, 0));
    mouse(QTest::MouseClick, cb->view()->viewport(), Qt::LeftButton, b.center());
    EXPECT_EQ(cb->currentText(), "B+");
    EXPECT_TRUE(continuaFechada());

    // A click elsewhere closes it.
    QTest::keyClick(cb, Qt::Key_Tab);
    QTest::keyClick(depois, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor(aberta));
    mouse(QTest::MouseClick, depois);
    EXPECT_FALSE(aberta());

    // Enter in the open list chooses the highlighted item and moves on.
    antes->setFocus();
    QTest::keyClick(antes, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(aberta));
    cb->view()->setCurrentIndex(cb->model()->index(3, 0));
    QTest::keyClick(cb->view(), Qt::Key_Return);
    EXPECT_EQ(cb->currentText(), "B-");
    EXPECT_FALSE(aberta());
    EXPECT_TRUE(depois->hasFocus());
}

// An access key moves the focus to its button before pressing it: the box being left runs its
// focus-out handler first, as it does when the button is clicked with the mouse. A box whose
// handler takes the focus back, or a button the handler disables, are the edge cases.
TEST(Teclado, AccessKeyLeavesTheBoxBeforeItPressesItsButton)
{
    QDialog d;
    auto *l = new QVBoxLayout(&d);
    auto *nome = new QLineEdit(&d), *numero = new QLineEdit(&d);
    auto *localizar = new QPushButton("&Localizar", &d), *outro = new QPushButton("&Outro", &d);
    for (QWidget *w : std::initializer_list<QWidget *>{nome, numero, localizar, outro}) l->addWidget(w);
    std::function<void()> aoSair = [&] { numero->setText(nome->text().right(5)); };
    struct Saida : QObject {
        std::function<void()> *acao;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::FocusOut) (*acao)();
            return false;
        }
    } saida;
    saida.acao = &aoSair;
    nome->installEventFilter(&saida);
    QStringList lidos;
    QObject::connect(localizar, &QPushButton::clicked, [&] { lidos << numero->text(); });
    ativaJanela(d);

    nome->setFocus();
    nome->setText("ANA 00007");
    QTest::keyClick(d.windowHandle(), Qt::Key_L, Qt::AltModifier);
    ASSERT_EQ(lidos, QStringList{"00007"});
    EXPECT_TRUE(localizar->hasFocus());

    // Pressed again with the focus on it: one more press, nothing else.
    QTest::keyClick(d.windowHandle(), Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(lidos.size(), 2);

    // The handler puts the focus back on its box: the press still comes.
    aoSair = [&] {
        numero->setText("00009");
        nome->setFocus();
    };
    nome->setFocus();
    QTest::keyClick(d.windowHandle(), Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(lidos.last(), "00009");
    EXPECT_TRUE(nome->hasFocus());

    // The handler disables the button: no press.
    aoSair = [&] { localizar->setEnabled(false); };
    QTest::keyClick(d.windowHandle(), Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(lidos.size(), 3);
}

// Alt with a letter that no button of the window takes types nothing, in a box that takes any
// letter as in a digits-only box (which took it: the letter replaced the selected number).
TEST(Teclado, AltWithALetterThatIsNoAccessKeyTypesNothing)
{
    QDialog d;
    auto *l = new QVBoxLayout(&d);
    auto *texto = new QLineEdit("MARIA", &d), *numero = new QLineEdit("00001", &d);
    auto *editavel = new QComboBox(&d);
    editavel->setEditable(true);
    editavel->setEditText("JOSE");
    auto *confirmar = new QPushButton("&Confirmar", &d);
    for (QWidget *w : std::initializer_list<QWidget *>{texto, numero, editavel, confirmar}) l->addWidget(w);
    Teclado::somenteDigitos(numero);
    Teclado::padrao(texto);
    int cliques = 0;
    QObject::connect(confirmar, &QPushButton::clicked, [&] { ++cliques; });
    ativaJanela(d);

    for (QWidget *caixa : std::initializer_list<QWidget *>{texto, numero, editavel}) {
        caixa->setFocus();
        const QString antes = caixa == editavel ? editavel->currentText() : static_cast<QLineEdit *>(caixa)->text();
        for (Qt::Key k : {Qt::Key_Z, Qt::Key_A, Qt::Key_1}) QTest::keyClick(d.windowHandle(), k, Qt::AltModifier);
        const QString depois = caixa == editavel ? editavel->currentText() : static_cast<QLineEdit *>(caixa)->text();
        EXPECT_EQ(depois, antes) << caixa->metaObject()->className();
        // Without Alt the same key types as before.
        QTest::keyClick(d.windowHandle(), Qt::Key_2);
        EXPECT_NE(caixa == editavel ? editavel->currentText() : static_cast<QLineEdit *>(caixa)->text(), antes);
    }
    EXPECT_EQ(cliques, 0);
    // The window's own access key still presses its button.
    QTest::keyClick(d.windowHandle(), Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(cliques, 1);
}

// An access key that a menu bar entry shares with a button goes to the menu bar at every press:
// an entry that is an action runs, one that holds a menu opens it. The button's own key, and a key
// two buttons share, are as before.
TEST(Teclado, AnAccessKeyTheMenuBarSharesWithAButtonGoesToTheMenuBar)
{
    QMainWindow w;
    QAction *sair = w.menuBar()->addAction("Sai&r");
    QMenu *cadastro = w.menuBar()->addMenu("&Cadastro");
    cadastro->addAction("&Aluno");
    auto *fundo = new QWidget(&w);
    auto *l = new QVBoxLayout(fundo);
    auto *nome = new QLineEdit(fundo);
    auto *botaoSair = new QPushButton("Sai&r", fundo), *confirmar = new QPushButton("&Confirmar", fundo);
    auto *um = new QPushButton("&Um", fundo), *outro = new QPushButton("O&utro", fundo);
    for (QWidget *c : std::initializer_list<QWidget *>{nome, botaoSair, confirmar, um, outro}) l->addWidget(c);
    w.setCentralWidget(fundo);
    int saidas = 0;
    QStringList cliques;
    QObject::connect(sair, &QAction::triggered, [&] { ++saidas; });
    for (QPushButton *b : {botaoSair, confirmar, um, outro})
        QObject::connect(b, &QPushButton::clicked, [&cliques, b] { cliques << b->text(); });
    ativaJanela(w);

    nome->setFocus();
    for (int i = 1; i <= 3; ++i) {
        QTest::keyClick(w.windowHandle(), Qt::Key_R, Qt::AltModifier);
        EXPECT_EQ(saidas, i);
    }
    EXPECT_TRUE(nome->hasFocus());

    QTest::keyClick(w.windowHandle(), Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return cadastro->isVisible(); }));
    cadastro->close();
    EXPECT_TRUE(cliques.isEmpty()) << cliques.join(' ').toStdString();

    // A key two buttons share passes the focus between them; none is pressed.
    QTest::keyClick(w.windowHandle(), Qt::Key_U, Qt::AltModifier);
    QTest::keyClick(w.windowHandle(), Qt::Key_U, Qt::AltModifier);
    EXPECT_TRUE(cliques.isEmpty()) << cliques.join(' ').toStdString();
    EXPECT_TRUE(um->hasFocus() || outro->hasFocus());

    // A hidden entry takes nothing from the button.
    sair->setVisible(false);
    QTest::keyClick(w.windowHandle(), Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(saidas, 3);
}
