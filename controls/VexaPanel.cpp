// The library's panel.
#include "VexaPanel.h"

#include <QLabel>
#include <QPainter>

VexaPanel::VexaPanel(QWidget *parent) : VexaControlBase(parent)
{
    setObjectName(QStringLiteral("VexaPanel"));
    lbl_ = new QLabel(QStringLiteral("VexaPanel"), this);
    lbl_->setObjectName(QStringLiteral("Lbl_Caption"));
    // creation: raised style, its colours taken from the lines as designed
    style_ = Unpressed;
    raisedTop_ = up_.color;
    raisedBottom_ = down_.color;
    raisedLeft_ = left_.color;
    raisedRight_ = right_.color;
    applyCaption();
    resize(Vexa::px(1800), Vexa::px(450));
    layout();
}

void VexaPanel::applyCaption()
{
    lbl_->setAlignment(Vexa::horizontalAlignment(alignment_) | Qt::AlignTop);
    Vexa::setPaletteColor(lbl_, QPalette::WindowText, fore_);
}

void VexaPanel::layout()
{
    // Works in twips: the top line spans the full width, while the bottom and right lines sit 10
    // twips inside the bottom and right edges. When the size converts back to 1800 by 450 twips,
    // the bottom line lies at y 440 and the right line at x 1790.
    const int W = Vexa::twips(width()), H = Vexa::twips(height());
    up_.x2 = W;
    left_.y2 = H - 10;
    down_.y1 = down_.y2 = H - 10;
    down_.x2 = W - 10;
    right_.x1 = right_.x2 = W - 10;
    right_.y2 = H;
    // The label is 100 twips narrower than the panel and centred both ways from halves of the
    // panel and label sizes, each passed through Vexa::roundEven.
    lblW_ = W - 100;
    lblLeft_ = int(Vexa::roundEven(W) / 2 - Vexa::roundEven(lblW_) / 2);
    lblTop_ = int(Vexa::roundEven(H) / 2 - Vexa::roundEven(lblH_) / 2);
    lbl_->setGeometry(Vexa::px(lblLeft_), Vexa::px(lblTop_), qMax(0, Vexa::px(lblW_)), Vexa::px(lblH_));
    // Pressed swaps the top colour with the bottom one and the left with the right for a sunken
    // look; any Style other than 0 or 1 keeps the colours the lines already have.
    if (style_ == Unpressed) {
        up_.color = raisedTop_; down_.color = raisedBottom_; left_.color = raisedLeft_; right_.color = raisedRight_;
    } else if (style_ == Pressed) {
        up_.color = raisedBottom_; down_.color = raisedTop_; left_.color = raisedRight_; right_.color = raisedLeft_;
    }
    update();
}

void VexaPanel::resizeEvent(QResizeEvent *) { layout(); }
void VexaPanel::showEvent(QShowEvent *) { layout(); }

void VexaPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Vexa::toQColor(back_));
    // The lines are drawn over the background fill, in the order top, bottom, left, right.
    for (const VexaLine &l : {up_, down_, left_, right_}) {
        p.setPen(Vexa::toQColor(l.color));
        p.drawLine(Vexa::px(l.x1), Vexa::px(l.y1), Vexa::px(l.x2), Vexa::px(l.y2));
    }
}

// repaint draws at once, unlike the update calls the setters use.
void VexaPanel::Refresh() { repaint(); }

void VexaPanel::letAlignment(short value)
{
    letAlignmentOf(alignment_, value, [this] { applyCaption(); });
}

void VexaPanel::letBackColor(uint value)
{
    back_ = value;
    update();
    notify(QStringLiteral("BackColor"));
}

QString VexaPanel::Caption() const { return lbl_->text(); }

void VexaPanel::letCaption(const QString &value)
{
    lbl_->setText(value);
    notify(QStringLiteral("Caption"));
}

void VexaPanel::letEnabled(bool value)
{
    setEnabled(value);
    notify(QStringLiteral("Enabled"));
}

QFont VexaPanel::Font() const { return lbl_->font(); }

void VexaPanel::letFont(const QFont &value)
{
    lbl_->setFont(value);
    notify(QStringLiteral("Font"));
}

void VexaPanel::letForeColor(uint value)
{
    fore_ = value;
    applyCaption();
    notify(QStringLiteral("ForeColor"));
}

void VexaPanel::letStyle(int value)
{
    // The new style reaches the border colours only through layout, which runs after the change
    // notification.
    style_ = value;
    notify(QStringLiteral("Style"));
    layout();
}

void VexaPanel::readProperties(const VexaPropertyBag &bag)
{
    // Entries missing from the bag fall back to the defaults writeProperties compares against, and
    // the reader's problems are passed to setErrors.
    VexaReadingScope scope(reading_);
    Vexa::BagReader r(bag);
    alignment_ = readAlignment(r, 2);
    back_ = r.color(QStringLiteral("BackColor"), Vexa::SysButtonFace);
    lbl_->setText(r.text(QStringLiteral("Caption"), QStringLiteral("VexaPanel")));
    setEnabled(r.boolean(QStringLiteral("Enabled"), true));
    lbl_->setFont(r.font(QStringLiteral("Font"), ambientFont()));
    fore_ = r.color(QStringLiteral("ForeColor"), Vexa::SysButtonText);
    style_ = r.int32(QStringLiteral("Style"), 0); // the border follows at the next layout
    applyCaption();
    update();
    setErrors(r.problems());
}

void VexaPanel::writeProperties(VexaPropertyBag &bag)
{
    using K = VexaPropertyBag::Kind;
    // write skips a value equal to its default, so only changed properties reach the bag.
    bag.write(QStringLiteral("Alignment"), alignment_, 2, K::Int16);
    bag.write(QStringLiteral("BackColor"), back_, Vexa::SysButtonFace, K::Int32);
    bag.write(QStringLiteral("Caption"), lbl_->text(), QStringLiteral("VexaPanel"), K::Text);
    bag.write(QStringLiteral("Enabled"), isEnabled(), true, K::Bool);
    // the write default is the host's own font object: always stored
    bag.put(QStringLiteral("Font"), QVariant::fromValue(lbl_->font()), K::Font);
    bag.write(QStringLiteral("ForeColor"), fore_, Vexa::SysButtonText, K::Int32);
    bag.write(QStringLiteral("Style"), style_, 0, K::Int32);
}
