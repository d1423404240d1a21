/*
 * The login dialog lists every login in the shared operator recordset, and on OK checks the typed
 * password first against the master password and then against the chosen operator's stored hash. A
 * match writes the operator, post and rights into the program-wide values, shows operator and post
 * on the main window's status bar, and unloads the dialog. A refusal keeps the dialog open for
 * another try. The entry window reads g.senhadigitada afterwards: "CANCELAR" sends it back
 * quietly, and anything other than g.senhaesperada is refused.
 */
#include "startup/frmlogin.h"

#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Teclado.h"
#include "schema/Senhas.h"
#include "core/Globais.h"
#include "startup/Inicio.h"
#include "startup/frmtrabalho.h"
#include "platform/Texto.h"
#include "core/ExecutaTratador.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Sets both Window and Base, so one call colours frames and labels (Window) as well as edit boxes
// (Base); autofill is needed for a plain widget to paint its Window colour at all.
void fundo(QWidget *w, quint32 cor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ui::corVB(cor));
    p.setColor(QPalette::Base, ui::corVB(cor));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// A centred, bold 8.25-point label placed in twips.
QLabel *rotulo(QWidget *pai, const char *nome, const char *texto, int left, int top, int width, int height)
{
    auto *l = new QLabel(n(texto), pai);
    l->setObjectName(n(nome));
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setFont(ui::fonteVB(n("MS Sans Serif"), 8.25, true));
    ui::colocaTwips(l, left, top, width, height);
    return l;
}

// Used as the name, login and post of a master-password login.
const char *const cargoSupervisor = "SUPERVISOR";

} // namespace

// Panel 0 is left as it is; only panels 1 and 2 are written.
void MostraOperadorNaBarra(const QString &operador, const QString &cargo)
{
    auto &t = Form<frmtrabalho>();
    t.Status->Panels(1)->setText(operador);
    t.Status->Panels(2)->setText(cargo);
}

frmlogin::frmlogin()
{
    using ui::colocaTwips;
    setObjectName(n("frmlogin"));
    setWindowTitle(n("LogIn de acesso ao Sistema"));
    // No control box, so the only ways out are OK and Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(ui::twips(5295), ui::twips(2460));

    Shape1 = new QFrame(this);
    Shape1->setObjectName(n("Shape1"));
    colocaTwips(Shape1, 120, 120, 5055, 735);
    Shape1->setFrameShape(QFrame::Box);
    fundo(Shape1, 0xFFFFC0);

    Label1 = rotulo(this, "Label1", "Favor inserir o logIn de usuário e a senha de acesso.", 840, 240, 3735, 495);
    Label1->setFont(ui::fonteVB(n("Arial"), 9.75, true));
    Label1->setWordWrap(true);
    fundo(Label1, 0xFFFFC0);
    Label2 = rotulo(this, "Label2", "Usuário", 120, 1080, 2775, 255);
    Label3 = rotulo(this, "Label3", "Senha", 3000, 1080, 2175, 255);

    // Not editable, so only a login already in the recordset can be chosen; typing is turned into
    // capitals and Enter moves on to the password.
    cbologin = new QComboBox(this);
    cbologin->setObjectName(n("cbologin"));
    cbologin->setEditable(false);
    colocaTwips(cbologin, 120, 1320, 2775, 360);
    cbologin->setFont(ui::fonteVB(n("MS Sans Serif"), 9.75, true));
    fundo(cbologin, 0xC0FFFF);
    QPalette pc = cbologin->palette();
    pc.setColor(QPalette::Button, ui::corVB(0xC0FFFF));
    cbologin->setPalette(pc);
    ui::Teclado::maiusculas(cbologin);
    ui::Teclado::enterComoTab(cbologin);

    txtsenha = new QLineEdit(this);
    txtsenha->setObjectName(n("txtsenha"));
    colocaTwips(txtsenha, 3000, 1320, 2175, 375);
    // Holds at most 20 characters, the same limit the operator register puts on a password, so any
    // stored password can be typed here.
    txtsenha->setEchoMode(QLineEdit::Password);
    txtsenha->setMaxLength(20);
    txtsenha->setFont(ui::fonteVB(n("MS Sans Serif"), 12, true));
    fundo(txtsenha, 0xC0FFFF);
    ui::Teclado::padrao(txtsenha);

    cmdok = new QPushButton(n("O&K"), this);
    cmdok->setObjectName(n("cmdok"));
    colocaTwips(cmdok, 960, 1920, 1335, 375);
    cmdcancelar = new QPushButton(n("Cancela&r"), this);
    cmdcancelar->setObjectName(n("cmdcancelar"));
    colocaTwips(cmdcancelar, 3240, 1920, 1455, 375);
    for (QPushButton *b : {cmdok, cmdcancelar})
        b->setFont(ui::fonteVB(n("MS Sans Serif"), 8.25, true));

    setTabOrder(cbologin, txtsenha);
    setTabOrder(txtsenha, cmdok);
    setTabOrder(cmdok, cmdcancelar);
    LigaTratador(cmdok, &QPushButton::clicked, this, &frmlogin::cmdok_Click);
    LigaTratador(cmdcancelar, &QPushButton::clicked, this, &frmlogin::cmdcancelar_Click);
    defineSaida(cmdcancelar);
}

