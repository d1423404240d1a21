// Selection formulas and formula-list items, in the report templates' language, evaluated on typed
// rows by our own code: nothing of a formula ever becomes SQL text.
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
// with a Null is false, and a sum or difference with a Null is Null.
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
