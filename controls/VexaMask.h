// VexaMask: the library's masked-input field, the same frame as VexaText around a masked edit box.
#pragma once

#include "VexaFieldFrame.h"

class VexaMaskEdit;

// Settings are exposed as Q_PROPERTY pairs of a getter and a let setter, so they can be read and
// set by name through Qt's meta-object system. ClipText, FormattedText and HideSelection have only
// invokable setters, with no getter declared.
class VexaMask : public VexaFieldFrame
{
    Q_OBJECT
    Q_PROPERTY(bool AllowPrompt READ AllowPrompt WRITE letAllowPrompt)
    Q_PROPERTY(bool AutoTab READ AutoTab WRITE letAutoTab)
    Q_PROPERTY(int ClipMode READ ClipMode WRITE letClipMode)
    Q_PROPERTY(QString Format READ Format WRITE letFormat)
    Q_PROPERTY(QString Mask READ Mask WRITE letMask)
    Q_PROPERTY(QString PromptChar READ PromptChar WRITE letPromptChar)
    Q_PROPERTY(bool PromptInclude READ PromptInclude WRITE letPromptInclude)
public:
    explicit VexaMask(QWidget *parent = nullptr);

    QString vexaClassName() const override { return QStringLiteral("VexaMask"); }
    void initNewProperties() override;
    void readProperties(const VexaPropertyBag &bag) override;
    void writeProperties(VexaPropertyBag &bag) override;

    bool AllowPrompt() const;
    void letAllowPrompt(bool value);
    bool AutoTab() const;
    void letAutoTab(bool value);
    // ClipMode and Format are answered from this class's own fields; the other getters have
    // out-of-line bodies.
    int ClipMode() const { return clipMode_; }
    void letClipMode(int value);
    Q_INVOKABLE void letClipText(const QString &value);
    QString Format() const { return format_; }
    void letFormat(const QString &value);
    Q_INVOKABLE void letFormattedText(const QString &value);
    Q_INVOKABLE void letHideSelection(bool value);
    QString Mask() const;
    void letMask(const QString &value);
    // MaxLength, Text and the two inner-event handlers override the shared field frame's versions.
    int MaxLength() const override;
    void letMaxLength(int value) override;
    QString PromptChar() const;
    void letPromptChar(const QString &value);
    bool PromptInclude() const;
    void letPromptInclude(bool value);
    QString Text() const override;
    void letText(const QString &value) override;

    void innerKeyPress(VexaInnerEdit *box, QKeyEvent *e) override;
    void innerFocusOut(Qt::FocusReason reason) override;

protected:
    // Answers true for whichever child widget is asked about.
    bool startsHover(QWidget *) const override { return true; }

private:
    // The trapped setters: after the change notification, an error (empty: none) is kept and
    // shown once.
    void report(const QString &description);
    // Without a mask the box holds MaxLength characters (0: no limit).
    void applyMaxLength();

    // The masked edit box inside the frame.
    VexaMaskEdit *box_;
    // ClipMode starts at 0 and hideSelection_ at false until their setters change them.
    int clipMode_ = 0;
    QString format_;
    QString formattedText_;
    bool hideSelection_ = false;
};
