#include "platform/office/DocumentoTexto.h"

#include "platform/ui/Gravacao.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QUrl>

namespace office {

bool gravaOdt(const QString &caminho, const QTextDocument &doc)
{
    // The writer closes its device when done, so the document is made in memory first.
    QBuffer memoria;
    memoria.open(QIODevice::WriteOnly);
    QTextDocumentWriter escritor(&memoria, QByteArrayLiteral("odf"));
    if (!escritor.write(&doc)) throw ErroDocumento(QStringLiteral("ODF"));
    // The document tells about a person: for the user who runs the program alone, as the database.
    ui::Gravacao arquivo(caminho, ui::Gravacao::TextoOdf);
    if (arquivo.estado() == ui::Gravacao::Recusada || arquivo.estado() == ui::Gravacao::Desistida) return false;
    if (!arquivo.escreve(memoria.data()) || !arquivo.conclui()) throw ErroDocumento(arquivo.motivo());
    return true;
}

std::function<bool(const QString &)> &abreDocumento()
{
    static std::function<bool(const QString &)> f = [](const QString &caminho) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(caminho));
    };
    return f;
}

} // namespace office
