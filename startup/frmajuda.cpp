/*
 * Opens the installed help pages. ArquivoAjuda builds the index page's path under the resources
 * folder. AbreAjuda checks that the file exists before showing the window without waiting, and
 * otherwise only shows a message. Form_Load checks the file again, and if it is gone, shows the
 * same message inside the browser instead of the page.
 */
#include "startup/frmajuda.h"

#include "platform/ui/Configuracao.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "core/Globais.h"
#include "platform/Texto.h"
#include "core/ExecutaTratador.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>

namespace {
// This one text is shared by the message box and the browser, so both name the missing file the
// same way.
QString mensagemSemAjuda(const QString &arquivo)
{
    return n("O arquivo de ajuda não foi encontrado: ") + QDir::toNativeSeparators(arquivo)
        + n(". Reinstale o programa para recuperar as páginas de ajuda.");
}
} // namespace

QString ArquivoAjuda()
{
    return QDir(ui::Configuracao::pastaRecursos()).filePath(QStringLiteral("help/index.html"));
}

void AbreAjuda()
{
    const QString arquivo = ArquivoAjuda();
    // Checked before any window is created, so a missing file never opens an empty help window.
    if (!QFileInfo(arquivo).isFile()) {
        MsgBox(mensagemSemAjuda(arquivo), vbExclamation);
        return;
    }
    Form<frmajuda>().Show();
}

frmajuda::frmajuda()
{
    setObjectName(n("frmajuda"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(ui::twips(9600), ui::twips(7560));

    txtajuda = new QTextBrowser(this);
    txtajuda->setObjectName(n("txtajuda"));
    // Links between help pages open inside this browser; external links are not handed to the
    // system.
    txtajuda->setOpenLinks(true);
    txtajuda->setOpenExternalLinks(false);
    ui::colocaTwips(txtajuda, 120, 120, 9360, 6720);

    cmdok = new QPushButton(n("O&k"), this);
    cmdok->setObjectName(n("cmdok"));
    cmdok->setFont(ui::fonteVB(n("MS Sans Serif"), 8.25, true));
    ui::colocaTwips(cmdok, 4260, 6960, 1095, 375);
    LigaTratador(cmdok, &QPushButton::clicked, this, &frmajuda::cmdok_Click);
    defineSaida(cmdok);
}

void frmajuda::Form_Load()
{
    setWindowTitle(g.titulosistema.toString() + n(" - Ajuda"));
    const QString arquivo = ArquivoAjuda();
    // Checked again, because the file can disappear between AbreAjuda's test and the window's
    // loading.
    if (QFileInfo(arquivo).isFile())
        txtajuda->setSource(QUrl::fromLocalFile(arquivo));
    else
        txtajuda->setPlainText(mensagemSemAjuda(arquivo));
}

void frmajuda::cmdok_Click()
{
    Unload(this);
}
