// The library's label control.
#include "VexaLabel.h"

#include <QLabel>

namespace {
constexpr quint32 BorderIdle = Vexa::rgb(127, 157, 185);

QFont designFont()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    return f;
}
} // namespace

VexaLabel::VexaLabel(QWidget *parent) : VexaControlBase(parent)
{
    setObjectName(QStringLiteral("VexaLabel"));
    fra_ = new VexaPart(this);
    fra_->setObjectName(QStringLiteral("Fra_Campo"));
    pct_ = new VexaPart(fra_);
    pct_->setObjectName(QStringLiteral("Pct_Campo"));
    lbl_ = new QLabel(pct_);
    lbl_->setObjectName(QStringLiteral("Lbl_Texto"));
    lbl_->setAutoFillBackground(true);
    lbl_->setWordWrap(false);
    lbl_->setFont(designFont());
    for (QWidget *w : {static_cast<QWidget *>(fra_), static_cast<QWidget *>(pct_), static_cast<QWidget *>(lbl_)})
        watchPart(w);
    setMouseTracking(true);
    fra_->lines = {VexaLine{-30, 90, 1245, 90, BorderIdle}, VexaLine{0, 405, 1275, 405, BorderIdle},
                   VexaLine{1230, 90, 1230, 400, BorderIdle}, VexaLine{0, 90, 0, 400, BorderIdle}};
    // creation: the caption is the class name
    lbl_->setText(vexaClassName());
    applyColors();
    applyAlignment();
    resize(Vexa::px(2040), Vexa::px(1005));
    layout();
}

void VexaLabel::applyColors()
{
    QPalette pal = lbl_->palette();
    pal.setColor(QPalette::Window, Vexa::toQColor(back_));
    pal.setColor(QPalette::WindowText, Vexa::toQColor(fore_));
    lbl_->setPalette(pal);
    pct_->setBackColor(back_);
}

void VexaLabel::applyAlignment()
{
    const Qt::Alignment h = alignment_ == 1 ? Qt::AlignRight : alignment_ == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    lbl_->setAlignment(h | Qt::AlignTop);
}

void VexaLabel::layout()
{
    const int W = Vexa::twips(width()), H = Vexa::twips(height());
    fraW_ = W + 10;
    fraH_ = H + 100;
    // a step that would give a negative size is skipped
    if (fraW_ - 40 >= 0) pctW_ = fraW_ - 40;
    if (fraH_ - 130 >= 0) pctH_ = fraH_ - 130;
    if (pctW_ - 70 >= 0) lblW_ = pctW_ - 70;
    lblTop_ = int(Vexa::roundEven(pctH_) / 2 - Vexa::roundEven(lblH_) / 2);
    auto &ln = fra_->lines; // up, down, right, left
    ln[0].x2 = fraW_;
    ln[3].y2 = fraH_ + 90;
    ln[1].y1 = ln[1].y2 = fraH_ - 30;
    ln[1].x2 = fraW_ + 30;
    ln[2].x1 = ln[2].x2 = fraW_ - 20;
    ln[2].y2 = fraH_ + 90;
    fra_->setGeometry(0, Vexa::px(-90), Vexa::px(fraW_), Vexa::px(fraH_));
    pct_->setGeometry(Vexa::px(20), Vexa::px(110), Vexa::px(pctW_), Vexa::px(pctH_));
    lbl_->setGeometry(Vexa::px(30), Vexa::px(lblTop_), Vexa::px(lblW_), Vexa::px(lblH_));
    fra_->update();
}

void VexaLabel::resizeEvent(QResizeEvent *) { layout(); }

void VexaLabel::onMouse(QWidget *, QEvent::Type type, short &button, short &shift, float &x, float &y)
{
    if (type == QEvent::MouseButtonPress) emit MouseDown(button, shift, x, y);
    else if (type == QEvent::MouseButtonRelease) emit MouseUp(button, shift, x, y);
    else emit MouseMove(button, shift, x, y);
}

void VexaLabel::letAlignment(short value)
{
    if (value < 0 || value > 2) {
        setError(Vexa::errInvalidValue());
        return;
    }
    alignment_ = value;
    applyAlignment();
    notify(QStringLiteral("Alignment"));
}

void VexaLabel::letBackColor(uint value)
{
    back_ = value;
    applyColors();
    notify(QStringLiteral("BackColor"));
}

QString VexaLabel::Caption() const { return lbl_->text(); }

void VexaLabel::letCaption(const QString &value)
{
    lbl_->setText(value);
    notify(QStringLiteral("Caption"));
}

void VexaLabel::letEnabled(bool value)
{
    // only the control's own flag; the parts keep theirs
    setEnabled(value);
    notify(QStringLiteral("Enabled"));
}

QFont VexaLabel::Font() const { return lbl_->font(); }

void VexaLabel::setFontPart(const QFont &f) { lbl_->setFont(f); }

void VexaLabel::letFont(const QFont &value)
{
    setFontPart(value);
    notify(QStringLiteral("Font"));
    layout();
}

