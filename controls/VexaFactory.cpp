// The class-name factory of the control library.
#include "VexaFactory.h"

#include "Vexa3DText.h"
#include "VexaButton.h"
#include "VexaLabel.h"
#include "VexaMask.h"
#include "VexaPanel.h"
#include "VexaProgressBar.h"
#include "VexaText.h"
#include "VexaTittle.h"

namespace Vexa {

// These are the eight names that createControl accepts; the order of this list doesn't affect the
// order in which createControl tests them.
QStringList classNames()
{
    return {QStringLiteral("VexaPanel"), QStringLiteral("VexaButton"), QStringLiteral("Vexa3DText"),
            QStringLiteral("VexaLabel"), QStringLiteral("VexaText"), QStringLiteral("VexaMask"),
            QStringLiteral("VexaProgressBar"), QStringLiteral("VexaTittle")};
}

QWidget *createControl(const QString &className, QWidget *parent)
{
    // The name is trimmed first and the prefix is then removed in any case, so "
    // vexacontrols.VEXATEXT " becomes "VEXATEXT", which matches VexaText.
    QString name = className.trimmed();
    const QString prefix = QStringLiteral("VexaControls.");
    if (name.startsWith(prefix, Qt::CaseInsensitive))
        name = name.mid(prefix.size());
    // The whole name is compared, not a prefix, so "VexaText2" matches nothing.
    const auto is = [&](const char *n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (is("VexaText")) return new VexaText(parent);
    if (is("VexaMask")) return new VexaMask(parent);
    if (is("VexaTittle")) return new VexaTittle(parent);
    if (is("VexaProgressBar")) return new VexaProgressBar(parent);
    if (is("VexaLabel")) return new VexaLabel(parent);
    if (is("Vexa3DText")) return new Vexa3DText(parent);
    if (is("VexaButton")) return new VexaButton(parent);
    if (is("VexaPanel")) return new VexaPanel(parent);
    // The host reports a nullptr result as an unknown class.
    return nullptr;
}

} // namespace Vexa