// The list is filled in login order, one item per row.
void frmlogin::Form_Load()
{
    auto &rs = g.rsopusua;
    rs.setIndex(n("indlogin"));
    // setIndex stands on the first row, or at the end of an empty table.
    while (!rs.eof()) {
        cbologin->addItem(rs.value(n("login_operador")).toString());
        rs.moveNext();
    }
    cbologin->setFocus();
}

// The login list holds the focus from the load on, so the keys typed as the dialog comes up reach it
// even where the activation comes late or never (no window manager); Enter then moves on to "Senha".
void frmlogin::Form_Activate() { cbologin->setFocus(); }

bool ConfereSenhaMestre(const QString &digitada)
{
    // An empty master-password setting turns the master password off instead of letting an empty
    // password in.
    return !g.senhamestre.isEmpty() && digitada == ui::Teclado::comoDigitado(g.senhamestre);
}

// g.senhadigitada holds the chosen login only long enough to seek it; every successful path
// overwrites it.
void frmlogin::cmdok_Click()
{
    auto &rs = g.rsopusua;
    g.senhadigitada = cbologin->currentText().trimmed();
    rs.setIndex(n("IndLogIn"));
    // The seek runs before the master check, but the master path ignores its result, so the master
    // password works with any login chosen.
    rs.seek(n("="), g.senhadigitada);
    const QString digitada = txtsenha->text().trimmed();

    // The master login gets all eight rights and the post SUPERVISOR, but keeps g.codoperador from
    // before.
    if (ConfereSenhaMestre(digitada)) {
        g.senhadigitada = g.senhamestre;
        g.senhaesperada = g.senhadigitada;
        g.operadoratual = n(cargoSupervisor);
        g.loginoperador = n(cargoSupervisor);
        g.cargooperador = n(cargoSupervisor);
        g.primeiroacesso = false;
        g.dirinclui_A = true;
        g.direxclui_A = true;
        g.diraltera_A = true;
        g.dirvisualiza_A = true;
        g.dirinclui_C = true;
        g.direxclui_C = true;
        g.diraltera_C = true;
        g.dirvisualiza_C = true;
        // The menus stay as the previous login left them.
        MostraOperadorNaBarra(g.operadoratual.toString(), g.cargooperador.toString());
        Unload(this);
        return;
    }
    // An unknown login puts the focus back on the list.
    if (rs.noMatch()) {
        MsgBox(n("Usuario não encontrado"), vbCritical);
        cbologin->setFocus();
        return;
    }
    // Passwords are kept as hashes; only the typed text is trimmed.
    if (!SenhaConfere(digitada, rs.value(n("senha")).toString())) {
        MsgBox(n("Senha incorreta."), vbCritical);
        txtsenha->setFocus();
        return;
    }
    // The stored hash, not the typed text, becomes both the typed and the expected value. The
    // entry window's comparison then passes without keeping the plain password.
    g.senhadigitada = rs.value(n("senha"));
    g.senhaesperada = g.senhadigitada;
    g.operadoratual = rs.value(n("operador"));
    g.loginoperador = rs.value(n("login_operador"));
    g.codoperador = rs.value(n("cod_operador"));
    g.cargooperador = rs.value(n("cargo"));
    g.primeiroacesso = false;   // a login ends the first access
    g.dirinclui_A = rs.value(n("inclui_A"));
    g.direxclui_A = rs.value(n("exclui_A"));
    g.diraltera_A = rs.value(n("altera_A"));
    g.dirvisualiza_A = rs.value(n("visualiza_A")).toBool();
    g.dirinclui_C = rs.value(n("inclui_C"));
    g.direxclui_C = rs.value(n("exclui_C"));
    g.diraltera_C = rs.value(n("altera_C"));
    g.dirvisualiza_C = rs.value(n("visualiza_C")).toBool();
    // Runs after the rights above are assigned, because it sets the menus from them.
    AplicaDireitosMenus();
    MostraOperadorNaBarra(g.operadoratual.toString(), g.cargooperador.toString());
    Unload(this);
}

void frmlogin::cmdcancelar_Click()
{
    // The marker the entry window tests before its password check, so a cancel shows no "Senha
    // incorreta".
    g.senhadigitada = n("CANCELAR");
    Unload(this);
}
