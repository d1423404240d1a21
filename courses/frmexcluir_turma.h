// Deletes a class nobody names any more (modoexcluirturma other than "S"), or sends every person
// of a class to the archive and leaves the class empty ("S").
#pragma once

#include "courses/EscolhaTurmaLista.h"

class frmexcluir_turma : public EscolhaTurmaLista {
    Q_OBJECT
public:
    frmexcluir_turma();
    void CmdComfirma_Click() override;

    // Set when a class was deleted: the caller opens the window again while classes remain.
    static bool &excluiuTurma();

private:
    void excluiTurma();
    void arquivaTurma();
};
