// The frame shared by the library's text fields.
#include "VexaFieldFrame.h"

#include "VexaKeyRoutines.h"
#include "VexaLabel.h"

#include <QCoreApplication>
#include <QKeyEvent>

VexaInnerEdit::VexaInnerEdit(VexaFieldFrame *owner, QWidget *parent) : QLineEdit(parent), owner_(owner)
{
    // The frame drawn around the box serves as the border, so the line edit's own frame is turned
    // off.
    setFrame(false);
}

void VexaInnerEdit::keyPressEvent(QKeyEvent *e)
{
    // While the box is attached, each key press goes through the owning frame instead of
    // QLineEdit; once the owner is gone the box behaves as a plain line edit.
    if (owner_)
        owner_->innerKeyPress(this, e);
    else
        QLineEdit::keyPressEvent(e);
}
void VexaInnerEdit::keyReleaseEvent(QKeyEvent *e)
{
    if (owner_)
        owner_->innerKeyRelease(e);
    // The release always reaches QLineEdit after KeyUp has been raised.
    QLineEdit::keyReleaseEvent(e);
}
void VexaInnerEdit::focusInEvent(QFocusEvent *e)
{
    // The base handler runs first, so whatever QLineEdit does on focus-in happens before the owner
    // colours the label and selects the text.
    QLineEdit::focusInEvent(e);
    if (owner_)
        owner_->innerFocusIn(e->reason());
}
void VexaInnerEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    // A field destroyed while its box has the focus takes the focus away in QWidget's
    // destructor, after its own part is gone: the box must not call back then.
    if (owner_)
        owner_->innerFocusOut(e->reason());
}

VexaFieldFrame::VexaFieldFrame(QWidget *parent, int innerHeightTwips, int innerTopExtra)
    : VexaPointerControl(parent), frame_(this, BorderIdle), innerH_(innerHeightTwips), innerTopExtra_(innerTopExtra)
{
    frame_.pct->setBackColor(Vexa::SysHighlightText);
    watchPart(frame_.fra);
    watchPart(frame_.pct);
    setMouseTracking(true);
    // The 1 ms timer polls the pointer while it hovers. onMouse starts it on a mouse move, and
    // hoverTick or hideEvent stops it.
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, &VexaFieldFrame::hoverTick);
}

void VexaFieldFrame::setInner(VexaInnerEdit *inner)
{
    inner_ = inner;
    // Making the box the focus proxy means focusing the frame puts the focus into the box;
    // StrongFocus lets both Tab and a click give it focus.
    setFocusProxy(inner_);
    setFocusPolicy(Qt::StrongFocus);
    inner_->setFont(Vexa::designFont());
    // Every text change raises Change, whether it was typed or set through letText.
    connect(inner_, &QLineEdit::textChanged, this, [this] { emit Change(); });
    applyInnerColors();
    resize(Vexa::px(2040), Vexa::px(330));
    layout();
}

VexaFieldFrame::~VexaFieldFrame()
{
    // Detaching the box stops it calling back into this frame during its own teardown; see the
    // box's focusOutEvent.
    if (inner_)
        inner_->detach();
}

void VexaFieldFrame::layout() { frame_.layout(inner_, innerH_, innerTopExtra_); }

void VexaFieldFrame::resizeEvent(QResizeEvent *) { layout(); }

// setBorder always gives every line the same colour, so the first line stands for the whole
// border.
quint32 VexaFieldFrame::borderColor() const { return frame_.fra->lines[0].color; }

void VexaFieldFrame::setBorder(quint32 color)
{
    for (VexaLine &l : frame_.fra->lines)
        l.color = color;
    frame_.fra->update();
}

// On each tick the border turns to the hover colour while the pointer is over the field,
// repainting only when the colour changes. Once the pointer has gone the border returns to idle,
// polling stops and MouseOut is raised once.
void VexaFieldFrame::hoverTick()
{
    if (cursorOver()) {
        if (borderColor() != BorderHover)
            setBorder(BorderHover);
        return;
    }
    if (borderColor() != BorderIdle)
        setBorder(BorderIdle);
    timer_.stop();
    emit MouseOut();
}

// A hidden field is not under the pointer: hover tracking ends and the border goes back to
// rest, so the timer does not tick on behind a closed window. No MouseOut: the host window may
// be in the middle of closing.
void VexaFieldFrame::hideEvent(QHideEvent *e)
{
    timer_.stop();
    if (borderColor() != BorderIdle)
        setBorder(BorderIdle);
    VexaPointerControl::hideEvent(e);
}

void VexaFieldFrame::onMouse(QWidget *part, QEvent::Type type, short &button, short &shift, float &x, float &y)
{
    // Only moves that startsHover accepts start the timer, and starting a timer that is already
    // running restarts it. The base handler still runs for every mouse event.
    if (type == QEvent::MouseMove && startsHover(part))
        timer_.start();
    VexaPointerControl::onMouse(part, type, button, shift, x, y);
}

