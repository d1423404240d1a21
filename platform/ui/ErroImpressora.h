// A printer that cannot print: none installed, or the document could not be opened.
#pragma once

#include <QString>
#include <stdexcept>

namespace ui {

class ErroImpressora : public std::runtime_error {
public:
    // 482: the run time's printer error, which the program's handlers report.
    explicit ErroImpressora(const QString &descricao, int numero = 482)
        : std::runtime_error(descricao.toStdString()), numero_(numero), descricao_(descricao) {}
    int number() const { return numero_; }
    QString description() const { return descricao_; }

private:
    int numero_;
    QString descricao_;
};

} // namespace ui
