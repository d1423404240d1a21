/*
 * Installs Qt's own pt_BR base translation from Qt's translations path; the translator is static,
 * so it outlives the call.
 */
#include "platform/ui/Traducoes.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

bool CarregaTraducoes()
{
    static QTranslator qtbase;
    if (!qtbase.load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&qtbase);
}

} // namespace ui
