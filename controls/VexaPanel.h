// VexaPanel: a flat panel with a one-line caption and a raised or sunken border of four lines;
// it can hold other controls.
#pragma once

#include "VexaControlBase.h"

class QLabel;

class VexaPanel : public VexaControlBase
{
    Q_OBJECT
    Q_PROPERTY(short Alignment READ Alignment WRITE letAlignment)
    Q_PROPERTY(uint BackColor READ BackColor WRITE letBackColor)
    Q_PROPERTY(QString Caption READ Caption WRITE letCaption)
    Q_PROPERTY(bool Enabled READ Enabled WRITE letEnabled)
    Q_PROPERTY(QFont Font READ Font WRITE letFont)
    Q_PROPERTY(uint ForeColor READ ForeColor WRITE letForeColor)
    Q_PROPERTY(int Style READ Style WRITE letStyle)
public:
    // Unpressed draws the highlight colours top and left and the shadow colours bottom and right;
    // Pressed reverses them.
    enum StylePanel { Unpressed = 0, Pressed = 1 };

    explicit VexaPanel(QWidget *parent = nullptr);

    QString vexaClassName() const override { return QStringLiteral("VexaPanel"); }
    void readProperties(const VexaPropertyBag &bag) override;
    void writeProperties(VexaPropertyBag &bag) override;

    Q_INVOKABLE void Refresh();
    short Alignment() const { return alignment_; }
    void letAlignment(short value);
    uint BackColor() const { return back_; }
    void letBackColor(uint value);
    QString Caption() const;
    void letCaption(const QString &value);
    // Enabled reads the widget's own enabled state rather than a field.
    bool Enabled() const { return isEnabled(); }
    void letEnabled(bool value);
    QFont Font() const;
    void letFont(const QFont &value);
    uint ForeColor() const { return fore_; }
    void letForeColor(uint value);
    int Style() const { return style_; }
    void letStyle(int value);

    // Border colours as drawn: top, bottom, left, right.
    QList<quint32> borderColours() const { return {up_.color, down_.color, left_.color, right_.color}; }
    QLabel *captionPart() const { return lbl_; }

protected:
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    void layout();
    void applyCaption();

    QLabel *lbl_;
    // Line coordinates are in twips and are rewritten by layout from the panel's size; each line
    // holds its two end points and a colour.
    VexaLine up_{0, 0, 1800, 0, Vexa::Sys3DHighlight};
    VexaLine down_{0, 420, 1800, 420, Vexa::SysButtonShadow};
    VexaLine left_{0, 0, 0, 420, Vexa::Sys3DHighlight};
    VexaLine right_{1770, 0, 1770, 420, Vexa::SysButtonShadow};
    // Set in the constructor from the lines' starting colours; layout copies them back to the
    // lines, swapped when Pressed.
    quint32 raisedTop_, raisedBottom_, raisedLeft_, raisedRight_;
    int style_ = Unpressed;
    // Alignment 2 is also the default read from and written to the bag.
    short alignment_ = 2;
    uint back_ = Vexa::SysButtonFace;
    uint fore_ = Vexa::SysButtonText;
    // Caption label geometry in twips; lblH_ keeps its 195 while layout recomputes the width and
    // position.
    int lblW_ = 1695, lblH_ = 195, lblLeft_ = 45, lblTop_ = 120;
};
