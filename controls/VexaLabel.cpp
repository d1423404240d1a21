// The library's label control.
#include "VexaLabel.h"

#include <QLabel>

namespace {
// This is the idle colour of the frame lines, the same value VexaFieldFrame::BorderIdle uses.
constexpr quint32 BorderIdle = Vexa::rgb(127, 157, 185);
} // namespace

VexaLabel::VexaLabel(QWidget *parent) : VexaPointerControl(parent), frame_(this, BorderIdle)
{
    setObjectName(QStringLiteral("VexaLabel"));
    // The caption lives inside the background part and fills its own background, so BackColor
    // shows behind the text.
    lbl_ = new QLabel(frame_.pct);
    lbl_->setObjectName(QStringLiteral("Lbl_Texto"));
    lbl_->setAutoFillBackground(true);
    lbl_->setWordWrap(false);
    lbl_->setFont(Vexa::designFont());
    for (QWidget *w : {static_cast<QWidget *>(frame_.fra), static_cast<QWidget *>(frame_.pct), static_cast<QWidget *>(lbl_)})
        watchPart(w);
    setMouseTracking(true);
    // creation: the caption is the class name
    lbl_->setText(vexaClassName());
    applyColors();
    applyAlignment();
    // The default size is given in twips and converted to pixels.
    resize(Vexa::px(2040), Vexa::px(1005));
    layout();
}

void VexaLabel::applyColors()
{
    // Background and text colours go to the label's palette, and the same background goes to
    // Pct_Campo so the area around the line matches.
    Vexa::setPaletteColor(lbl_, QPalette::Window, back_);
    Vexa::setPaletteColor(lbl_, QPalette::WindowText, fore_);
    frame_.pct->setBackColor(back_);
}

// Only the horizontal part comes from Alignment; the text always sits at the top of its line.
void VexaLabel::applyAlignment() { lbl_->setAlignment(Vexa::horizontalAlignment(alignment_) | Qt::AlignTop); }

// The same pointer goes on the label, both frame parts and the control itself, so it does not
// change while moving across them.
void VexaLabel::applyPointer() { Vexa::applyPointer({lbl_, frame_.pct, frame_.fra, this}, pointer_, icon_); }

// the caption line is 210 twips high, centred in the frame
void VexaLabel::layout() { frame_.layout(lbl_, 210, 0); }

void VexaLabel::resizeEvent(QResizeEvent *) { layout(); }

void VexaLabel::letAlignment(short value)
{
    letAlignmentOf(alignment_, value, [this] { applyAlignment(); });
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

void VexaLabel::letFont(const QFont &value)
{
    lbl_->setFont(value);
    notify(QStringLiteral("Font"));
    // The caption line is laid out again after the font changes.
    layout();
}

void VexaLabel::letFontBold(bool v) { letPartFont(lbl_, FontAttribute::Bold, v); }
void VexaLabel::letFontItalic(bool v) { letPartFont(lbl_, FontAttribute::Italic, v); }
void VexaLabel::letFontName(const QString &v) { letPartFont(lbl_, FontAttribute::Name, v); }
void VexaLabel::letFontSize(int v) { letPartFont(lbl_, FontAttribute::Size, v); }
void VexaLabel::letFontStrikethru(bool v) { letPartFont(lbl_, FontAttribute::Strikethru, v); }
void VexaLabel::letFontUnderline(bool v) { letPartFont(lbl_, FontAttribute::Underline, v); }

void VexaLabel::letForeColor(uint value)
{
    fore_ = value;
    applyColors();
    notify(QStringLiteral("ForeColor"));
}

void VexaLabel::letMouseIcon(const QPixmap &value)
{
    icon_ = value;
    applyPointer();
    notify(QStringLiteral("MouseIcon"));
}

void VexaLabel::letMousePointer(int value)
{
    pointer_ = value;
    applyPointer();
    // no change notification for the pointer
}

void VexaLabel::Refresh() { lbl_->repaint(); }

// Every field is read first, and colours, alignment, pointer and layout are applied once at the
// end. The defaults here match the member initialisers: ForeColor 0x80, the system highlight-text
// BackColor and the class name as Caption.
void VexaLabel::readProperties(const VexaPropertyBag &bag)
{
    VexaReadingScope scope(reading_);
    Vexa::BagReader r(bag);
    alignment_ = readAlignment(r, 0);
    back_ = r.color(QStringLiteral("BackColor"), Vexa::SysHighlightText);
    lbl_->setText(r.text(QStringLiteral("Caption"), vexaClassName()));
    setEnabled(r.boolean(QStringLiteral("Enabled"), true));
    // The font is built from the separate font keys, starting from the current font, with the
    // ambient family passed along.
    lbl_->setFont(Vexa::readFontKeys(r, lbl_->font(), ambientFont().family()));
    fore_ = r.color(QStringLiteral("ForeColor"), 0x80);
    icon_ = r.picture(QStringLiteral("MouseIcon"));
    // MousePointer is read as a 16-bit value, the same kind writeProperties stores.
    pointer_ = r.int16(QStringLiteral("MousePointer"), 0);
    applyColors();
    applyAlignment();
    applyPointer();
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
    Vexa::writeFontKeys(bag, f, ambientFont().family());
    bag.write(QStringLiteral("ForeColor"), fore_, 0x80u, K::Int32);
    bag.write(QStringLiteral("MouseIcon"), Vexa::pictureValue(icon_), QVariant(), K::Picture);
    bag.write(QStringLiteral("MousePointer"), pointer_, 0, K::Int16);
}
