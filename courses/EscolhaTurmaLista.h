// The small window shared by deleting or archiving a class and renumbering its diary: a label over
// an editable list of the classes, "&Confirma" and "&Voltar".
#pragma once

#include "platform/ui/Formulario.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class EscolhaTurmaLista : public ui::Formulario {
    Q_OBJECT
public:
    EscolhaTurmaLista(const QString &nome, const QString &titulo, const QString &rotulo);
    // Lists the classes from the class recordset's current row to its end, as the caller's
    // AbreBanco left it.
    void Form_Load() override;

    QGroupBox *Frame1;
    QLabel *Lbl1;
    QComboBox *Cbo_turma;
    QPushButton *CmdComfirma, *CmdVoltar;

    virtual void CmdComfirma_Click() = 0;
    void CmdVoltar_Click();

protected:
    // The first steps of "&Confirma": a class must be chosen ("Farvor escolher a Turma"), and the
    // class recordset is pointed at that class's row alone. False when there is nothing to do.
    bool apontaTurmaEscolhida();
    // For work on every person of the chosen class: refuses a class whose stored headcount is not
    // above 0, tells the headcount and asks the question (No by default). True on Yes.
    bool confirmaTodosAlunos(const QString &pergunta);
};
