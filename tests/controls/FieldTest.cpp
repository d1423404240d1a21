// Typing into VexaText and VexaMask: the host's KeyPress, filters, case, Enter as Tab, leaving.
#include "controls/VexaLabel.h"
#include "controls/VexaMask.h"
#include "controls/VexaText.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A window with two fields in tab order and a recorder of what the host sees.
class FieldFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each message box is recorded as its title and text joined by a bar, so tests can compare
        // exactly which boxes appeared.
        Vexa::setMessageSink([this](const VexaMessage &m) { messages << m.title + u'|' + m.text; });
        first = new VexaText(&window);
        first->setObjectName(QStringLiteral("Txt_Campo"));
        second = new VexaText(&window);
        second->move(0, 40);
        first->letText(QString());
        second->letText(QString());
        // KeyPress hands the key by reference. hostKeyPress can rewrite it, and setting it to 0
        // swallows the key.
        QObject::connect(first, &VexaFieldFrame::KeyPress, [this](short &k) {
            keys << k;
            if (hostKeyPress)
                hostKeyPress(k);
        });
        QObject::connect(first, &VexaFieldFrame::Change, [this] { ++changes; });
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        QApplication::processEvents();
        // Keys produced while the window opens and takes focus are discarded, so each test sees
        // only its own keystrokes.
        keys.clear();
    }
    void TearDown() override { Vexa::setMessageSink({}); }

    void type(const QString &text)
    {
        for (QChar c : text) {
            // The key code is the upper-case Unicode value for characters below 256, otherwise
            // Key_unknown. The event text carries the real character, so typing 'a' sends key 65
            // with text "a".
            const int key = c.toUpper().unicode() < 256 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
            QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(first->innerBox(), &e);
            QApplication::processEvents(); // re-sent keys arrive after the current one
        }
    }
    void press(Qt::Key key)
    {
        QTest::keyClick(first->innerBox(), key);
        QApplication::processEvents();
    }

    QWidget window;
    VexaText *first = nullptr;
    VexaText *second = nullptr;
    QList<short> keys;
    int changes = 0;
    QStringList messages;
    std::function<void(short &)> hostKeyPress;
};

} // namespace

TEST_F(FieldFixture, SmallLetterIsResentAsCapital)
{
    type(QStringLiteral("a"));
    EXPECT_EQ(first->Text(), QStringLiteral("A"));
    EXPECT_EQ(keys, QList<short>({97, 65})); // the host sees the small letter, then the re-sent capital
}

TEST_F(FieldFixture, StyleAndCaseTable)
{
    struct Case { int style; int keys; const char *typed; const char *shown; };
    // Each row gives style, ControlKeys, typed and shown. ControlKeys 0 upper-cases, 1 lower-cases
    // and 2 keeps the case. Plain Alfabetico drops digits and accented letters, as in "jo1ão"
    // becoming "JOO".
    const Case cases[] = {
        {VexaText::Numerico, 0, "1a,-2", "12"},
        {VexaText::Alfabetico, 0, "jo1ão", "JOO"},
        {VexaText::AlfabeticoAcentuado, 0, "éçáõ", "ÉÇÁÕ"},
        {VexaText::AlfabeticoAcentuado, 1, "ÉÇÁb", "éçáb"},
        {VexaText::AlfaNumericoEspecial, 2, "Ab*?1", "Ab*?1"},
        {VexaText::Nenhum, 0, "÷×-a", "÷×-A"},
        {VexaText::Nenhum, 1, "×", "×"},
        {VexaText::Data, 0, "12032024", "12/03/2024"},
        {VexaText::Moeda, 0, ".12,5,.", "12,5"},
        {VexaText::Porcentagem, 0, "3.5", "3,5"},
    };
    for (const Case &c : cases) {
        first->letControlStyle(c.style);
        first->letControlKeys(c.keys);
        // The text is emptied after the style and keys change, so each row types into an empty
        // field.
        first->letText(QString());
        type(QString::fromUtf8(c.typed));
        EXPECT_EQ(first->Text(), QString::fromUtf8(c.shown)) << "style " << c.style << " typed " << c.typed;
    }
}

TEST_F(FieldFixture, HostThatSwallowsTheKeyStopsEverythingButTheDateSlash)
{
    first->letControlStyle(VexaText::Data);
    first->letText(QStringLiteral("12"));
    // The host zeroes every key. The typed 3 never lands and Enter does not move on, yet the slash
    // after two digits is still appended.
    hostKeyPress = [](short &k) { k = 0; };
    type(QStringLiteral("3"));
    press(Qt::Key_Return);
    EXPECT_EQ(first->Text(), QStringLiteral("12/"));
    EXPECT_TRUE(first->innerBox()->hasFocus()); // no Tab either
}

