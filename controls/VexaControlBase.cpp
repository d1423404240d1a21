// Shared behaviour of the library's controls.
#include "VexaControlBase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>

VexaControlBase::VexaControlBase(QWidget *parent) : QWidget(parent) {}

void VexaControlBase::notify(const QString &name)
{
    if (!reading_)
        emit propertyChanged(name);
}

void VexaControlBase::setError(const QString &description)
{
    error_ = description;
    emit errorRaised(description);
}

void VexaControlBase::setErrors(const QStringList &problems)
{
    if (!problems.isEmpty())
        setError(problems.join(QStringLiteral("; ")));
}

QFont VexaControlBase::ambientFont() const
{
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

QString VexaControlBase::displayName() const
{
    return objectName().isEmpty() ? vexaClassName() : objectName();
}

VexaPart::VexaPart(QWidget *parent) : QWidget(parent)
{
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
    if (filled_)
        p.fillRect(rect(), Vexa::toQColor(back_));
    for (const VexaLine &l : lines) {
        p.setPen(QPen(Vexa::toQColor(l.color), 1));
        p.drawLine(Vexa::px(l.x1), Vexa::px(l.y1), Vexa::px(l.x2), Vexa::px(l.y2));
    }
}

void VexaControlBase::watchPart(QWidget *part)
{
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
    short button = Vexa::vbButton(e->type() == QEvent::MouseMove ? e->buttons() : Qt::MouseButtons(e->button()));
    short shift = Vexa::vbShift(e->modifiers());
    const QPointF pos = e->position();
    float x = float(pos.x()) * partScale(), y = float(pos.y()) * partScale();
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        onMouse(part, QEvent::MouseButtonPress, button, shift, x, y);
        break;
    case QEvent::MouseButtonRelease:
        onMouse(part, QEvent::MouseButtonRelease, button, shift, x, y);
        if (e->button() == Qt::LeftButton && part->rect().contains(pos.toPoint()))
            onClick(part);
        break;
    case QEvent::MouseMove:
        onMouse(part, QEvent::MouseMove, button, shift, x, y);
        break;
    case QEvent::MouseButtonDblClick:
        onDblClick(part);
        break;
    default:
        return false;
    }
    return true;
}

void VexaControlBase::mousePressEvent(QMouseEvent *e) { routeMouse(this, e); }
void VexaControlBase::mouseReleaseEvent(QMouseEvent *e) { routeMouse(this, e); }
void VexaControlBase::mouseMoveEvent(QMouseEvent *e) { routeMouse(this, e); }
void VexaControlBase::mouseDoubleClickEvent(QMouseEvent *e) { routeMouse(this, e); }

namespace Vexa {
void applyPointer(const QList<QWidget *> &parts, int pointer, const QPixmap &icon)
{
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
        if (pointer == 0)
            w->unsetCursor();
        else if (pointer == 99 && !icon.isNull())
            w->setCursor(QCursor(icon));
        else
            w->setCursor(QCursor(shape));
    }
}
}
