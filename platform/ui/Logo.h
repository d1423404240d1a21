// The school's logo, by the one rule of every place that shows it (the settings window, the card,
// the individual grade sheet).
#pragma once

#include <QImage>
#include <QString>

namespace ui {

// The picture of the file `logomarca` names, pixels only (read as every picture from outside is:
// platform/ui/Imagens.h); a null image when it is " " (no logo), names no regular file, or the file
// is no whole picture the reader takes. No message either way.
QImage ImagemDoLogo(const QString &logomarca);

} // namespace ui
