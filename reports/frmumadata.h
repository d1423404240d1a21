// The completion-date prompt: asks on which day the student completed the course and writes it
// into the grade window's completion-date box.
#pragma once

#include "platform/ui/Formulario.h"

class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;

class frmumadata : public ui::Formulario {
public:
    frmumadata();
    void Form_Load() override;

    QLabel *Label1;        // "Informe a data de conclusão do curso."
    QGroupBox *Frame1;
    QDateEdit *Data1;
    QPushButton *cmdok;
    QPushButton *cmdcancela;

    void cmdok_Click();
    void cmdcancela_Click();
};

// The prompts' "Cancela&r": resultadoescolha 999, cancelado "sim", the window unloaded.
void CancelaPromptData(QWidget *janela);
// The prompts' fixed window without control box and their "O&k" and "Cancela&r" at the given lefts.
void MontaPromptData(ui::Formulario *janela, const QString &nome, const QString &legenda, int largura,
                     QPushButton *&cmdok, int esquerdaOk, QPushButton *&cmdcancela, int esquerdaCancela);
// Today as the prompts show it in their messages and write it into boxes.
QString DataCurta(const QDate &dia);
