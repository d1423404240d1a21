#include "schema/confirmadados.h"

#include "platform/dao/DaoError.h"
#include "platform/ui/MsgBox.h"
#include "schema/Esquema.h"
#include "schema/Layouts.h"
#include "schema/Passos.h"

using namespace schema;
using namespace schema::passos;

namespace {

// The creators of this module tell any failure but a missing table. A read or an opening the system
// refused says nothing of the file: it goes up to the caller, as every step's does.
void criaSeFaltar(const TabelaLayout &layout)
{
    try {
        if (banco().tableExists(layout.nome)) return;
    } catch (const dao::DaoError &e) {
        if (e.refusedBySystem()) throw;
        MsgBox(QStringLiteral("O erro é ") + QString::number(e.number()));
        return;
    }
    criaTabela(layout);
}

} // namespace

void CriaTabelaMorto() { criaSeFaltar(layoutMorto()); }
void CriaTabelaHistorico() { criaSeFaltar(layoutHistoricoCriacao()); }
void CriaTabelaDeclaraDiploma() { criaSeFaltar(layoutDeclaraDiploma()); }
void CriaTabelaBoleto() { criaSeFaltar(layoutBoletoCriacao()); }

void AbreMorto()
{
    dao::Recordset rs = banco().openTable(QStringLiteral("MORTO"));
    rs.close();
}

void AtualizaTabelaFinanceira()
{
    // Start-up gives every file these fields; a caller that still meets a missing one gets what
    // is missing now, and nothing that exists is touched.
    const QString tabela = QStringLiteral("financeira");
    bool falta = false;
    for (const auto &c : colunasFinanceiraTaxas())
        if (!banco().fieldExists(tabela, c.name)) falta = true;
    if (falta) {
        dao::Transacao t(banco());
        adicionaFaltantes(tabela, colunasFinanceiraTaxas());
        t.commit();
    }
    if (reabreBanco()) reabreBanco()();
}
