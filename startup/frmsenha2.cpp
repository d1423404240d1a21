#include "startup/frmsenha2.h"

#include "platform/ui/Form.h"
#include "core/Globais.h"
#include "startup/frmlogin.h"
#include "startup/frmsenha.h"
#include "core/ExecutaTratador.h"

#include <QLineEdit>
#include <QPushButton>

frmsenha2::frmsenha2()
{
    setObjectName(QStringLiteral("frmsenha2"));
    MontaPromptSenha(this, Frame1, Label1, txtsenha);
    Command1 = BotaoPromptSenha(this, "Command1", "O&K", 720);
    cmdcancelar = BotaoPromptSenha(this, "cmdcancelar", "Cancela&r", 2400);
    LigaTratador(Command1, &QPushButton::clicked, this, &frmsenha2::Command1_Click);
    LigaTratador(cmdcancelar, &QPushButton::clicked, this, &frmsenha2::cmdcancelar_Click);
    defineSaida(cmdcancelar);
}

void frmsenha2::Form_Activate()
{
    txtsenha->setFocus();
}

void frmsenha2::Command1_Click()
{
    // The caller compares this with the master password; the logged-in operator stays as he is.
    // The box gives capitals: a master password set with small letters is taken as typed.
    const QString digitada = txtsenha->text().trimmed();
    g.senhadigitada = ConfereSenhaMestre(digitada) ? g.senhamestre : digitada;
    Unload(this);
}

void frmsenha2::cmdcancelar_Click()
{
    g.senhadigitada = QStringLiteral("CANCELAR");
    Unload(this);
}
