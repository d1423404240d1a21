// The keyboard idiom of the program's text boxes, installed on a control rather than written in
// every window: select all on focus, typed letters in upper case, Enter to the next field, and
// boxes that take only digits. The helpers compose; each call adds to what the control has.
//
//     ui::Teclado::selecionaAoFocar(txtnome);
//     ui::Teclado::maiusculas(txtnome);
//     ui::Teclado::enterComoTab(txtnome);
//     ui::Teclado::somenteDigitos(txtvalor, true);   // digits and one "," ("." typed becomes ",")
//     ui::Teclado::abreListaAoFocar(cbosangue);
//     ui::Teclado::semControles(txtresppgt);
//
// Works on QLineEdit, QPlainTextEdit/QTextEdit, editable QComboBox and QAbstractSpinBox.
//
// Some rules hold in every window at once, installed on the application (ui::Aplicacao does it):
// - an access key ("&Localizar": Alt+L) moves the focus to its button before it presses it, so the
//   box that had the focus runs its leave handler first, as a click with the mouse does;
// - an access key that an entry of the window's menu bar shares with a button goes to the menu
//   bar: the entry runs, or its menu opens;
// - an Alt+letter that is no window's access key types nothing;
// - Enter on a command button that has the focus presses it;
// - a box with a length limit that holds only the blank " " the program put there holds nothing:
//   the first key, paste or input-method text replaces the blank, however the box got the focus;
//   and the limit never splits a character (a letter and its combining accent, the two halves of
//   an emoji): what does not fit whole stays out.
#pragma once

#include <QObject>

class QComboBox;
class QCoreApplication;
class QWidget;

class QKeyEvent;

namespace ui {

class Teclado : public QObject {
    Q_OBJECT
public:
    // The whole text is selected whenever the control gets the focus, however it gets it; the
    // click that brings the focus selects too, instead of placing the caret.
    static void selecionaAoFocar(QWidget *w);
    // Typed letters become upper case, accented ones too; anything else passes unchanged.
    static void maiusculas(QWidget *w);
    // What a box with maiusculas() holds after `s` is typed into it: a setting compared with such a
    // box goes through this, or its small letters could never be typed.
    static QString comoDigitado(const QString &s);
    // Enter moves the focus to the next field in tab order instead of reaching the window.
    static void enterComoTab(QWidget *w);
    // Only digits and the editing keys; with `decimal`, also one "," (a typed "." becomes ",").
    static void somenteDigitos(QWidget *w, bool decimal = false);
    // The drop-down list opens when the box is reached by Tab, Enter moving on or a click, so that
    // the items show at once. Coming back from the list (a choice, Escape, a click elsewhere) does
    // not open it again. With enterComoTab, Enter in the open list chooses and moves on as well.
    static void abreListaAoFocar(QComboBox *cb);
    // At most `limite` characters can be typed into the box, while a text the program puts there
    // may be longer (a QLineEdit's maxLength would cut "1.234,56" to "1.234,").
    static void limiteDigitado(QWidget *w, int limite);
    // Whether `texto` typed now keeps the box within its limiteDigitado (true without one).
    static bool cabe(QWidget *w, const QString &texto);
    // Control characters typed or pasted into a one-line box (a line break, a tab, NUL, C1,
    // U+2028/2029) become blanks as they arrive, invisible format characters (direction marks
    // and overrides, zero-width characters) leave, and an accent that came apart from its letter
    // joins it (ui::semControles), wherever the caret is.
    static void semControles(QWidget *w);
    // select all on focus + upper case + Enter to next + no control characters: what most text
    // boxes have.
    static void padrao(QWidget *w);

    // Moves the focus from `w` to the next control of its window that takes it by Tab.
    static void proximoCampo(QWidget *w);

    // A key that types a character (Enter and Backspace included); Tab and the moving keys only
    // move, so they count as no typing for the boxes that blank or clear something on a key.
    static bool digita(const QKeyEvent *k);

    // Installs the program-wide rules above on `app`; once is enough.
    static void regrasGerais(QCoreApplication *app);

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    class RegrasGerais;

    explicit Teclado(QWidget *w);
    static Teclado *de(QWidget *w);

    bool seleciona_ = false;
    bool maiusculas_ = false;
    bool enter_ = false;
    bool digitos_ = false;
    bool decimal_ = false;
    bool abreLista_ = false;
    bool semControles_ = false;
    int limite_ = 0;   // 0: no typing limit
    // The click that brought the focus is still going on (its release selects / opens the list).
    bool cliqueDeFoco_ = false;
    // Enter chose in the open list: the choice moves on once the box has it.
    bool segueAposEscolha_ = false;
};

} // namespace ui
