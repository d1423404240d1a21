/*
 * Builds the first-access password prompt, along with the frame, label, password box and button
 * row that both password prompts share. MontaPromptSenha lays its widgets out on any window, and
 * BotaoPromptSenha adds a button at a chosen left edge. frmsenha uses both and has a single OK
 * button. Clicking it stores what was typed, the expected first-access code and the provisional
 * operator "CADASTRE" in the globals, then unloads the window. Nothing here compares the two
 * codes.
 */
#include "startup/frmsenha.h"

#include "platform/ui/Configuracao.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/Teclado.h"
#include "core/Globais.h"
#include "startup/frmlogin.h"
#include "platform/Texto.h"
#include "core/ExecutaTratador.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>


void MontaPromptSenha(ui::Formulario *janela, QGroupBox *&Frame1, QLabel *&Label1, QLineEdit *&txtsenha)
{
    using ui::colocaTwips;
    janela->setWindowTitle(n("Senha"));
    // The title bar is shown without the usual system buttons, so in frmsenha the OK button is the
    // only way to close the window.
    janela->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    janela->setFixedSize(ui::twips(4380), ui::twips(1935));

    Frame1 = new QGroupBox(janela);
    Frame1->setObjectName(n("Frame1"));
    colocaTwips(Frame1, 120, 120, 4095, 1095);
    Label1 = new QLabel(n("Digite sua senha."), Frame1);
    Label1->setObjectName(n("Label1"));
    Label1->setFont(ui::fonteVB(n("Arial"), 9.75, true));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    colocaTwips(Label1, 120, 240, 3855, 375);
    txtsenha = new QLineEdit(Frame1);
    txtsenha->setObjectName(n("txtsenha"));
    colocaTwips(txtsenha, 120, 600, 3855, 375);
    txtsenha->setEchoMode(QLineEdit::Password);
    txtsenha->setAlignment(Qt::AlignCenter);
    txtsenha->setFont(ui::fonteVB(n("MS Sans Serif"), 18));
    QPalette p = txtsenha->palette();
    p.setColor(QPalette::Base, ui::corVB(0xC0FFFF));
    txtsenha->setPalette(p);
    // Typed letters come out as capitals. This is why Command1_Click passes the stored
    // first-access code through comoDigitado before storing it.
    ui::Teclado::maiusculas(txtsenha);
    ui::Teclado::enterComoTab(txtsenha);
}

QPushButton *BotaoPromptSenha(ui::Formulario *janela, const char *nome, const char *legenda, int left)
{
    auto *b = new QPushButton(n(legenda), janela);
    b->setObjectName(n(nome));
    b->setFont(ui::fonteVB(n("MS Sans Serif"), 8.25, true));
    // Every prompt button shares the same top (1440), width and height; only the left edge
    // differs. For example, frmsenha's OK is at 1680, and frmsenha2's buttons are at 720 and 2400.
    ui::colocaTwips(b, left, 1440, 1095, 375);
    return b;
}

frmsenha::frmsenha()
{
    setObjectName(n("frmsenha"));
    MontaPromptSenha(this, Frame1, Label1, txtsenha);
    Command1 = BotaoPromptSenha(this, "Command1", "O&K", 1680);
    LigaTratador(Command1, &QPushButton::clicked, this, &frmsenha::Command1_Click);
}

void frmsenha::Form_Activate()
{
    txtsenha->setFocus();
}

void frmsenha::Command1_Click()
{
    // Leading and trailing spaces are dropped, so a stray space typed around the code does not
    // spoil the match.
    g.senhadigitada = txtsenha->text().trimmed();
    // Compared with what the box gives, capitals: a code set with small letters can still be typed.
    g.senhaesperada = ui::Teclado::comoDigitado(ui::Configuracao::codigoPrimeiroAcesso());
    g.operadoratual = n("CADASTRE");
    MostraOperadorNaBarra(n("CADASTRE"), n("OPERADOR "));
    // The globals are set before unloading, so they are ready when the window is gone.
    Unload(this);
}
