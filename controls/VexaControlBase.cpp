// Shared behaviour of the library's controls.
#include "VexaControlBase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <utility>

VexaControlBase::VexaControlBase(QWidget *parent) : QWidget(parent) {}

// Changes made while reading_ is set, which is the span of readProperties, are not reported to the
// host.
void VexaControlBase::notify(const QString &name)
{
    if (!reading_)
        emit propertyChanged(name);
}

void VexaControlBase::setError(const QString &description)
{
    // A new error replaces the previous description, and every call raises errorRaised, even when
    // the text is repeated.
    error_ = description;
    emit errorRaised(description);
}

void VexaControlBase::setErrors(const QStringList &problems)
{
    // Several problems become one description: "a" and "b" give "a; b".
    if (!problems.isEmpty())
        setError(problems.join(QStringLiteral("; ")));
}

QFont VexaControlBase::ambientFont() const
{
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

QString VexaControlBase::displayName() const
{
    // An instance the host never named reports its class name.
    return objectName().isEmpty() ? vexaClassName() : objectName();
}

bool VexaControlBase::cursorOver() const
{
    const QPoint c = mapFromGlobal(Vexa::cursorPos());
    // The comparisons are inclusive, so a pointer at x == width() or y == height() still counts as
    // over.
    return c.x() >= 0 && c.y() >= 0 && c.x() <= width() && c.y() <= height();
}

void VexaControlBase::letPartFont(QWidget *part, FontAttribute attribute, const QVariant &value)
{
    // Only the selected attribute is changed, on a copy of the part's current font, so the part's
    // other attributes are kept.
    QFont f = part->font();
    QString name;
    switch (attribute) {
    case FontAttribute::Bold: f.setBold(value.toBool()); name = QStringLiteral("FontBold"); break;
    case FontAttribute::Italic: f.setItalic(value.toBool()); name = QStringLiteral("FontItalic"); break;
    case FontAttribute::Name: f.setFamily(value.toString()); name = QStringLiteral("FontName"); break;
    case FontAttribute::Size: {
        const int size = value.toInt();
        // A size of 0, a negative size or one above the maximum only sets the error status: the
        // font stays as it was and no notification is sent.
        if (size <= 0 || size > Vexa::MaxFontSize) {
            setError(Vexa::errInvalidValue());
            return;
        }
        f.setPointSizeF(size);
        name = QStringLiteral("FontSize");
        break;
    }
    case FontAttribute::Strikethru: f.setStrikeOut(value.toBool()); name = QStringLiteral("FontStrikethru"); break;
    case FontAttribute::Underline: f.setUnderline(value.toBool()); name = QStringLiteral("FontUnderline"); break;
    }
    part->setFont(f);
    notify(name);
}

void VexaControlBase::letAlignmentOf(short &field, short value, const std::function<void()> &show)
{
    // Order of steps: validate, store, show through the callback, then notify; an invalid value
    // skips all three.
    if (!Vexa::isAlignment(value)) {
        setError(Vexa::errInvalidValue());
        return;
    }
    field = value;
    show();
    notify(QStringLiteral("Alignment"));
}

short VexaControlBase::readAlignment(Vexa::BagReader &r, short def)
{
    const short al = r.int16(QStringLiteral("Alignment"), def);
    // An invalid stored alignment falls back to def silently, without touching the error status.
    return Vexa::isAlignment(al) ? al : def;
}

void VexaPointerControl::onMouse(QWidget *, QEvent::Type type, short &button, short &shift, float &x, float &y)
{
    // Anything other than a press or a release is raised as MouseMove.
    if (type == QEvent::MouseButtonPress)
        emit MouseDown(button, shift, x, y);
    else if (type == QEvent::MouseButtonRelease)
        emit MouseUp(button, shift, x, y);
    else
        emit MouseMove(button, shift, x, y);
}

VexaPart::VexaPart(QWidget *parent) : QWidget(parent)
{
    // Tracking lets moves with no button held reach the paint-and-line parts' owner through its
    // event filter.
    setMouseTracking(true);
}

void VexaPart::setBackColor(quint32 ole)
{
    back_ = ole;
    update();
}

void VexaPart::setFilled(bool filled)
{
    filled_ = filled;
    update();
}

void VexaPart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // When the part is unfilled, this code paints no background, only the lines.
    if (filled_)
        p.fillRect(rect(), Vexa::toQColor(back_));
    for (const VexaLine &l : lines) {
        p.setPen(QPen(Vexa::toQColor(l.color), 1));
        // Line ends are converted from twips to pixels by Vexa::px and drawn with a 1-pixel pen.
        p.drawLine(Vexa::px(l.x1), Vexa::px(l.y1), Vexa::px(l.x2), Vexa::px(l.y2));
    }
}

VexaFlatFrame::VexaFlatFrame(QWidget *owner, quint32 border) : owner_(owner)
{
    // Both parts are Qt children, fra of the owner and pct of fra, so they are destroyed with the
    // owner.
    fra = new VexaPart(owner);
    fra->setObjectName(QStringLiteral("Fra_Campo"));
    pct = new VexaPart(fra);
    pct->setObjectName(QStringLiteral("Pct_Campo"));
    // The order top, bottom, left, right matters: layout edits these lines by index 0 to 3.
    fra->lines = {VexaLine{-30, 90, 1245, 90, border}, VexaLine{0, 410, 1275, 410, border},
                  VexaLine{0, 90, 0, 400, border}, VexaLine{1230, 90, 1230, 400, border}};
}

