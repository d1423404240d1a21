/*
 * Keeps the line edit's text at the mask's length by handling every edit itself. Typed and pasted
 * digits go through digita, and Backspace and Delete put "_" back in digit positions. Cut, undo,
 * redo, drags and the context menu are shut off, so no edit path changes a literal or the length.
 * Focus selects the whole text, and cliqueDeFoco_ then swallows the rest of the focusing click,
 * from press to release, so that selection survives. With cliqueEscolheParte_, a plain left click
 * instead selects the run of digits at the caret when the button is released.
 */
#include "platform/ui/CaixaMascara.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

CaixaMascara::CaixaMascara(QWidget *pai) : QLineEdit(pai)
{
    setContextMenuPolicy(Qt::NoContextMenu);   // pasting goes through the key handler only
    setDragEnabled(false);
    setAcceptDrops(false);
}

// Every digit position becomes "_", and the literals stay: "99/99/9999" gives "__/__/____".
QString CaixaMascara::vazio(const QString &mascara)
{
    QString t = mascara;
    for (QChar &c : t)
        if (c == u'9') c = u'_';
    return t;
}

// Checks position by position. "99/99" accepts "1_/ 3" but refuses "12-34", whose literal differs.
// The test below `128` lets only ASCII digits through, not the digits of other scripts.
bool CaixaMascara::cabe(const QString &mascara, const QString &valor)
{
    if (valor.size() != mascara.size()) return false;
    for (int i = 0; i < mascara.size(); ++i) {
        const QChar m = mascara.at(i), v = valor.at(i);
        if (m == u'9') {
            if (!(v.isDigit() && v.unicode() < 128) && v != u'_' && v != u' ') return false;
        } else if (v != m) {
            return false;
        }
    }
    return true;
}

void CaixaMascara::defineMascara(const QString &mascara)
{
    mascara_ = mascara;
    // An empty mask still gives a maximum length of 1 rather than 0.
    setMaxLength(qMax(1, mascara.size()));
    setText(vazio(mascara));
    // Puts the caret at the start, so typing fills from the first digit position.
    setCursorPosition(0);
}

bool CaixaMascara::defineTexto(const QString &valor)
{
    if (!cabe(mascara_, valor)) return false;
    setText(valor);
    setCursorPosition(0);
    return true;
}

void CaixaMascara::mostraValor(const QString &mascaraDeTrabalho, const QString &valor)
{
    // defineTexto cannot refuse here, since the value was just checked against the same mask.
    if (cabe(mascaraDeTrabalho, valor)) {
        defineMascara(mascaraDeTrabalho);
        defineTexto(valor);
        return;
    }
    // An older form: the value becomes its own mask, so the box shows and keeps it unchanged.
    QString m = valor;
    for (QChar &c : m)
        if (c == u'9') c = u'\x01';   // no digit position may stay where the value has a 9
    mascara_ = m;
    setMaxLength(qMax(1, valor.size()));
    setText(valor);
}

// Writes `c` into the first digit position at or after the caret, or after the selection start. It
// then moves the caret over the literals to the next digit position. For example, with mask
// "99/99" and the caret at 2, typing 5 writes at 3 and leaves the caret at 4.
void CaixaMascara::digita(QChar c)
{
    QString t = text();
    int pos = hasSelectedText() ? selectionStart() : cursorPosition();
    if (hasSelectedText()) {
        // Typing over a selection empties its digit positions first, as the masked box did.
        const int fim = selectionStart() + selectedText().size();
        for (int i = pos; i < fim; ++i)
            if (ehDigito(i)) t[i] = u'_';
    }
    while (pos < mascara_.size() && !ehDigito(pos)) ++pos;
    // Past the last digit position nothing is typed, but a selection emptied above still takes
    // effect.
    if (pos >= mascara_.size()) {
        setText(t);
        return;
    }
    t[pos] = c;
    setText(t);
    int prox = pos + 1;
    while (prox < mascara_.size() && !ehDigito(prox)) ++prox;
    setCursorPosition(prox);
}

