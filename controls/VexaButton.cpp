// The library's push button.
#include "VexaButton.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QShortcut>

namespace {
using Vexa::designFont;

QColor mix(QColor a, QColor b, double t)
{
    return QColor(int(a.red() + (b.red() - a.red()) * t), int(a.green() + (b.green() - a.green()) * t),
                  int(a.blue() + (b.blue() - a.blue()) * t));
}

// Draws one 18 x 21 cell: face gradient, optional 2-pixel band, 1-pixel frame with rounded corners.
void drawCell(QPainter &p, int x0, QColor frame, QColor faceTop, QColor faceBottom, QColor bandTop, QColor bandBottom, bool band)
{
    const QColor corner(236, 233, 216);
    // The face runs from faceTop in row 0 to faceBottom in row 20.
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 18; ++x)
            p.fillRect(x0 + x, y, 1, 1, mix(faceTop, faceBottom, y / 20.0));
    if (band) {
        // The side band fills columns 1, 2, 15 and 16 of rows 1 to 19, blending from bandTop to
        // bandBottom.
        for (int y = 1; y < 20; ++y) {
            const QColor c = mix(bandTop, bandBottom, (y - 1) / 18.0);
            for (int x : {1, 2, 15, 16})
                p.fillRect(x0 + x, y, 1, 1, c);
        }
        // The top band (rows 1 and 2) takes bandTop and the bottom band (rows 18 and 19) takes
        // bandBottom, drawn over the side band's ends.
        for (int x = 1; x < 17; ++x) {
            p.fillRect(x0 + x, 1, 1, 2, bandTop);
            p.fillRect(x0 + x, 18, 1, 2, bandBottom);
        }
    }
    // The four frame lines stop one pixel short of each corner; the corner pixels are then filled
    // with the fixed corner colour.
    p.setPen(frame);
    p.drawLine(x0 + 1, 0, x0 + 16, 0);
    p.drawLine(x0 + 1, 20, x0 + 16, 20);
    p.drawLine(x0, 1, x0, 19);
    p.drawLine(x0 + 17, 1, x0 + 17, 19);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{17, 0}, std::pair{0, 20}, std::pair{17, 20}})
        p.fillRect(x0 + x, y, 1, 1, corner);
}
} // namespace

// The strip is built once, on the first call, and shared by every button. The cells are chosen by
// role elsewhere: 0 at rest, 1 pressed, 2 disabled, 3 hovered and 4 the Default state.
const QImage &VexaButton::skin()
{
    static const QImage strip = [] {
        // The five cells of 18 columns fill all 90 columns.
        QImage img(90, 21, QImage::Format_RGB32);
        QPainter p(&img);
        const QColor blue(0, 60, 116);
        drawCell(p, 0, blue, QColor(255, 255, 255), QColor(214, 208, 197), {}, {}, false);
        drawCell(p, 18, blue, QColor(209, 204, 193), QColor(242, 241, 238), {}, {}, false);
        drawCell(p, 36, QColor(201, 199, 186), QColor(245, 244, 234), QColor(245, 244, 234), {}, {}, false);
        drawCell(p, 54, blue, QColor(255, 255, 255), QColor(214, 208, 197), QColor(253, 216, 137), QColor(229, 151, 0), true);
        drawCell(p, 72, blue, QColor(255, 255, 255), QColor(214, 208, 197), QColor(188, 212, 246), QColor(105, 130, 238), true);
        return img;
    }();
    return strip;
}

