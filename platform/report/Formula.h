// Selection formulas and formula-list items, in the report templates' language, evaluated on typed
// rows by our own code: no value of a formula is ever written into SQL text (a report's query may
// test the comparisons a selection begins with, its values bound: see Motor::consulta).
//
//     auto f = report::Formula::analisa(u"{pessoal.turma}>= ?1and {pessoal.turma}<=?1", {turma});
//     f.liga([&](const report::NomeCampo &c) { return colunas.indexOf(c.chave()); });
//     if (f.aceita(linha)) ...
//
// The forms: {tabela.campo} (accents as the fields are named), "texto" ("" inside is one quote),
// whole numbers, ?N for the N-th bound value, Date(ano,mês,dia), left(texto,n), day(data),
// month(data), + and - between numbers, the comparisons = <> < > <= >=, and, or, parentheses.
// Names of functions and of and/or are read without case. An empty or blank selection takes every
// row. Texts compare in the Portuguese order of the database (case does not count); a comparison
// with a Null, or with a date field's value that reads as no day, is false, and a sum or difference
// with a Null is Null.
// Anything else is refused with ErroRelatorio errFormula.
#pragma once

#include "platform/dao/Variant.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace report {

// A field as a formula or a template names it.
struct NomeCampo {
    QString tabela, campo;
    // "tabela.campo" in lower case: how two spellings of one field are matched.
    QString chave() const { return (tabela + QLatin1Char('.') + campo).toLower(); }
    bool operator==(const NomeCampo &o) const { return chave() == o.chave(); }
};

class Formula {
public:
    Formula();   // takes every row
    ~Formula();
    Formula(const Formula &);
    Formula &operator=(const Formula &);

    // Parses `texto`; ?N stands for valores[N-1]. Raises errFormula on anything it does not know.
    static Formula analisa(const QString &texto, const QList<dao::Variant> &valores = {});
    // `texto` with each ?N written out as the literal of its value: what a run records.
    static QString preenche(const QString &texto, const QList<dao::Variant> &valores);

    bool todas() const;                        // empty or blank: every row
    const QList<NomeCampo> &campos() const;    // the fields it reads, each once, in order of appearance

    // Ties each field to its column in the rows to come; a field `indice` gives -1 for is refused.
    void liga(const std::function<int(const NomeCampo &)> &indice);
    // Whether the row passes; a selection that is not a test, or a comparison of a text with a
    // number or a date, is refused (errFormula).
    bool aceita(const std::vector<dao::Variant> &linha) const;
    // The value of a formula that is no test (a formula-list item's text).
    dao::Variant avalia(const std::vector<dao::Variant> &linha = {}) const;

    // A comparison of a field with a value, {tabela.campo} op valor (a value on the left is turned round).
    struct Comparacao {
        enum Op { Igual, Menor, Maior, MenorIgual, MaiorIgual };
        NomeCampo campo;
        Op op = Igual;
        dao::Variant valor;   // a literal, a bound value or a Date(...) of whole numbers
    };
    // The comparisons of a field with a value (= < > <= >=) the selection begins with, joined by
    // and, in the order they are evaluated, up to its first part that is anything else. A row the
    // selection takes passes every one of them, and on a row that fails one no later part is
    // evaluated: when the first k of them can refuse no row, leaving out the rows that fail any of
    // those k changes nothing, not even a refusal (errFormula) of the rest.
    QList<Comparacao> comparacoesIniciais() const;

    struct No;

private:
    std::vector<No> nos_;
    int raiz_ = -1;
    QList<NomeCampo> campos_;
    std::vector<int> colunas_;   // per field of campos_, its column once tied
};

// One item of a formula list, `nome=valor`, as `certificado="..."` or `DIAS=?1`.
struct ItemFormula {
    QString nome;
    Formula valor;
    static ItemFormula analisa(const QString &texto, const QList<dao::Variant> &valores = {});
};

} // namespace report
