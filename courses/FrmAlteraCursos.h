// The course picker: asks for a course code and loads that course into the course window for a
// change, or deletes it after a confirmation while no class belongs to it.
#pragma once

#include "platform/ui/Formulario.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class FrmAlteraCursos : public ui::Formulario {
    Q_OBJECT
public:
    FrmAlteraCursos();
    void Form_Load() override;

    QGroupBox *Frame1;
    QLabel *Lbl1;
    QComboBox *CboCód_Curso;
    QPushButton *CmdComfirma, *CmdVoltar;

    void CmdComfirma_Click();
    void CmdVoltar_Click();

    // What the operator did, for the opener that shows the picker again or the course window.
    enum class Saida { Voltou, Carregou, Excluiu };
    // Shows the picker modally (the course window already loaded) and unloads it afterwards.
    static Saida Escolhe();

private:
    Saida saida_ = Saida::Voltou;
};