VexaButton::VexaButton(QWidget *parent) : VexaControlBase(parent)
{
    setObjectName(QStringLiteral("VexaButton"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    lbl_ = new QLabel(QStringLiteral("xpcmdbutton"), this);
    lbl_->setObjectName(QStringLiteral("lbl"));
    font_ = designFont();
    lbl_->setFont(font_);
    watchPart(lbl_);
    // A 1 ms interval makes hoverTick poll the pointer almost continuously while the timer runs.
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, &VexaButton::hoverTick);
    // caption_ keeps the text as given, ampersands included; the label shows the parsed form.
    caption_ = lbl_->text();
    resize(Vexa::px(2040), Vexa::px(705));
    ShowIdleCell();
    centreCaption();
    Vexa::setPaletteColor(lbl_, QPalette::WindowText, Vexa::SysWindowText);
}

// The let setters are used, so each change raises propertyChanged (reading_ is false here).
void VexaButton::initNewProperties()
{
    state_ = Normal_;
    letEnabled(true);
    letCaption(displayName());
    letFont(lbl_->font());
}

void VexaButton::ShowIdleCell()
{
    // A state other than Normal_ or Default_ leaves idleCell_ unchanged, so the previous idle cell
    // stays.
    if (state_ == Default_)
        idleCell_ = 4;
    else if (state_ == Normal_)
        idleCell_ = 0;
    // A disabled button always shows cell 2, whatever its state.
    Make_XPButton(isEnabled() ? short(idleCell_) : short(2));
}

void VexaButton::Make_XPButton(short Z)
{
    // The range matches the five skin cells; an out-of-range value only sets the error status and
    // leaves the shown cell as it was.
    if (Z < 0 || Z > 4) {
        setError(Vexa::errInvalidValue());
        return;
    }
    cell_ = Z;
    update();
}

void VexaButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int W = width(), H = height();
    // Nine-slice drawing: the 3 x 3 corners are copied as they are, the edges stretch along one
    // axis, and the 12 x 15 centre stretches to W - 6 by H - 6. At a width of 136, the top edge
    // draws 12 source pixels across 130.
    const QImage cell = skin().copy(18 * cell_, 0, 18, 21);
    struct Slice { QRect dst, src; };
    const Slice slices[9] = {
        {{0, 0, 3, 3}, {0, 0, 3, 3}},             {{W - 3, 0, 3, 3}, {15, 0, 3, 3}},
        {{W - 3, H - 3, 3, 3}, {15, 18, 3, 3}},   {{0, H - 3, 3, 3}, {0, 18, 3, 3}},
        {{3, 0, W - 6, 3}, {3, 0, 12, 3}},        {{W - 3, 3, 3, H - 6}, {15, 3, 3, 15}},
        {{0, 3, 3, H - 6}, {0, 3, 3, 15}},        {{3, H - 3, W - 6, 3}, {3, 18, 12, 3}},
        {{3, 3, W - 6, H - 6}, {3, 3, 12, 15}},
    };
    // When the button is 6 pixels or smaller in a dimension, the middle slices have no area and
    // are skipped.
    for (const Slice &s : slices)
        if (s.dst.width() > 0 && s.dst.height() > 0)
            p.drawImage(s.dst, cell, s.src);
}

void VexaButton::centreCaption()
{
    lbl_->adjustSize();
    // The half of the label's size is subtracted from the half of the widget's size: a width of
    // 136 and a label 60 wide put the label at 68 - 30 = 38.
    const int left = int(Vexa::roundEven(width()) / 2 - Vexa::roundEven(lbl_->width()) / 2);
    const int top = int(Vexa::roundEven(height()) / 2 - Vexa::roundEven(lbl_->height()) / 2);
    lbl_->move(left, top);
}

void VexaButton::resizeEvent(QResizeEvent *)
{
    // A resize also drops any hover or pressed look back to the idle cell.
    ShowIdleCell();
    centreCaption();
}

void VexaButton::showEvent(QShowEvent *) { ShowIdleCell(); }

// A hidden button is not under the pointer: hover tracking ends and the face goes back to rest,
// so the timer does not tick on behind a closed window. No MouseOut: the host window may be in
// the middle of closing.
void VexaButton::hideEvent(QHideEvent *e)
{
    // The timer is stopped before the base handler runs, so no tick can follow the hide.
    timer_.stop();
    ShowIdleCell();
    VexaControlBase::hideEvent(e);
}

void VexaButton::hoverTick()
{
    // The edge rule of cursorOver applies, so the right and bottom edges still count as over. On
    // leaving, MouseOut is emitted once, because the timer stops at the same time.
    if (!cursorOver()) {
        timer_.stop();
        emit MouseOut();
        ShowIdleCell();
    }
}

void VexaButton::onMouse(QWidget *part, QEvent::Type type, short &button, short &shift, float &x, float &y)
{
    if (type == QEvent::MouseButtonPress) {
        emit MouseDown(button, shift, x, y);
        // Any button press shows the pressed cell.
        Make_XPButton(1);
    } else if (type == QEvent::MouseButtonRelease) {
        emit MouseUp(button, shift, x, y);
        // A release returns to the idle cell even when the pointer is still over the button.
        ShowIdleCell();
    } else {
        // Each move restarts the timer, so hoverTick keeps polling while the pointer moves.
        timer_.start();
        if (part == lbl_) {
            // a move over the caption is tested at the caption's own corner
            x = float(lbl_->x());
            y = float(lbl_->y());
        }
        const int W = width(), H = height();
        // The bounds are inclusive, so a position on the right or bottom edge still counts.
        if (x >= 0 && x <= W && y >= 0 && y <= H) {
            emit MouseMove(button, shift, x, y);
            // A move with button code 1 keeps the pressed cell; any other code shows the hover
            // cell.
            Make_XPButton(button == 1 ? 1 : 3);
        }
    }
}

