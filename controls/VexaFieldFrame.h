// The flat frame that VexaText and VexaMask share: border lines that turn orange while the
// pointer is over the field (polled by a timer), a background around the inner edit box, a
// related VexaLabel recoloured on focus changes, Enter/Esc as focus moves and the whole text
// selected on entry.
#pragma once

#include "VexaControlBase.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

class VexaFieldFrame;
class VexaLabel;

// The inner edit box; its keys and focus changes go to the owning control first.
class VexaInnerEdit : public QLineEdit
{
    Q_OBJECT
public:
    VexaInnerEdit(VexaFieldFrame *owner, QWidget *parent);
    void baseKeyPress(QKeyEvent *e) { QLineEdit::keyPressEvent(e); }
    // The owner is going away: from now on the box handles its events alone.
    void detach() { owner_ = nullptr; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    VexaFieldFrame *owner_;
};

class VexaFieldFrame : public VexaPointerControl
{
    Q_OBJECT
    Q_PROPERTY(uint BackColor READ BackColor WRITE letBackColor)
    Q_PROPERTY(bool Enabled READ Enabled WRITE letEnabled)
    Q_PROPERTY(bool EnterTab READ EnterTab WRITE letEnterTab)
    Q_PROPERTY(QFont Font READ Font WRITE letFont)
    Q_PROPERTY(uint ForeColor READ ForeColor WRITE letForeColor)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE letMaxLength)
    Q_PROPERTY(QPixmap MouseIcon READ MouseIcon WRITE letMouseIcon)
    Q_PROPERTY(int MousePointer READ MousePointer WRITE letMousePointer)
    Q_PROPERTY(bool RelatedControl READ RelatedControl WRITE letRelatedControl)
    Q_PROPERTY(uint RelatedBackColorFocus READ RelatedBackColorFocus WRITE letRelatedBackColorFocus)
    Q_PROPERTY(uint RelatedBackColorNoFocus READ RelatedBackColorNoFocus WRITE letRelatedBackColorNoFocus)
    Q_PROPERTY(uint RelatedForeColorFocus READ RelatedForeColorFocus WRITE letRelatedForeColorFocus)
    Q_PROPERTY(uint RelatedForeColorNoFocus READ RelatedForeColorNoFocus WRITE letRelatedForeColorNoFocus)
    Q_PROPERTY(bool Sound READ Sound WRITE letSound)
    Q_PROPERTY(QString SoundFileName READ SoundFileName WRITE letSoundFileName)
    Q_PROPERTY(QString Text READ Text WRITE letText)
public:
    static constexpr quint32 BorderIdle = Vexa::rgb(127, 157, 185);
    static constexpr quint32 BorderHover = Vexa::rgb(255, 174, 64);
    ~VexaFieldFrame() override;

    uint BackColor() const { return back_; }
    void letBackColor(uint value);
    bool Enabled() const { return isEnabled(); }
    void letEnabled(bool value);
    bool EnterTab() const { return enterTab_; }
    void letEnterTab(bool value);
    QFont Font() const { return inner_->font(); }
    void letFont(const QFont &value);
    Q_INVOKABLE void letFontBold(bool value);
    Q_INVOKABLE void letFontItalic(bool value);
    Q_INVOKABLE void letFontName(const QString &value);
    Q_INVOKABLE void letFontSize(int value);
    Q_INVOKABLE void letFontStrikethru(bool value);
    Q_INVOKABLE void letFontUnderline(bool value);
    uint ForeColor() const { return fore_; }
    void letForeColor(uint value);
    virtual int MaxLength() const { return maxLength_; }
    virtual void letMaxLength(int value);
    QPixmap MouseIcon() const { return icon_; }
    void letMouseIcon(const QPixmap &value);
    int MousePointer() const { return pointer_; }
    void letMousePointer(int value);
    bool RelatedControl() const { return related_; }
    void letRelatedControl(bool value);
    uint RelatedBackColorFocus() const { return relBackFocus_; }
    void letRelatedBackColorFocus(uint value);
    uint RelatedBackColorNoFocus() const { return relBackNoFocus_; }
    void letRelatedBackColorNoFocus(uint value);
    uint RelatedForeColorFocus() const { return relForeFocus_; }
    void letRelatedForeColorFocus(uint value);
    uint RelatedForeColorNoFocus() const { return relForeNoFocus_; }
    void letRelatedForeColorNoFocus(uint value);
    // Takes the VexaLabel whose colours follow the focus; changes no colour by itself.
    Q_INVOKABLE void RelatedControlName(QObject *VexaLabel);
    Q_INVOKABLE void letSelLength(int value);
    Q_INVOKABLE void letSelStart(int value);
    Q_INVOKABLE void letSelText(const QString &value);
    bool Sound() const { return sound_; }
    void letSound(bool value);
    QString SoundFileName() const { return soundFile_; }
    void letSoundFileName(const QString &value);
    virtual QString Text() const { return inner_->text(); }
    virtual void letText(const QString &value);
    Q_INVOKABLE void Refresh();

