// VexaButton: a push button painted from a five-look skin strip in nine slices, with hover and
// pressed looks, a centred caption and a timer that tells the host when the pointer has left.
// Coordinates on its surface are pixels.
#pragma once

#include "VexaControlBase.h"

#include <QTimer>

class QLabel;
class QShortcut;

class VexaButton : public VexaControlBase
{
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE letEnabled)
    Q_PROPERTY(int State READ State WRITE letState)
    Q_PROPERTY(QString Caption READ Caption WRITE letCaption)
    Q_PROPERTY(QFont Font READ Font WRITE letFont)
public:
    enum State_b { Normal_ = 0, Default_ = 1 };

    explicit VexaButton(QWidget *parent = nullptr);

    QString vexaClassName() const override { return QStringLiteral("VexaButton"); }
    void initNewProperties() override;
    void readProperties(const VexaPropertyBag &bag) override;
    void writeProperties(VexaPropertyBag &bag) override;

    bool Enabled() const { return isEnabled(); }
    void letEnabled(bool value);
    int State() const { return state_; }
    void letState(int value);
    Q_INVOKABLE void Make_XPButton(short Z);
    QString Caption() const { return caption_; }
    void letCaption(const QString &value);
    QFont Font() const { return font_; }
    void letFont(const QFont &value);

    // One tick of the hover timer; the cell the face shows; whether the timer runs.
    Q_INVOKABLE void hoverTick();
    int shownCell() const { return cell_; }
    bool hoverTracking() const { return timer_.isActive(); }
    QLabel *captionPart() const { return lbl_; }
    // The 90 x 21 skin strip: five cells of 18 x 21 pixels.
    static const QImage &skin();

signals:
    void Click();
    void KeyDown(short &KeyCode, short &Shift);
    void KeyPress(short &KeyAscii);
    void KeyUp(short &KeyCode, short &Shift);
    void MouseOut();
    void MouseDown(short &Button, short &Shift, float &X, float &Y);
    void MouseMove(short &Button, short &Shift, float &X, float &Y);
    void MouseUp(short &Button, short &Shift, float &X, float &Y);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void onMouse(QWidget *part, QEvent::Type type, short &button, short &shift, float &x, float &y) override;
    void onClick(QWidget *) override { emit Click(); }
    float partScale() const override { return 1.0f; }

private:
    void ShowIdleCell();
    void centreCaption();
    void setCaptionText(const QString &value);

    QLabel *lbl_;
    QShortcut *accessKey_ = nullptr;
    QTimer timer_;
    QString caption_;
    QFont font_;
    int state_ = Normal_;
    int idleCell_ = 0;
    int cell_ = 0;
};
