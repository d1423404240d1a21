/*
 * Rules for the operators table that need no window. Codes are zero-padded numbers. The rights
 * fields and the posts are lists built once and handed out by reference. The searches move the
 * given recordset's index and current row, so callers must position it again before relying on
 * either.
 */
#include "startup/Operadores.h"

#include "platform/dao/DaoError.h"
#include "core/Globais.h"
#include "platform/Texto.h"


QString CodigoOperador(int numero)
{
    // For example, 7 gives "07", while 10 and 100 stay "10" and "100".
    return numero < 10 ? n("0") + QString::number(numero) : QString::number(numero);
}

const QStringList &CamposDireitosOperador()
{
    // Built on the first call only; the loops put each right before the next, with groups A, B and
    // C inside each right.
    static const QStringList campos = [] {
        QStringList c;
        for (auto direito : {"inclui_", "altera_", "exclui_", "visualiza_"})
            for (auto grupo : {"A", "B", "C"}) c << n(direito) + n(grupo);
        return c;
    }();
    return campos;
}

const QStringList &CargosOperador()
{
    static const QStringList cargos{n("ADMINISTRADOR"), n("USUARIO"), n("PROFESSOR")};
    return cargos;
}

QString ProximoCodigoOperador(dao::Recordset &rs)
{
    rs.setIndex(n("Primarykey"));
    // Codes are tried in ascending order, one seek each, so a full table costs 100 seeks before
    // returning "".
    for (int numero = 1; numero <= 100; ++numero) {
        const QString codigo = CodigoOperador(numero);
        rs.seek(n("="), codigo);
        if (rs.noMatch()) return codigo;
    }
    return {};
}

bool OutroAdministrador(dao::Recordset &rs, const QString &codigo)
{
    if (rs.recordCount() == 0) return false;
    bool achou = false;
    // Keeps walking after a match, so the recordset always ends past its last row.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        if (rs.value(n("cargo")).toString().trimmed() == n("ADMINISTRADOR")
            && rs.value(n("cod_operador")).toString().trimmed() != codigo.trimmed())
            achou = true;
    }
    return achou;
}

bool LoginDeOutroOperador(dao::Recordset &rs, const QString &login, const QString &codigo)
{
    const QString procurado = login.trimmed();
    rs.setIndex(n("IndLogin"));
    rs.seek(n("="), procurado);
    // After a match the cursor sits on the first index row for that login. The loop stops at the
    // first row whose login differs, ignoring case.
    if (rs.noMatch()) return false;
    // Older files may hold one login twice: look at every row the index puts under it.
    for (; !rs.eof(); rs.moveNext()) {
        const QString l = rs.value(n("login_operador")).toString().trimmed();
        if (l.compare(procurado, Qt::CaseInsensitive) != 0) break;
        if (rs.value(n("cod_operador")).toString().trimmed() != codigo.trimmed()) return true;
    }
    return false;
}

void FazNada() {}

void VerificaAdministrador()
{
    // Whichever way the comparison goes, only FazNada can run, so no state changes.
    if (g.cargooperador.toString().trimmed() == n("ADMINISTRADOR")) FazNada();
}
