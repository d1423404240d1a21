// VexaLabel: one line of text on a filled background in the library's flat blue-grey frame;
// the text fields recolour it when they gain or lose the focus.
#pragma once

#include "VexaControlBase.h"

// The caption widget is created in the constructor as a child of the frame's background part.
class QLabel;

// A pointer control holding one QLabel inside a VexaFlatFrame. Most setters store the value,
// reapply it to the parts and raise a change notification. readProperties and writeProperties use
// the same keys and defaults.
class VexaLabel : public VexaPointerControl
{
    Q_OBJECT
    Q_PROPERTY(short Alignment READ Alignment WRITE letAlignment)
    Q_PROPERTY(uint BackColor READ BackColor WRITE letBackColor)
    Q_PROPERTY(QString Caption READ Caption WRITE letCaption)
    Q_PROPERTY(bool Enabled READ Enabled WRITE letEnabled)
    Q_PROPERTY(QFont Font READ Font WRITE letFont)
    Q_PROPERTY(uint ForeColor READ ForeColor WRITE letForeColor)
    Q_PROPERTY(QPixmap MouseIcon READ MouseIcon WRITE letMouseIcon)
    Q_PROPERTY(int MousePointer READ MousePointer WRITE letMousePointer)
public:
    // Creates the caption with the class name as its text and sizes the control to a fixed
    // default.
    explicit VexaLabel(QWidget *parent = nullptr);

    // The class name doubles as the default caption when reading and writing properties.
    QString vexaClassName() const override { return QStringLiteral("VexaLabel"); }
    void readProperties(const VexaPropertyBag &bag) override;
    void writeProperties(VexaPropertyBag &bag) override;

    short Alignment() const { return alignment_; }
    void letAlignment(short value);
    uint BackColor() const { return back_; }
    void letBackColor(uint value);
    QString Caption() const;
    void letCaption(const QString &value);
    bool Enabled() const { return isEnabled(); }
    void letEnabled(bool value);
    QFont Font() const;
    void letFont(const QFont &value);
    Q_INVOKABLE void letFontBold(bool value);
    Q_INVOKABLE void letFontItalic(bool value);
    Q_INVOKABLE void letFontName(const QString &value);
    Q_INVOKABLE void letFontSize(int value);
    Q_INVOKABLE void letFontStrikethru(bool value);
    Q_INVOKABLE void letFontUnderline(bool value);
    uint ForeColor() const { return fore_; }
    void letForeColor(uint value);
    QPixmap MouseIcon() const { return icon_; }
    void letMouseIcon(const QPixmap &value);
    int MousePointer() const { return pointer_; }
    void letMousePointer(int value);
    Q_INVOKABLE void Refresh();

    // Gives access to the inner QLabel that shows the caption and its colours.
    QLabel *textPart() const { return lbl_; }

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void applyColors();
    void applyAlignment();
    void applyPointer();
    void layout();

    // Declared before lbl_ so that the frame parts exist when the constructor creates the label
    // inside them.
    VexaFlatFrame frame_;
    QLabel *lbl_;
    short alignment_ = 0;
    uint back_ = Vexa::SysHighlightText;
    // 0x80 is also the ForeColor default of readProperties and writeProperties.
    uint fore_ = 0x80;
    QPixmap icon_;
    int pointer_ = 0;
};
