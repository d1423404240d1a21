#include "reports/frmrelatorio.h"

#include "core/ExecutaTratador.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"

#include <QAction>
#include <QMenuBar>
#include <QVBoxLayout>

frmrelatório::frmrelatório()
{
    setObjectName(QStringLiteral("frmrelatório"));
    setWindowTitle(QStringLiteral("Form1"));
    // No control box, no minimise or maximise button: "Sai&r" is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(ui::twips(15240), ui::twips(10710));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    barraMenus = new QMenuBar(this);
    barraMenus->setObjectName(QStringLiteral("barraMenus"));
    layout->setMenuBar(barraMenus);
    mnusair = barraMenus->addAction(QStringLiteral("Sai&r"));
    mnusair->setObjectName(QStringLiteral("mnusair"));
    mnuimprimir = barraMenus->addAction(QStringLiteral("Im&primir"));
    mnuimprimir->setObjectName(QStringLiteral("mnuimprimir"));
    LigaTratador(mnusair, &QAction::triggered, this, &frmrelatório::mnusair_Click);
    defineSaida(mnusair);
    LigaTratador(mnuimprimir, &QAction::triggered, this, &frmrelatório::mnuimprimir_Click);
}

void frmrelatório::Form_Load()
{
    // Centred by the form registry when it loads; it then opens maximised, taking the screen's
    // available area even where no window manager maximises it (its design size is wider than an
    // 800 x 600 screen, and centred its menus would stand off the screen).
    ui::maximiza(this);
}

void frmrelatório::mnusair_Click() { Unload(this); }

void frmrelatório::mnuimprimir_Click()
{
    MsgBox(QStringLiteral("Utilize a opção de impressão na barra de ferramenta abaixo."), vbOKOnly);
}
