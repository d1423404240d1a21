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

// The rows that cannot be imported: no name, a name longer than a person's name can be, a birth
// cell that holds no date.
QList<Recusa> confere(const sheet::Planilha &p);

struct Resultado {
    bool gravado = false;       // false: nothing was written
    QString mensagem;           // what to tell the operator (the summary, or why nothing was done)
    int icone = 0;
    QStringList matriculas;     // the numbers given, in row order
};

// Imports the rows of `p` that pass the checks into the class `turma` (blanks around it do not
// count). Nothing is written when the class is unknown, its free places cannot take the rows, or
// a save fails. Storage errors other than these are raised after the rollback.
Resultado importa(const sheet::Planilha &p, const QString &turma);

// The birth date of a cell: a date cell, or a text "dd/mm/aaaa"; invalid when neither. An empty
// cell gives an invalid date and `vazia` true.
QDate dataDaCelula(const dao::Variant &v, bool *vazia = nullptr);

} // namespace importacao
