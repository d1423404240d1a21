// The library's shadowed caption.
#include "Vexa3DText.h"

#include <QLabel>
#include <QPainter>

namespace {
// The font both labels start with; readProperties falls back to it when the bag has no Font, and
// writeProperties stores a Font key only when the face label's font differs from it.
QFont designFont()
{
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSizeF(26.25);
    f.setBold(true);
    return f;
}
} // namespace

Vexa3DText::Vexa3DText(QWidget *parent) : VexaControlBase(parent)
{
    setObjectName(QStringLiteral("Vexa3DText"));
    // texto_ is the face copy, which always sits at the control's origin.
    texto_ = new QLabel(QStringLiteral("Vexa3DText"), this);
    texto_->setObjectName(QStringLiteral("Lbl_Texto"));
    // sombra_ is the shadow copy, which fit places at the shadow offset.
    sombra_ = new QLabel(QStringLiteral("Vexa3DText"), this);
    sombra_->setObjectName(QStringLiteral("Lbl_Shadow"));
    for (QLabel *l : {texto_, sombra_}) {
        l->setFont(designFont());
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Raising puts the shadow copy above the face in stacking order, so where the two overlap the
    // shadow copy is drawn on top.
    sombra_->raise();
    applyColors();
    // The design size lasts only until fit, which replaces it with the size derived from the
    // shadow copy.
    resize(Vexa::px(2775), Vexa::px(645));
    fit();
}

void Vexa3DText::applyColors()
{
    Vexa::setPaletteColor(texto_, QPalette::WindowText, fore_);
    Vexa::setPaletteColor(sombra_, QPalette::WindowText, shadow_);
    update();
}

void Vexa3DText::fit()
{
    // Both labels take the size of their text first, so the shadow label's size below reflects the
    // current caption and font.
    texto_->adjustSize();
    sombra_->adjustSize();
    texto_->move(0, 0);
    sombra_->move(Vexa::px(left_), Vexa::px(top_));
    // The control spans from its origin to the far edge of the shadow copy: with an offset of 30
    // and a shadow label 200 pixels wide, the width is px(30) + 200.
    const int w = Vexa::px(left_) + sombra_->width(), h = Vexa::px(top_) + sombra_->height();
    // Resizing triggers resizeEvent, which calls fit again; the inequality test ends that loop
    // once the size matches. A negative offset larger than the label gives a negative size, which
    // is left unapplied.
    if (w >= 0 && h >= 0 && (w != width() || h != height()))
        resize(w, h);
}

// Any outside resize is pulled back to the shadow-derived size.
void Vexa3DText::resizeEvent(QResizeEvent *) { fit(); }

void Vexa3DText::paintEvent(QPaintEvent *)
{
    // With Transparent nothing is filled; every other BackStyle value, not only Opaque, paints the
    // back colour.
    if (backStyle_ == Transparent)
        return;
    QPainter p(this);
    p.fillRect(rect(), Vexa::toQColor(back_));
}

void Vexa3DText::letBackColor(uint value)
{
    back_ = value;
    update();
    notify(QStringLiteral("BackColor"));
}

void Vexa3DText::letBackStyle(short value)
{
    backStyle_ = value;
    update();
    notify(QStringLiteral("BackStyle"));
}

QString Vexa3DText::Caption() const { return texto_->text(); }

// Both copies get the same text so that the shadow always matches the face; fit then resizes the
// control to the new text.
void Vexa3DText::letCaption(const QString &value)
{
    texto_->setText(value);
    sombra_->setText(value);
    notify(QStringLiteral("Caption"));
    fit();
}

QFont Vexa3DText::Font() const { return texto_->font(); }

void Vexa3DText::letFont(const QFont &value)
{
    texto_->setFont(value);
    sombra_->setFont(value);
    notify(QStringLiteral("Font"));
    fit();
}

void Vexa3DText::letForeColor(uint value)
{
    fore_ = value;
    applyColors();
    notify(QStringLiteral("ForeColor"));
}

void Vexa3DText::letShadowColor(uint value)
{
    shadow_ = value;
    applyColors();
    notify(QStringLiteral("ShadowColor"));
}

void Vexa3DText::letShadowLeftDistance(int value)
{
    // The integer input is stored exactly in the float; only values read from a bag can be
    // fractional.
    left_ = float(value);
    notify(QStringLiteral("ShadowLeftDistance"));
    fit();
}

void Vexa3DText::letShadowTopDistance(int value)
{
    top_ = float(value);
    notify(QStringLiteral("ShadowTopDistance"));
    fit();
}

void Vexa3DText::readProperties(const VexaPropertyBag &bag)
{
    // While the scope lives, notify emits nothing, so loading raises no propertyChanged; the flag
    // is cleared when the method returns.
    VexaReadingScope scope(reading_);
    Vexa::BagReader r(bag);
    // Fields are assigned directly rather than through the let setters, so colours are applied
    // once and fit runs once, at the end.
    back_ = r.color(QStringLiteral("BackColor"), Vexa::SysButtonFace);
    backStyle_ = r.int16(QStringLiteral("BackStyle"), 1);
    const QString caption = r.text(QStringLiteral("Caption"), QStringLiteral("Vexa3DText"));
    texto_->setText(caption);
    sombra_->setText(caption);
    // a missing Font keeps the design font of both copies
    const QFont f = r.font(QStringLiteral("Font"), designFont());
    texto_->setFont(f);
    sombra_->setFont(f);
    fore_ = r.color(QStringLiteral("ForeColor"), 0x0000FFFF);
    shadow_ = r.color(QStringLiteral("ShadowColor"), 0x00008080);
    left_ = r.single(QStringLiteral("ShadowLeftDistance"), 30);
    top_ = r.single(QStringLiteral("ShadowTopDistance"), 30);
    applyColors();
    // Problems the reader collected go into the error status only when there are any.
    setErrors(r.problems());
    fit();
}

void Vexa3DText::writeProperties(VexaPropertyBag &bag)
{
    using K = VexaPropertyBag::Kind;
    // Each key is written with the same default that readProperties uses for it.
    bag.write(QStringLiteral("BackColor"), back_, Vexa::SysButtonFace, K::Int32);
    bag.write(QStringLiteral("BackStyle"), backStyle_, 1, K::Int16);
    bag.write(QStringLiteral("Caption"), texto_->text(), QStringLiteral("Vexa3DText"), K::Text);
    // The default is the name "Times New Roman": the design font needs no key, any other is stored.
    if (texto_->font() != designFont())
        bag.put(QStringLiteral("Font"), QVariant::fromValue(texto_->font()), K::Font);
    bag.write(QStringLiteral("ForeColor"), fore_, 0x0000FFFF, K::Int32);
    bag.write(QStringLiteral("ShadowColor"), shadow_, 0x00008080, K::Int32);
    // The offsets are stored in their float form as Single, not as the rounded values the getters
    // return.
    bag.write(QStringLiteral("ShadowLeftDistance"), left_, 30, K::Single);
    bag.write(QStringLiteral("ShadowTopDistance"), top_, 30, K::Single);
}
