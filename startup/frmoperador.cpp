/*
 * The operator register shows one row of the shared recordset g.rsopusua at a time. The arrows
 * browse it, Novo and Alterar open an edit, Gravar or Confirmar writes it, and Excluir removes it.
 * The mode lives in the button captions: cmdsair reads "Cancela&r" during an edit and "Sai&r"
 * otherwise, and cmdconfirmar reads "&Gravar" for a new row and "&Confirmar" for a change. The
 * save reads that caption to choose addNew or edit. Saving and deleting need the first access or
 * the post ADMINISTRADOR or SUPERVISOR, and a save hashes the password inside a transaction. The
 * right boxes sit in chk under their field names, so loading and saving go field by field.
 */
#include "startup/frmoperador.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/Imagens.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Teclado.h"
#include "schema/Senhas.h"
#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "startup/Operadores.h"
#include "platform/Texto.h"
#include "core/ExecutaTratador.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>

namespace {

// One text for both refusals, the save's and the delete's.
const char *const msgAcessoNegado = "Acesso negado. Não autorizado a cadastrar o cargo de ADMINISTRADOR.";

// The main window's background, which this window has always copied.
const quint32 corFundo = 0x00FF0000;

using ui::cria;

// The default height of 255 twips is one line of the default font.
QLabel *rotulo(QWidget *pai, const char *nome, const char *texto, int left, int top, int width, int height = 255)
{
    auto *l = cria<QLabel>(pai, nome, left, top, width, height);
    l->setText(n(texto));
    return l;
}

QPushButton *botao(QWidget *pai, const char *nome, const char *texto, int left, int top, int width, int height)
{
    auto *b = cria<QPushButton>(pai, nome, left, top, width, height);
    b->setText(n(texto));
    return b;
}

// Only Window is set, so the edit boxes inside a painted widget keep their own base colour.
void pintaFundo(QWidget *w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ui::corVB(corFundo));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// What a failed write says: the engine's text with its number.
void mostraErro(const dao::DaoError &e)
{
    MsgBox(e.description() + n(" ") + QString::number(e.number()), vbCritical);
}

// True when the recordset has a current row to show.
bool naLinha(dao::Recordset &rs)
{
    if (rs.bof() || rs.eof()) return false;
    // Reading a field throws when the recordset stands on no row, even where bof and eof are both
    // false, for example after a seek that found nothing.
    try {
        rs.value(n("cod_operador"));
        return true;
    } catch (const dao::DaoError &) {
        return false;
    }
}

// A write that failed leaves no edit pending on the shared recordset.
void abandonaEdicao(dao::Recordset &rs)
{
    try {
        if (rs.isOpen() && rs.editMode() != dao::Recordset::dbEditNone) rs.cancelUpdate();
    } catch (const dao::DaoError &) {
        // The rollback has already dropped it.
    }
}

} // namespace