void VexaButton::keyPressEvent(QKeyEvent *e)
{
    short kc = Vexa::vbKeyCode(e->key()), sh = Vexa::vbShift(e->modifiers());
    emit KeyDown(kc, sh);
    const QString t = e->text();
    // KeyPress is raised only for input that yields exactly one character without Control, and
    // carries that character's code.
    if (t.size() == 1 && !(e->modifiers() & Qt::ControlModifier)) {
        short k = short(t[0].unicode());
        emit KeyPress(k);
    }
}

void VexaButton::keyReleaseEvent(QKeyEvent *e)
{
    short kc = Vexa::vbKeyCode(e->key()), sh = Vexa::vbShift(e->modifiers());
    emit KeyUp(kc, sh);
}

void VexaButton::letEnabled(bool value)
{
    setEnabled(value);
    notify(QStringLiteral("Enabled"));
    // This runs after setEnabled, so the disabled cell 2 or the idle cell is chosen from the new
    // value.
    ShowIdleCell();
    QPalette pal = lbl_->palette();
    // The same colour goes into both palette groups, so the caption shows it whether or not the
    // label counts as disabled.
    pal.setColor(QPalette::WindowText, value ? QColor(0, 0, 0) : QColor(161, 161, 146));
    pal.setColor(QPalette::Disabled, QPalette::WindowText, value ? QColor(0, 0, 0) : QColor(161, 161, 146));
    lbl_->setPalette(pal);
}

void VexaButton::letState(int value)
{
    state_ = value;
    notify(QStringLiteral("State"));
    ShowIdleCell();
}

void VexaButton::setCaptionText(const QString &value)
{
    caption_ = value;
    // "&x" marks the access key; "&&" is a plain "&"
    QString shown;
    QChar key;
    // For "Sa&ve && Exit" the label shows "Save & Exit" and the access key is v. Only the first
    // marked letter becomes the key, and a lone "&" at the end is shown as it is.
    for (int i = 0; i < value.size(); ++i) {
        if (value[i] == u'&' && i + 1 < value.size()) {
            if (value[i + 1] != u'&' && key.isNull())
                key = value[i + 1];
            shown += value[++i];
        } else {
            shown += value[i];
        }
    }
    lbl_->setText(shown);
    // The previous shortcut is replaced on every caption change, so there is at most one Alt
    // shortcut; deleting a null pointer does nothing.
    delete accessKey_;
    accessKey_ = nullptr;
    if (!key.isNull()) {
        accessKey_ = new QShortcut(QKeySequence(QStringLiteral("Alt+") + key), this);
        // The access key emits Click directly, with no mouse events.
        connect(accessKey_, &QShortcut::activated, this, [this] { emit Click(); });
    }
    ShowIdleCell();
    centreCaption();
}

void VexaButton::letCaption(const QString &value)
{
    setCaptionText(value);
    notify(QStringLiteral("Caption"));
}

void VexaButton::letFont(const QFont &value)
{
    font_ = value;
    // The font is set on the button as well as on the label, so both carry it.
    setFont(value);
    lbl_->setFont(value);
    ShowIdleCell();
    centreCaption();
    notify(QStringLiteral("Font"));
}

void VexaButton::readProperties(const VexaPropertyBag &bag)
{
    VexaReadingScope scope(reading_);
    Vexa::BagReader r(bag);
    // The state is assigned before letEnabled, whose ShowIdleCell call picks the idle cell from
    // it; the setters' notifications are suppressed by the reading scope.
    state_ = r.int32(QStringLiteral("State"), 0);
    letEnabled(r.boolean(QStringLiteral("Enabled"), true));
    letCaption(r.text(QStringLiteral("Caption"), displayName()));
    // A missing Font keeps the label's current font.
    letFont(r.font(QStringLiteral("Font"), lbl_->font()));
    setErrors(r.problems());
}

void VexaButton::writeProperties(VexaPropertyBag &bag)
{
    using K = VexaPropertyBag::Kind;
    bag.write(QStringLiteral("State"), state_, 0, K::Int32);
    bag.write(QStringLiteral("Enabled"), isEnabled(), true, K::Bool);
    // The caption is stored with its ampersands, so the access key is parsed again on load.
    bag.write(QStringLiteral("Caption"), caption_, displayName(), K::Text);
    // The caption label always carries the button's font; a font other than the design font
    // is stored so that it survives the next load.
    if (font_ != designFont())
        bag.put(QStringLiteral("Font"), QVariant::fromValue(font_), K::Font);
}
