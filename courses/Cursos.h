// What the course window and the course picker do without a widget: the fee rules, the checks of
// the confirm button, the lookups by code and name, and the writes (add, change with the rename
// carried into people and classes, delete).
#pragma once

#include "core/Dinheiro.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Variant.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace cursos {

// ---- Fee text ----

// The amount texts of the fee box are the program's shared money texts.
using dinheiro::formataValor;
using dinheiro::numeroInicial;
using dinheiro::valorBR;

// ---- Confirm checks ----

struct EntradaCurso {
    QString codigo, nome, valor;   // the boxes' texts as they stand
    bool escolaPublica = false;
};

struct FalhaCurso {
    QString mensagem;
    int botoes = 0;        // MsgBox buttons and icon
    QString titulo;
    QString foco;          // objectName of the box to focus; "" leaves the focus
    bool mostra = true;    // false: the operator already answered (No to a zero fee)
};

// The checks of the confirm button in their order. `aceitaValorZero` asks whether a private
// school's course may cost 0,00; a No stops with the focus on the fee box and no message.
std::optional<FalhaCurso> confereCurso(const EntradaCurso &e, const std::function<bool()> &aceitaValorZero);
// The fee to store: 0 for a public school, else the fee text as an amount.
dao::Currency valorAGravar(const EntradaCurso &e);

// ---- Lookups (bound) ----

bool existeCodigo(const QString &codigo);
// True when a course other than `excetoCodigo` carries the name (trimmed, letter case ignored).
bool existeNome(const QString &nome, const QString &excetoCodigo = {});
// A one-row query on `cursos` holding the course of that code (no row when there is none).
dao::Recordset cursoPorCodigo(const QString &codigo);
// The first class of the course in the classes' course order; "" when none.
QString primeiraTurmaDoCurso(const QString &nomeCurso);

// ---- Writes ----

// Adds the course (code and name trimmed) in one transaction.
void incluiCurso(const QString &codigo, const QString &nome, const dao::Currency &valor);
// Changes the name and fee of the course on the current row of `rs` and, when the name changes,
// the course of every person and every class that held exactly the old name, all in one
// transaction: a failure anywhere leaves every row as it was and is raised.
void alteraCurso(dao::Recordset &rs, const QString &nome, const dao::Currency &valor);
// Deletes the course on the current row of `rs`, unless a class still belongs to it: then nothing
// is deleted and the class's name is returned ("" after a delete).
QString excluiCurso(dao::Recordset &rs);

// ---- Picker ----

// The course code in what the picker's box holds: the part before the first "-" of a list item
// ("01-MATEMÁTICA" gives "01"), or the whole trimmed typed text.
QString codigoEscolhido(const QString &texto);
// One list item per row of `rs` (the courses table right after AbreBanco: code order), from its
// first row to its end: code, "-", name.
QStringList itensCursos(dao::Recordset &rs);

} // namespace cursos