// Every position and size is in twips. Frame1 (identity) and Frame2 and Frame3 (rights) start
// disabled and are opened only by habilitaQuadros during an edit.
frmoperador::frmoperador()
{
    using ui::colocaTwips;
    setObjectName(n("frmoperador"));
    setWindowTitle(n("Cadastro de Operador do Sistema"));
    // A fixed dialog without minimise or maximise; it stays off the task bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(ui::twips(10050), ui::twips(6840));

    Frame1 = cria<QGroupBox>(this, "Frame1", 120, 60, 9810, 2760);
    Frame1->setEnabled(false);
    Label1 = rotulo(Frame1, "Label1", "Código:", 240, 300, 1000);
    // Never typed in: the code comes from the record or from ProximoCodigoOperador.
    txtcódigo = cria<QLineEdit>(Frame1, "txtcódigo", 1320, 240, 900, 315);
    txtcódigo->setEnabled(false);
    txtcódigo->setAlignment(Qt::AlignCenter);
    Label2 = rotulo(Frame1, "Label2", "Operador:", 240, 720, 1000);
    txtoperador = cria<QLineEdit>(Frame1, "txtoperador", 1320, 660, 5040, 315);
    txtoperador->setMaxLength(35);
    Label5 = rotulo(Frame1, "Label5", "Cargo:", 240, 1140, 1000);
    cbocargo = cria<QComboBox>(Frame1, "cbocargo", 1320, 1080, 3000, 315);
    // Editable with NoInsert: a post typed outside the list is saved from currentText but never
    // added to the list.
    cbocargo->setEditable(true);
    cbocargo->setInsertPolicy(QComboBox::NoInsert);
    cbocargo->lineEdit()->setMaxLength(50);   // the width of the post field
    Label3 = rotulo(Frame1, "Label3", "LogIn:", 240, 1560, 1000);
    txtlogin = cria<QLineEdit>(Frame1, "txtlogin", 1320, 1500, 3000, 315);
    txtlogin->setMaxLength(20);
    Label4 = rotulo(Frame1, "Label4", "Senha:", 240, 1980, 1000);
    txtsenha = cria<QLineEdit>(Frame1, "txtsenha", 1320, 1920, 3000, 315);
    // Twenty characters, the login dialog's password limit too.
    txtsenha->setMaxLength(20);
    txtsenha->setEchoMode(QLineEdit::Password);

    Label11 = rotulo(Frame1, "Label11", "Foto", 6720, 180, 1500);
    Label11->setAlignment(Qt::AlignCenter);
    Foto = cria<QLabel>(Frame1, "Foto", 6720, 420, 1500, 2160);
    Foto->setFrameShape(QFrame::Box);
    Foto->setScaledContents(true);
    cmdfotolocalizar = botao(Frame1, "cmdfotolocalizar", "&Localizar", 8340, 420, 1320, 375);
    cmdfotoexcluir = botao(Frame1, "cmdfotoexcluir", "Nen&huma", 8340, 900, 1320, 375);
    cmdfoto = botao(Frame1, "cmdfoto", "&Fotografar", 8340, 1380, 1320, 375);

    // Of the three tabs, Form_Load hides the second and third, leaving "Cadastros e Alterações".
    SSTab1 = cria<QTabWidget>(this, "SSTab1", 120, 2940, 9810, 2760);
    auto *aba1 = new QWidget;
    auto *aba2 = new QWidget;
    auto *aba3 = new QWidget;
    SSTab1->addTab(aba1, n("Cadastros e Alterações"));
    SSTab1->addTab(aba2, n("Operações"));
    SSTab1->addTab(aba3, n("Relatórios e Acessos"));

    Frame2 = cria<QGroupBox>(aba1, "Frame2", 120, 60, 9480, 2160);
    Frame2->setEnabled(false);
    Frame3 = cria<QGroupBox>(aba2, "Frame3", 120, 60, 9480, 2160);
    Frame3->setEnabled(false);

    // One row per group, one column per right; only "Cadastro" and "Acesso" are in use.
    const char *const grupos[] = {"A", "B", "C"};
    const char *const direitos[] = {"inclui_", "altera_", "exclui_", "visualiza_"};
    const int linhas[] = {360, 840, 1320};
    const int colunas[] = {2160, 3720, 5280, 6840};
    lbl_A = rotulo(Frame2, "lbl_A", "Cadastro", 240, linhas[0], 1500);
    lbl_B = rotulo(Frame2, "lbl_B", "Relatório", 240, linhas[1], 1500);
    lbl_C = rotulo(Frame2, "lbl_C", "Financeiro", 240, linhas[2], 1500);
    lbl_B->setVisible(false);
    for (int gi = 0; gi < 3; ++gi) {
        for (int di = 0; di < 4; ++di) {
            // The key is the record's field name. For example gi = 2 and di = 0 give "inclui_C",
            // captioned "Acesso", in the box named "chkinclui_C".
            const QString campo = n(direitos[di]) + n(grupos[gi]);
            QString texto = di == 0 ? n("Incluir") : di == 1 ? n("Alterar") : di == 2 ? n("Excluir") : n("Visualiza");
            if (gi == 2 && di == 0) texto = n("Acesso");
            auto *c = new QCheckBox(texto, Frame2);
            c->setObjectName(n("chk") + campo);
            colocaTwips(c, colunas[di], linhas[gi], 1440, 255);
            // Group A ("Cadastro") and "Acesso" can be granted; the others are not in use.
            const bool emUso = gi == 0 || (gi == 2 && di == 0);
            c->setVisible(emUso);
            c->setEnabled(emUso);
            // All twelve boxes go into chk, the hidden ones too, so LimpaOperador unticks every
            // one.
            chk.insert(campo, c);
        }
    }
    Line1 = cria<QFrame>(Frame2, "Line1", 1920, 240, 30, 1440);
    Line1->setFrameShape(QFrame::VLine);
    Line1->setFrameShadow(QFrame::Sunken);
    Image1 = cria<QLabel>(Frame2, "Image1", 8400, 360, 720, 720);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogInfoView).pixmap(ui::twips(720)));
    Image1->setScaledContents(true);

    Cmdnovo = botao(this, "Cmdnovo", "&Novo", 120, 5880, 1320, 495);
    cmdalterar = botao(this, "cmdalterar", "Al&terar", 1560, 5880, 1320, 495);
    cmdconfirmar = botao(this, "cmdconfirmar", "&Gravar", 3000, 5880, 1320, 495);
    cmdexcluir = botao(this, "cmdexcluir", "E&xcluir", 4440, 5880, 1320, 495);
    cmdesquerda = botao(this, "cmdesquerda", "", 6000, 5880, 720, 495);
    cmdesquerda->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    cmddireita = botao(this, "cmddireita", "", 6840, 5880, 720, 495);
    cmddireita->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    cmdsair = botao(this, "cmdsair", "Sai&r", 8610, 5880, 1320, 495);
    cmdalterar->setEnabled(false);
    cmdconfirmar->setEnabled(false);
    cmdexcluir->setEnabled(false);
    cmdesquerda->setEnabled(false);
    cmddireita->setEnabled(false);
    // Without this, Enter in an edit box would click the dialog's default button.
    for (QPushButton *b : {cmdfotolocalizar, cmdfotoexcluir, cmdfoto, Cmdnovo, cmdalterar, cmdconfirmar, cmdexcluir,
                           cmdesquerda, cmddireita, cmdsair})
        b->setAutoDefault(false);

    setTabOrder(txtcódigo, txtoperador);
    setTabOrder(txtoperador, cbocargo);
    setTabOrder(cbocargo, txtlogin);
    setTabOrder(txtlogin, txtsenha);

    ui::Teclado::padrao(txtoperador);
    ui::Teclado::maiusculas(cbocargo);
    ui::Teclado::enterComoTab(cbocargo);
    ui::Teclado::padrao(txtlogin);
    ui::Teclado::padrao(txtsenha);
    // The focus-out of the name box is caught in eventFilter to propose the login.
    txtoperador->installEventFilter(this);

    LigaTratador(Cmdnovo, &QPushButton::clicked, this, &frmoperador::Cmdnovo_Click);
    LigaTratador(cmdalterar, &QPushButton::clicked, this, &frmoperador::cmdalterar_Click);
    LigaTratador(cmdconfirmar, &QPushButton::clicked, this, &frmoperador::cmdconfirmar_Click);
    LigaTratador(cmdexcluir, &QPushButton::clicked, this, &frmoperador::cmdexcluir_Click);
    LigaTratador(cmdesquerda, &QPushButton::clicked, this, &frmoperador::cmdesquerda_Click);
    LigaTratador(cmddireita, &QPushButton::clicked, this, &frmoperador::cmddireita_Click);
    LigaTratador(cmdsair, &QPushButton::clicked, this, &frmoperador::cmdsair_Click);
}

