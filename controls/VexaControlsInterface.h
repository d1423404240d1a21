// What a host sees of the control library: the factory that the plugin exports and the
// persistence interface that every control implements. Hosts include only this header
// (and VexaPropertyBag.h); everything else stays inside libVexaControls.so.
//
// A host reaches a control's members through Qt's meta-object system, by name:
//   - properties with reader and writer are Q_PROPERTY entries named as the control's
//     members (`Text`, `ControlStyle`, `BackColor` ...);
//   - members that have a writer only ("let only": `FontBold`, `SelStart` ...) are invokable
//     methods `let<Name>(value)` with no reader;
//   - methods are invokable by their names (`Refresh`, `RelatedControlName`, `Progresso` ...);
//   - events are signals with the event's name; their arguments are references so that a
//     handler connected directly can change them (`KeyPress(short &KeyAscii)`);
//   - every setter that tells its host about a change emits propertyChanged(name).
// Colours are 32-bit OLE colours (red + 256*green + 65536*blue, or 0x80000000 + n for system
// colour n). Lengths are twips (15 twips = 1 pixel) unless a control says otherwise.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QtPlugin>
#include <functional>

class QWidget;
class VexaPropertyBag;

// A message the library wants the user to see ("Data Inválida!", the error box of a setter).
// Icon codes follow the message-box convention of the program: 16 critical, 48 exclamation, 64 information.
struct VexaMessage {
    QString text;
    QString title;
    int icon = 16;
};

using VexaMessageSink = std::function<void(const VexaMessage &)>;
using VexaCursorSource = std::function<QPoint()>;

// Implemented by every control the factory makes.
class VexaControl
{
public:
    virtual ~VexaControl() = default;
    // The class name the control was created under ("VexaText").
    virtual QString vexaClassName() const = 0;
    // A control placed anew on a window (no stored bag yet).
    virtual void initNewProperties() = 0;
    // Restores the design-time properties; reads no more than the control's own keys.
    // A bad entry never fails the window: the key falls back to its default and the
    // problem is kept in errorStatus().
    virtual void readProperties(const VexaPropertyBag &bag) = 0;
    // Stores the properties that differ from their write defaults.
    virtual void writeProperties(VexaPropertyBag &bag) = 0;
    // Last problem the control met without raising it to the host (empty when none).
    virtual QString errorStatus() const = 0;
    virtual void clearErrorStatus() = 0;
};

#define VexaControl_iid "org.korvandile.VexaControl/1.0"
Q_DECLARE_INTERFACE(VexaControl, VexaControl_iid)

// The factory object exported by libVexaControls.so.
class VexaControlsInterface
{
public:
    virtual ~VexaControlsInterface() = default;
    // Class names the factory knows ("VexaText" ...).
    virtual QStringList classNames() const = 0;
    // Creates a control by class name or program identifier ("VexaControls.VexaText");
    // nullptr for an unknown name.
    virtual QWidget *createControl(const QString &className, QWidget *parent) = 0;
    // Where the library's messages go; the default shows a non-modal message box.
    virtual void setMessageSink(VexaMessageSink sink) = 0;
    // Where hover tracking reads the pointer position (screen pixels); the default is QCursor::pos().
    virtual void setCursorSource(VexaCursorSource source) = 0;
};

#define VexaControlsInterface_iid "org.korvandile.VexaControls/1.0"
Q_DECLARE_INTERFACE(VexaControlsInterface, VexaControlsInterface_iid)
