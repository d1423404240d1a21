// The plugin entry of the control library.
#include "VexaControlsPlugin.h"

#include "VexaFactory.h"
#include "VexaSupport.h"

// Each method forwards to the Vexa namespace functions, so the plugin object itself holds no
// state.
QStringList VexaControlsPlugin::classNames() const { return Vexa::classNames(); }

QWidget *VexaControlsPlugin::createControl(const QString &className, QWidget *parent)
{
    return Vexa::createControl(className, parent);
}

// The sink and source are moved on rather than copied.
void VexaControlsPlugin::setMessageSink(VexaMessageSink sink) { Vexa::setMessageSink(std::move(sink)); }

void VexaControlsPlugin::setCursorSource(VexaCursorSource source) { Vexa::setCursorSource(std::move(source)); }