void VexaLabel::letFontBold(bool v) { QFont f = lbl_->font(); f.setBold(v); setFontPart(f); notify(QStringLiteral("FontBold")); }
void VexaLabel::letFontItalic(bool v) { QFont f = lbl_->font(); f.setItalic(v); setFontPart(f); notify(QStringLiteral("FontItalic")); }
void VexaLabel::letFontName(const QString &v) { QFont f = lbl_->font(); f.setFamily(v); setFontPart(f); notify(QStringLiteral("FontName")); }
void VexaLabel::letFontSize(int v)
{
    if (v <= 0 || v > 2160) {
        setError(Vexa::errInvalidValue());
        return;
    }
    QFont f = lbl_->font();
    f.setPointSizeF(v);
    setFontPart(f);
    notify(QStringLiteral("FontSize"));
}
void VexaLabel::letFontStrikethru(bool v) { QFont f = lbl_->font(); f.setStrikeOut(v); setFontPart(f); notify(QStringLiteral("FontStrikethru")); }
void VexaLabel::letFontUnderline(bool v) { QFont f = lbl_->font(); f.setUnderline(v); setFontPart(f); notify(QStringLiteral("FontUnderline")); }

void VexaLabel::letForeColor(uint value)
{
    fore_ = value;
    applyColors();
    notify(QStringLiteral("ForeColor"));
}

void VexaLabel::letMouseIcon(const QPixmap &value)
{
    icon_ = value;
    Vexa::applyPointer({lbl_, pct_, fra_, this}, pointer_, icon_);
    notify(QStringLiteral("MouseIcon"));
}

void VexaLabel::letMousePointer(int value)
{
    pointer_ = value;
    Vexa::applyPointer({lbl_, pct_, fra_, this}, pointer_, icon_);
    // no change notification for the pointer
}

void VexaLabel::Refresh() { lbl_->repaint(); }

void VexaLabel::readProperties(const VexaPropertyBag &bag)
{
    VexaReadingScope scope(reading_);
    Vexa::BagReader r(bag);
    const short al = r.int16(QStringLiteral("Alignment"), 0);
    alignment_ = (al >= 0 && al <= 2) ? al : 0;
    back_ = r.color(QStringLiteral("BackColor"), Vexa::SysHighlightText);
    lbl_->setText(r.text(QStringLiteral("Caption"), vexaClassName()));
    setEnabled(r.boolean(QStringLiteral("Enabled"), true));
    QFont f = r.font(QStringLiteral("Font"), lbl_->font());
    f.setBold(r.boolean(QStringLiteral("FontBold"), true));
    f.setItalic(r.boolean(QStringLiteral("FontItalic"), false));
    f.setFamily(r.text(QStringLiteral("FontName"), ambientFont().family()));
    const float size = r.single(QStringLiteral("FontSize"), 8);
    if (size > 0)
        f.setPointSizeF(size);
    f.setStrikeOut(r.boolean(QStringLiteral("FontStrikethru"), false));
    f.setUnderline(r.boolean(QStringLiteral("FontUnderline"), false));
    lbl_->setFont(f);
    fore_ = r.color(QStringLiteral("ForeColor"), 0x80);
    icon_ = r.picture(QStringLiteral("MouseIcon"));
    pointer_ = r.int16(QStringLiteral("MousePointer"), 0);
    applyColors();
    applyAlignment();
    Vexa::applyPointer({lbl_, pct_, fra_, this}, pointer_, icon_);
    setErrors(r.problems());
    layout();
}

void VexaLabel::writeProperties(VexaPropertyBag &bag)
{
    using K = VexaPropertyBag::Kind;
    const QFont f = lbl_->font();
    bag.write(QStringLiteral("Alignment"), alignment_, 0, K::Int16);
    bag.write(QStringLiteral("BackColor"), back_, Vexa::SysHighlightText, K::Int32);
    bag.write(QStringLiteral("Caption"), lbl_->text(), vexaClassName(), K::Text);
    bag.write(QStringLiteral("Enabled"), isEnabled(), true, K::Bool);
    // the write default is the host's own font object, never this one: always stored
    bag.put(QStringLiteral("Font"), QVariant::fromValue(f), K::Font);
    // Write defaults equal the read defaults, so that a label saved non-bold or in the window-text
    // colour comes back as it was saved.
    bag.write(QStringLiteral("FontBold"), f.bold(), true, K::Bool);
    bag.write(QStringLiteral("FontItalic"), f.italic(), false, K::Bool);
    bag.write(QStringLiteral("FontName"), f.family(), ambientFont().family(), K::Text);
    bag.write(QStringLiteral("FontSize"), float(f.pointSizeF()), 8, K::Single);
    bag.write(QStringLiteral("FontStrikethru"), f.strikeOut(), false, K::Bool);
    bag.write(QStringLiteral("FontUnderline"), f.underline(), false, K::Bool);
    bag.write(QStringLiteral("ForeColor"), fore_, 0x80u, K::Int32);
    bag.write(QStringLiteral("MouseIcon"), icon_.isNull() ? QVariant() : QVariant::fromValue(icon_), QVariant(), K::Picture);
    bag.write(QStringLiteral("MousePointer"), pointer_, 0, K::Int16);
}
