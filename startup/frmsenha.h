// The first-access prompt: while no operator is registered, the first-access code lets the user
// in as the provisional operator "CADASTRE", so that the first operators can be registered.
#pragma once

#include "platform/ui/Formulario.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmsenha : public ui::Formulario {
    Q_OBJECT
public:
    frmsenha();
    void Form_Activate() override;

    QGroupBox *Frame1;
    QLabel *Label1;          // "Digite sua senha."
    QLineEdit *txtsenha;
    QPushButton *Command1;   // "O&K": the only way out

    void Command1_Click();
};

// The frame, label and password box that the two password prompts share, built on `janela`.
void MontaPromptSenha(ui::Formulario *janela, QGroupBox *&Frame1, QLabel *&Label1, QLineEdit *&txtsenha);
// A button of the password prompts at `left`, 1440 twips down.
QPushButton *BotaoPromptSenha(ui::Formulario *janela, const char *nome, const char *legenda, int left);
