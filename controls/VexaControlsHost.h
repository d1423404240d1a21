// The program's side of the control library: loads libVexaControls.so once, when the first
// hosting window asks for a control, creates controls by class name and keeps a window's
// controls in its stored file (format in VexaPropertyBag.h).
#pragma once

#include "VexaControlsInterface.h"
#include "VexaPropertyBag.h"

#include <QList>
#include <QString>

class QPluginLoader;
class QWidget;

class VexaControlsHost
{
public:
    static VexaControlsHost &instance();

    // Loads the library on first use; nullptr (and errorString()) when it cannot be loaded.
    VexaControlsInterface *library();
    bool isLoaded() const { return library_ != nullptr; }
    QString errorString() const { return error_; }
    // Folders searched for the library, in order: beside the executable in ../lib, the
    // executable's own folder, then the build's library folder.
    QStringList searchPaths() const;

    // Creates a control by class name or program identifier; nullptr when unknown or unloaded.
    QWidget *create(const QString &className, QWidget *parent);
    static VexaControl *control(QWidget *widget);

    // One control instance as the window stores it, and back.
    VexaFormBag::Instance capture(QWidget *control);
    QWidget *restore(const VexaFormBag::Instance &stored, QWidget *parent);
    // All the library's controls that are direct or nested children of window.
    bool saveWindow(QWidget *window, const QString &path, QString *error = nullptr);
    QList<QWidget *> loadWindow(QWidget *window, const QString &path, QStringList *problems = nullptr);

private:
    VexaControlsHost() = default;
    QPluginLoader *loader_ = nullptr;
    VexaControlsInterface *library_ = nullptr;
    QString error_;
};