short VexaFieldFrame::raiseKeyDown(QKeyEvent *e)
{
    // KeyDown handlers get kc and sh by reference, but the value returned comes from the event
    // alone, not from anything a handler changed.
    short kc = Vexa::vbKeyCode(e->key()), sh = Vexa::vbShift(e->modifiers());
    emit KeyDown(kc, sh);
    return keyAsciiOf(e);
}

// KeyPress handlers get k by reference and may replace it or set it to 0; enterTabStep then sees
// that value, and the caller receives the final one.
short VexaFieldFrame::raiseKeyPress(VexaInnerEdit *box, short k)
{
    emit KeyPress(k);
    enterTabStep(box, k);
    return k;
}

void VexaFieldFrame::keyPressEvent(QKeyEvent *e)
{
    if (inner_ && inner_->hasFocus()) {
        e->ignore(); // came up from the inner box, which raised it already: on to the window
        return;
    }
    // keys that reach the control's own surface are raised only
    short k = raiseKeyDown(e);
    // Keys without a character code (keyAsciiOf gives 0) raise KeyDown only.
    if (k)
        emit KeyPress(k);
}

void VexaFieldFrame::keyReleaseEvent(QKeyEvent *e)
{
    if (inner_ && inner_->hasFocus()) {
        e->ignore();
        return;
    }
    // This raises the same KeyUp the inner box raises for its own releases.
    innerKeyRelease(e);
}

void VexaFieldFrame::innerKeyRelease(QKeyEvent *e)
{
    short kc = Vexa::vbKeyCode(e->key()), sh = Vexa::vbShift(e->modifiers());
    emit KeyUp(kc, sh);
}

// Backspace gives 8, Enter gives 13 and Escape gives 27 whatever modifiers are held; a typed "a"
// gives 97, while Ctrl+C, an arrow key (empty text) or text longer than one character gives 0.
short VexaFieldFrame::keyAsciiOf(const QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    default: break;
    }
    // This test comes after the three special keys, so Ctrl+Backspace still gives 8.
    if (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return 0; // shortcuts (copy, paste ...) go to the box as they are
    const QString t = e->text();
    if (t.size() != 1 || t[0].unicode() < 32 || t[0].unicode() == 127)
        return 0;
    return short(t[0].unicode());
}

// k is the code after the handlers have run. A k of 0 swallows the key, an unchanged k passes the
// original event on with its modifiers, and any other k is typed through a new event built here.
void VexaFieldFrame::deliverKey(VexaInnerEdit *box, QKeyEvent *e, short original, short k)
{
    if (k == 0) {
        e->accept();
        return;
    }
    if (k == original) {
        box->baseKeyPress(e);
        return;
    }
    int key = Qt::Key_unknown;
    QString text;
    if (k == 8) {
        key = Qt::Key_Backspace;
    } else if (k == 13) {
        key = Qt::Key_Return;
        text = QStringLiteral("\r");
    } else if (k == 27) {
        key = Qt::Key_Escape;
    } else {
        // A handler that turns "a" into "b" produces key Qt::Key_B with text "b", since Qt's key
        // codes for Latin-1 letters are their upper-case code points. A character at 256 or above
        // keeps Key_unknown and is carried by the text alone.
        const QChar c{char16_t(k)};
        text = c;
        if (c.unicode() < 256)
            key = c.toUpper().unicode();
    }
    // The replacement event carries no modifiers, so a held Shift doesn't reach the box.
    QKeyEvent replaced(QEvent::KeyPress, key, Qt::NoModifier, text);
    box->baseKeyPress(&replaced);
    e->accept();
}

void VexaFieldFrame::resendKey(VexaInnerEdit *box, short k)
{
    const QChar c{char16_t(k)};
    // The key code follows the same rule as the final branch of deliverKey.
    const int key = c.unicode() < 256 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
    // queued to the box itself, so it arrives after the current key and never in another window;
    // a whole keystroke, so the host sees its KeyUp too
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(c)));
}

// This acts only while EnterTab is on. The Tab or Shift+Backtab is posted rather than sent, so the
// focus moves only after the current key has been handled.
void VexaFieldFrame::enterTabStep(VexaInnerEdit *box, short &k)
{
    if (!enterTab_)
        return;
    const auto mv = Vexa::TrocaEnterPorTab(k);
    if (mv == Vexa::MovimentoFoco::Proximo)
        QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
    else if (mv == Vexa::MovimentoFoco::Anterior)
        QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier));
}

