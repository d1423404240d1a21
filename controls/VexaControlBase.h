// Base of every control of the library: the persistence interface, the change notification,
// the error status and forwarding of mouse events from inner parts.
#pragma once

#include "VexaControlsInterface.h"
#include "VexaSupport.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <functional>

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
    // Whether the hover timers' pointer is over the control; the right and bottom edges, one
    // pixel beyond the last column and row, still count as inside.
    bool cursorOver() const;

    // The host's "let only" font members (FontBold ...): one attribute of part's font changes;
    // a size outside 1-2160 points is refused into the error status.
    enum class FontAttribute { Bold, Italic, Name, Size, Strikethru, Underline };
    void letPartFont(QWidget *part, FontAttribute attribute, const QVariant &value);
    // Alignment: a value outside 0-2 is refused into the error status; otherwise it is kept in
    // field, shown by show() and told to the host.
    void letAlignmentOf(short &field, short value, const std::function<void()> &show);
    // A stored alignment outside 0-2 gives def.
    static short readAlignment(Vexa::BagReader &r, short def);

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
    // The second press of a double click raised DblClick: its release gives MouseUp, no Click.
    bool dblClickPending_ = false;
};

// A control whose surface raises Click, DblClick, MouseDown, MouseMove and MouseUp
// (VexaLabel, VexaTittle and the text fields).
class VexaPointerControl : public VexaControlBase
{
    Q_OBJECT
public:
    using VexaControlBase::VexaControlBase;

signals:
    void Click();
    void DblClick();
    void MouseDown(short &Button, short &Shift, float &X, float &Y);
    void MouseMove(short &Button, short &Shift, float &X, float &Y);
    void MouseUp(short &Button, short &Shift, float &X, float &Y);

protected:
    void onMouse(QWidget *part, QEvent::Type type, short &button, short &shift, float &x, float &y) override;
    void onClick(QWidget *) override { emit Click(); }
    void onDblClick(QWidget *) override { emit DblClick(); }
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

// The flat frame of the text fields and VexaLabel: Fra_Campo with four border lines (up, down,
// left, right), Pct_Campo inside it, and a content part centred in Pct_Campo.
class VexaFlatFrame
{
public:
    VexaFlatFrame(QWidget *owner, quint32 border);
    // Follows the owner's size; a step that would give a negative size keeps the previous value.
    void layout(QWidget *content, int contentHeight, int contentTopExtra);
    VexaPart *fra;
    VexaPart *pct;

private:
    QWidget *owner_;
    // twips geometry
    int fraW_ = 1245, fraH_ = 435, pctW_ = 1195, pctH_ = 295, contentW_ = 1195, contentTop_ = 30;
};
