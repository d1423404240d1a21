#include "reports/frmdiretorio.h"

#include "platform/ui/Configuracao.h"
#include "platform/ui/MsgBox.h"
#include "core/Globais.h"

#include <QFileInfo>

std::function<void(const QString &)> &frmdiretorio::mostraImagem()
{
    static std::function<void(const QString &)> f;
    return f;
}

void frmdiretorio::ShowModal()
{
    // Mode 15 is the spreadsheet import's; its chooser comes with that window.
    if (g.modoescolha == Variant(15)) return;

    // The system's file dialog gives the folder list, the drives and the file list; names are
    // matched without case, as the pictures of older installations may be .JPG or .BMP.
    const QString caminho = EscolheArquivo(titulo(), ui::Configuracao::pastaPrograma(),
                                           QStringLiteral("Imagens (*.bmp *.jpg *.BMP *.JPG)"));
    if (caminho.isEmpty() || !QFileInfo(caminho).isFile()) return;
    const QString completo = QFileInfo(caminho).absoluteFilePath();
    if (mostraImagem()) mostraImagem()(completo);
    g.caminhoimagem = completo;
}
