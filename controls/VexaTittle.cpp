// The library's title band.
#include "VexaTittle.h"

#include <QLabel>
#include <QPainter>

namespace {
// The caption's design font is the library's bold one, while the sub-caption's below has no weight
// set; writeProperties stores a label's font only when it differs from these.
QFont captionDesignFont() { return Vexa::designFont(); }
// Family and size only: the weight stays unset, as it was designed.
QFont subCaptionDesignFont()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    return f;
}

// The gradient's keys and their defaults, in rgb_ order.
const char *const GradientKeys[6] = {"RedIni", "GreenIni", "BlueIni", "RedFim", "GreenFim", "BlueFim"};
// White at the top of the band to 0,126,186 at its bottom, in the order of GradientKeys.
constexpr int GradientDefaults[6] = {255, 255, 255, 0, 126, 186};
} // namespace

VexaTittle::VexaTittle(QWidget *parent) : VexaPointerControl(parent)
{
    setObjectName(QStringLiteral("VexaTittle"));
    topo_ = new QWidget(this);
    topo_->setObjectName(QStringLiteral("Pct_Topo"));
    // The band's paint events reach eventFilter, which draws the gradient on topo_ beneath the
    // labels and image.
    topo_->installEventFilter(this);
    lbl1_ = new QLabel(QStringLiteral("Caption"), topo_);
    lbl1_->setObjectName(QStringLiteral("Lbl_Tit_1"));
    lbl1_->setFont(captionDesignFont());
    lbl2_ = new QLabel(QStringLiteral("Sub-Caption"), topo_);
    lbl2_->setObjectName(QStringLiteral("Lbl_Tit_2"));
    lbl2_->setFont(subCaptionDesignFont());
    lbl2_->setWordWrap(true);
    lbl2_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    img_ = new QLabel(topo_);
    img_->setObjectName(QStringLiteral("Img_FotoTop"));
    for (QWidget *w : {topo_, static_cast<QWidget *>(lbl1_), static_cast<QWidget *>(lbl2_), static_cast<QWidget *>(img_)})
        watchPart(w);
    applyLabelColors();
    // 3090 by 930 twips is 206 by 62 pixels at 15 twips per pixel.
    resize(Vexa::px(3090), Vexa::px(930));
    place();
}

void VexaTittle::applyLabelColors()
{
    Vexa::setPaletteColor(lbl1_, QPalette::WindowText, captionColor_);
    Vexa::setPaletteColor(lbl2_, QPalette::WindowText, subCaptionColor_);
}

// Returns end - start + 1 colours stepping evenly from the first colour to the second, each
// channel rounded half to even and clamped to 0..255; red 255 to 0 over 0..2 steps by -127.5 and
// gives 255, 128, 0, as 127.5 rounds to the even 128. When end is below start the list is empty.
QList<quint32> VexaTittle::DesenhaDegrade(float r0, float g0, float b0, float r1, float g1, float b1, int start, int end)
{
    const int n = end - start;
    float dr = 0, dg = 0, db = 0; // n == 0: the steps fail and one line in the start colour is drawn
    if (n != 0) {
        dr = (r1 - r0) / float(n);
        dg = (g1 - g0) / float(n);
        db = (b1 - b0) / float(n);
    }
    QList<quint32> colours;
    float r = r0, g = g0, b = b0;
    for (int i = start; i <= end; ++i) {
        const auto clamp = [](float v) { return int(qBound(0L, Vexa::roundEven(v), 255L)); };
        colours << Vexa::rgb(clamp(r), clamp(g), clamp(b));
        r += dr;
        g += dg;
        b += db;
    }
    return colours;
}

void VexaTittle::paintBand(QWidget *band)
{
    QPainter p(band);
    const int end = topoH_;
    // One colour per twip of band height, from twip 0 to topoH_.
    const QList<quint32> colours = DesenhaDegrade(rgb_[0], rgb_[1], rgb_[2], rgb_[3], rgb_[4], rgb_[5], 0, end);
    // one line per twip; each screen row shows the line at its top
    for (int y = 0; y < band->height(); ++y) {
        // Screen row y starts at twip y times 15, so row 4 takes colour 60; rows past the list's
        // end repeat its last colour.
        const int i = qMin(int(colours.size()) - 1, y * 15);
        p.setPen(Vexa::toQColor(colours[i]));
        p.drawLine(0, y, band->width(), y);
    }
}

bool VexaTittle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == topo_ && event->type() == QEvent::Paint) {
        paintBand(topo_);
        // Returning true keeps topo_'s own paint handling from running after the gradient.
        return true;
    }
    return VexaPointerControl::eventFilter(watched, event);
}