void VexaFlatFrame::layout(QWidget *content, int contentHeight, int contentTopExtra)
{
    // Example in twips: an owner 1200 wide and 300 high gives fraW 1210, fraH 400, pctW 1170, pctH
    // 270 and contentW 1100. A content height of 200 with no extra gives contentTop 135 - 100 =
    // 35.
    const int W = Vexa::twips(owner_->width()), H = Vexa::twips(owner_->height());
    fraW_ = W + 10;
    fraH_ = H + 100;
    // Each guard keeps the previous width or height when the step would go negative.
    if (fraW_ - 40 >= 0) pctW_ = fraW_ - 40;
    if (fraH_ - 130 >= 0) pctH_ = fraH_ - 130;
    if (pctW_ - 70 >= 0) contentW_ = pctW_ - 70;
    contentTop_ = int(Vexa::roundEven(pctH_) / 2 - Vexa::roundEven(contentHeight) / 2) + contentTopExtra;
    auto &ln = fra->lines;
    ln[0].x2 = fraW_;
    // The bottom line sits 30 twips above fra's bottom edge.
    ln[1].y1 = ln[1].y2 = fraH_ - 30;
    ln[1].x2 = fraW_ + 30;
    ln[2].y2 = fraH_ + 90;
    ln[3].x1 = ln[3].x2 = fraW_ - 20;
    ln[3].y2 = fraH_ + 90;
    // fra starts 90 twips above the owner, so its top line, drawn at y 90, falls on the owner's
    // top edge.
    fra->setGeometry(0, Vexa::px(-90), Vexa::px(fraW_), Vexa::px(fraH_));
    pct->setGeometry(Vexa::px(20), Vexa::px(110), Vexa::px(pctW_), Vexa::px(pctH_));
    if (content)
        content->setGeometry(Vexa::px(30), Vexa::px(contentTop_), Vexa::px(contentW_), Vexa::px(contentHeight));
    fra->update();
}

void VexaControlBase::watchPart(QWidget *part)
{
    // Tracking delivers moves with no button held, and the filter sends every mouse event of the
    // part through routeMouse.
    part->setMouseTracking(true);
    part->installEventFilter(this);
}

bool VexaControlBase::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::MouseButtonDblClick:
        if (auto *w = qobject_cast<QWidget *>(watched)) {
            routeMouse(w, static_cast<QMouseEvent *>(event));
            // An edit box still needs the event; the other parts would pass it on to their
            // parent part, which would raise it a second time.
            if (!qobject_cast<QLineEdit *>(w))
                return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool VexaControlBase::routeMouse(QWidget *part, QMouseEvent *e)
{
    // Moves report the buttons currently held; a press or release reports only the button that
    // changed.
    short button = Vexa::vbButton(e->type() == QEvent::MouseMove ? e->buttons() : Qt::MouseButtons(e->button()));
    short shift = Vexa::vbShift(e->modifiers());
    const QPointF pos = e->position();
    // The default scale of 15 turns a position of 10 pixels into 150; VexaButton uses 1 and so
    // reports pixels.
    float x = float(pos.x()) * partScale(), y = float(pos.y()) * partScale();
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        onMouse(part, QEvent::MouseButtonPress, button, shift, x, y);
        break;
    case QEvent::MouseButtonRelease: {
        // Reading the flag also clears it, so only the release right after a double click skips
        // Click.
        const bool endsDblClick = std::exchange(dblClickPending_, false);
        onMouse(part, QEvent::MouseButtonRelease, button, shift, x, y);
        // Click needs a left-button release inside the part, so a press dragged off the part and
        // released gives no Click.
        if (!endsDblClick && e->button() == Qt::LeftButton && part->rect().contains(pos.toPoint()))
            onClick(part);
        break;
    }
    case QEvent::MouseMove:
        onMouse(part, QEvent::MouseMove, button, shift, x, y);
        break;
    case QEvent::MouseButtonDblClick:
        // the second press of a double click comes as this event alone
        dblClickPending_ = true;
        onDblClick(part);
        break;
    default:
        // Other event types are not handled and report false.
        return false;
    }
    return true;
}

// The control's own surface is routed with itself as the part.
void VexaControlBase::mousePressEvent(QMouseEvent *e) { routeMouse(this, e); }
void VexaControlBase::mouseReleaseEvent(QMouseEvent *e) { routeMouse(this, e); }
void VexaControlBase::mouseMoveEvent(QMouseEvent *e) { routeMouse(this, e); }
void VexaControlBase::mouseDoubleClickEvent(QMouseEvent *e) { routeMouse(this, e); }

namespace Vexa {
void applyPointer(const QList<QWidget *> &parts, int pointer, const QPixmap &icon)
{
    // Numbers without a case, 1, 4 and 99 without an icon among them, fall back to the arrow.
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (pointer) {
    case 2: shape = Qt::CrossCursor; break;
    case 3: shape = Qt::IBeamCursor; break;
    case 5: case 15: shape = Qt::SizeAllCursor; break;
    case 6: shape = Qt::SizeBDiagCursor; break;
    case 7: shape = Qt::SizeVerCursor; break;
    case 8: shape = Qt::SizeFDiagCursor; break;
    case 9: shape = Qt::SizeHorCursor; break;
    case 10: shape = Qt::UpArrowCursor; break;
    case 11: shape = Qt::WaitCursor; break;
    case 12: shape = Qt::ForbiddenCursor; break;
    case 13: shape = Qt::BusyCursor; break;
    case 14: shape = Qt::WhatsThisCursor; break;
    default: break;
    }
    for (QWidget *w : parts) {
        if (!w)
            continue;
        // 0 clears each part's cursor so that it shows its parent's; 99 uses the icon only when
        // one is set. Null entries in parts are skipped.
        if (pointer == 0)
            w->unsetCursor();
        else if (pointer == 99 && !icon.isNull())
            w->setCursor(QCursor(icon));
        else
            w->setCursor(QCursor(shape));
    }
}
}
