#include "platform/ui/Logo.h"

#include <QFileInfo>
#include <QImageReader>

namespace ui {

QImage ImagemDoLogo(const QString &logomarca)
{
    if (logomarca.trimmed().isEmpty() || !QFileInfo(logomarca).isFile())
        return {};
    return QImageReader(logomarca).read();
}

} // namespace ui
