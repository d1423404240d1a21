// The import of a class list kept in a workbook: every named row becomes a new student of one
// class, each saved as the registration window saves one, all in one transaction.
#pragma once

#include "platform/sheet/Planilha.h"

#include <QList>
#include <QString>

namespace importacao {

// A row left out, by its line in the worksheet (2 is the first below the titles).
struct Recusa {
    int linha;
    QString motivo;
};

// The name a cell gives, as a typed name is taken: control characters blanked, invisible format
// characters out and in composed form (a letter and its accent one character: ui::semControles),
// trimmed, as it is stored.
QString nomeDaCelula(const dao::Variant &v);

// Neither a name nor a birth date: the row adds nobody and is no refusal either.
bool linhaVazia(const sheet::Planilha &p, int linha);

// The rows that cannot be imported: no name beside a birth date, a name without a letter or a
// digit (only emoji or signs), a name longer than a person's name can be (in characters), a birth
// cell that holds no date. Wholly empty rows are no refusal.
QList<Recusa> confere(const sheet::Planilha &p);

struct Resultado {
    bool gravado = false;       // false: nothing was written
    QString mensagem;           // what to tell the operator (the summary, or why nothing was done)
    int icone = 0;
    QStringList matriculas;     // the numbers given, in row order
    // What the class gives each student: empty when its course is not found (said in a box of
    // its own before the import goes on).
    QString curso, turno, serie;
    bool turmaAchada = false;
};

// Imports the rows of `p` that pass the checks into the class `turma` (blanks around it do not
// count). Nothing is written when the class is unknown, its free places cannot take the rows, or
// a save fails. Storage errors other than these are raised after the rollback. The summary lists
// at most 20 refused rows and counts the rest.
Resultado importa(const sheet::Planilha &p, const QString &turma);

// The birth date of a cell: a date cell, or a text "dd/mm/aaaa"; invalid when neither. An empty
// cell gives an invalid date and `vazia` true.
QDate dataDaCelula(const dao::Variant &v, bool *vazia = nullptr);

} // namespace importacao
