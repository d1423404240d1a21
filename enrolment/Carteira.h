// The student or employee card's texts, from what the registration window shows and the school record.
#pragma once

#include "registration/AbreCadastro.h"

#include <QDate>
#include <QString>

namespace carteira {

struct Escola {
    QString logomarca, razaoSocial, cnpj, endereco, bairro, cidade, estado, tel1;
};

struct Textos {
    QString cargo, cursoSerie, label13, desde, assinatura, matricula, validade;
    QString firma, endEmpresa, end2Empresa, telEmpresa, cnpj;
};

// The school record's first row; false when the school is not configured.
bool LeEscola(Escola *e);
// The card's texts; a registration number beginning with "A" makes a student's card.
Textos TextosDaCarteira(const PessoaNoCadastro &p, const Escola &e, const QDate &hoje);

} // namespace carteira
