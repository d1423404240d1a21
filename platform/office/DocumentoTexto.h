// The word-processor document: an ODF text written whole before it takes its name, then opened
// with the desktop's default application.
//
//     QTextDocument doc;
//     ... fill doc ...
//     if (office::gravaOdt(caminho, doc))          // throws ErroDocumento
//         office::abreDocumento()(caminho);        // tests put their own opener
#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

class QTextDocument;

namespace office {

class ErroDocumento : public std::runtime_error {
public:
    explicit ErroDocumento(const QString &texto) : std::runtime_error(texto.toStdString()), texto_(texto) {}
    QString texto() const { return texto_; }

private:
    QString texto_;
};

// Writes `doc` as an ODF text at `caminho`, readable by its owner only (0600), through ui::Gravacao:
// under a temporary name, taking its own name only when complete, so an earlier file of that name
// is whole until then. False when it was not written because the file there may not be replaced or
// the operator chose to keep it (a box has said so); a failure to write throws ErroDocumento.
bool gravaOdt(const QString &caminho, const QTextDocument &doc);

// Opens a file with the desktop's default application; false when nothing could open it. Tests
// replace it so that nothing is launched.
std::function<bool(const QString &)> &abreDocumento();

} // namespace office
