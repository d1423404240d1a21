// A masked edit box for VexaMask.
#include "VexaMaskEdit.h"

#include <QCoreApplication>
#include <QKeyEvent>

VexaMaskEdit::VexaMaskEdit(VexaFieldFrame *owner, QWidget *parent) : VexaInnerEdit(owner, parent) {}

bool VexaMaskEdit::setMask(const QString &mask)
{
    QList<Slot> parsed;
    int caseMode = 0;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        Slot s;
        s.caseMode = caseMode;
        switch (c.unicode()) {
        case '>': caseMode = 1; continue;
        case '<': caseMode = -1; continue;
        case '\\':
            if (i + 1 >= mask.size())
                return false;
            s.literal = mask[++i];
            break;
        case '#': case '9': case '?': case 'A': case 'a': case '&': case 'C':
            s.kind = char(c.unicode());
            break;
        default:
            s.literal = c;
            break;
        }
        parsed.append(s);
    }
    mask_ = mask;
    slots_ = parsed;
    if (hasMask())
        setMaxLength(int(slots_.size()));
    render(0);
    return true;
}

void VexaMaskEdit::setPromptChar(QChar c)
{
    prompt_ = c;
    // Redraws with the cursor where it is, so empty placeholders show the new prompt.
    if (hasMask())
        render(cursorPosition());
}

// The prompt character passes any placeholder when AllowPrompt is on. '#' and '9' take only ASCII
// digits, '?' any Unicode letter, 'A' and 'a' letters or digits, and '&' and 'C' any printable
// character; each optional kind gets the same test as its plain one.
bool VexaMaskEdit::accepts(const Slot &s, QChar c) const
{
    if (allowPrompt_ && c == prompt_)
        return true;
    switch (s.kind) {
    case '#': case '9': return c.isDigit() && c.unicode() < 128;
    case '?': return c.isLetter();
    case 'A': case 'a': return c.isLetterOrNumber();
    case '&': case 'C': return c.isPrint();
    default: return false;
    }
}

QChar VexaMaskEdit::converted(const Slot &s, QChar c) const
{
    return s.caseMode > 0 ? c.toUpper() : s.caseMode < 0 ? c.toLower() : c;
}

// Rebuilds the whole display from the slots; setText runs only when the result differs, and the
// cursor is clamped to the text length.
void VexaMaskEdit::render(int cursor)
{
    if (!hasMask())
        return;
    QString t;
    for (const Slot &s : slots_)
        t += s.kind == 0 ? s.literal : (s.value.isNull() ? prompt_ : s.value);
    if (t != text())
        setText(t);
    setCursorPosition(qBound(0, cursor, int(t.size())));
}

int VexaMaskEdit::nextPlaceholder(int from) const
{
    for (int i = qMax(0, from); i < slots_.size(); ++i)
        if (slots_[i].kind)
            return i;
    return -1;
}

QString VexaMaskEdit::maskedText() const
{
    if (!hasMask())
        return text();
    QString t;
    for (const Slot &s : slots_) {
        if (s.kind == 0)
            t += s.literal;
        else if (!s.value.isNull())
            t += s.value;
        else if (promptInclude_)
            t += prompt_;
    }
    return t;
}

bool VexaMaskEdit::setMaskedText(const QString &value)
{
    if (!hasMask()) {
        if (value.size() > maxLength())
            return false;
        setText(value);
        return true;
    }
    // The text must follow the mask position by position (a shorter text leaves the rest empty).
    if (value.size() > slots_.size())
        return false;
    QList<Slot> next = slots_;
    for (int i = 0; i < next.size(); ++i) {
        Slot &s = next[i];
        if (s.kind == 0) {
            if (i < value.size() && value[i] != s.literal)
                return false;
            continue;
        }
        s.value = QChar();
        if (i >= value.size() || value[i] == prompt_)
            continue;
        if (!accepts(s, value[i]))
            return false;
        s.value = converted(s, value[i]);
    }
    slots_ = next;
    render(0);
    return true;
}

QString VexaMaskEdit::clipText() const
{
    if (!hasMask())
        return text();
    QString t;
    for (const Slot &s : slots_)
        if (s.kind && !s.value.isNull())
            t += s.value;
    return t;
}

// Placeholders are filled left to right from the text, skipping literals; leftover characters mean
// the text is longer than the placeholders, and nothing changes.
bool VexaMaskEdit::setClipText(const QString &value)
{
    if (!hasMask()) {
        setText(value);
        return true;
    }
    QList<Slot> next = slots_;
    int j = 0;
    for (Slot &s : next) {
        if (!s.kind)
            continue;
        s.value = QChar();
        if (j < value.size()) {
            if (!accepts(s, value[j]))
                return false;
            s.value = converted(s, value[j++]);
        }
    }
    if (j < value.size())
        return false;
    slots_ = next;
    render(0);
    return true;
}

bool VexaMaskEdit::typeKey(short k)
{
    if (!hasMask())
        return false;
    // With a selection, the key acts at the selection's start.
    int pos = hasSelectedText() ? selectionStart() : cursorPosition();
    if (k == 8) {
        // Backspace empties the nearest placeholder left of the cursor and moves the cursor onto
        // it; with none to the left, it only redraws with the cursor at 0.
        for (int i = pos - 1; i >= 0; --i) {
            if (slots_[i].kind) {
                slots_[i].value = QChar();
                render(i);
                return true;
            }
        }
        render(0);
        return true;
    }
    const QChar c{char16_t(k)};
    const int at = nextPlaceholder(pos);
    if (at < 0 || !accepts(slots_[at], c))
        return true; // refused: the mask swallows it
    slots_[at].value = converted(slots_[at], c);
    const int after = nextPlaceholder(at + 1);
    render(after < 0 ? int(slots_.size()) : after);
    // Filling the last placeholder with AutoTab on posts a Tab key press to the box.
    if (after < 0 && autoTab_)
        QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
    return true;
}