void frmoperador::Form_Load()
{
    AbreBanco();
    auto &rs = g.rsopusua;
    // The list first: filling an empty list would otherwise put its first post over the shown one.
    cbocargo->addItems(CargosOperador());
    cbocargo->setCurrentIndex(-1);
    // With rows, the first is shown and browsing opens. Without rows the boxes are cleared and the
    // buttons stay as the constructor left them, with only Novo and Sair usable.
    if (rs.recordCount() > 0) {
        rs.moveFirst();
        MostraOperador();
        Cmdnovo->setEnabled(true);
        cmdsair->setEnabled(true);
        cmdsair->setText(n("Sai&r"));
        cmdexcluir->setEnabled(true);
        cmdalterar->setEnabled(true);
        navegacao(true);
        cmdconfirmar->setEnabled(false);
    } else {
        LimpaOperador();
    }
    SSTab1->setTabVisible(2, false);
    SSTab1->setTabVisible(1, false);
    // The tab widget, not in this list, gets a default palette below so that it keeps the ordinary
    // face.
    for (QWidget *w : std::initializer_list<QWidget *>{this, Frame1, Label1, Label2, Label3, Label4, Label5})
        pintaFundo(w);
    // The tabs keep the ordinary face: only the window and the upper frame take the colour.
    SSTab1->setPalette(QPalette());
}

bool frmoperador::eventFilter(QObject *obj, QEvent *e)
{
    // Every event, this one included, still goes on to the base filter.
    if (obj == txtoperador && e->type() == QEvent::FocusOut) txtoperador_LostFocus();
    return ui::Formulario::eventFilter(obj, e);
}