void VexaTittle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Two etched lines of fixed length: the shadow at line1Y_, 30 twips above the highlight at
    // line2Y_.
    p.fillRect(rect(), Vexa::toQColor(Vexa::SysButtonFace));
    p.setPen(Vexa::toQColor(Vexa::SysButtonShadow));
    p.drawLine(0, Vexa::px(line1Y_), Vexa::px(11950), Vexa::px(line1Y_));
    p.setPen(Vexa::toQColor(Vexa::Sys3DHighlight));
    p.drawLine(0, Vexa::px(line2Y_), Vexa::px(11950), Vexa::px(line2Y_));
}

void VexaTittle::place()
{
    // Converts the layout's twip fields into pixels; the caption is only moved and sized to its
    // text.
    topo_->setGeometry(0, 0, width(), Vexa::px(topoH_));
    lbl1_->move(Vexa::px(180), Vexa::px(210));
    lbl1_->adjustSize();
    lbl2_->setGeometry(Vexa::px(360), Vexa::px(450), Vexa::px(lbl2W_), Vexa::px(lbl2H_));
    img_->setGeometry(Vexa::px(imgLeft_), Vexa::px(imgTop_), Vexa::px(imgW_), Vexa::px(imgH_));
    update();
    topo_->update();
}

void VexaTittle::layout()
{
    // A control of 206 by 62 pixels gives W 3090 and H 930 twips.
    const int W = Vexa::twips(width()), H = Vexa::twips(height());
    // each step stands alone; one that would give a negative size keeps the previous value
    if (imgLeft_ - 360 >= 0) lbl2W_ = imgLeft_ - 360;
    if (topoH_ - 520 >= 0) lbl2H_ = topoH_ - 520;
    // The picture sits against the right edge, moved in by margin_ when pictureMargin_ is set: W
    // 3090, imgW_ 600 and margin 60 give 2430.
    imgLeft_ = (W - imgW_) - (pictureMargin_ ? margin_ : 0);
    // Centred in the whole control's height, not the band's.
    imgTop_ = float(H) / 2 - float(imgH_) / 2;
    line2Y_ = H;
    line1Y_ = line2Y_ - 30;
    // With H 930 the lower line is at 930, the upper at 900, and the band is 900 twips high.
    if (line1Y_ >= 0) topoH_ = line1Y_;
    place();
}

void VexaTittle::resizeEvent(QResizeEvent *) { layout(); }

void VexaTittle::letMarginValue(int value)
{
    margin_ = value;
    notify(QStringLiteral("MarginValue"));
    layout();
}

void VexaTittle::letPictureMargin(bool value)
{
    pictureMargin_ = value;
    notify(QStringLiteral("PictureMargin"));
    layout();
}

void VexaTittle::setByte(int i, int value, const QString &name)
{
    // 300 is noted as an overflow and stored as 255.
    if (value < 0 || value > 255) {
        // a colour byte out of range is clamped, never a failure of the host window
        setError(name + QStringLiteral(": ") + Vexa::errOverflow());
        value = qBound(0, value, 255);
    }
    rgb_[i] = value;
    notify(name);
    // repaint() draws the band at once rather than waiting for the event loop; RefreshControls
    // then redraws the parts above it.
    topo_->repaint();
    RefreshControls();
}

QString VexaTittle::Caption() const { return lbl1_->text(); }

void VexaTittle::letCaption(const QString &value)
{
    lbl1_->setText(value);
    lbl1_->adjustSize(); // the caption sizes itself; no layout
    notify(QStringLiteral("Caption"));
}

void VexaTittle::letCaptionColor(uint value)
{
    captionColor_ = value;
    applyLabelColors(); // no change notification for the colours
}

QFont VexaTittle::CaptionFont() const { return lbl1_->font(); }

void VexaTittle::letCaptionFont(const QFont &value)
{
    lbl1_->setFont(value);
    lbl1_->adjustSize();
    notify(QStringLiteral("CaptionFont"));
    layout();
}

void VexaTittle::letSubCaptionColor(uint value)
{
    subCaptionColor_ = value;
    applyLabelColors();
}

QString VexaTittle::SubCaption() const { return lbl2_->text(); }

void VexaTittle::letSubCaption(const QString &value)
{
    lbl2_->setText(value);
    notify(QStringLiteral("SubCaption"));
}

QFont VexaTittle::SubCaptionFont() const { return lbl2_->font(); }