// Returns false only when RelatedControl is on and no VexaLabel has been given. When
// RelatedControl is off nothing is coloured and the call still counts as a success.
bool VexaFieldFrame::colourLabel(bool focus)
{
    if (!related_)
        return true;
    if (!label_)
        return false;
    label_->letForeColor(focus ? relForeFocus_ : relForeNoFocus_);
    label_->letBackColor(focus ? relBackFocus_ : relBackNoFocus_);
    return true;
}

// Switching to another window and back is not entering or leaving the field.
bool VexaFieldFrame::isWindowSwitch(Qt::FocusReason r)
{
    return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason;
}

void VexaFieldFrame::innerFocusIn(Qt::FocusReason reason)
{
    if (isWindowSwitch(reason))
        return;
    const bool ok = colourLabel(true);
    // The text is selected on every real focus-in, even when the label is missing.
    Vexa::SelecionaTexto(inner_);
    // no message box from a focus handler: the missing label is kept in the error status
    if (!ok)
        setError(Vexa::errNoObject());
}

void VexaFieldFrame::innerFocusOut(Qt::FocusReason reason)
{
    if (isWindowSwitch(reason))
        return;
    // A missing label is reported only on focus-in; the result here is ignored.
    colourLabel(false);
}

void VexaFieldFrame::applyInnerColors()
{
    Vexa::setPaletteColor(inner_, QPalette::Base, back_);
    Vexa::setPaletteColor(inner_, QPalette::Text, fore_);
    // The picture behind the box gets the same back colour, so the field shows a single
    // background.
    frame_.pct->setBackColor(back_);
}

// The pointer is applied to all four parts, so the cursor is the same anywhere over the field.
void VexaFieldFrame::applyPointer() { Vexa::applyPointer({inner_, frame_.pct, frame_.fra, this}, pointer_, icon_); }

void VexaFieldFrame::readBackColor(Vexa::BagReader &r)
{
    back_ = r.color(QStringLiteral("BackColor"), Vexa::SysHighlightText);
    back_ = r.color(QStringLiteral("BackColor"), Vexa::SysHighlightText); // Pct_Campo: same key
}

void VexaFieldFrame::writeBackColor(VexaPropertyBag &bag) const
{
    bag.write(QStringLiteral("BackColor"), back_, Vexa::SysHighlightText, VexaPropertyBag::Kind::Int32);
    bag.write(QStringLiteral("BackColor"), frame_.pct->backColor(), Vexa::SysHighlightText, VexaPropertyBag::Kind::Int32);
}

void VexaFieldFrame::readRelated(Vexa::BagReader &r)
{
    // Each default here matches the one in writeRelated, so a value left at its default is not
    // written and a missing key reads back as that same value.
    related_ = r.boolean(QStringLiteral("RelatedControl"), false);
    relBackFocus_ = r.color(QStringLiteral("RelatedBackColorFocus"), Vexa::SysWindowBackground);
    relBackNoFocus_ = r.color(QStringLiteral("RelatedBackColorNoFocus"), Vexa::SysWindowBackground);
    relForeFocus_ = r.color(QStringLiteral("RelatedForeColorFocus"), Vexa::SysWindowText);
    relForeNoFocus_ = r.color(QStringLiteral("RelatedForeColorNoFocus"), Vexa::SysWindowText);
}

void VexaFieldFrame::writeRelated(VexaPropertyBag &bag) const
{
    using K = VexaPropertyBag::Kind;
    bag.write(QStringLiteral("RelatedControl"), related_, false, K::Bool);
    bag.write(QStringLiteral("RelatedBackColorFocus"), relBackFocus_, Vexa::SysWindowBackground, K::Int32);
    bag.write(QStringLiteral("RelatedBackColorNoFocus"), relBackNoFocus_, Vexa::SysWindowBackground, K::Int32);
    bag.write(QStringLiteral("RelatedForeColorFocus"), relForeFocus_, Vexa::SysWindowText, K::Int32);
    bag.write(QStringLiteral("RelatedForeColorNoFocus"), relForeNoFocus_, Vexa::SysWindowText, K::Int32);
}

void VexaFieldFrame::readSelection(Vexa::BagReader &r)
{
    r.int32(QStringLiteral("SelLength"), 0);
    r.int32(QStringLiteral("SelStart"), 0);
    r.text(QStringLiteral("SelText"), QString());
}

void VexaFieldFrame::writeSelection(VexaPropertyBag &bag) const
{
    using K = VexaPropertyBag::Kind;
    bag.write(QStringLiteral("SelLength"), inner_->selectedText().size(), 0, K::Int32);
    // With nothing selected, SelStart stores the cursor position, which letSelStart can set again.
    bag.write(QStringLiteral("SelStart"), inner_->hasSelectedText() ? inner_->selectionStart() : inner_->cursorPosition(), 0, K::Int32);
    bag.write(QStringLiteral("SelText"), inner_->selectedText(), QString(), K::Text);
}