void frmoperador::txtoperador_LostFocus()
{
    // The name is proposed as the login; the login box selects it all, so typing replaces it.
    txtlogin->setText(txtoperador->text());
}

// Shows the row the recordset stands on. A null text field shows as a single space, and a read
// error shows only the engine's number.
void frmoperador::MostraOperador()
{
    auto &rs = g.rsopusua;
    try {
        Foto->clear();
        const Variant codigo = rs.value(n("cod_operador"));
        if (!codigo.isNull()) txtcódigo->setText(codigo.toString());
        // The stored password is a hash: it is never loaded into the window.
        txtsenha->clear();
        auto textoOuEspaco = [&rs](const char *campo) {
            const Variant v = rs.value(n(campo));
            return v.isNull() ? n(" ") : v.toString();
        };
        txtoperador->setText(textoOuEspaco("operador"));
        txtlogin->setText(textoOuEspaco("login_operador"));
        cbocargo->setEditText(textoOuEspaco("cargo"));
        for (const QString &campo : CamposDireitosOperador())
            chk[campo]->setChecked(rs.value(campo).toBool());
        const Variant foto = rs.value(n("foto"));
        const QString caminho = foto.isNull() ? QString() : foto.toString();
        // The foto field holds a file path. A null, empty or " " value, a path that is no file, or
        // a file that is no picture leaves the box empty, since the box was cleared first.
        if (!caminho.isEmpty() && caminho != n(" ") && QFileInfo(caminho).isFile()) {
            const QImage imagem = ui::leImagem(caminho);
            if (!imagem.isNull()) Foto->setPixmap(QPixmap::fromImage(imagem));
        }
    } catch (const dao::DaoError &e) {
        MsgBox(QString::number(e.number()));
    }
}

void frmoperador::LimpaOperador()
{
    // Foto is not cleared here.
    txtcódigo->clear();
    txtlogin->clear();
    txtoperador->clear();
    txtsenha->clear();
    cbocargo->setEditText(QString());
    for (QCheckBox *c : std::as_const(chk)) c->setChecked(false);
}

void frmoperador::habilitaQuadros(bool sim)
{
    Frame1->setEnabled(sim);
    Frame2->setEnabled(sim);
    Frame3->setEnabled(sim);
}

void frmoperador::navegacao(bool sim)
{
    cmdesquerda->setEnabled(sim);
    cmddireita->setEnabled(sim);
}

bool frmoperador::podeCadastrar() const
{
    const QString cargo = g.cargooperador.toString();
    // The first access itself, not the provisional operator's name: an operator may be called anything.
    return g.primeiroacesso || cargo == n("ADMINISTRADOR") || cargo == n("SUPERVISOR");
}

// With no widget given, only the message is shown.
void frmoperador::recusa(const QString &texto, QWidget *foco)
{
    MsgBox(texto, vbCritical + vbOKOnly);
    if (foco) foco->setFocus();
}

// Shows the row the recordset stands on, if any, then moves to the first row, so the next arrow
// click steps from the first.
void frmoperador::reposiciona()
{
    auto &rs = g.rsopusua;
    if (naLinha(rs)) MostraOperador();
    rs.moveFirst();
}

// Steps forward and wraps. With three rows, standing on the third: moveNext reaches eof, the count
// is 3, so moveFirst and the first row is shown. Already at eof with rows, reposiciona is used,
// and with none the boxes are cleared.
void frmoperador::cmddireita_Click()
{
    auto &rs = g.rsopusua;
    try {
        if (!rs.eof()) {
            if (naLinha(rs)) rs.moveNext();
            else rs.moveFirst();   // a failed seek left no row to step from
            if (rs.eof() && rs.recordCount() > 0) rs.moveFirst();
            MostraOperador();
        } else if (rs.recordCount() == 0) {
            LimpaOperador();
        } else {
            reposiciona();
        }
    } catch (const dao::DaoError &e) {
        mostraErro(e);
    }
}

// The mirror of cmddireita_Click: stepping back from the first row reaches bof and wraps to the
// last.
void frmoperador::cmdesquerda_Click()
{
    auto &rs = g.rsopusua;
    try {
        if (!rs.bof()) {
            if (naLinha(rs)) rs.movePrevious();
            else rs.moveFirst();
            if (rs.bof() && rs.recordCount() > 0) rs.moveLast();
            MostraOperador();
        } else if (rs.recordCount() == 0) {
            LimpaOperador();
        } else {
            reposiciona();
        }
    } catch (const dao::DaoError &e) {
        mostraErro(e);
    }
}

