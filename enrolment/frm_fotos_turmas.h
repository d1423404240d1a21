// The class list window: the school's classes, and how many people of the people table belong
// to the one chosen.
#pragma once

#include "platform/ui/Formulario.h"

class QComboBox;
class QPushButton;

class frm_fotos_turmas : public ui::Formulario {
public:
    frm_fotos_turmas();
    void Form_Load() override;

    QComboBox *cboturma;
    QPushButton *cmdlocalizar;

    void cmdlocalizar_Click();
};

// How many people of the people table have `turma` as their class (blanks around either ignored).
qint64 PessoasNaTurma(const QString &turma);
