// Vexa3DText: a large caption drawn twice, the shadow copy shifted by an adjustable offset;
// the control sizes itself to the shadow copy.
#pragma once

#include "VexaControlBase.h"

class QLabel;

// The control is sized by fit to the shadow copy's far corner, and any resize from outside is
// pulled back to that size.
class Vexa3DText : public VexaControlBase
{
    Q_OBJECT
    Q_PROPERTY(uint BackColor READ BackColor WRITE letBackColor)
    Q_PROPERTY(short BackStyle READ BackStyle WRITE letBackStyle)
    Q_PROPERTY(QString Caption READ Caption WRITE letCaption)
    Q_PROPERTY(QFont Font READ Font WRITE letFont)
    Q_PROPERTY(uint ForeColor READ ForeColor WRITE letForeColor)
    Q_PROPERTY(uint ShadowColor READ ShadowColor WRITE letShadowColor)
    Q_PROPERTY(int ShadowLeftDistance READ ShadowLeftDistance WRITE letShadowLeftDistance)
    Q_PROPERTY(int ShadowTopDistance READ ShadowTopDistance WRITE letShadowTopDistance)
public:
    // paintEvent tests only Transparent; any other value fills the background.
    enum BackStyleConstants { Transparent = 0, Opaque = 1 };

    explicit Vexa3DText(QWidget *parent = nullptr);

    QString vexaClassName() const override { return QStringLiteral("Vexa3DText"); }
    void readProperties(const VexaPropertyBag &bag) override;
    void writeProperties(VexaPropertyBag &bag) override;

    uint BackColor() const { return back_; }
    void letBackColor(uint value);
    short BackStyle() const { return backStyle_; }
    void letBackStyle(short value);
    QString Caption() const;
    void letCaption(const QString &value);
    QFont Font() const;
    void letFont(const QFont &value);
    uint ForeColor() const { return fore_; }
    void letForeColor(uint value);
    uint ShadowColor() const { return shadow_; }
    void letShadowColor(uint value);
    // The stored offset can be fractional after readProperties; the getter rounds it through
    // Vexa::roundEven.
    int ShadowLeftDistance() const { return int(Vexa::roundEven(left_)); }
    void letShadowLeftDistance(int value);
    int ShadowTopDistance() const { return int(Vexa::roundEven(top_)); }
    void letShadowTopDistance(int value);

protected:
    void resizeEvent(QResizeEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    void applyColors();
    void fit();

    QLabel *texto_;
    // The shadow copy is raised above texto_ and placed at px(left_), px(top_).
    QLabel *sombra_;
    // These defaults match the fallbacks in readProperties and the defaults passed to bag.write.
    uint back_ = Vexa::SysButtonFace;
    short backStyle_ = Opaque;
    uint fore_ = 0x0000FFFF;
    uint shadow_ = 0x00008080;
    // Offsets are in the units Vexa::px converts; the getters round them to int.
    float left_ = 30, top_ = 30;
};
