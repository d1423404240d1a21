// The library's progress bar.
#include "VexaProgressBar.h"

#include <cmath>
#include <limits>

namespace {
constexpr quint32 BorderColour = Vexa::rgb(127, 157, 185);
constexpr quint32 DefaultBar = 8454016; // red 128, green 255, blue 128

// Rounds to four decimals, as the currency kind is stored: 12.34567 becomes 12.3457.
double currency(double v) { return std::nearbyint(v * 10000.0) / 10000.0; }
} // namespace

VexaProgressBar::VexaProgressBar(QWidget *parent) : VexaControlBase(parent)
{
    setObjectName(QStringLiteral("VexaProgressBar"));
    fra_ = new VexaPart(this);
    fra_->setObjectName(QStringLiteral("Fra_Bar"));
    fra_->setBackColor(Vexa::SysButtonFace);
    bg_ = new VexaPart(fra_);
    bg_->setObjectName(QStringLiteral("Pct_BarFundo"));
    bg_->setBackColor(0xFFFFFF);
    bar_ = new VexaPart(bg_);
    bar_->setObjectName(QStringLiteral("Pct_Progresso"));
    bar_->setBackColor(DefaultBar);
    // up, down, right, left
    fra_->lines = {VexaLine{0, 90, 1275, 90, BorderColour}, VexaLine{0, 405, 1275, 405, BorderColour},
                   VexaLine{3430, 90, 3430, 400, BorderColour}, VexaLine{0, 90, 0, 400, BorderColour}};
    resize(Vexa::px(3450), Vexa::px(330));
    place();
}

// The frame is placed 90 twips above the control's top and the bar 30 twips left of its
// background's edge, so the bar's first 30 twips stay hidden.
void VexaProgressBar::place()
{
    fra_->setGeometry(0, Vexa::px(-90), Vexa::px(fraW_), Vexa::px(fraH_));
    bg_->setGeometry(Vexa::px(20), Vexa::px(110), Vexa::px(bgW_), Vexa::px(bgH_));
    bar_->setGeometry(Vexa::px(-30), 0, Vexa::px(barW_), Vexa::px(barH_));
    fra_->update();
}

void VexaProgressBar::layout()
{
    // For a 3450 by 330 twips control, the frame becomes 3465 by 435 and the background 3420 by
    // 300; a background size that would go negative keeps its previous value.
    const int W = Vexa::twips(width()), H = Vexa::twips(height());
    fraW_ = W + 15;
    fraH_ = H + 105;
    if (fraW_ - 45 >= 0) bgW_ = fraW_ - 45;
    if (fraH_ - 135 >= 0) bgH_ = fraH_ - 135;
    barW_ = bgW_;
    barH_ = bgH_;
    auto &ln = fra_->lines;
    ln[0].x2 = fraW_;
    ln[3].y2 = fraH_ + 90;
    ln[1].y1 = ln[1].y2 = fraH_ - 30;
    ln[1].x2 = fraW_ + 30;
    ln[2].x1 = ln[2].x2 = fraW_ - 35;
    ln[2].y2 = fraH_ + 90;
    place();
    // Progresso may record an error; the status from before the call is restored, so a resize
    // leaves the error status as it was.
    const QString keep = errorStatus();
    Progresso();
    // errors of the bar are ignored here
    if (errorStatus() != keep) {
        clearErrorStatus();
        if (!keep.isEmpty())
            setError(keep);
    }
}

void VexaProgressBar::resizeEvent(QResizeEvent *) { layout(); }

QString VexaProgressBar::Progresso()
{
    // The bar is first collapsed to zero width and repainted, so any failure below leaves it
    // empty.
    const double m = max_;
    barW_ = 0;
    place();
    bar_->repaint();
    const double w = bgW_;
    // Value times the background width plus the 30 hidden twips, divided by Max, both rounded to
    // whole numbers and the quotient truncated: Value 50, Max 100 and background 3420 give 172500
    // / 100 = 1725 twips. A Max of 0.4 rounds to 0 and raises the division error.
    const double pd = std::nearbyint(value_ * (w + 30));
    const double qd = std::nearbyint(m);
    constexpr double lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
    if (pd < lo || pd > hi || qd < lo || qd > hi) {
        setError(Vexa::errOverflow());
        return QString();
    }
    const qint64 p = qint64(pd), q = qint64(qd);
    if (q == 0) {
        setError(Vexa::errDivisionByZero());
        return QString();
    }
    const qint64 bar = p / q; // truncates toward zero
    if (bar < 0) {
        setError(Vexa::errInvalidValue());
        return QString();
    }
    barW_ = int(qMin<qint64>(bar, hi));
    place();
    bar_->repaint();
    // The returned string is always empty; results are reported only through the error status.
    return QString();
}

void VexaProgressBar::letBackColor(uint value)
{
    bg_->setBackColor(value);
    notify(QStringLiteral("BackColor"));
}

void VexaProgressBar::letBarColor(uint value)
{
    bar_->setBackColor(value);
    notify(QStringLiteral("BarColor"));
}

void VexaProgressBar::letMax(double value)
{
    // A NaN or infinite value is ignored, but the notification and redraw still happen.
    max_ = std::isfinite(value) ? currency(value) : max_;
    notify(QStringLiteral("Max"));
    Progresso();
}

void VexaProgressBar::letValue(double value)
{
    value_ = std::isfinite(value) ? currency(value) : value_;
    notify(QStringLiteral("Value"));
    Progresso();
}

void VexaProgressBar::Refresh()
{
    repaint();
    fra_->repaint();
    bg_->repaint();
    bar_->repaint();
}

void VexaProgressBar::readProperties(const VexaPropertyBag &bag)
{
    VexaReadingScope scope(reading_);
    Vexa::BagReader r(bag);
    bg_->setBackColor(r.color(QStringLiteral("BackColor"), 0xFFFFFF));
    bar_->setBackColor(r.color(QStringLiteral("BarColor"), DefaultBar));
    value_ = r.currency(QStringLiteral("Value"), 0);
    max_ = r.currency(QStringLiteral("Max"), 100);
    setErrors(r.problems());
    // the bar moves at the next resize or use of Max, Value or Progresso
}

void VexaProgressBar::writeProperties(VexaPropertyBag &bag)
{
    using K = VexaPropertyBag::Kind;
    // Each property is stored only when it differs from the default the reader uses.
    bag.write(QStringLiteral("BackColor"), bg_->backColor(), 0xFFFFFF, K::Int32);
    bag.write(QStringLiteral("BarColor"), bar_->backColor(), DefaultBar, K::Int32);
    bag.write(QStringLiteral("Value"), value_, 0, K::Currency);
    bag.write(QStringLiteral("Max"), max_, 100, K::Currency);
}