void VexaTittle::letSubCaptionFont(const QFont &value)
{
    lbl2_->setFont(value);
    notify(QStringLiteral("SubCaptionFont"));
    layout();
}

void VexaTittle::letPicture(const QPixmap &value)
{
    picture_ = value;
    img_->setPixmap(value);
    // A null picture clears the image but keeps the previous size, so the layout still leaves its
    // room.
    if (!value.isNull()) {
        imgW_ = Vexa::twips(value.width());
        imgH_ = Vexa::twips(value.height());
    }
    notify(QStringLiteral("Picture"));
    layout();
}

void VexaTittle::RefreshControls()
{
    // repaint() draws each part immediately instead of queuing an update.
    lbl1_->repaint();
    lbl2_->repaint();
    img_->repaint();
}

void VexaTittle::readProperties(const VexaPropertyBag &bag)
{
    VexaReadingScope scope(reading_);
    Vexa::BagReader r(bag);
    QStringList problems;
    // Each default here equals the write default in writeProperties, so a key left out reads back
    // to the value that was not stored.
    margin_ = r.int32(QStringLiteral("MarginValue"), 60);
    pictureMargin_ = r.boolean(QStringLiteral("PictureMargin"), true);
    lbl1_->setText(r.text(QStringLiteral("Caption"), QStringLiteral("Caption")));
    lbl1_->adjustSize();
    captionColor_ = r.color(QStringLiteral("CaptionColor"), 0xFFFFFF);
    lbl1_->setFont(r.font(QStringLiteral("CaptionFont"), lbl1_->font()));
    // The default here is "SubCaption" while the constructor shows "Sub-Caption", so a new band's
    // sub-caption text differs from the default, is written, and keeps its hyphen on the next
    // load.
    lbl2_->setText(r.text(QStringLiteral("SubCaption"), QStringLiteral("SubCaption")));
    subCaptionColor_ = r.color(QStringLiteral("SubCaptionColor"), 0xFFFFFF);
    lbl2_->setFont(r.font(QStringLiteral("SubCaptionFont"), lbl2_->font()));
    for (int i = 0; i < 6; ++i) {
        const QString key = QString::fromLatin1(GradientKeys[i]);
        // int32 accepts any 32-bit value, so the byte range is checked here: 300 is noted as an
        // overflow and becomes 255, -4 becomes 0.
        const qint32 v = r.int32(key, GradientDefaults[i]);
        if (v < 0 || v > 255)
            problems << key + QStringLiteral(": ") + Vexa::errOverflow();
        rgb_[i] = qBound(0, v, 255);
    }
    const QPixmap pic = r.picture(QStringLiteral("Picture"));
    picture_ = pic;
    img_->setPixmap(pic);
    // As in letPicture, a missing picture leaves the image size from before.
    if (!pic.isNull()) {
        imgW_ = Vexa::twips(pic.width());
        imgH_ = Vexa::twips(pic.height());
    }
    applyLabelColors();
    // The reader's problems come first, then the gradient overflows.
    setErrors(r.problems() + problems);
    layout();
}

void VexaTittle::writeProperties(VexaPropertyBag &bag)
{
    using K = VexaPropertyBag::Kind;
    bag.write(QStringLiteral("MarginValue"), margin_, 60, K::Int32);
    bag.write(QStringLiteral("PictureMargin"), pictureMargin_, true, K::Bool);
    bag.write(QStringLiteral("Caption"), lbl1_->text(), QStringLiteral("Caption"), K::Text);
    bag.write(QStringLiteral("CaptionColor"), captionColor_, 0xFFFFFF, K::Int32);
    // A font that differs from the design font is stored, so that it survives the window's
    // next load; the design font needs no key.
    if (lbl1_->font() != captionDesignFont())
        bag.put(QStringLiteral("CaptionFont"), QVariant::fromValue(lbl1_->font()), K::Font);
    bag.write(QStringLiteral("SubCaption"), lbl2_->text(), QStringLiteral("SubCaption"), K::Text);
    bag.write(QStringLiteral("SubCaptionColor"), subCaptionColor_, 0xFFFFFF, K::Int32);
    if (lbl2_->font() != subCaptionDesignFont())
        bag.put(QStringLiteral("SubCaptionFont"), QVariant::fromValue(lbl2_->font()), K::Font);
    for (int i = 0; i < 6; ++i)
        bag.write(QString::fromLatin1(GradientKeys[i]), rgb_[i], GradientDefaults[i], K::Byte);
    bag.write(QStringLiteral("Picture"), Vexa::pictureValue(picture_), QVariant(), K::Picture);
    layout();
}
