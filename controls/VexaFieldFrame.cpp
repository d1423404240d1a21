// The frame shared by the library's text fields.
#include "VexaFieldFrame.h"

#include "VexaKeyRoutines.h"
#include "VexaLabel.h"

#include <QCoreApplication>
#include <QKeyEvent>

VexaInnerEdit::VexaInnerEdit(VexaFieldFrame *owner, QWidget *parent) : QLineEdit(parent), owner_(owner)
{
    setFrame(false);
}

void VexaInnerEdit::keyPressEvent(QKeyEvent *e) { owner_->innerKeyPress(this, e); }
void VexaInnerEdit::keyReleaseEvent(QKeyEvent *e)
{
    owner_->innerKeyRelease(e);
    QLineEdit::keyReleaseEvent(e);
}
void VexaInnerEdit::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    owner_->innerFocusIn(e->reason());
}
void VexaInnerEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    owner_->innerFocusOut(e->reason());
}

VexaFieldFrame::VexaFieldFrame(QWidget *parent, int innerHeightTwips, int innerTopExtra)
    : VexaControlBase(parent), innerH_(innerHeightTwips), innerTopExtra_(innerTopExtra)
{
    fra_ = new VexaPart(this);
    fra_->setObjectName(QStringLiteral("Fra_Campo"));
    pct_ = new VexaPart(fra_);
    pct_->setObjectName(QStringLiteral("Pct_Campo"));
    pct_->setBackColor(Vexa::SysHighlightText);
    fra_->lines = {VexaLine{-30, 90, 1245, 90, BorderIdle}, VexaLine{0, 410, 1275, 410, BorderIdle},
                   VexaLine{0, 90, 0, 400, BorderIdle}, VexaLine{1230, 90, 1230, 400, BorderIdle}};
    watchPart(fra_);
    watchPart(pct_);
    setMouseTracking(true);
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, &VexaFieldFrame::hoverTick);
}

void VexaFieldFrame::setInner(VexaInnerEdit *inner)
{
    inner_ = inner;
    setFocusProxy(inner_);
    setFocusPolicy(Qt::StrongFocus);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    inner_->setFont(f);
    connect(inner_, &QLineEdit::textChanged, this, [this] { emit Change(); });
    applyInnerColors();
    resize(Vexa::px(2040), Vexa::px(330));
    layout();
}

// Lines: 0 LineUp, 1 LineDown, 2 LineLeft, 3 LineRight.
void VexaFieldFrame::layout()
{
    const int SW = Vexa::twips(width()), SH = Vexa::twips(height());
    // each statement stands alone; one that would give a negative size is skipped
    fraW_ = SW + 10;
    fraH_ = SH + 100;
    if (fraW_ - 40 >= 0) pctW_ = fraW_ - 40;
    if (fraH_ - 130 >= 0) pctH_ = fraH_ - 130;
    if (pctW_ - 70 >= 0) innerW_ = pctW_ - 70;
    innerTop_ = int(Vexa::roundEven(pctH_) / 2 - Vexa::roundEven(innerH_) / 2) + innerTopExtra_;
    auto &ln = fra_->lines;
    ln[0].x2 = fraW_;
    ln[2].y2 = fraH_ + 90;
    ln[1].y1 = ln[1].y2 = fraH_ - 30;
    ln[1].x2 = fraW_ + 30;
    ln[3].x1 = ln[3].x2 = fraW_ - 20;
    ln[3].y2 = fraH_ + 90;
    fra_->setGeometry(0, Vexa::px(-90), Vexa::px(fraW_), Vexa::px(fraH_));
    pct_->setGeometry(Vexa::px(20), Vexa::px(110), Vexa::px(pctW_), Vexa::px(pctH_));
    if (inner_)
        inner_->setGeometry(Vexa::px(30), Vexa::px(innerTop_), Vexa::px(innerW_), Vexa::px(innerH_));
    fra_->update();
}

void VexaFieldFrame::resizeEvent(QResizeEvent *) { layout(); }

quint32 VexaFieldFrame::borderColor() const { return fra_->lines[0].color; }

void VexaFieldFrame::setBorder(quint32 color)
{
    for (VexaLine &l : fra_->lines)
        l.color = color;
    fra_->update();
}

void VexaFieldFrame::hoverTick()
{
    // The window rectangle's right and bottom lie one pixel beyond the last column and row,
    // and still count as inside.
    const QPoint tl = mapToGlobal(QPoint(0, 0));
    const int left = tl.x(), top = tl.y(), right = left + width(), bottom = top + height();
    const QPoint c = Vexa::cursorPos();
    const bool inside = left <= c.x() && c.x() <= right && top <= c.y() && c.y() <= bottom;
    if (inside) {
        if (borderColor() != BorderHover)
            setBorder(BorderHover);
        return;
    }
    if (borderColor() != BorderIdle)
        setBorder(BorderIdle);
    timer_.stop();
    emit MouseOut();
}

void VexaFieldFrame::onMouse(QWidget *part, QEvent::Type type, short &button, short &shift, float &x, float &y)
{
    if (type == QEvent::MouseMove) {
        if (startsHover(part))
            timer_.start();
        emit MouseMove(button, shift, x, y);
    } else if (type == QEvent::MouseButtonPress) {
        emit MouseDown(button, shift, x, y);
    } else {
        emit MouseUp(button, shift, x, y);
    }
}

void VexaFieldFrame::keyPressEvent(QKeyEvent *e)
{
    if (inner_ && inner_->hasFocus()) {
        e->ignore(); // came up from the inner box, which raised it already: on to the window
        return;
    }
    // keys that reach the control's own surface are raised only
    short kc = Vexa::vbKeyCode(e->key()), sh = Vexa::vbShift(e->modifiers());
    emit KeyDown(kc, sh);
    short k = keyAsciiOf(e);
    if (k)
        emit KeyPress(k);
}

