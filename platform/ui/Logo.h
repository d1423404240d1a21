// The school's logo, by the one rule of every place that shows it (the settings window, the card,
// the individual grade sheet; the reports that draw it read their pictures by the same ui::leImagem).
#pragma once

#include <QImage>
#include <QString>

namespace ui {

// The picture of the file `logomarca` names, pixels only and laid on white (read as every picture
// from outside that shows or prints is: ui::leImagem); a null image when it is " " (no logo), names
// no regular file, or the file is no whole picture the reader takes. No message either way.
QImage ImagemDoLogo(const QString &logomarca);

} // namespace ui