void frmoperador::Cmdnovo_Click()
{
    auto &rs = g.rsopusua;
    try {
        // Checked before any button changes, so a refusal leaves the window in browse mode.
        if (rs.recordCount() >= maximoOperadores) {
            recusa(n("Não suporta mais usuário."));
            return;
        }
        cmdsair->setText(n("Cancela&r"));
        // This caption is what marks the edit as new for cmdconfirmar_Click.
        cmdconfirmar->setText(n("&Gravar"));
        cmdsair->setEnabled(true);
        cmdconfirmar->setEnabled(true);
        cmdexcluir->setEnabled(false);
        cmdalterar->setEnabled(false);
        navegacao(false);
        Cmdnovo->setEnabled(false);
        // Taken before LimpaOperador, which empties the code box, and written back after it.
        // Nothing is written to the recordset until Gravar.
        const QString codigo = ProximoCodigoOperador(rs);
        LimpaOperador();
        txtcódigo->setText(codigo);
        habilitaQuadros(true);
        txtoperador->setFocus();
    } catch (const dao::DaoError &e) {
        mostraErro(e);
    }
}

void frmoperador::cmdalterar_Click()
{
    cmdsair->setText(n("Cancela&r"));
    cmdsair->setEnabled(true);
    cmdexcluir->setEnabled(false);
    cmdalterar->setEnabled(false);
    navegacao(false);
    Cmdnovo->setEnabled(false);
    cmdconfirmar->setEnabled(true);
    // This caption marks the edit as a change; the code in txtcódigo is the key the save seeks.
    cmdconfirmar->setText(n("&Confirmar"));
    habilitaQuadros(true);
    txtoperador->setFocus();
}

// Checks run in this order: rights, password (new rows only), name, post, login, then the
// password's length. Each refusal leaves the edit open with the focus on the faulty box.
void frmoperador::cmdconfirmar_Click()
{
    const bool novo = cmdconfirmar->text() == n("&Gravar");
    const QString codigo = txtcódigo->text().trimmed();
    const QString senha = txtsenha->text().trimmed();
    const QString nome = txtoperador->text().trimmed();
    const QString cargo = cbocargo->currentText().trimmed();
    const QString login = txtlogin->text().trimmed();

    if (!podeCadastrar()) {
        recusa(n(msgAcessoNegado));
        return;
    }
    // On a change an empty password box keeps the stored password.
    if (novo && senha.isEmpty()) {
        recusa(n("Faltou a senha."), txtsenha);
        return;
    }
    if (nome.isEmpty()) {
        recusa(n("Faltou o nome do operador."), txtoperador);
        return;
    }
    if (cargo.isEmpty()) {
        recusa(n("Faltou o cargo do operador."), cbocargo);
        return;
    }
    if (login.isEmpty()) {
        recusa(n("Faltou o login do operador."), txtlogin);
        return;
    }
    // Measured after trimming: "  ab  " counts as two characters and is refused, while an empty
    // box on a change keeps the stored password.
    if (!senha.isEmpty() && senha.size() < 3) {
        recusa(n("A senha deverá ter no mínimo três caracteres."), txtsenha);
        return;
    }

    try {
        AbreBanco();
        auto &rs = g.rsopusua;
        // With an empty table, a first operator with any other post is refused.
        if (rs.recordCount() == 0 && cargo != n("ADMINISTRADOR")) {
            recusa(n("O primeiro operador a ser cadastrado deve ter o cargo de ADMINISTRADOR"), cbocargo);
            return;
        }
        // Only on a change: a new operator with another post leaves existing administrators in
        // place, so it needs no such check.
        if (!novo && rs.recordCount() > 0 && cargo != n("ADMINISTRADOR") && !OutroAdministrador(rs, codigo)) {
            recusa(n("Deve existir pelo menos um operador com cargo de ADMINISTRADOR"), cbocargo);
            return;
        }
        // No two operators share a login: the login window finds an operator by it.
        if (LoginDeOutroOperador(rs, login, codigo)) {
            recusa(n("Já existe um operador com este LogIn."), txtlogin);
            return;
        }
        {
            // A return or an exception before commit leaves this block without committing.
            dao::Transacao t;
            if (novo) {
                rs.addNew();
            } else {
                // The seek moves the shared recordset, so the edit lands on the row with this
                // code.
                rs.setIndex(n("Primarykey"));
                rs.seek(n("="), codigo);
                if (rs.noMatch()) {
                    recusa(n("Falhou a alteração."));
                    return;
                }
                rs.edit();
            }
            rs[n("cod_operador")] = codigo;
            // Only a typed password replaces the stored hash.
            if (!senha.isEmpty()) rs[n("senha")] = HashSenha(senha);
            rs[n("operador")] = nome;
            rs[n("login_operador")] = login;
            rs[n("cargo")] = cargo;
            // Each right field takes the state of the box under the same key.
            for (const QString &campo : CamposDireitosOperador()) rs[campo] = chk[campo]->isChecked();
            rs.update();
            t.commit();
        }
    } catch (const dao::DaoError &e) {
        // Drops any addNew or edit before the message, so the next use of the recordset starts
        // clean.
        abandonaEdicao(g.rsopusua);
        mostraErro(e);
        return;
    }
    // What the operator typed is no longer needed on screen.
    txtsenha->clear();

    // Reached only after a successful write: browse mode comes back, and the saved code is sought
    // again so the window shows the row as stored.
    try {
        AbreBanco();
        auto &rs = g.rsopusua;
        cmdconfirmar->setText(n("&Gravar"));
        cmdconfirmar->setEnabled(false);
        cmdsair->setText(n("Sai&r"));
        cmdsair->setEnabled(true);
        cmdexcluir->setEnabled(true);
        cmdalterar->setEnabled(true);
        Cmdnovo->setEnabled(true);
        habilitaQuadros(false);
        navegacao(rs.recordCount() > 0);
        rs.setIndex(n("Primarykey"));
        rs.seek(n("="), codigo);
        if (!rs.noMatch()) MostraOperador();
    } catch (const dao::DaoError &e) {
        mostraErro(e);
    }
}

