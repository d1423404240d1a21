// The library's masked-input field.
#include "VexaMask.h"

#include "VexaKeyRoutines.h"
#include "VexaMaskEdit.h"

#include <QKeyEvent>

// The inner box is 240 twips high, with 20 twips added to its centred top.
VexaMask::VexaMask(QWidget *parent) : VexaFieldFrame(parent, 240, 20)
{
    setObjectName(QStringLiteral("VexaMask"));
    box_ = new VexaMaskEdit(this, frame_.pct);
    box_->setObjectName(QStringLiteral("Msk_Texto"));
    // setInner runs once the box exists, so the frame has its inner part before colours and border
    // are applied below.
    setInner(box_);
    // the masked box reports no mouse events of its own
    // creation values; EnterTab and the related colours stay as they are
    box_->setText(vexaClassName());
    related_ = false;
    enterTab_ = false;
    sound_ = true;
    // The name has no folder here; initNewProperties replaces it with a path inside the library
    // folder.
    soundFile_ = QStringLiteral("Digito.wav");
    fore_ = Vexa::SysWindowText;
    applyInnerColors();
    setBorder(BorderIdle);
}

void VexaMask::initNewProperties()
{
    letSoundFileName(Vexa::libraryFolder() + QStringLiteral("/Digito.wav"));
}

// An empty description means success and does nothing. Otherwise the error is recorded and also
// shown in a message box. Setters notify first and report afterwards, so the change is announced
// even when it is refused.
void VexaMask::report(const QString &description)
{
    if (description.isEmpty())
        return;
    setError(description);
    Vexa::showMessage(description, Vexa::errorTitle());
}

bool VexaMask::AllowPrompt() const { return box_->allowPrompt(); }
void VexaMask::letAllowPrompt(bool v) { box_->setAllowPrompt(v); notify(QStringLiteral("AllowPrompt")); }
bool VexaMask::AutoTab() const { return box_->autoTab(); }
void VexaMask::letAutoTab(bool v) { box_->setAutoTab(v); notify(QStringLiteral("AutoTab")); }
void VexaMask::letClipMode(int v)
{
    // Only 0 and 1 are accepted. Any other value records an error, leaves ClipMode as it was and
    // raises no notification.
    if (v != 0 && v != 1) {
        setError(Vexa::errInvalidValue());
        return;
    }
    clipMode_ = v;
    notify(QStringLiteral("ClipMode"));
}

void VexaMask::letClipText(const QString &v)
{
    if (!box_->setClipText(v)) {
        setError(Vexa::errInvalidValue());
        return;
    }
    notify(QStringLiteral("ClipText"));
}

void VexaMask::letFormat(const QString &v) { format_ = v; notify(QStringLiteral("Format")); }
void VexaMask::letFormattedText(const QString &v) { formattedText_ = v; notify(QStringLiteral("FormattedText")); }
void VexaMask::letHideSelection(bool v) { hideSelection_ = v; notify(QStringLiteral("HideSelection")); }

QString VexaMask::Mask() const { return box_->mask(); }
void VexaMask::letMask(const QString &v)
{
    // A mask the box refuses records an error and changes nothing else.
    if (!box_->setMask(v)) {
        setError(Vexa::errInvalidValue());
        return;
    }
    applyMaxLength(); // a mask sets its own length; without one, MaxLength holds again
    notify(QStringLiteral("Mask"));
}

int VexaMask::MaxLength() const { return maxLength_; }

void VexaMask::applyMaxLength()
{
    // With a mask, the box's length is left to the mask. Without one, MaxLength 0 means 32767 and
    // 10 means 10.
    if (!box_->hasMask())
        box_->setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
}

void VexaMask::letMaxLength(int value)
{
    // the box holds a 16-bit length
    QString error;
    // For example, 40000 records an overflow and -1 an invalid value; both leave the length
    // unchanged but still notify and show the message.
    if (value < -32768 || value > 32767)
        error = Vexa::errOverflow();
    else if (value < 0)
        error = Vexa::errInvalidValue();
    else {
        maxLength_ = value;
        applyMaxLength();
    }
    notify(QStringLiteral("MaxLength"));
    report(error);
}

QString VexaMask::PromptChar() const { return QString(box_->promptChar()); }

void VexaMask::letPromptChar(const QString &v)
{
    // Exactly one character is taken. An empty or longer text keeps the old prompt, yet
    // MaxLength-style notification and report still follow.
    const bool ok = v.size() == 1;
    if (ok)
        box_->setPromptChar(v[0]);
    notify(QStringLiteral("PromptChar"));
    report(ok ? QString() : Vexa::errInvalidValue());
}

bool VexaMask::PromptInclude() const { return box_->promptInclude(); }
void VexaMask::letPromptInclude(bool v) { box_->setPromptInclude(v); notify(QStringLiteral("PromptInclude")); }

QString VexaMask::Text() const { return box_->maskedText(); }

void VexaMask::letText(const QString &value)
{
    // ClipText is derived from the box's content, so it is announced together with Text.
    const bool ok = box_->setMaskedText(value);
    notify(QStringLiteral("Text"));
    notify(QStringLiteral("ClipText"));
    report(ok ? QString() : Vexa::errInvalidValue());
}

void VexaMask::innerKeyPress(VexaInnerEdit *box, QKeyEvent *e)
{
    // A key that stands for no character code (0) goes straight to the line edit. The exception is
    // Delete under a mask, which is swallowed.
    const short original = raiseKeyDown(e);
    if (!original) {
        if (box_->hasMask() && e->key() == Qt::Key_Delete) {
            e->accept(); // the mask keeps its literals; Delete works like typing the prompt
            return;
        }
        box->baseKeyPress(e);
        return;
    }
    // The host and EnterTab may change or swallow the key; 0 means it was consumed.
    const short k = raiseKeyPress(box, original);
    if (k == 0) {
        e->accept();
        return;
    }
    // Enter and Esc are never typed into the mask. A key the mask refuses falls through to
    // deliverKey with the code the host left.
    if (k != 13 && k != 27 && box_->typeKey(k)) {
        e->accept();
        return;
    }
    deliverKey(box, e, original, k);
}

