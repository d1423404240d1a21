// An error that carries the run time's number and description, as the program's handlers report
// them ("Número " + number ...).
#pragma once

#include <QString>
#include <stdexcept>

namespace ui {

class ErroNumerado : public std::runtime_error {
public:
    ErroNumerado(int numero, const QString &descricao)
        : std::runtime_error(descricao.toStdString()), numero_(numero), descricao_(descricao) {}
    int number() const { return numero_; }
    QString description() const { return descricao_; }

private:
    int numero_;
    QString descricao_;
};

} // namespace ui