    // Hover tracking: one tick of Tmr_Mouse, the colour of LineUp and whether the timer runs.
    Q_INVOKABLE void hoverTick();
    quint32 borderColor() const;
    bool hoverTracking() const { return timer_.isActive(); }
    QLineEdit *innerBox() const { return inner_; }
    VexaPart *framePart() const { return frame_.fra; }
    VexaPart *backgroundPart() const { return frame_.pct; }

    static bool isWindowSwitch(Qt::FocusReason r);
    // Key and focus handling of the inner box.
    virtual void innerKeyPress(VexaInnerEdit *box, QKeyEvent *e) = 0;
    virtual void innerKeyRelease(QKeyEvent *e);
    virtual void innerFocusIn(Qt::FocusReason reason);
    virtual void innerFocusOut(Qt::FocusReason reason);

signals:
    void Change();
    void MouseOut();
    void KeyDown(short &KeyCode, short &Shift);
    void KeyPress(short &KeyAscii);
    void KeyUp(short &KeyCode, short &Shift);

protected:
    VexaFieldFrame(QWidget *parent, int innerHeightTwips, int innerTopExtra);
    void setInner(VexaInnerEdit *inner);
    void layout();
    void resizeEvent(QResizeEvent *) override;
    void hideEvent(QHideEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void onMouse(QWidget *part, QEvent::Type type, short &button, short &shift, float &x, float &y) override;
    // Whether a movement over this part starts hover tracking / reaches the host at all.
    virtual bool startsHover(QWidget *part) const = 0;
    // Key code the inner box's key event stands for (8, 13, 27 or a character); 0 for none.
    static short keyAsciiOf(const QKeyEvent *e);
    // Raises KeyDown for e; returns the key code it stands for (keyAsciiOf).
    short raiseKeyDown(QKeyEvent *e);
    // Raises KeyPress for a key of the inner box, then Enter/Esc as focus moves; returns the key
    // as the host and EnterTab left it (0: swallowed).
    short raiseKeyPress(VexaInnerEdit *box, short k);
    // Delivers key k to the inner box in place of e (k unchanged: e itself).
    static void deliverKey(VexaInnerEdit *box, QKeyEvent *e, short original, short k);
    // Re-sends a character to the inner box as a new key press, after the current one.
    static void resendKey(VexaInnerEdit *box, short k);
    // Enter and Esc as focus moves when EnterTab is on.
    void enterTabStep(VexaInnerEdit *box, short &k);
    // Label colours on entering / leaving; false when the label was needed and missing.
    bool colourLabel(bool focus);
    void applyInnerColors();
    void applyPointer();
    void setBorder(quint32 color);

    // Keys both fields keep alike, with the same defaults. BackColor is read and written twice,
    // once for the box and once for Pct_Campo.
    void readBackColor(Vexa::BagReader &r);
    void writeBackColor(VexaPropertyBag &bag) const;
    // RelatedControl and the four related colours.
    void readRelated(Vexa::BagReader &r);
    void writeRelated(VexaPropertyBag &bag) const;
    // SelLength, SelStart and SelText: read for their order only, since Text comes after them.
    static void readSelection(Vexa::BagReader &r);
    void writeSelection(VexaPropertyBag &bag) const;

    VexaFlatFrame frame_;
    VexaInnerEdit *inner_ = nullptr;
    QTimer timer_;
    QPointer<VexaLabel> label_;
    bool related_ = false;
    uint relForeFocus_ = 0, relBackFocus_ = 0, relForeNoFocus_ = 0, relBackNoFocus_ = 0;
    bool enterTab_ = true;
    bool sound_ = true;
    QString soundFile_;
    uint back_ = Vexa::SysHighlightText;
    uint fore_ = 0x800000;
    int maxLength_ = 0;
    QPixmap icon_;
    int pointer_ = 0;
    // twips: height of the inner box and what is added to its centred top
    int innerH_;
    int innerTopExtra_;
};
