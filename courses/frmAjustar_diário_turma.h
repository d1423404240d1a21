// Gives the people of one class new diary numbers, 01, 02 ... in name order.
#pragma once

#include "courses/EscolhaTurmaLista.h"

// No Q_OBJECT: moc cannot read the accented class name, and the window declares no signal or slot.
class frmAjustar_diário_turma : public EscolhaTurmaLista {
public:
    frmAjustar_diário_turma();
    void CmdComfirma_Click() override;
};
