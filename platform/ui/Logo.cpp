/*
 * Reads the logo through leImagem; a blank or whitespace-only name gives a null image.
 */
#include "platform/ui/Logo.h"

#include "platform/ui/Imagens.h"

namespace ui {

QImage ImagemDoLogo(const QString &logomarca)
{
    if (logomarca.trimmed().isEmpty()) return {};
    return leImagem(logomarca);
}

} // namespace ui