// Asks twice, both times with No as the default. Answering No to the first question still reaches
// the redisplay below.
void frmoperador::cmdexcluir_Click()
{
    // Removing an operator needs the same post as saving one.
    if (!podeCadastrar()) {
        recusa(n(msgAcessoNegado));
        return;
    }
    auto &rs = g.rsopusua;
    const QString codigo = txtcódigo->text().trimmed();
    try {
        if (!OutroAdministrador(rs, codigo)) {
            recusa(n("Este é o único operador com cargo de ADMINISTRADOR. Não pode ser excluído"));
            return;
        }
        if (MsgBox(n("Tem certeza em excluir o registro de ") + txtoperador->text() + n(" ?"),
                   vbYesNo + vbDefaultButton2) == vbYes) {
            if (MsgBox(n("     O registro de ") + txtoperador->text()
                           + n(" será eliminado sem chance de recuperação.Realmente tem certeza? "),
                       vbYesNo + vbDefaultButton2) != vbYes)
                return;
            rs.setIndex(n("Primarykey"));
            rs.seek(n("="), codigo);
            if (rs.noMatch()) {
                recusa(n("Falhou a eliminação."));
                return;
            }
            {
                dao::Transacao t;
                rs.del();
                t.commit();
            }
            // Reopened after the delete, before the count below is read.
            AbreBanco();
        }
        if (g.rsopusua.recordCount() > g.ajustecontagem) reposiciona();
        else LimpaOperador();
    } catch (const dao::DaoError &e) {
        mostraErro(e);
    }
}

void frmoperador::cmdsair_Click()
{
    // "Sai&r" means browse mode, so the window closes. Otherwise an edit is open, and since
    // nothing has been written yet, cancelling only resets the buttons and shows the first row.
    if (cmdsair->text() == n("Sai&r")) {
        Unload(this);
        return;
    }
    auto &rs = g.rsopusua;
    cmdsair->setText(n("Sai&r"));
    habilitaQuadros(false);
    try {
        if (rs.recordCount() == 0) {
            cmdexcluir->setEnabled(false);
            cmdalterar->setEnabled(false);
            navegacao(false);
            cmdconfirmar->setEnabled(false);
            Cmdnovo->setEnabled(true);
        } else {
            rs.moveFirst();
            cmdexcluir->setEnabled(true);
            cmdalterar->setEnabled(true);
            navegacao(true);
            Cmdnovo->setEnabled(true);
            cmdconfirmar->setEnabled(false);
            MostraOperador();
        }
    } catch (const dao::DaoError &e) {
        mostraErro(e);
    }
}
