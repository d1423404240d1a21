// What the subject grid does without a widget: the eighteen slots of a course row as the boxes
// show them, the refill of emptied boxes, the checks before a save and the save itself.
#pragma once

#include "platform/dao/Recordset.h"

#include <QString>
#include <array>
#include <optional>

namespace materias {

constexpr int totalSlots = 18;

// One row of the grid: the name box, the workload box and the "Ativa" box.
struct Linha {
    QString nome, carga;
    bool ativa = false;
};
using Grade = std::array<Linha, totalSlots>;   // slot k is [k - 1]

// The slots of the current row of `rs` as the boxes show them: a Null name as " ", a workload only
// beside a name (else " "), a slot active only when its flag is True.
Grade carregaGrade(const dao::Recordset &rs);

// An emptied name or workload box takes the stored value back, so saved subjects cannot be removed.
void recompleta(Grade &grade, const dao::Recordset &rs);

struct Falha {
    QString mensagem;
    QString foco;   // objectName of the box to correct
};

// The checks of the save, slot by slot, stopping at the first: names in one unbroken run from slot
// 1, a workload beside every name, and every workload a whole number of hours the column can hold.
std::optional<Falha> confereGrade(const Grade &grade);

// Writes the eighteen slots into the current row of `rs` in one transaction (nothing is written
// when anything fails, and the failure is raised). A slot without a name is stored inactive; its
// "Ativa" box is cleared in `grade` too.
void gravaGrade(dao::Recordset &rs, Grade &grade);

} // namespace materias