TEST_F(FieldFixture, EnterMovesOnAndEscMovesBackOnlyWithEnterTab)
{
    // With the default EnterTab, Enter moves focus to the next field in tab order. The host sees
    // 13 exactly once.
    press(Qt::Key_Return);
    EXPECT_TRUE(second->innerBox()->hasFocus());
    EXPECT_EQ(keys, QList<short>({13}));
    // Esc in the second field moves the focus back to the first.
    QTest::keyClick(second->innerBox(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(first->innerBox()->hasFocus());

    // With EnterTab off, Enter leaves the focus where it is.
    first->letEnterTab(false);
    press(Qt::Key_Return);
    EXPECT_TRUE(first->innerBox()->hasFocus());
}

TEST_F(FieldFixture, LeavingFormatsMoneyPercentAndDates)
{
    struct Case { int style; const char *text; const char *after; bool message; };
    // Formatting runs when the field loses focus. An empty Moeda becomes "R$ 0,00", and a
    // two-digit year is widened to four digits. An invalid or partial date is emptied, raises one
    // warning box and pulls the focus back.
    const Case cases[] = {
        {VexaText::Moeda, "", "R$ 0,00", false},
        {VexaText::Moeda, "1234,5", "R$ 1.234,50", false},
        {VexaText::Porcentagem, "5", "05,00", false},
        {VexaText::Data, "12/03/24", "12/03/2024", false},
        {VexaText::Data, "31/04/2024", "", true},
        {VexaText::Data, "12/", "", true},
    };
    for (const Case &c : cases) {
        messages.clear();
        first->setFocus();
        QApplication::processEvents();
        first->letControlStyle(c.style);
        first->letText(QString::fromUtf8(c.text));
        // Moving the focus to the second field is what triggers the first field's leaving step.
        second->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(first->Text(), QString::fromUtf8(c.after)) << c.text;
        EXPECT_EQ(messages, c.message ? QStringList{QStringLiteral("Atenção|Data Inválida!")} : QStringList()) << c.text;
        if (c.message) {
            EXPECT_TRUE(first->innerBox()->hasFocus()) << "the focus comes back to the field";
        }
    }
}

TEST_F(FieldFixture, RelatedLabelFollowsTheFocus)
{
    VexaLabel label(&window);
    first->letRelatedForeColorFocus(0x000000FF);
    first->letRelatedBackColorFocus(0x0000FFFF);
    first->letRelatedForeColorNoFocus(0x00000000);
    first->letRelatedBackColorNoFocus(0x00FFFFFF);
    // The related label is switched on before any label is linked, which shows how entering and
    // leaving behave with none set.
    first->letRelatedControl(true);
    second->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(first->errorStatus().isEmpty()); // leaving ignores the missing label
    first->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(first->errorStatus().isEmpty()); // entering keeps it, with no message box
    EXPECT_TRUE(messages.isEmpty());

    // The label is linked while the first field has the focus. The field then leaves and re-enters
    // so that entering applies the focus colours.
    first->RelatedControlName(&label);
    second->setFocus();
    QApplication::processEvents();
    QList<QString> order;
    // The recorder is connected only after leaving, so it sees just the entry and the next leave.
    QObject::connect(&label, &VexaControlBase::propertyChanged, [&](const QString &n) { order << n; });
    first->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(label.ForeColor(), 0x000000FFu);
    EXPECT_EQ(label.BackColor(), 0x0000FFFFu);
    // Entering also selects the whole text.
    EXPECT_EQ(first->innerBox()->selectedText(), first->Text());
    second->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(label.BackColor(), 0x00FFFFFFu);
    // Each focus change sets ForeColor before BackColor.
    EXPECT_EQ(order, QList<QString>({"ForeColor", "BackColor", "ForeColor", "BackColor"}));
}

TEST_F(FieldFixture, SettersNotifyByNameAndRefuseBadValuesWithoutStopping)
{
    QList<QString> names;
    QObject::connect(first, &VexaControlBase::propertyChanged, [&](const QString &n) { names << n; });
    first->letText(QStringLiteral("X"));
    // letMousePointer(3) raises no propertyChanged notice.
    first->letMousePointer(3);
    // A two-character PasswordChar is refused: the value stays empty, one box is shown, yet the
    // name is still announced.
    first->letPasswordChar(QStringLiteral("ab"));
    EXPECT_EQ(names, QList<QString>({"Text", "PasswordChar"}));
    EXPECT_EQ(first->PasswordChar(), QString());
    EXPECT_EQ(messages.size(), 1);

    VexaMask mask(&window);
    QList<QString> maskNames;
    QObject::connect(&mask, &VexaControlBase::propertyChanged, [&](const QString &n) { maskNames << n; });
    // Each bad value here is announced and still raises its box: a MaxLength of 40000 leaves 0,
    // and text that does not fit the mask is announced as Text and ClipText. Together they bring
    // the box count to three.
    mask.letMaxLength(40000);
    mask.letMask(QStringLiteral("##/##"));
    mask.letText(QStringLiteral("ab/cd"));
    EXPECT_EQ(mask.MaxLength(), 0);
    EXPECT_EQ(maskNames, QList<QString>({"MaxLength", "Mask", "Text", "ClipText"}));
    EXPECT_EQ(messages.size(), 3);
}

TEST_F(FieldFixture, MaskedFieldTypesIntoItsPlaceholders)
{
    VexaMask mask(&window);
    mask.move(0, 80);
    mask.letMask(QStringLiteral("##/##/####"));
    mask.letEnterTab(true);
    QList<short> maskKeys;
    QObject::connect(&mask, &VexaFieldFrame::KeyPress, [&](short &k) { maskKeys << k; });
    mask.setFocus();
    QApplication::processEvents();
    // Each # takes one digit, so the letter is dropped and the literal slashes are stepped over as
    // the digits fill in.
    QTest::keyClicks(mask.innerBox(), QStringLiteral("12a032024"));
    EXPECT_EQ(mask.Text(), QStringLiteral("12/03/2024"));
    // The Text property read through the meta-object matches the Text() getter.
    EXPECT_EQ(mask.property("Text").toString(), QStringLiteral("12/03/2024"));
    // With EnterTab on, Enter leaves the masked field, and the host's last KeyPress was 13.
    QTest::keyClick(mask.innerBox(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(mask.innerBox()->hasFocus());
    EXPECT_EQ(maskKeys.last(), 13);
}

TEST_F(FieldFixture, FieldDestroyedWhileItsBoxHasTheFocus)
{
    // QWidget's destructor takes the focus away after the field's own part is gone; the box
    // used to call back into it and crash.
    ASSERT_TRUE(first->innerBox()->hasFocus());
    // The field is destroyed while its inner box holds the focus. The masked field is put in the
    // same state next, then the focus must still move normally afterwards.
    delete first;
    first = nullptr;
    auto *mask = new VexaMask(&window);
    mask->show();
    mask->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(mask->innerBox()->hasFocus());
    delete mask;
    second->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(second->innerBox()->hasFocus());
}

TEST_F(FieldFixture, ClearingTheMaskGivesMaxLengthBack)
{
    VexaMask mask(&window);
    mask.letMaxLength(8);
    mask.letMask(QStringLiteral("##/##"));
    // A mask of five characters overrides the MaxLength of 8 on the inner box, and clearing the
    // mask restores 8.
    EXPECT_EQ(mask.innerBox()->maxLength(), 5);
    mask.letMask(QString());
    EXPECT_EQ(mask.innerBox()->maxLength(), 8);
    // With MaxLength 0 and no mask, a 19-character text is taken whole and raises no error.
    mask.letMaxLength(0);
    mask.letText(QStringLiteral("sem máscara nenhuma"));
    EXPECT_EQ(mask.Text(), QStringLiteral("sem máscara nenhuma"));
    EXPECT_EQ(mask.errorStatus(), QString());
}

TEST_F(FieldFixture, ResentCapitalIsAWholeKeystroke)
{
    QStringList events;
    QObject::connect(first, &VexaFieldFrame::KeyDown, [&](short &k, short &) { events << QStringLiteral("KeyDown %1").arg(k); });
    QObject::connect(first, &VexaFieldFrame::KeyPress, [&](short &k) { events << QStringLiteral("KeyPress %1").arg(k); });
    QObject::connect(first, &VexaFieldFrame::KeyUp, [&](short &k, short &) { events << QStringLiteral("KeyUp %1").arg(k); });
    QTest::keyClick(first->innerBox(), 'a');
    QApplication::processEvents();
    EXPECT_EQ(first->Text(), QStringLiteral("A"));
    // One physical 'a' yields two full keystrokes. KeyDown and KeyUp carry code 65 both times,
    // while only the first KeyPress carries the small letter 97.
    EXPECT_EQ(events, QStringList({"KeyDown 65", "KeyPress 97", "KeyUp 65", "KeyDown 65", "KeyPress 65", "KeyUp 65"}));
}

TEST_F(FieldFixture, MaskSettersNotifyBeforeTheirErrorBox)
{
    VexaMask mask(&window);
    mask.letMask(QStringLiteral("##/##"));
    QStringList seen;
    Vexa::setMessageSink([&](const VexaMessage &m) { seen << QStringLiteral("box ") + m.text; });
    QObject::connect(&mask, &VexaControlBase::propertyChanged, [&](const QString &n) { seen << n; });
    struct Case { std::function<void()> let; QStringList expected; };
    // Every setter announces its property before showing any box. Valid text shows no box at all,
    // and the final text is the last valid one set.
    const Case cases[] = {
        {[&] { mask.letText(QStringLiteral("ab/cd")); }, {"Text", "ClipText", "box " + Vexa::errInvalidValue()}},
        {[&] { mask.letMaxLength(40000); }, {"MaxLength", "box " + Vexa::errOverflow()}},
        {[&] { mask.letPromptChar(QStringLiteral("ab")); }, {"PromptChar", "box " + Vexa::errInvalidValue()}},
        {[&] { mask.letText(QStringLiteral("12/34")); }, {"Text", "ClipText"}},
    };
    for (const Case &c : cases) {
        seen.clear();
        c.let();
        EXPECT_EQ(seen, c.expected);
    }
    EXPECT_EQ(mask.Text(), QStringLiteral("12/34"));
}
