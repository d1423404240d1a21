/*
 * Checks and stores courses for the course window and the course picker. confereCurso runs the
 * confirm button's checks in order and returns the first failure as the message, buttons, title
 * and box to focus; valorAGravar then turns the fee text into the amount to store. The lookups
 * query cursos and turmas through the shared database. Each write runs inside a dao::Transacao
 * that is committed only at its end, and naLinha cancels a half-made edit when a write throws. The
 * picker helpers build "code-name" items and read the code back out of the box's text.
 */
#include "courses/Cursos.h"

#include "platform/dao/Database.h"
#include "platform/ui/MsgBox.h"
#include "platform/Texto.h"

#include <QRegularExpression>

namespace cursos {

using dao::Variant;

namespace {

dao::Database &db() { return dao::Database::instance(); }

} // namespace

// ---- Confirm checks ----

std::optional<FalhaCurso> confereCurso(const EntradaCurso &e, const std::function<bool()> &aceitaValorZero)
{
    // The fee is checked first, and only for a private school. The order is: a leading number
    // below 0, then a text valorBR cannot read, then a zero the operator declines.
    const QString valor = e.valor.trimmed();
    if (!e.escolaPublica && !valor.isEmpty()) {
        if (numeroInicial(valor) < 0) return FalhaCurso{n("Valor zero"), vbOKOnly, {}, {}};
        // A text that is no amount would otherwise be stored as some other value.
        dao::Currency v;
        if (!valorBR(valor, v)) return FalhaCurso{n("Valor do curso inválido."), vbOKOnly, {}, n("txtvalor")};
        // mostra is false because aceitaValorZero has already asked the operator, so the window
        // only moves the focus to the fee box.
        if (v.scaled == 0 && !aceitaValorZero()) return FalhaCurso{{}, 0, {}, n("txtvalor"), false};
    }
    if (e.codigo.trimmed().isEmpty())
        return FalhaCurso{n("Faltou preencher o código do curso."), vbCritical, n("Atenção"), n("TxtCód_Curso")};
    if (e.nome.trimmed().isEmpty())
        return FalhaCurso{n("Faltou o nome do curso."), vbCritical, n("Atenção"), n("TxtNome_Curso")};
    // An empty fee skips the checks above, which look only at a non-empty text, so it is caught
    // here, after the code and the name.
    if (!e.escolaPublica && valor.isEmpty())
        return FalhaCurso{n("Faltou o valor do curso."), vbCritical, n("Atenção"), n("txtvalor")};
    return std::nullopt;
}

dao::Currency valorAGravar(const EntradaCurso &e)
{
    dao::Currency v;
    // This relies on confereCurso having already refused a fee text that valorBR cannot read.
    if (!e.escolaPublica) valorBR(e.valor, v);
    return v;
}

// ---- Lookups ----

bool existeCodigo(const QString &codigo)
{
    return db().scalar(n("SELECT COUNT(*) FROM \"cursos\" WHERE \"Cód_Curso\" = ?"), {codigo.trimmed()}).toLong() > 0;
}

bool existeNome(const QString &nome, const QString &excetoCodigo)
{
    // The name column's own collation ignores letter case, as the course lookups always did.
    QString sql = n("SELECT COUNT(*) FROM \"cursos\" WHERE TRIM(\"Nome_Curso\") = ? COLLATE PTBR");
    QList<Variant> valores{nome.trimmed()};
    // An empty excetoCodigo checks every course, as when adding. Given a code, the course being
    // changed can keep its own name without a clash.
    if (!excetoCodigo.isEmpty()) {
        sql += n(" AND \"Cód_Curso\" <> ?");
        valores << excetoCodigo;
    }
    return db().scalar(sql, valores).toLong() > 0;
}

dao::Recordset cursoPorCodigo(const QString &codigo)
{
    return db().openQuery(n("cursos"), n("\"Cód_Curso\" = ?"), {codigo});
}

QString primeiraTurmaDoCurso(const QString &nomeCurso)
{
    dao::Recordset turmas = db().openTable(n("turmas"));
    // Seeking "=" on this index lands on the first matching class in the index's order; noMatch
    // means no class carries the course.
    turmas.setIndex(n("Secundarykey"));
    turmas.seek(n("="), nomeCurso);
    return turmas.noMatch() ? QString() : turmas.value(n("Turma")).toString();
}

// ---- Writes ----

namespace {

// Runs a write on `rs`; a failed one leaves no edit pending, so the window can try again.
template<class F>
void naLinha(dao::Recordset &rs, F escreve)
{
    try {
        escreve();
    } catch (...) {
        // Only an edit left pending is cancelled. The exception is rethrown, so the caller sees
        // the failure and the transaction is never committed.
        if (rs.editMode() != dao::Recordset::dbEditNone) rs.cancelUpdate();
        throw;
    }
}

} // namespace

void incluiCurso(const QString &codigo, const QString &nome, const dao::Currency &valor)
{
    dao::Recordset rs = db().openTable(n("cursos"));
    dao::Transacao t;
    naLinha(rs, [&] {
        rs.addNew();
        rs[n("Cód_Curso")] = codigo.trimmed();
        rs[n("Nome_Curso")] = nome.trimmed();
        rs[n("Valor_Curso")] = valor;
        rs.update();
    });
    t.commit();
}

void alteraCurso(dao::Recordset &rs, const QString &nome, const dao::Currency &valor)
{
    // The old name is read before the edit, because after update the row holds the new one.
    const Variant antigo = rs.value(n("Nome_Curso"));
    const QString novo = nome.trimmed();
    dao::Transacao t;
    naLinha(rs, [&] {
        rs.edit();
        rs[n("Nome_Curso")] = novo;
        rs[n("Valor_Curso")] = valor;
        rs.update();
    });
    // People and classes name their course; only an exact match of the old name is theirs.
    const QString velho = antigo.toString();
    // A null, empty or unchanged old name touches no other row. For example, renaming "ART" to
    // "ARTES" changes only the rows whose curso is exactly "ART", not those holding "art".
    if (!antigo.isNull() && !velho.isEmpty() && velho != novo) {
        db().execute(n("UPDATE \"pessoal\" SET \"curso\" = ? WHERE \"curso\" = ? COLLATE BINARY"), {novo, velho});
        db().execute(n("UPDATE \"turmas\" SET \"curso\" = ? WHERE \"curso\" = ? AND \"curso\" = ? COLLATE BINARY"),
                     {novo, velho, velho});
    }
    t.commit();
}

QString excluiCurso(dao::Recordset &rs)
{
    dao::Transacao t;
    const QString turma = primeiraTurmaDoCurso(rs.value(n("Nome_Curso")).toString());
    // The check runs inside the transaction, so on this early return nothing is deleted or
    // committed.
    if (!turma.isEmpty()) return turma;
    rs.del();
    t.commit();
    return {};
}

// ---- Picker ----

QString codigoEscolhido(const QString &texto)
{
    const QString s = texto.trimmed();
    const qsizetype traco = s.indexOf(u'-');
    // For example, "  01 - MATEMÁTICA" gives "01", while a typed "07" with no "-" is the code
    // itself.
    return traco < 0 ? s : s.left(traco).trimmed();
}

QStringList itensCursos(dao::Recordset &rs)
{
    QStringList itens;
    // An empty recordset returns an empty list before any move is made.
    if (rs.recordCount() == 0) return itens;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        itens << rs.value(n("Cód_Curso")).toString() + u'-' + rs.value(n("Nome_Curso")).toString();
    return itens;
}

} // namespace cursos