void CaixaMascara::keyPressEvent(QKeyEvent *e)
{
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // Only the clipboard's ASCII digits are typed, one by one, so pasting "12/05" skips the slash
    // and fills the digit positions in order.
    if (e->matches(QKeySequence::Paste)) {
        for (QChar c : QApplication::clipboard()->text())
            if (c.isDigit() && c.unicode() < 128) digita(c);
        return;
    }
    // These are swallowed, because QLineEdit's own handling of them would change literals or the
    // length.
    if (e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo))
        return;
    const int tecla = e->key();
    // With a selection, its digit positions are emptied. Otherwise Backspace clears the nearest
    // digit position before the caret, and Delete the nearest at or after it. For example, with
    // "12/34" and the caret at 3, Backspace skips the "/" and gives "1_/34", with the caret at 1.
    if (tecla == Qt::Key_Backspace || tecla == Qt::Key_Delete) {
        QString t = text();
        if (hasSelectedText()) {
            const int ini = selectionStart(), fim = ini + selectedText().size();
            for (int i = ini; i < fim; ++i)
                if (ehDigito(i)) t[i] = u'_';
            setText(t);
            setCursorPosition(ini);
            return;
        }
        int pos = cursorPosition();
        if (tecla == Qt::Key_Backspace) {
            --pos;
            while (pos >= 0 && !ehDigito(pos)) --pos;
            if (pos < 0) return;
        } else {
            while (pos < mascara_.size() && !ehDigito(pos)) ++pos;
            if (pos >= mascara_.size()) return;
        }
        t[pos] = u'_';
        setText(t);
        setCursorPosition(pos);
        return;
    }
    const QString s = e->text();
    if (s.size() == 1 && s.at(0).isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (s.at(0).isDigit() && s.at(0).unicode() < 128) digita(s.at(0));
        return;   // anything but a digit is refused
    }
    QLineEdit::keyPressEvent(e);   // moves, Home/End, Tab, Enter
}

void CaixaMascara::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    selectAll();
    // A click that chooses a part is a click like any other, focus or not.
    cliqueDeFoco_ = e->reason() == Qt::MouseFocusReason && !cliqueEscolheParte_;
}

void CaixaMascara::focusOutEvent(QFocusEvent *e)
{
    // A focus lost in the middle of a click clears the flag, so the next click is handled as
    // usual.
    cliqueDeFoco_ = false;
    QLineEdit::focusOutEvent(e);
}

void CaixaMascara::mousePressEvent(QMouseEvent *e)
{
    // The press of the focusing click keeps the whole selection, instead of letting QLineEdit
    // place a caret.
    if (cliqueDeFoco_) {
        selectAll();
        return;
    }
    QLineEdit::mousePressEvent(e);
}

void CaixaMascara::mouseMoveEvent(QMouseEvent *e)
{
    if (cliqueDeFoco_) return;
    QLineEdit::mouseMoveEvent(e);
}

void CaixaMascara::mouseReleaseEvent(QMouseEvent *e)
{
    // The release ends the focusing click, so later clicks reach QLineEdit.
    if (cliqueDeFoco_) {
        cliqueDeFoco_ = false;
        selectAll();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
    // A part is chosen only when the left button is released with nothing selected, so a dragged
    // or double-clicked selection stays.
    if (cliqueEscolheParte_ && e->button() == Qt::LeftButton && !hasSelectedText()) selecionaParte(cursorPosition());
}

void CaixaMascara::selecionaParte(int pos)
{
    // With mask "99/99/9999", a caret at 2 steps back to 1 and selects the day, 0 to 2. A caret at
    // 3 selects the month, 3 to 5.
    if (!ehDigito(pos)) --pos;   // the caret after a part's last digit
    if (!ehDigito(pos)) return;
    int inicio = pos, fim = pos + 1;
    while (ehDigito(inicio - 1)) --inicio;
    while (ehDigito(fim)) ++fim;
    setSelection(inicio, fim - inicio);
}
