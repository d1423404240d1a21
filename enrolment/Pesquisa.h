// The person search grid's query: people or the archive, narrowed by a name prefix, a birth-date
// range and a class text, in the chosen order and direction. Every value typed is bound.
#pragma once

#include "platform/dao/Variant.h"

#include <QList>
#include <QString>
#include <array>
#include <vector>

namespace pesquisa {

enum class Ordem { Matricula, Nome, Nascimento, Turma };

struct Criterios {
    bool arquivo = false;          // "Arq. Morto" instead of "Agendados"
    QString nome, nascimentoInicial, nascimentoFinal, turma;   // the boxes' texts, as typed
    Ordem ordem = Ordem::Nome;
    bool crescente = true;
};

struct Consulta {
    QString sql;
    QList<dao::Variant> valores;
};
Consulta MontaConsulta(const Criterios &c);

// One row of the grid: "Nº" (right-aligned in 15 places; empty for the archive), name, number,
// class and birth date as shown.
using Linha = std::array<QString, 5>;
std::vector<Linha> Executa(const Consulta &c);

// "Nenhum Registro", "1 Registro", "n Registros".
QString TextoTotal(qsizetype n);
// The tab's caption for the data set.
QString TituloAba(bool arquivo);

} // namespace pesquisa
