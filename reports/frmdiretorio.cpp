/*
 * Wraps the system file dialog in a loop that repeats until an ordinary, openable file is chosen
 * or the dialog is cancelled. For a picture, the chosen path also goes to a settable display
 * callback and to `g.caminhoimagem`.
 */
#include "reports/frmdiretorio.h"

#include "core/Globais.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/MsgBox.h"

#include <QFile>
#include <QFileInfo>

std::function<void(const QString &)> &frmdiretorio::mostraImagem()
{
    // A function-local static that stays empty until something assigns it. `ShowModal` therefore
    // tests it before calling it.
    static std::function<void(const QString &)> f;
    return f;
}

// Mode 15 gives the workbook pattern; every other value gives the picture pattern.
QString frmdiretorio::padrao(int modo)
{
    // Older installations keep .JPG, .BMP and .XLS names.
    return modo == 15 ? QStringLiteral("Planilhas (*.xls *.XLS)") : QStringLiteral("Imagens (*.bmp *.jpg *.BMP *.JPG)");
}

QString frmdiretorio::Escolhe(int modo)
{
    for (;;) {
        const QString caminho = EscolheArquivo(titulo(), ui::Configuracao::pastaPrograma(), padrao(modo));
        if (caminho.isEmpty())
            return {};
        // A pipe or a device is never opened: its open would not return.
        QFile leitura;
        // The absolute form is returned, so later use does not depend on the current directory.
        if (ui::abreArquivoComum(caminho, leitura)) return QFileInfo(caminho).absoluteFilePath();
        MsgBox(QStringLiteral("Não é possível o acesso!"), vbExclamation, QStringLiteral("Erro"));
    }
}

void frmdiretorio::ShowModal()
{
    const QString completo = Escolhe(1);
    if (completo.isEmpty())
        return;
    if (mostraImagem())
        mostraImagem()(completo);
    // The path is stored even when no display callback is set.
    g.caminhoimagem = completo;
}
