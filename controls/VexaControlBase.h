// Base of every control of the library: the persistence interface, the change notification,
// the error status and forwarding of mouse events from inner parts.
#pragma once

#include "VexaControlsInterface.h"
#include "VexaSupport.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

class VexaControlBase : public QWidget, public VexaControl
{
    Q_OBJECT
    Q_INTERFACES(VexaControl)
public:
    explicit VexaControlBase(QWidget *parent = nullptr);

    void initNewProperties() override {}
    QString errorStatus() const override { return error_; }
    void clearErrorStatus() override { error_.clear(); }

signals:
    // The host marks its window as changed when a property changes through the interface.
    void propertyChanged(const QString &name);
    // Every problem that the control kept in its error status.
    void errorRaised(const QString &description);

protected:
    void notify(const QString &name);
    void setError(const QString &description);
    void setErrors(const QStringList &problems);
    // The host's font, which the control offers as the ambient font.
    QFont ambientFont() const;
    // The name the host gave the instance.
    QString displayName() const;

    // Mouse events of the inner parts reach the control's own events through these hooks;
    // X and Y are in the part's own coordinates (twips unless the control says otherwise).
    void watchPart(QWidget *part);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    virtual void onMouse(QWidget *part, QEvent::Type type, short &button, short &shift, float &x, float &y) {}
    virtual void onClick(QWidget *part) {}
    virtual void onDblClick(QWidget *part) {}
    virtual float partScale() const { return 15.0f; }

    bool reading_ = false;

private:
    bool routeMouse(QWidget *part, QMouseEvent *e);
    QString error_;
};

namespace Vexa {
// The platform pointer for a mouse-pointer number (0 default, 1 arrow, 2 cross, 3 I-beam,
// 5 size, 6 NE-SW, 7 N-S, 8 NW-SE, 9 W-E, 10 up arrow, 11 hourglass, 12 no drop,
// 13 arrow and hourglass, 14 arrow and question, 15 size all, 99 the custom icon).
void applyPointer(const QList<QWidget *> &parts, int pointer, const QPixmap &icon);
}

// Holds the reading flag for the span of one readProperties.
class VexaReadingScope
{
public:
    explicit VexaReadingScope(bool &flag) : flag_(flag) { flag_ = true; }
    ~VexaReadingScope() { flag_ = false; }

private:
    bool &flag_;
};

// A line drawn by a frame part, ends in twips relative to that part.
struct VexaLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    quint32 color = 0;
};

// A borderless part (Fra_Campo, Pct_Campo ...) that paints its background and its lines.
class VexaPart : public QWidget
{
    Q_OBJECT
public:
    explicit VexaPart(QWidget *parent = nullptr);
    void setBackColor(quint32 ole);
    quint32 backColor() const { return back_; }
    void setFilled(bool filled);
    QList<VexaLine> lines;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    quint32 back_ = Vexa::SysButtonFace;
    bool filled_ = true;
};