void VexaMask::innerFocusOut(Qt::FocusReason reason)
{
    // A focus loss caused by switching windows leaves the label colours alone.
    if (isWindowSwitch(reason))
        return;
    // A related label that is needed but gone is reported as a missing-object error.
    if (!colourLabel(false))
        setError(Vexa::errNoObject());
}

// Reads follow the same key order as writeProperties. The mask is set before MaxLength, so
// applyMaxLength knows whether a mask exists, and Text comes last, so it is checked against the
// mask just read.
void VexaMask::readProperties(const VexaPropertyBag &bag)
{
    VexaReadingScope scope(reading_);
    Vexa::BagReader r(bag);
    box_->setAllowPrompt(r.boolean(QStringLiteral("AllowPrompt"), false));
    box_->setAutoTab(r.boolean(QStringLiteral("AutoTab"), false));
    readBackColor(r);
    const int cm = r.int32(QStringLiteral("ClipMode"), 0);
    // An invalid stored ClipMode silently falls back to 0.
    clipMode_ = (cm == 0 || cm == 1) ? cm : 0;
    QStringList problems;
    // a step that the box refuses is skipped, and the next one runs
    if (!box_->setClipText(r.text(QStringLiteral("ClipText"), QString())))
        problems << QStringLiteral("ClipText: valor inválido");
    setEnabled(r.boolean(QStringLiteral("Enabled"), true));
    enterTab_ = r.boolean(QStringLiteral("EnterTab"), true);
    box_->setFont(Vexa::readFontKeys(r, box_->font(), ambientFont().family()));
    fore_ = r.color(QStringLiteral("ForeColor"), Vexa::SysWindowText);
    format_ = r.text(QStringLiteral("Format"), QString());
    formattedText_ = r.text(QStringLiteral("FormattedText"), QString());
    hideSelection_ = r.boolean(QStringLiteral("HideSelection"), false);
    if (!box_->setMask(r.text(QStringLiteral("Mask"), QString())))
        problems << QStringLiteral("Mask: valor inválido");
    const qint16 ml = r.int16(QStringLiteral("MaxLength"), 0);
    // A negative stored MaxLength is skipped, and the current length stays.
    if (ml >= 0) {
        maxLength_ = ml;
        applyMaxLength();
    }
    icon_ = r.picture(QStringLiteral("MouseIcon"));
    // MousePointer is read and written here as a 32-bit value.
    pointer_ = r.int32(QStringLiteral("MousePointer"), 0);
    const QString prompt = r.text(QStringLiteral("PromptChar"), QString());
    if (prompt.size() == 1)
        box_->setPromptChar(prompt[0]);
    box_->setPromptInclude(r.boolean(QStringLiteral("PromptInclude"), true));
    readRelated(r);
    readSelection(r);
    if (!box_->setMaskedText(r.text(QStringLiteral("Text"), vexaClassName())))
        problems << QStringLiteral("Text: valor inválido");
    // Colours and pointer are applied once, after every key has been read.
    applyInnerColors();
    applyPointer();
    // Problems reported by the reader and steps refused by the box are recorded together.
    setErrors(r.problems() + problems);
    layout();
}

void VexaMask::writeProperties(VexaPropertyBag &bag)
{
    using K = VexaPropertyBag::Kind;
    bag.write(QStringLiteral("AllowPrompt"), box_->allowPrompt(), false, K::Bool);
    bag.write(QStringLiteral("AutoTab"), box_->autoTab(), false, K::Bool);
    writeBackColor(bag);
    bag.write(QStringLiteral("ClipMode"), clipMode_, 0, K::Int32);
    bag.write(QStringLiteral("ClipText"), box_->clipText(), QString(), K::Text);
    bag.write(QStringLiteral("Enabled"), isEnabled(), true, K::Bool);
    bag.write(QStringLiteral("EnterTab"), enterTab_, true, K::Bool);
    // Font: value and default are the box's own font object, so it is never stored;
    // the font travels in the six keys below.
    Vexa::writeFontKeys(bag, box_->font(), ambientFont().family());
    bag.write(QStringLiteral("ForeColor"), fore_, Vexa::SysWindowText, K::Int32);
    bag.write(QStringLiteral("Format"), format_, QString(), K::Text);
    bag.write(QStringLiteral("FormattedText"), formattedText_, QString(), K::Text);
    bag.write(QStringLiteral("HideSelection"), hideSelection_, false, K::Bool);
    bag.write(QStringLiteral("Mask"), box_->mask(), QString(), K::Text);
    // MaxLength is stored as a 16-bit value, the kind readProperties reads back.
    bag.write(QStringLiteral("MaxLength"), maxLength_, 0, K::Int16);
    bag.write(QStringLiteral("MouseIcon"), Vexa::pictureValue(icon_), QVariant(), K::Picture);
    bag.write(QStringLiteral("MousePointer"), pointer_, 0, K::Int32);
    bag.write(QStringLiteral("PromptChar"), QString(box_->promptChar()), QString(), K::Text);
    bag.write(QStringLiteral("PromptInclude"), box_->promptInclude(), true, K::Bool);
    writeRelated(bag);
    writeSelection(bag);
    bag.write(QStringLiteral("Text"), box_->maskedText(), vexaClassName(), K::Text);
}
