// Draws a loaded template over the rows of the program's database onto a printer: rows come through
// a forward cursor and pages are drawn one after the other, so a long report holds one page at a time.
#pragma once

#include "Formula.h"
#include "Modelo.h"

#include "platform/ui/Printer.h"

#include <QDate>
#include <QHash>
#include <functional>

namespace dao { class Database; }

namespace report {

class Motor {
public:
    // The file of a picture element, from the field's value and the element's kind ("foto",
    // "arquivo"); "" when there is none.
    using AchaFigura = std::function<QString(const QString &figura, const dao::Variant &valor)>;

    // Ties the selection, the formula items and the template to the query's columns; refuses
    // (errFormula) a selection or item that reads a field the report does not hold.
    // `empresaFixa`: values of `empresa` fields (by lower-case name) that win over the school record's.
    Motor(const Modelo &modelo, const Formula &selecao, const QList<ItemFormula> &formulas, AchaFigura achaFigura = {},
          QHash<QString, dao::Variant> empresaFixa = {});
    ~Motor();

    // The query that reads the rows: program text (every name in it was checked when the template
    // loaded) and its bound values. The comparisons of a field with a value that the selection
    // begins with become its condition wherever the database can test them as the selection does
    // (see condicao in Motor.cpp), so a report on one class reads only that class's rows; the
    // selection is still evaluated on every row read.
    struct Consulta {
        QString sql;
        QList<dao::Variant> valores;
    };
    Consulta consulta(dao::Database &db) const;

    // Draws the whole report and ends the document; a run that fails drops it (KillDoc). Raises
    // ErroRelatorio: errBanco when the database fails, errFormula when the selection cannot be
    // evaluated on a row, errSemImpressora when the printer cannot print.
    void desenha(dao::Database &db, ui::Printer &p, const QDate &hoje);

    // The rows the selection keeps, counted without drawing.
    qint64 contaLinhas(dao::Database &db);

private:
    struct Estado;
    void prepara();
    QString coluna(const NomeCampo &c) const;
    // " WHERE ..." (or "") from the selection's leading comparisons, with its values in `valores`.
    QString condicao(dao::Database &db, QList<dao::Variant> &valores) const;
    std::vector<dao::Variant> empresa(dao::Database &db) const;

    Modelo modelo_;
    Formula selecao_;
    QList<ItemFormula> formulas_;
    AchaFigura achaFigura_;
    QHash<QString, dao::Variant> empresaFixa_;
    QList<NomeCampo> colunas_, colunasEmpresa_;
    QStringList tabelas_;   // the query's aliases: t0 the main table, t1... the linked ones in their order
    QString sql_, ordem_;   // the query without its condition, and its ORDER BY
    // Counting reads only the selection's fields, in no order.
    QString sqlConta_;
    Formula selecaoConta_;
};

} // namespace report
