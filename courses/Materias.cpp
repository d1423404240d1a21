/*
 * Maps the eighteen subject slots of a course row onto plain values. Column and box names are
 * built from a prefix and the slot number. carregaGrade fills a Grade from the row, recompleta
 * restores emptied boxes from it, confereGrade checks a Grade, and gravaGrade writes it back. A
 * save is expected to pass confereGrade first, because gravaGrade converts each workload with
 * toInt and has no checks of its own.
 */
#include "courses/Materias.h"

#include "platform/dao/Database.h"
#include "platform/Texto.h"

namespace materias {

using dao::Variant;

namespace {

// campo("carga", 3) gives "carga3"; slots run from 1 to 18.
QString campo(const char *prefixo, int k) { return n(prefixo) + QString::number(k); }
// The same scheme names the boxes, such as "txtcarga3", for Falha::foco.
QString caixa(const char *prefixo, int k) { return campo(prefixo, k); }

// A single blank is how an empty box is shown; vazio counts it as empty.
const QString branco = QStringLiteral(" ");

// The workload columns are 16-bit integers.
constexpr int maiorCarga = 32767;

bool vazio(const QString &s) { return s.trimmed().isEmpty(); }

// A workload box's text: digits only, and a number the column holds.
bool cargaValida(const QString &texto)
{
    const QString s = texto.trimmed();
    // A blank workload passes here; a missing workload beside a name is refused by confereGrade
    // instead.
    if (s.isEmpty()) return true;
    // Any sign, comma or point fails, so "1,5" and "-2" are refused.
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    bool ok = false;
    const int v = s.toInt(&ok);
    // "40000" fails the bound, and a digit string too long for int fails on ok.
    return ok && v <= maiorCarga;
}

} // namespace

Grade carregaGrade(const dao::Recordset &rs)
{
    Grade grade;
    for (int k = 1; k <= totalSlots; ++k) {
        Linha &l = grade[k - 1];
        const Variant nome = rs.value(campo("matéria", k));
        const Variant carga = rs.value(campo("carga", k));
        l.nome = nome.isNull() ? branco : nome.toString();
        // A workload stored in a slot with no name is shown as blank.
        l.carga = !carga.isNull() && !vazio(nome.toString()) ? carga.toString() : branco;
        l.ativa = rs.value(campo("opt", k)).toBool();
    }
    return grade;
}

void recompleta(Grade &grade, const dao::Recordset &rs)
{
    for (int k = 1; k <= totalSlots; ++k) {
        const Variant nome = rs.value(campo("matéria", k));
        // Only empty boxes are refilled, so typed values win over stored ones.
        if (vazio(grade[k - 1].nome) && !nome.isNull()) grade[k - 1].nome = nome.toString();
    }
    for (int k = 1; k <= totalSlots; ++k) {
        const Variant carga = rs.value(campo("carga", k));
        if (vazio(grade[k - 1].carga) && !carga.isNull()) grade[k - 1].carga = carga.toString();
    }
}

std::optional<Falha> confereGrade(const Grade &grade)
{
    const QString faltaCarga = n("Falta a carga horária da matéria: ");
    for (int k = 1; k <= totalSlots; ++k) {
        const Linha &l = grade[k - 1];
        if (!vazio(l.nome)) {
            // With names in slots 1 and 3 only, the check fails at k = 3 and points at
            // txtmatéria2, the gap.
            if (k > 1 && vazio(grade[k - 2].nome))
                return Falha{n("Não pode existir campo em branco."), caixa("txtmatéria", k - 1)};
            if (vazio(l.carga)) return Falha{faltaCarga + l.nome.trimmed(), caixa("txtcarga", k)};
        }
        // A fraction or a number past the column's range would be stored as another value.
        if (!cargaValida(l.carga))
            return Falha{n("Carga horária inválida na matéria: ") + l.nome.trimmed(), caixa("txtcarga", k)};
    }
    return std::nullopt;
}

void gravaGrade(dao::Recordset &rs, Grade &grade)
{
    // The commit is only reached after update has succeeded.
    dao::Transacao t;
    try {
        rs.edit();
        for (int k = 1; k <= totalSlots; ++k) rs.setValue(campo("matéria", k), grade[k - 1].nome);
        for (int k = 1; k <= totalSlots; ++k) {
            const QString c = grade[k - 1].carga.trimmed();
            // A blank workload is stored as 0; confereGrade has already made sure any other text
            // converts.
            rs.setValue(campo("carga", k), c.isEmpty() ? 0 : c.toInt());
        }
        for (int k = 1; k <= totalSlots; ++k)
            rs.setValue(campo("opt", k), !vazio(grade[k - 1].nome) && grade[k - 1].ativa);
        rs.update();
    } catch (...) {
        // Cancelled only when an edit is pending, for example not when edit() itself threw.
        if (rs.editMode() != dao::Recordset::dbEditNone) rs.cancelUpdate();
        throw;
    }
    t.commit();
    // After the commit the grid matches what was stored.
    for (Linha &l : grade)
        if (vazio(l.nome)) l.ativa = false;
}

} // namespace materias
