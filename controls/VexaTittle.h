// VexaTittle: the title band across the top of a window, a vertical colour gradient with a bold
// caption, a wrapped sub-caption and a picture at the right edge.
#pragma once

#include "VexaControlBase.h"

class QLabel;

// Each Q_PROPERTY pairs a const getter with a setter prefixed "let", so the property system reads
// and writes the margin, gradient channels, captions, fonts and picture through the members below.
class VexaTittle : public VexaPointerControl
{
    Q_OBJECT
    Q_PROPERTY(int MarginValue READ MarginValue WRITE letMarginValue)
    Q_PROPERTY(bool PictureMargin READ PictureMargin WRITE letPictureMargin)
    Q_PROPERTY(int RedIni READ RedIni WRITE letRedIni)
    Q_PROPERTY(int GreenIni READ GreenIni WRITE letGreenIni)
    Q_PROPERTY(int BlueIni READ BlueIni WRITE letBlueIni)
    Q_PROPERTY(int RedFim READ RedFim WRITE letRedFim)
    Q_PROPERTY(int GreenFim READ GreenFim WRITE letGreenFim)
    Q_PROPERTY(int BlueFim READ BlueFim WRITE letBlueFim)
    Q_PROPERTY(QString Caption READ Caption WRITE letCaption)
    Q_PROPERTY(uint CaptionColor READ CaptionColor WRITE letCaptionColor)
    Q_PROPERTY(QFont CaptionFont READ CaptionFont WRITE letCaptionFont)
    Q_PROPERTY(uint SubCaptionColor READ SubCaptionColor WRITE letSubCaptionColor)
    Q_PROPERTY(QString SubCaption READ SubCaption WRITE letSubCaption)
    Q_PROPERTY(QFont SubCaptionFont READ SubCaptionFont WRITE letSubCaptionFont)
    Q_PROPERTY(QPixmap Picture READ Picture WRITE letPicture)
public:
    explicit VexaTittle(QWidget *parent = nullptr);

    // Returns a fixed literal rather than deriving the name at run time.
    QString vexaClassName() const override { return QStringLiteral("VexaTittle"); }
    // The bag is const for readProperties and writable for writeProperties, so values flow out of
    // it in the one and into it in the other.
    void readProperties(const VexaPropertyBag &bag) override;
    void writeProperties(VexaPropertyBag &bag) override;

    int MarginValue() const { return margin_; }
    void letMarginValue(int value);
    bool PictureMargin() const { return pictureMargin_; }
    void letPictureMargin(bool value);
    int RedIni() const { return rgb_[0]; }
    // The six colour setters all go through setByte with their slot in rgb_ and their property's
    // own name: slots 0 to 2 hold the start colour, 3 to 5 the end colour.
    void letRedIni(int value) { setByte(0, value, QStringLiteral("RedIni")); }
    int GreenIni() const { return rgb_[1]; }
    void letGreenIni(int value) { setByte(1, value, QStringLiteral("GreenIni")); }
    int BlueIni() const { return rgb_[2]; }
    void letBlueIni(int value) { setByte(2, value, QStringLiteral("BlueIni")); }
    int RedFim() const { return rgb_[3]; }
    void letRedFim(int value) { setByte(3, value, QStringLiteral("RedFim")); }
    int GreenFim() const { return rgb_[4]; }
    void letGreenFim(int value) { setByte(4, value, QStringLiteral("GreenFim")); }
    int BlueFim() const { return rgb_[5]; }
    void letBlueFim(int value) { setByte(5, value, QStringLiteral("BlueFim")); }
    QString Caption() const;
    void letCaption(const QString &value);
    uint CaptionColor() const { return captionColor_; }
    void letCaptionColor(uint value);
    QFont CaptionFont() const;
    void letCaptionFont(const QFont &value);
    uint SubCaptionColor() const { return subCaptionColor_; }
    void letSubCaptionColor(uint value);
    QString SubCaption() const;
    void letSubCaption(const QString &value);
    QFont SubCaptionFont() const;
    void letSubCaptionFont(const QFont &value);
    QPixmap Picture() const { return picture_; }
    void letPicture(const QPixmap &value);
    // Q_INVOKABLE makes it callable by name through the meta-object system, not only directly.
    Q_INVOKABLE void RefreshControls();

    // The gradient routine: the colour of every line from start to end inclusive.
    static QList<quint32> DesenhaDegrade(float r0, float g0, float b0, float r1, float g1, float b1, int start, int end);
    // Geometry in twips, for the layout's users.
    QRect pictureRect() const { return QRect(imgLeft_, int(imgTop_), imgW_, imgH_); }
    // Only the size comes from fields; the origin stays at 360, 450 twips.
    QRect subCaptionRect() const { return QRect(360, 450, lbl2W_, lbl2H_); }
    // Reports topoH_, 895 twips until something changes it.
    int bandHeight() const { return topoH_; }

protected:
    void resizeEvent(QResizeEvent *) override;
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setByte(int i, int value, const QString &name);
    void layout();
    void place();
    void paintBand(QWidget *band);
    void applyLabelColors();

    QWidget *topo_;
    QLabel *lbl1_;
    QLabel *lbl2_;
    QLabel *img_;
    QPixmap picture_;
    // Defaults: a margin of 60 and the picture margin switched on.
    int margin_ = 60;
    bool pictureMargin_ = true;
    // The start colour is in the first three slots and the end colour in the last three: by
    // default 0,170,255 to 0,0,255, so only green changes, from 170 down to 0.
    int rgb_[6] = {0, 170, 255, 0, 0, 255};
    // Each caption colour is packed into one uint and defaults to 0xFFFFFF.
    uint captionColor_ = 0xFFFFFF, subCaptionColor_ = 0xFFFFFF;
    // twips geometry
    int topoH_ = 895, lbl2W_ = 870, lbl2H_ = 375, imgLeft_ = 2280, imgW_ = 720, imgH_ = 720;
    // Held as a float, unlike the rest of the geometry; pictureRect truncates it with int(), so a
    // top of 90.7 would report 90.
    float imgTop_ = 90;
    int line1Y_ = 900, line2Y_ = 920;
};
