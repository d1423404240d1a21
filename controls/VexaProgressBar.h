// VexaProgressBar: a flat strip whose bar grows from the left in proportion to Value out of Max.
#pragma once

#include "VexaControlBase.h"

class VexaProgressBar : public VexaControlBase
{
    Q_OBJECT
    Q_PROPERTY(uint BackColor READ BackColor WRITE letBackColor)
    Q_PROPERTY(uint BarColor READ BarColor WRITE letBarColor)
    Q_PROPERTY(double Max READ Max WRITE letMax)
    Q_PROPERTY(double Value READ Value WRITE letValue)
public:
    explicit VexaProgressBar(QWidget *parent = nullptr);

    QString vexaClassName() const override { return QStringLiteral("VexaProgressBar"); }
    void readProperties(const VexaPropertyBag &bag) override;
    void writeProperties(VexaPropertyBag &bag) override;

    uint BackColor() const { return bg_->backColor(); }
    void letBackColor(uint value);
    uint BarColor() const { return bar_->backColor(); }
    void letBarColor(uint value);
    double Max() const { return max_; }
    void letMax(double value);
    double Value() const { return value_; }
    void letValue(double value);
    Q_INVOKABLE void Refresh();
    // Sets the bar's width from Value and Max. A Max that rounds to 0, a negative bar or a
    // value too large leave the bar empty and are kept in the error status.
    Q_INVOKABLE QString Progresso();

    // Widths in twips: the bar (its first 30 twips hidden left of the background) and the background.
    int barWidth() const { return barW_; }
    int backgroundWidth() const { return bgW_; }

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void layout();
    void place();

    VexaPart *fra_;
    VexaPart *bg_;
    VexaPart *bar_;
    double max_ = 100;
    double value_ = 0;
    // twips geometry
    int fraW_ = 3465, fraH_ = 425, bgW_ = 3420, bgH_ = 285, barW_ = 15, barH_ = 285;
};