void VexaFieldFrame::letBackColor(uint value)
{
    back_ = value;
    applyInnerColors();
    // Each let method applies its value first and then notifies the host by name.
    notify(QStringLiteral("BackColor"));
}

void VexaFieldFrame::letEnabled(bool value)
{
    setEnabled(value);
    notify(QStringLiteral("Enabled"));
}

void VexaFieldFrame::letEnterTab(bool value)
{
    enterTab_ = value;
    notify(QStringLiteral("EnterTab"));
}

void VexaFieldFrame::letFont(const QFont &value)
{
    inner_->setFont(value);
    notify(QStringLiteral("Font"));
    layout();
}

void VexaFieldFrame::letFontBold(bool v) { letPartFont(inner_, FontAttribute::Bold, v); }
void VexaFieldFrame::letFontItalic(bool v) { letPartFont(inner_, FontAttribute::Italic, v); }
void VexaFieldFrame::letFontName(const QString &v) { letPartFont(inner_, FontAttribute::Name, v); }
void VexaFieldFrame::letFontSize(int v) { letPartFont(inner_, FontAttribute::Size, v); }
void VexaFieldFrame::letFontStrikethru(bool v) { letPartFont(inner_, FontAttribute::Strikethru, v); }
void VexaFieldFrame::letFontUnderline(bool v) { letPartFont(inner_, FontAttribute::Underline, v); }

void VexaFieldFrame::letForeColor(uint value)
{
    fore_ = value;
    applyInnerColors();
    notify(QStringLiteral("ForeColor"));
}

void VexaFieldFrame::letMaxLength(int value)
{
    if (value < 0) {
        // the inner box refuses it and keeps its limit; the host is told all the same
        notify(QStringLiteral("MaxLength"));
        setError(Vexa::errInvalidValue());
        Vexa::showMessage(Vexa::errInvalidValue(), Vexa::errorTitle());
        return;
    }
    maxLength_ = value;
    // 0 means no limit: maxLength_ keeps 0 while the box gets 32767. A value of 10 sets both to
    // 10.
    inner_->setMaxLength(value == 0 ? 32767 : value);
    notify(QStringLiteral("MaxLength"));
}

void VexaFieldFrame::letMouseIcon(const QPixmap &value)
{
    icon_ = value;
    applyPointer();
    notify(QStringLiteral("MouseIcon"));
}

void VexaFieldFrame::letMousePointer(int value)
{
    pointer_ = value;
    applyPointer();
}

void VexaFieldFrame::letRelatedControl(bool v) { related_ = v; notify(QStringLiteral("RelatedControl")); }
void VexaFieldFrame::letRelatedBackColorFocus(uint v) { relBackFocus_ = v; notify(QStringLiteral("RelatedBackColorFocus")); }
void VexaFieldFrame::letRelatedBackColorNoFocus(uint v) { relBackNoFocus_ = v; notify(QStringLiteral("RelatedBackColorNoFocus")); }
void VexaFieldFrame::letRelatedForeColorFocus(uint v) { relForeFocus_ = v; notify(QStringLiteral("RelatedForeColorFocus")); }
void VexaFieldFrame::letRelatedForeColorNoFocus(uint v) { relForeNoFocus_ = v; notify(QStringLiteral("RelatedForeColorNoFocus")); }

void VexaFieldFrame::RelatedControlName(QObject *label)
{
    // Any object that isn't a VexaLabel, including nullptr, leaves label_ null, so the next real
    // focus-in records errNoObject.
    label_ = qobject_cast<VexaLabel *>(label);
}

void VexaFieldFrame::letSelLength(int v)
{
    // The length is counted from the current start, or from the cursor when nothing is selected,
    // and a negative length is treated as 0.
    const int start = inner_->hasSelectedText() ? inner_->selectionStart() : inner_->cursorPosition();
    inner_->setSelection(start, qMax(0, v));
    notify(QStringLiteral("SelLength"));
}

void VexaFieldFrame::letSelStart(int v)
{
    // Moving the cursor clears any selection, and a negative start is treated as 0.
    inner_->setCursorPosition(qMax(0, v));
    notify(QStringLiteral("SelStart"));
}

void VexaFieldFrame::letSelText(const QString &v)
{
    // insert replaces the selected text, or inserts at the cursor when nothing is selected, and
    // the change raises Change.
    inner_->insert(v);
    notify(QStringLiteral("SelText"));
}

void VexaFieldFrame::letSound(bool v) { sound_ = v; notify(QStringLiteral("Sound")); }
void VexaFieldFrame::letSoundFileName(const QString &v) { soundFile_ = v; notify(QStringLiteral("SoundFileName")); }

void VexaFieldFrame::letText(const QString &value)
{
    inner_->setText(value);
    notify(QStringLiteral("Text"));
}

// repaint draws at once instead of scheduling a paint as update would.
void VexaFieldFrame::Refresh() { inner_->repaint(); }
