// Creates the library's controls by class name or program identifier.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace Vexa {
QStringList classNames();
// "VexaText" or "VexaControls.VexaText" (any case); nullptr for an unknown name.
QWidget *createControl(const QString &className, QWidget *parent);
}
