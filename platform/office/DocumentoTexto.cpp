#include "platform/office/DocumentoTexto.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QUrl>

namespace office {

void gravaOdt(const QString &caminho, const QTextDocument &doc)
{
    // The writer closes its device when done, so the document is made in memory first.
    QBuffer memoria;
    memoria.open(QIODevice::WriteOnly);
    QTextDocumentWriter escritor(&memoria, QByteArrayLiteral("odf"));
    if (!escritor.write(&doc))
        throw ErroDocumento(QStringLiteral("ODF"));
    QSaveFile arquivo(caminho);
    // The document tells about a person: for the user who runs the program alone, as the database.
    if (!arquivo.open(QIODevice::WriteOnly) ||
        !arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        arquivo.write(memoria.data()) != memoria.data().size() || !arquivo.commit())
        throw ErroDocumento(arquivo.errorString());
}

std::function<bool(const QString &)> &abreDocumento()
{
    static std::function<bool(const QString &)> f = [](const QString &caminho) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(caminho));
    };
    return f;
}

} // namespace office
