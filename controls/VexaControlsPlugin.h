// The factory object that libVexaControls.so exports to QPluginLoader.
#pragma once

#include "VexaControlsInterface.h"

#include <QObject>

// The QObject base lets QPluginLoader::instance() return this object. Q_INTERFACES makes the
// host's qobject_cast to VexaControlsInterface succeed, and the metadata comes from
// VexaControls.json.
class VexaControlsPlugin : public QObject, public VexaControlsInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VexaControlsInterface_iid FILE "VexaControls.json")
    Q_INTERFACES(VexaControlsInterface)
public:
    QStringList classNames() const override;
    QWidget *createControl(const QString &className, QWidget *parent) override;
    void setMessageSink(VexaMessageSink sink) override;
    void setCursorSource(VexaCursorSource source) override;
};