void VexaFieldFrame::keyReleaseEvent(QKeyEvent *e)
{
    if (inner_ && inner_->hasFocus()) {
        e->ignore();
        return;
    }
    short kc = Vexa::vbKeyCode(e->key()), sh = Vexa::vbShift(e->modifiers());
    emit KeyUp(kc, sh);
}

void VexaFieldFrame::innerKeyRelease(QKeyEvent *e)
{
    short kc = Vexa::vbKeyCode(e->key()), sh = Vexa::vbShift(e->modifiers());
    emit KeyUp(kc, sh);
}

short VexaFieldFrame::keyAsciiOf(const QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    default: break;
    }
    if (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return 0; // shortcuts (copy, paste ...) go to the box as they are
    const QString t = e->text();
    if (t.size() != 1 || t[0].unicode() < 32 || t[0].unicode() == 127)
        return 0;
    return short(t[0].unicode());
}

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
        const QChar c{char16_t(k)};
        text = c;
        if (c.unicode() < 256)
            key = c.toUpper().unicode();
    }
    QKeyEvent replaced(QEvent::KeyPress, key, Qt::NoModifier, text);
    box->baseKeyPress(&replaced);
    e->accept();
}

void VexaFieldFrame::resendKey(VexaInnerEdit *box, short k)
{
    const QChar c{char16_t(k)};
    const int key = c.unicode() < 256 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
    // queued to the box itself, so it arrives after the current key and never in another window
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
}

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
    Vexa::SelecionaTexto(inner_);
    // no message box from a focus handler: the missing label is kept in the error status
    if (!ok)
        setError(Vexa::errNoObject());
}

void VexaFieldFrame::innerFocusOut(Qt::FocusReason reason)
{
    if (isWindowSwitch(reason))
        return;
    colourLabel(false);
}

void VexaFieldFrame::applyInnerColors()
{
    QPalette pal = inner_->palette();
    pal.setColor(QPalette::Base, Vexa::toQColor(back_));
    pal.setColor(QPalette::Text, Vexa::toQColor(fore_));
    inner_->setPalette(pal);
    pct_->setBackColor(back_);
}

void VexaFieldFrame::letBackColor(uint value)
{
    back_ = value;
    applyInnerColors();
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

void VexaFieldFrame::letFontBold(bool v) { QFont f = inner_->font(); f.setBold(v); inner_->setFont(f); notify(QStringLiteral("FontBold")); }
void VexaFieldFrame::letFontItalic(bool v) { QFont f = inner_->font(); f.setItalic(v); inner_->setFont(f); notify(QStringLiteral("FontItalic")); }
void VexaFieldFrame::letFontName(const QString &v) { QFont f = inner_->font(); f.setFamily(v); inner_->setFont(f); notify(QStringLiteral("FontName")); }
void VexaFieldFrame::letFontSize(int v)
{
    if (v <= 0 || v > 2160) {
        setError(Vexa::errInvalidValue());
        return;
    }
    QFont f = inner_->font();
    f.setPointSizeF(float(v));
    inner_->setFont(f);
    notify(QStringLiteral("FontSize"));
}
void VexaFieldFrame::letFontStrikethru(bool v) { QFont f = inner_->font(); f.setStrikeOut(v); inner_->setFont(f); notify(QStringLiteral("FontStrikethru")); }
void VexaFieldFrame::letFontUnderline(bool v) { QFont f = inner_->font(); f.setUnderline(v); inner_->setFont(f); notify(QStringLiteral("FontUnderline")); }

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
    inner_->setMaxLength(value == 0 ? 32767 : value);
    notify(QStringLiteral("MaxLength"));
}

void VexaFieldFrame::letMouseIcon(const QPixmap &value)
{
    icon_ = value;
    Vexa::applyPointer({inner_, pct_, fra_, this}, pointer_, icon_);
    notify(QStringLiteral("MouseIcon"));
}

void VexaFieldFrame::letMousePointer(int value)
{
    pointer_ = value;
    Vexa::applyPointer({inner_, pct_, fra_, this}, pointer_, icon_);
}

void VexaFieldFrame::letRelatedControl(bool v) { related_ = v; notify(QStringLiteral("RelatedControl")); }
void VexaFieldFrame::letRelatedBackColorFocus(uint v) { relBackFocus_ = v; notify(QStringLiteral("RelatedBackColorFocus")); }
void VexaFieldFrame::letRelatedBackColorNoFocus(uint v) { relBackNoFocus_ = v; notify(QStringLiteral("RelatedBackColorNoFocus")); }
void VexaFieldFrame::letRelatedForeColorFocus(uint v) { relForeFocus_ = v; notify(QStringLiteral("RelatedForeColorFocus")); }
void VexaFieldFrame::letRelatedForeColorNoFocus(uint v) { relForeNoFocus_ = v; notify(QStringLiteral("RelatedForeColorNoFocus")); }

void VexaFieldFrame::RelatedControlName(QObject *label)
{
    label_ = qobject_cast<VexaLabel *>(label);
}

void VexaFieldFrame::letSelLength(int v)
{
    const int start = inner_->hasSelectedText() ? inner_->selectionStart() : inner_->cursorPosition();
    inner_->setSelection(start, qMax(0, v));
    notify(QStringLiteral("SelLength"));
}

void VexaFieldFrame::letSelStart(int v)
{
    inner_->setCursorPosition(qMax(0, v));
    notify(QStringLiteral("SelStart"));
}

void VexaFieldFrame::letSelText(const QString &v)
{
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

void VexaFieldFrame::Refresh() { inner_->repaint(); }
