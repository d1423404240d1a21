// The person search grid's query: people or the archive, narrowed by a name prefix, a birth-date
// range and a class text, in the chosen order and direction. Every value typed is bound.
#pragma once

#include "platform/dao/Variant.h"

#include <QList>
#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace pesquisa {

enum class Ordem { Matricula, Nome, Nascimento, Turma };

struct Criterios {
    bool arquivo = false;          // "Arq. Morto" instead of "Agendados"
    QString nome, nascimentoInicial, nascimentoFinal, turma;   // the boxes' texts, as typed
    Ordem ordem = Ordem::Nome;
    bool crescente = true;
};

// The query finds the rows' ids, in the grid's order; the rows themselves are read when shown.
struct Consulta {
    QString sql;
    QList<dao::Variant> valores;
    bool arquivo = false;
    QString deixaDeFora;   // the ids of rows the query finds but the grid leaves out
};
Consulta MontaConsulta(const Criterios &c);

// One row of the grid: "Nº" (right-aligned in 15 places; empty for the archive), name, number,
// class and birth date as shown.
using Linha = std::array<QString, 5>;

// What a query found: how many rows, and each row when it is asked for. A grid shows a few dozen
// rows of a hundred thousand: only the ids are read at once (from an index when the criteria allow
// it), and a row's values come with those of its neighbours the first time one of them is shown.
class Resultado {
public:
    Resultado() = default;
    explicit Resultado(const Consulta &c);
    qsizetype size() const { return qsizetype(ids_.size()); }
    const Linha &linha(qsizetype i);

private:
    static constexpr qsizetype porBloco = 64;
    bool arquivo_ = false;
    std::vector<qint64> ids_;
    std::vector<std::unique_ptr<std::vector<Linha>>> blocos_;   // per 64 rows, once read
};

// "Nenhum Registro", "1 Registro", "n Registros".
QString TextoTotal(qsizetype n);
// The tab's caption for the data set.
QString TituloAba(bool arquivo);

} // namespace pesquisa
