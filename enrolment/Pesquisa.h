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
    // Everybody in name order (nothing typed, the people not the archive), `crescente` or not: the
    // rows are counted at once and their ids read a piece at a time from the name index as the
    // grid reaches them, so that opening the window does not read the whole index.
    bool todosPorNome = false;
    bool crescente = true;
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
    qsizetype size() const { return total_; }
    const Linha &linha(qsizetype i);

private:
    static constexpr qsizetype porBloco = 64;
    // Reads the ids of everybody in name order on, at least up to row `i` (todosPorNome).
    void leIdsAte(qsizetype i);
    bool arquivo_ = false;
    qsizetype total_ = 0;
    std::vector<qint64> ids_;
    std::vector<std::unique_ptr<std::vector<Linha>>> blocos_;   // per 64 rows, once read
    // Reading everybody in name order: where the last piece ended (its name and id), whether it
    // is in ascending order, and the ids the grid leaves out.
    struct PorNome {
        bool crescente = true;
        bool comecou = false;
        QByteArray nome;
        qint64 id = 0;
        std::vector<qint64> deFora;   // sorted
    };
    std::unique_ptr<PorNome> porNome_;
};

// "Nenhum Registro", "1 Registro", "n Registros".
QString TextoTotal(qsizetype n);
// The tab's caption for the data set.
QString TituloAba(bool arquivo);

} // namespace pesquisa
