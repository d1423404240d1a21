/*
 * Registers and browses students and employees in one fixed window. The window has three tabs
 * (personal data, documents, and a status tab with a yearly payments grid) and a row of command
 * buttons. It switches between a search state, a new-registration state and an edit state by
 * enabling, hiding and relabelling widgets, and a matrícula starting with 'A' is treated as a
 * student and one starting with 'F' as an employee. CarregaCadastro fills the boxes from the
 * current row of the shared recordset g.rspessoal and from a documents query. The save collects
 * the boxes into a Pessoa for gravaPessoa and then reloads the stored row. Checks go through
 * validaCadastro, whose outcome is kept in resultadovalidacao for the save and the card print, and
 * other windows are reached only through the GanchosCadastro callbacks, each called only when set.
 */
#include "registration/frmcadastraaluno.h"

#include "platform/dao/DaoError.h"
#include "platform/ui/Aparencia.h"
#include "platform/ui/BotaoComando.h"
#include "platform/ui/CabeTexto.h"
#include "platform/ui/CaixaMascara.h"
#include "platform/ui/CursorEspera.h"
#include "platform/ui/Imagens.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Relogio.h"
#include "platform/ui/Teclado.h"
#include "registration/AbreCadastro.h"
#include "registration/Cadastro.h"
#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "core/ListaPessoas.h"
#include "core/VerificaAcesso.h"
#include "platform/Texto.h"
#include "core/ExecutaTratador.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <cmath>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>

using namespace cadastro;

namespace {

// A single blank, used in place of empty text. The clearing and loading code writes it into boxes,
// and txtanopgt_LostFocus compares the admission box against it to tell that no date is there.
const QString branco = QStringLiteral(" ");

// Name suffixes for the twelve payment rows, January first. Month 0 yields the object names
// "txtvalorjan", "txtdatapgtjan" and "txtlocaljan".
const char *const sufixosMes[12] = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};
// Captions shown at the left of each payment row, in the same month order as sufixosMes.
const char *const nomesMes[12] = {"Janeiro:", "Fevereiro:", "Março:", "Abril:", "Maio:", "Junho:",
                                  "Julho:", "Agosto:", "Setembro:", "Outubro:", "Novembro:", "Dezembro:"};

using ui::BotaoComando;
using ui::cria;

// Creates a label 255 high, placed 30 below the given top. Its text then sits level with a
// 315-high box created by caixa, mascarada or combo at the same top.
QLabel *rotulo(QWidget *pai, const char *nome, const char *texto, int left, int top, int width)
{
    auto *l = cria<QLabel>(pai, n(nome), left, top + 30, width, 255);
    l->setText(n(texto));
    return l;
}

// Creates a single-line box 315 high. A limite of 0 or less keeps the default unlimited length,
// and the tooltip is set only when dica is given.
QLineEdit *caixa(QWidget *pai, const char *nome, int limite, int left, int top, int width, const char *dica = nullptr)
{
    auto *t = cria<QLineEdit>(pai, n(nome), left, top, width, 315);
    if (limite > 0) t->setMaxLength(limite);
    if (dica) t->setToolTip(n(dica));
    return t;
}

// Creates a masked box with the same height as caixa and sets its mask at once. Later code
// redefines the mask to empty the box again.
CaixaMascara *mascarada(QWidget *pai, const char *nome, const QString &mascara, int left, int top, int width,
                        const char *dica = nullptr)
{
    auto *t = cria<CaixaMascara>(pai, n(nome), left, top, width, 315);
    t->defineMascara(mascara);
    if (dica) t->setToolTip(n(dica));
    return t;
}

// Creates an editable combo that never adds typed text to its list. With no completer either, its
// text stays exactly what was typed or loaded; limite caps the length of its edit line.
QComboBox *combo(QWidget *pai, const char *nome, int limite, int left, int top, int width)
{
    auto *c = cria<QComboBox>(pai, n(nome), left, top, width, 315);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCompleter(nullptr);   // the typed text stays as typed
    c->setMaxVisibleItems(12);
    if (limite > 0) c->lineEdit()->setMaxLength(limite);
    return c;
}

// Creates a one-row list used as a picker, such as a state or the sex. The vertical bar is always
// shown and scrolls one item per step, so its arrows walk through the items. Form_Load later sets
// the grid size so that one item fills the visible area.
QListWidget *umaLinha(QWidget *pai, const QString &nome, int left, int top, int width, const char *dica)
{
    auto *l = cria<QListWidget>(pai, nome, left, top, width, 315);
    l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    if (dica) l->setToolTip(n(dica));
    return l;
}

// Creates a titled group box whose title is shown bold in purple.
QGroupBox *quadro(QWidget *pai, const char *nome, const char *titulo, int left, int top, int width, int height)
{
    auto *q = cria<QGroupBox>(pai, n(nome), left, top, width, height);
    q->setTitle(n(titulo));
    q->setStyleSheet(QStringLiteral("QGroupBox::title { color: purple; font: bold; }"));
    return q;
}

// Sets only the edit text. The item list and the current index stay as they are, so a value that
// is not in the list still shows.
void defineTextoCombo(QComboBox *c, const QString &t) { c->setEditText(t); }

// Replaces a combo's items but keeps what it showed. clear() would wipe the edit text, so that
// text is saved first and put back afterwards. Signals stay blocked so the refill fires no change
// notifications.
void preenche(QComboBox *c, const QStringList &itens)
{
    const QString texto = c->currentText();
    c->blockSignals(true);
    c->clear();
    c->addItems(itens);
    c->setEditText(texto);
    c->blockSignals(false);
}

// Limits a several-line box to `limite` characters, as its single-line kin do.
void limita(QPlainTextEdit *t, int limite)
{
    // Runs after every edit. When the text has grown past limite it is cut to limite and the
    // cursor is put back where it was, capped at limite. For example, with limite 200, text of 210
    // characters and the cursor at 205, the text becomes its first 200 characters and the cursor
    // ends at 200.
    QObject::connect(t, &QPlainTextEdit::textChanged, t, [t, limite] {
        const QString s = t->toPlainText();
        if (s.size() <= limite) return;
        QTextCursor c = t->textCursor();
        const int pos = qMin(c.position(), limite);
        // Blocked so the cut does not raise textChanged again for this handler or any other
        // listener.
        t->blockSignals(true);
        t->setPlainText(s.left(limite));
        t->blockSignals(false);
        // setPlainText moves the cursor, so a fresh cursor is taken and placed at the kept
        // position.
        c = t->textCursor();
        c.setPosition(pos);
        t->setTextCursor(c);
    });
}

// A value the save stores with one blank appended, shown without it so that saving it again
// stores the same text.
QString semBrancoFinal(const QString &s) { return s.endsWith(u' ') ? s.left(s.size() - 1) : s; }

// Reads the global setting for four-digit years. formatoData and mascaraData(ano4()) both follow
// it, so shown dates and masks always match: "dd/MM/yyyy" against "dd/MM/yy".
bool ano4() { return g.ano4digitos; }
QString formatoData() { return ano4() ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("dd/MM/yy"); }

} // namespace

// Builds the whole window. The builders create every widget before defineOrdemDoFoco and
// ligaTeclado use them. The tab pages, the tab bar and the tab widget all get this window's event
// filter, so a right-button press on any of them opens the archive menu.
frmcadastraaluno::frmcadastraaluno()
{
    setObjectName(QStringLiteral("frmcadastraaluno"));
    // The caption is a single blank, not empty text.
    setWindowTitle(branco);
    // Fixed, no minimise, maximise or close box: it is left through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(ui::twips(11910), ui::twips(8625));
    setFont(ui::fonteVB(QStringLiteral("MS Sans Serif"), 8.25));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::corVB(0xFF0000));
    setPalette(pal);
    setAutoFillBackground(true);

    lbltítulo = cria<QLabel>(this, n("lbltítulo"), 120, 60, 11670, 420);
    lbltítulo->setAlignment(Qt::AlignCenter);
    lbltítulo->setFrameShape(QFrame::Box);
    lbltítulo->setFont(ui::fonteVB(QStringLiteral("Arial"), 14.25, true));
    lbltítulo->setAutoFillBackground(true);
    QPalette pt = lbltítulo->palette();
    pt.setColor(QPalette::Window, QColor(255, 255, 192));
    pt.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lbltítulo->setPalette(pt);

    // The tab pages take the application's button colour as their background. novaAba installs the
    // event filter on each page so that eventFilter can recognise right-button presses there.
    sstabcadastraaluno = cria<QTabWidget>(this, n("sstabcadastraaluno"), 120, 540, 11670, 7100);
    QPalette pa = sstabcadastraaluno->palette();
    pa.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    auto novaAba = [&](const char *legenda) {
        auto *w = new QWidget;
        w->setAutoFillBackground(true);
        w->setPalette(pa);
        sstabcadastraaluno->addTab(w, n(legenda));
        w->installEventFilter(this);
        return w;
    };
    QWidget *aba0 = novaAba("Dados &Pessoais");
    QWidget *aba1 = novaAba("&Documentação: ");
    QWidget *aba2 = novaAba("&Situação");
    sstabcadastraaluno->tabBar()->installEventFilter(this);
    sstabcadastraaluno->installEventFilter(this);

    // The right-click menu, holding one action that sends the shown person to the archive.
    // eventFilter pops it up under the pointer and uses botaoDoMenuPreso_ to ignore the release of
    // the button that opened it.
    mnusobdemo = new QMenu(this);
    mnusobdemo->setObjectName(QStringLiteral("mnusobdemo"));
    menususpenso_morto = mnusobdemo->addAction(n("Enviar para arquivo morto"));
    menususpenso_morto->setObjectName(QStringLiteral("menususpenso_morto"));
    LigaTratador(menususpenso_morto, &QAction::triggered, this, &frmcadastraaluno::menususpenso_morto_Click);
    mnusobdemo->installEventFilter(this);
    // Once the menu closes, no release is pending any more, so a later release is handled
    // normally.
    LigaTratador(mnusobdemo, &QMenu::aboutToHide, this, [this] { botaoDoMenuPreso_ = false; });

    // Builds one tab per call, then the buttons; the focus order and the keyboard helpers come
    // last because they refer to all of these widgets.
    constroiDadosPessoais(aba0);
    constroiDocumentos(aba1);
    constroiSituacao(aba2);
    constroiBotoes();
    defineOrdemDoFoco();
    ligaTeclado();
}

void frmcadastraaluno::constroiDadosPessoais(QWidget *aba)
{
    // Placed in pixels of a 96-dpi screen times 15: the left column holds the frames, the right
    // one the photo, the blood type and the remarks.
    constexpr int p = 15;
    // Personal frame: name and matrícula, birth data and places, class or post, diary number and
    // admission date.
    frmpessoal = quadro(aba, "frmpessoal", " Pessoal: ", 60, 60, 8400, 1560);
    auto *q = frmpessoal;
    lblnome = rotulo(q, "lblnome", "Nome:", 8 * p, 270, 46 * p);
    lblnome->setStyleSheet(QStringLiteral("color: blue; font: bold;"));
    // Name, up to 50 characters. Losing focus copies it to the documents tab through eventFilter.
    txtnome = caixa(q, "txtnome", 50, 54 * p, 270, 296 * p, "Nome do aluno ou Funcionário");
    Label10 = rotulo(q, "Label10", "Matrícula:", 360 * p, 270, 62 * p);
    // Never typed here: the matrícula comes from MostraNovoCadastro or from the loaded row. The
    // save, the photo lookup and the student/employee decision all read it.
    txtmatrícula = caixa(q, "txtmatrícula", 0, 424 * p, 270, 128 * p);
    txtmatrícula->setEnabled(false);
    Label1 = rotulo(q, "Label1", "Data de Nascimento:", 8 * p, 690, 128 * p);
    // Starts with a two-digit-year mask. LimpaCadastro and CarregaCadastro replace it with
    // mascaraData(ano4()).
    msknascimento = mascarada(q, "msknascimento", n("99/99/99"), 136 * p, 690, 72 * p);
    Label8 = rotulo(q, "Label8", "Cidade:", 212 * p, 690, 48 * p);
    txtcidade_nasc = caixa(q, "txtcidade_nasc", 40, 260 * p, 690, 112 * p, "Cidade de Nascimento");
    Label5 = rotulo(q, "Label5", "Estado:", 378 * p, 690, 45 * p);
    // lstestado is used at indexes 1 to 3: the birth state here, then the father's and the
    // mother's in the filiação frame. ValidaCadastro maps index i + 1 to slot i of its arrays.
    lstestado[1] = umaLinha(q, n("lstestado(1)"), 424 * p, 690, 44 * p, "Estado de Nascimento");
    Label9 = rotulo(q, "Label9", "Sexo:", 474 * p, 690, 34 * p);
    lstsexo = umaLinha(q, n("lstsexo"), 510 * p, 690, 42 * p, "Sexo");
    // Caption set to "Turma:" or "Cargo:" by the mode and load code. The save compares its trimmed
    // text to decide whether txtturmacargo holds a class or a post.
    lblturmaoufunc = rotulo(q, "lblturmaoufunc", "", 8 * p, 1110, 50 * p);
    // The class or post is as wide as its column, so that a stored one is never cut.
    txtturmacargo = caixa(q, "txtturmacargo", 50, 60 * p, 1110, 200 * p);
    txtturmacargo->setEnabled(false);
    Label33 = rotulo(q, "Label33", "Nº.Diário:", 266 * p, 1110, 62 * p);
    // Two-character diary number. Losing focus pads a single character with a zero, so "7" becomes
    // "07", and eventFilter beeps on printable non-digits.
    txt_diário = caixa(q, "txt_diário", 2, 330 * p, 1110, 26 * p);
    txt_diário->setAlignment(Qt::AlignRight);
    lbladmissãomatrícula = rotulo(q, "lbladmissãomatrícula", "", 362 * p, 1110, 116 * p);
    // Holds the enrolment date for students and the admission date for employees, as
    // lbladmissãomatrícula shows. The yearly payments view uses its year as the lower limit.
    mskadmissão = mascarada(q, "mskadmissão", n("99/99/99"), 480 * p, 1110, 72 * p);

    frmendereço = quadro(aba, "frmendereço", " Endereço: ", 60, 1680, 8400, 1140);
    q = frmendereço;
    Label7 = rotulo(q, "Label7", "Endereço: ", 8 * p, 270, 68 * p);
    txtendereço = caixa(q, "txtendereço", 50, 76 * p, 270, 286 * p, "Rua, Avenida, Logradouro, Praça, Número e Complemento");
    Label6 = rotulo(q, "Label6", "Bairro:", 368 * p, 270, 42 * p);
    txtbairro = caixa(q, "txtbairro", 50, 412 * p, 270, 140 * p, "Bairro de residência");
    Label14 = rotulo(q, "Label14", "CEP:", 8 * p, 690, 30 * p);
    // CEP and the two phones use masks from mascaraCep and mascaraTelefone. Redefining these masks
    // is how the clearing code empties them.
    mskcep = mascarada(q, "mskcep", mascaraCep(), 40 * p, 690, 72 * p, "Código de endereçamento Postal");
    Label13 = rotulo(q, "Label13", "Cidade:", 118 * p, 690, 48 * p);
    // City of residence. Its list is filled by PreencheCidadesEscolaridade, but any typed name is
    // kept.
    cbocidade = combo(q, "cbocidade", 40, 166 * p, 690, 144 * p);
    lbltel = rotulo(q, "lbltel", "Telefone:", 316 * p, 690, 56 * p);
    msktel1 = mascarada(q, "msktel1", mascaraTelefone(), 372 * p, 690, 90 * p, "Telefone Residêncial ou contato");
    msktel2 = mascarada(q, "msktel2", mascaraTelefone(), 464 * p, 690, 88 * p, "Telefone Residêncial ou contato");

    frmfiliação = quadro(aba, "frmfiliação", " Filiação: ", 60, 2880, 8400, 1140);
    q = frmfiliação;
    Label3 = rotulo(q, "Label3", "Pai:", 8 * p, 270, 30 * p);
    txtnomepai = caixa(q, "txtnomepai", 50, 40 * p, 270, 340 * p, "Nome do Pai");
    Label12 = rotulo(q, "Label12", "Naturalidade:", 388 * p, 270, 84 * p);
    lstestado[2] = umaLinha(q, n("lstestado(2)"), 472 * p, 270, 44 * p, "Estado de nascimento do pai");
    Label4 = rotulo(q, "Label4", "Mãe:", 8 * p, 690, 30 * p);
    txtnomemãe = caixa(q, "txtnomemãe", 50, 40 * p, 690, 340 * p, "Nome da mãe");
    Label11 = rotulo(q, "Label11", "Naturalidade:", 388 * p, 690, 84 * p);
    lstestado[3] = umaLinha(q, n("lstestado(3)"), 472 * p, 690, 44 * p, "Estado de nascimento da mãe");

    // Untitled frame holding the course and year/series for students. It is hidden for employees
    // and shown again by MostraNovoCadastro and CarregaCadastro.
    frmcomplemento = cria<QGroupBox>(aba, n("frmcomplemento"), 60, 4080, 8400, 540);
    q = frmcomplemento;
    lblcomplemento1 = rotulo(q, "lblcomplemento1", "Label21", 8 * p, 120, 40 * p);
    txtcomplemento1 = caixa(q, "txtcomplemento1", 0, 50 * p, 120, 220 * p);
    txtcomplemento1->setEnabled(false);
    lblcomplemento2 = rotulo(q, "lblcomplemento2", "Label22", 280 * p, 120, 62 * p);
    txtcomplemento2 = caixa(q, "txtcomplemento2", 0, 344 * p, 120, 130 * p);
    txtcomplemento2->setEnabled(false);
    // Hidden: its text becomes p.turno at save.
    txtturno = caixa(q, "txtturno", 0, 480 * p, 120, 20 * p);
    txtturno->setVisible(false);
    lblaluno = rotulo(q, "lblaluno", "", 480 * p, 120, 70 * p);

    frmpagamento = quadro(aba, "frmpagamento", "Responsável pelo pagamento:", 60, 4680, 8400, 780);
    q = frmpagamento;
    // The payer kind, from tiposResponsavel. Choosing one runs cboresppgt_Click, which fills or
    // unlocks the payer name.
    cboresppgt = combo(q, "cboresppgt", 5, 8 * p, 300, 80 * p);
    cboresppgt->addItems(tiposResponsavel());
    lblresppgt = rotulo(q, "lblresppgt", "Nome:", 94 * p, 300, 42 * p);
    txtresppgt = caixa(q, "txtresppgt", 50, 138 * p, 300, 274 * p);
    // The payer name is typed only after choosing "Outro"; every other kind fills it by code.
    txtresppgt->setEnabled(false);
    lblcpf = rotulo(q, "lblcpf", "CPF:", 418 * p, 300, 30 * p);
    mskcpfpgt = mascarada(q, "mskcpfpgt", mascaraCpf(), 450 * p, 300, 102 * p);
    LigaTratador(cboresppgt, qOverload<int>(&QComboBox::activated), this, &frmcadastraaluno::cboresppgt_Click);

    // Photo area. pctfoto and txttipofoto sit on the tab page over the frame, while cmdfotoexcluir
    // belongs to the frame itself and stays hidden.
    frmfoto = cria<QFrame>(aba, n("frmfoto"), 8580, 60, 2940, 2760);
    pctfoto = cria<QLabel>(aba, n("pctfoto"), 9180, 120, 1740, 2100);
    pctfoto->setFrameShape(QFrame::Box);
    // Scaled so any picture fills the fixed box.
    pctfoto->setScaledContents(true);
    txttipofoto = cria<QLabel>(aba, n("txttipofoto"), 9180, 2250, 1740, 255);
    txttipofoto->setAlignment(Qt::AlignCenter);
    cmdfotoexcluir = cria<QPushButton>(frmfoto, n("cmdfotoexcluir"), 600, 2460, 1740, 300);
    cmdfotoexcluir->setText(n("Nen&huma"));
    cmdfotoexcluir->setVisible(false);

    frmsangue = quadro(aba, "frmsangue", " Sangue  ", 8580, 2880, 2940, 660);
    cbosangue = combo(frmsangue, "cbosangue", 15, 120, 270, 2700);

    // General remarks, capped at 200 characters. Disabled while browsing; loads and new
    // registrations replace the starting text.
    txtobs = cria<QPlainTextEdit>(aba, n("txtobs"), 8580, 3600, 2940, 1860);
    limita(txtobs, 200);
    txtobs->setPlainText(n("OBS.:\n"));
    txtobs->setEnabled(false);

    // Active or inactive status, kept hidden. The checked state becomes p.ativo, and a new
    // registration resets it to active.
    optativo = cria<QRadioButton>(aba, n("optativo"), 8580, 5520, 1200, 255);
    optativo->setText(n("Ativo"));
    optinativo = cria<QRadioButton>(aba, n("optinativo"), 9900, 5520, 1200, 255);
    optinativo->setText(n("Inativo"));
    optativo->setChecked(true);   // the two options exclude each other as siblings
    optativo->setVisible(false);
    optinativo->setVisible(false);

    // Hidden: its text becomes p.curso at save.
    txtcursoaluno = caixa(aba, "txtcursoaluno", 0, 8580, 5820, 600);
    txtcursoaluno->setVisible(false);

    // The window opens in the browsing state. MostraNovoCadastro and cmdalterar enable these
    // frames for typing.
    for (QWidget *w : std::initializer_list<QWidget *>{frmpessoal, frmendereço, frmfiliação, frmpagamento, frmsangue, frmfoto})
        w->setEnabled(false);
}

// Builds the documents tab: a frame of identity and work documents, schooling, hours and
// disciplines, followed by a larger remarks box.
void frmcadastraaluno::constroiDocumentos(QWidget *aba)
{
    constexpr int p = 15;
    Frame1 = quadro(aba, "Frame1", "Documentos", 60, 60, 11460, 3000);
    auto *q = Frame1;
    lbl1 = rotulo(q, "lbl1", "Nome:", 8 * p, 300, 40 * p);
    txtnomedoc = caixa(q, "txtnomedoc", 50, 56 * p, 300, 360 * p);
    txtnomedoc->setEnabled(false);
    Label2 = rotulo(q, "Label2", "Mat.:", 426 * p, 300, 32 * p);
    // Mirrors the matrícula; it is never typed here.
    txtmat = caixa(q, "txtmat", 20, 460 * p, 300, 100 * p);
    txtmat->setEnabled(false);
    lbl2 = rotulo(q, "lbl2", "RG.:", 8 * p, 720, 40 * p);
    txtrg = caixa(q, "txtrg", 14, 56 * p, 720, 120 * p);
    lbl3 = rotulo(q, "lbl3", "CPF.:", 186 * p, 720, 34 * p);
    mskcpf = mascarada(q, "mskcpf", mascaraCpf(), 222 * p, 720, 102 * p);
    lbl4 = rotulo(q, "lbl4", "CPTS:", 334 * p, 720, 36 * p);
    txtctps = caixa(q, "txtctps", 20, 372 * p, 720, 120 * p);
    lbl12 = rotulo(q, "lbl12", "Pis:", 502 * p, 720, 26 * p);
    txtpis = caixa(q, "txtpis", 20, 530 * p, 720, 120 * p);
    lbl9 = rotulo(q, "lbl9", "Título:", 8 * p, 1140, 46 * p);
    txttítulo = caixa(q, "txttítulo", 20, 56 * p, 1140, 120 * p);
    lbl10 = rotulo(q, "lbl10", "Seção:", 186 * p, 1140, 42 * p);
    txtseção = caixa(q, "txtseção", 20, 230 * p, 1140, 94 * p);
    lbl11 = rotulo(q, "lbl11", "Zona:", 334 * p, 1140, 36 * p);
    txtzona = caixa(q, "txtzona", 20, 372 * p, 1140, 120 * p);
    lbl5 = rotulo(q, "lbl5", "Escolaridade:", 8 * p, 1560, 84 * p);
    cboescolaridade = combo(q, "cboescolaridade", 20, 96 * p, 1560, 140 * p);
    lbl6 = rotulo(q, "lbl6", "Curso:", 246 * p, 1560, 42 * p);
    txtcurso = caixa(q, "txtcurso", 30, 290 * p, 1560, 202 * p);
    lbl7 = rotulo(q, "lbl7", "Horário disponível:", 8 * p, 1980, 116 * p);
    // Available hours, from horarios(). The edit text is emptied right after filling, so no hour
    // shows as chosen.
    cbohorário = combo(q, "cbohorário", 25, 126 * p, 1980, 180 * p);
    cbohorário->addItems(horarios());
    cbohorário->setEditText(QString());
    lbl8 = rotulo(q, "lbl8", "Disciplinas:", 8 * p, 2400, 72 * p);
    txtdisciplina1 = caixa(q, "txtdisciplina1", 30, 82 * p, 2400, 200 * p);
    txtdisciplina2 = caixa(q, "txtdisciplina2", 30, 290 * p, 2400, 200 * p);
    txtdisciplina3 = caixa(q, "txtdisciplina3", 30, 498 * p, 2400, 200 * p);
    // Locked until a new registration or a change begins.
    Frame1->setEnabled(false);

    Label32 = rotulo(aba, "Label32", "Observação com no máximo 200 caracteres:", 60, 3150, 6000);
    txtobs2 = cria<QPlainTextEdit>(aba, n("txtobs2"), 60, 3480, 11460, 2400);
    txtobs2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    limita(txtobs2, 199);
    txtobs2->setPlainText(n("OBS.:\n"));
    // Read-only while browsing. On each key press eventFilter makes it writable only while Frame1
    // is enabled.
    txtobs2->setReadOnly(true);
}

// Builds the status tab: the button to the school records, the name and matrícula, a message area,
// and the yearly payments grid with its year stepper.
void frmcadastraaluno::constroiSituacao(QWidget *aba)
{
    // Shown by CarregaCadastro only for students; it opens the records through the notas hook.
    cmdescolar = cria<BotaoComando>(aba, n("cmdescolar"), 60, 60, 1500, 420);
    cmdescolar->setText(n("&Escolar"));
    cmdescolar->setVisible(false);
    LigaTratador(cmdescolar, &QPushButton::clicked, this, &frmcadastraaluno::cmdescolar_Click);

    frm1 = quadro(aba, "frm1", "Pessoal ", 60, 600, 5400, 1140);
    Label30 = rotulo(frm1, "Label30", "Nome:", 120, 270, 960);
    txtnomesitu = caixa(frm1, "txtnomesitu", 0, 1110, 270, 4170);
    Label29 = rotulo(frm1, "Label29", "Matrícula:", 120, 690, 960);
    txtmat2 = caixa(frm1, "txtmat2", 20, 1110, 690, 1500);
    txtmat2->setAlignment(Qt::AlignCenter);
    txtmat2->setEnabled(false);
    frm1->setEnabled(false);

    // Shows the message returned by resumoPagamentos; the load clears it to a blank.
    frmmensagem = quadro(aba, "frmmensagem", "Mensagem:", 60, 1860, 5400, 1500);
    lblmensagem = cria<QLabel>(frmmensagem, n("lblmensagem"), 120, 300, 5160, 1080);
    lblmensagem->setWordWrap(true);
    lblmensagem->setFont(ui::fonteVB(QStringLiteral("MS Sans Serif"), 9.75, true));
    lblmensagem->setStyleSheet(QStringLiteral("color: red;"));

    // Payments grid: hidden until a student is shown in a school where g.escolaPublica() is false.
    frmfinanceira = cria<QFrame>(aba, n("frmfinanceira"), 5580, 60, 5940, 5760);
    frmfinanceira->setFrameShape(QFrame::Box);
    auto *f = frmfinanceira;
    cmdanomenor = cria<QPushButton>(f, n("cmdanomenor"), 1920, 60, 420, 375);
    cmdanomenor->setText(QStringLiteral("-"));
    // Four-digit year. Digits only; leaving it or pressing the buttons keeps it between the
    // admission year and the current year.
    txtanopgt = caixa(f, "txtanopgt", 4, 2400, 90, 900);
    txtanopgt->setAlignment(Qt::AlignCenter);
    cmdanomaior = cria<QPushButton>(f, n("cmdanomaior"), 3360, 60, 420, 375);
    cmdanomaior->setText(QStringLiteral("+"));
    LigaTratador(cmdanomenor, &QPushButton::clicked, this, &frmcadastraaluno::cmdanomenor_Click);
    LigaTratador(cmdanomaior, &QPushButton::clicked, this, &frmcadastraaluno::cmdanomaior_Click);
    const QFont cabecalho = ui::fonteVB(QStringLiteral("MS Sans Serif"), 8.25, true);
    // Each column's caption stands over its own boxes, whatever the face's widths.
    for (QLabel *h : {rotulo(f, "lblvalorpago", "Valor pago", 1320, 480, 1320), rotulo(f, "lbldatapgt", "Data", 2700, 480, 1200),
                      rotulo(f, "lbllocalpgt", "Local", 3960, 480, 1860)})
        h->setFont(cabecalho);
    // A thin blue rule under the column captions.
    auto *linha = cria<QFrame>(f, QString(), 60, 780, 5820, 15);
    linha->setAutoFillBackground(true);
    QPalette pl = linha->palette();
    pl.setColor(QPalette::Window, Qt::blue);
    linha->setPalette(pl);
    // One row per month, 400 apart from 870: January at 870 and December (m = 11) at 870 + 4400 =
    // 5270. Each row holds value, date and place boxes.
    for (int m = 0; m < 12; ++m) {
        const int y = 870 + m * 400;
        auto *l = rotulo(f, "", nomesMes[m], 60, y, 1200);
        l->setFont(cabecalho);
        const QString s = n(sufixosMes[m]);
        // Created with an empty name and then named from the month suffix, such as "txtvalorjan".
        txtvalor[m] = caixa(f, "", 0, 1320, y, 1320);
        txtvalor[m]->setObjectName(QStringLiteral("txtvalor") + s);
        txtvalor[m]->setAlignment(Qt::AlignRight);
        txtdatapgt[m] = caixa(f, "", 0, 2700, y, 1200);
        txtdatapgt[m]->setObjectName(QStringLiteral("txtdatapgt") + s);
        txtdatapgt[m]->setAlignment(Qt::AlignCenter);
        txtlocal[m] = caixa(f, "", 0, 3960, y, 1860);
        txtlocal[m]->setObjectName(QStringLiteral("txtlocal") + s);
        // Display only: MostraPagamentosAno writes them from resumoPagamentos.
        for (QLineEdit *t : {txtvalor[m], txtdatapgt[m], txtlocal[m]}) t->setEnabled(false);
    }
    frmfinanceira->setVisible(false);
}

// Creates the thirteen command buttons along the bottom, left to right. defs and largura must stay
// in the same order and hold thirteen entries each, because the loop reads both by index.
void frmcadastraaluno::constroiBotoes()
{
    struct Def { QPushButton *frmcadastraaluno::*membro; const char *nome; const char *legenda; };
    const Def defs[] = {
        {&frmcadastraaluno::Cmdfotografar, "Cmdfotografar", "Fotografar"},
        {&frmcadastraaluno::cmdfotolocalizar, "cmdfotolocalizar", "&Localizar Foto"},
        {&frmcadastraaluno::cmdcarteira, "cmdcarteira", "Carteira"},
        {&frmcadastraaluno::cmdtrocadeturma, "cmdtrocadeturma", "Trocar de &Turma"},
        {&frmcadastraaluno::cmdbarraimp, "cmdbarraimp", "Imprimir Cód.barra"},
        {&frmcadastraaluno::cmdnomes, "cmdnomes", "Localizar &Nomes"},
        {&frmcadastraaluno::cmdlocalizar, "cmdlocalizar", "Localizar &Matricula"},
        {&frmcadastraaluno::cmdalterar, "cmdalterar", "&Alterar"},
        {&frmcadastraaluno::cmdexcluir, "cmdexcluir", "E&xcluir"},
        {&frmcadastraaluno::cmdanterior, "cmdanterior", ""},
        {&frmcadastraaluno::cmdpróximo, "cmdpróximo", ""},
        {&frmcadastraaluno::Command1, "Command1", "&Retorna"},
        {&frmcadastraaluno::sscmdmatricular, "sscmdmatricular", "Confirmar"},
    };
    const int largura[] = {960, 900, 840, 900, 930, 900, 960, 810, 810, 510, 510, 840, 1380};
    // Each button starts 30 after the previous one ends: 120, then 120 + 960 + 30 = 1110, then
    // 1110 + 900 + 30 = 2040.
    int x = 120;
    for (int i = 0; i < 13; ++i) {
        auto *b = cria<BotaoComando>(this, n(defs[i].nome), x, 7740, largura[i], 660);
        b->setText(n(defs[i].legenda));
        // Stores the new button in the member that its table entry points to.
        this->*(defs[i].membro) = b;
        x += largura[i] + 30;
    }
    // The browse buttons have no caption, only arrow icons.
    cmdanterior->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    cmdpróximo->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    sscmdmatricular->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    // Disabled until a person is shown or a registration starts.
    for (QPushButton *b : {Cmdfotografar, cmdalterar, cmdexcluir, cmdanterior, cmdpróximo, sscmdmatricular})
        b->setEnabled(false);

    LigaTratador(cmdfotolocalizar, &QPushButton::clicked, this, &frmcadastraaluno::cmdfotolocalizar_Click);
    LigaTratador(cmdcarteira, &QPushButton::clicked, this, &frmcadastraaluno::cmdcarteira_Click);
    // Sets the choice mode before handing over to the camera hook, when one is connected.
    LigaTratador(Cmdfotografar, &QPushButton::clicked, this, [] {
        g.modoescolha = 1;
        if (GanchosCadastro::fotografar()) GanchosCadastro::fotografar()();
    });
    LigaTratador(cmdtrocadeturma, &QPushButton::clicked, this, &frmcadastraaluno::cmdtrocadeturma_Click);
    LigaTratador(cmdbarraimp, &QPushButton::clicked, this, &frmcadastraaluno::cmdbarraimp_Click);
    LigaTratador(cmdnomes, &QPushButton::clicked, this, &frmcadastraaluno::cmdnomes_Click);
    LigaTratador(cmdlocalizar, &QPushButton::clicked, this, &frmcadastraaluno::cmdlocalizar_Click);
    LigaTratador(cmdalterar, &QPushButton::clicked, this, &frmcadastraaluno::cmdalterar_Click);
    LigaTratador(cmdexcluir, &QPushButton::clicked, this, &frmcadastraaluno::cmdexcluir_Click);
    LigaTratador(cmdanterior, &QPushButton::clicked, this, &frmcadastraaluno::cmdanterior_Click);
    LigaTratador(cmdpróximo, &QPushButton::clicked, this, &frmcadastraaluno::cmdproximo_Click);
    LigaTratador(Command1, &QPushButton::clicked, this, &frmcadastraaluno::Command1_Click);
    defineSaida(Command1);
    LigaTratador(sscmdmatricular, &QPushButton::clicked, this, &frmcadastraaluno::sscmdmatricular_Click);
}

// Links the widgets pairwise with setTabOrder in list order, so Tab from txtnome goes to
// msknascimento and the chain ends at txt_diário. The payment rows are inserted in month order,
// each row's value, date and place in turn.
void frmcadastraaluno::defineOrdemDoFoco()
{
    QList<QWidget *> ordem{txtnome, msknascimento, txtcidade_nasc, lstestado[1], lstsexo, txtturmacargo, mskadmissão,
                           txtendereço, txtbairro, mskcep, cbocidade, msktel1, msktel2, txtnomepai, lstestado[2],
                           txtnomemãe, lstestado[3], cbosangue, cboresppgt, txtresppgt, mskcpfpgt,
                           // The tab control takes the focus through its tab bar.
                           sstabcadastraaluno->tabBar(),
                           txtrg, mskcpf, txtctps, txttítulo, txtseção, txtzona, txtpis, cboescolaridade, txtcurso,
                           cbohorário, txtdisciplina1, txtdisciplina2, txtdisciplina3, txtobs2, txtmat,
                           Command1, cmdpróximo, cmdanterior, cmdexcluir, cmdalterar, cmdlocalizar, cmdnomes, cmdbarraimp,
                           txtmatrícula, txtnomedoc, txtcomplemento1, txtcomplemento2};
    // Each month adds its three boxes in row order.
    for (int m = 0; m < 12; ++m) ordem << txtvalor[m] << txtdatapgt[m] << txtlocal[m];
    ordem << cmdanomenor << cmdanomaior << txtanopgt << txtmat2 << txtnomesitu << cmdescolar << cmdtrocadeturma
          << optinativo << optativo << sscmdmatricular << Cmdfotografar << cmdfotoexcluir << cmdfotolocalizar
          << txtobs << cmdcarteira << txt_diário;
    for (int i = 1; i < ordem.size(); ++i) QWidget::setTabOrder(ordem[i - 1], ordem[i]);
}

// Attaches the Teclado helpers to groups of fields, and the event filter to the fields that need
// this window's own focus and key handling.
void frmcadastraaluno::ligaTeclado()
{
    using ui::Teclado;
    for (QWidget *w : std::initializer_list<QWidget *>{txtnome, txtcidade_nasc, txtendereço, txtbairro, txtnomepai, txtnomemãe,
                                                       txtrg, txtctps, txtcurso, txtdisciplina1, txtdisciplina2,
                                                       txtdisciplina3, txttítulo, txtseção, txtzona, txtpis})
        Teclado::padrao(w);
    // These boxes get uppercase, Enter-as-Tab and the no-controls helper together.
    for (QWidget *w : std::initializer_list<QWidget *>{txtnomedoc, txtturmacargo, txtresppgt, cbocidade, cboescolaridade, cbohorário}) {
        Teclado::maiusculas(w);
        Teclado::enterComoTab(w);
        Teclado::semControles(w);
    }
    Teclado::maiusculas(txtobs);
    Teclado::maiusculas(txtobs2);
    // The masked boxes select their contents on entry and take Enter as Tab.
    for (QWidget *w : std::initializer_list<QWidget *>{msknascimento, mskadmissão, mskcep, msktel1, msktel2, mskcpfpgt, mskcpf}) {
        Teclado::selecionaAoFocar(w);
        Teclado::enterComoTab(w);
    }
    Teclado::maiusculas(mskcpf);
    for (QWidget *w : std::initializer_list<QWidget *>{cboresppgt, cbosangue, lstestado[1], lstestado[2], lstestado[3], lstsexo})
        Teclado::enterComoTab(w);
    // The diary number and the payment year both take only digits and select their contents on
    // entry.
    Teclado::selecionaAoFocar(txt_diário);
    Teclado::somenteDigitos(txt_diário);
    Teclado::enterComoTab(txt_diário);
    Teclado::selecionaAoFocar(txtanopgt);
    Teclado::somenteDigitos(txtanopgt);
    Teclado::enterComoTab(txtanopgt);

    // The blood types show as soon as the box is reached.
    Teclado::abreListaAoFocar(cbosangue);

    // These widgets reach eventFilter: the name mirroring, the diary padding, the year check, the
    // beep, and the Enter handling of the remarks.
    for (QObject *o : std::initializer_list<QObject *>{txtnome, txt_diário, txtanopgt, txtobs, txtobs2})
        o->installEventFilter(this);
}

// Handles the archive menu's button state, leaving certain fields, key presses on a few fields,
// and right-button presses over the tabs. Whatever it does not consume goes on to the base form's
// filter.
bool frmcadastraaluno::eventFilter(QObject *obj, QEvent *e)
{
    const auto tipo = e->type();
    if (obj == mnusobdemo) {
        // The menu opens under the pointer while the right button is held: letting go of that
        // button, wherever the hand has drifted, chooses nothing. A new press is a real choice.
        if (tipo == QEvent::MouseButtonPress) {
            // A fresh press inside the menu makes the following release a real choice.
            botaoDoMenuPreso_ = false;
        } else if (tipo == QEvent::MouseButtonRelease && botaoDoMenuPreso_) {
            botaoDoMenuPreso_ = false;
            // Swallowed: this is the release of the right button that opened the menu.
            return true;
        }
        return ui::Formulario::eventFilter(obj, e);
    }
    // Focus leaving because the window lost activation or because a popup opened does not count as
    // leaving the field.
    const bool saiDoCampo = tipo == QEvent::FocusOut
        && static_cast<QFocusEvent *>(e)->reason() != Qt::ActiveWindowFocusReason
        && static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason;
    if (saiDoCampo) {
        // Leaving a field for another one; switching windows or opening a menu is not leaving it.
        if (obj == txtnome) {
            // Keeps the documents tab's copy of the name in step.
            txtnomedoc->setText(txtnome->text());
        } else if (obj == txt_diário) {
            const QString t = txt_diário->text().trimmed();
            // One character gains a leading zero, so "5" becomes "05"; two characters or an empty
            // box stay as they are.
            if (t.size() == 1) txt_diário->setText(QStringLiteral("0") + t);
        } else if (obj == txtanopgt) {
            // Clamps and refreshes the payment year.
            txtanopgt_LostFocus();
        }
    } else if (tipo == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (obj == txt_diário) {
            // A refused character sounds; the digits-only helper drops it.
            const QString t = k->text();
            // Beeps only for one printable non-digit typed without Ctrl, Alt or Meta, so shortcuts
            // and control keys stay silent.
            if (t.size() == 1 && t.at(0).isPrint() && !(t.at(0) >= u'0' && t.at(0) <= u'9')
                && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
                QApplication::beep();
        } else if (obj == txtobs2) {
            // The documents remarks take typing only while the documents frame can be used.
            txtobs2->setReadOnly(!Frame1->isEnabled());
        } else if (obj == txtobs && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            // Enter starts a new line here and also moves on.
            txtobs->insertPlainText(QStringLiteral("\n"));
            // Consumed so the box does not insert a second line break.
            ui::Teclado::proximoCampo(txtobs);
            return true;
        }
    } else if (tipo == QEvent::MouseMove || tipo == QEvent::MouseButtonPress) {
        auto *m = static_cast<QMouseEvent *>(e);
        // Only the right button held alone counts. The target is the tab widget, its bar, or a
        // direct child of Qt's internal stacked widget, which means a tab page itself, not a field
        // on it.
        if (m->buttons() == Qt::RightButton && (obj == sstabcadastraaluno || obj == sstabcadastraaluno->tabBar()
                                                 || qobject_cast<QWidget *>(obj)->parentWidget() == sstabcadastraaluno->findChild<QWidget *>(QStringLiteral("qt_tabwidget_stackedwidget")))) {
            // Marks that the right button is still down, so the menu ignores its release.
            botaoDoMenuPreso_ = true;
            mnusobdemo->popup(m->globalPosition().toPoint());
            // Consumed so the press does not also reach the widget under the pointer.
            return true;
        }
    }
    return ui::Formulario::eventFilter(obj, e);
}

// Fills the lists once per window: states, sexes, cities, schooling and blood types.
void frmcadastraaluno::Form_Load()
{
    // All three state pickers get the same list of states.
    for (int i = 1; i <= 3; ++i) lstestado[i]->addItems(estados());
    lstsexo->addItems(sexos());
    // One item high: each row fills the list, so it shows exactly one.
    for (QListWidget *l : {lstestado[1], lstestado[2], lstestado[3], lstsexo})
        l->setGridSize(QSize(l->width() - 2 * l->frameWidth() - l->verticalScrollBar()->sizeHint().width(),
                             l->height() - 2 * l->frameWidth()));
    // The fixed lists, once per window.
    PreencheCidadesEscolaridade();
    // Blood types for cbosangue.
    PreencheTiposSangue();
    cbocidade->setEditText(QStringLiteral("cbocidade"));
    cbosangue->setEditText(QStringLiteral("cbosangue"));
    cboresppgt->setEditText(QStringLiteral("cboresppgt"));
    // Schooling shows nothing chosen at first.
    cboescolaridade->setEditText(QString());
}

// Refills the city and schooling lists while keeping whatever each combo shows. cmdalterar calls
// it again before editing.
void frmcadastraaluno::PreencheCidadesEscolaridade()
{
    preenche(cbocidade, cidades());
    // The longest city names show whole once chosen.
    ui::estreitaParaCaber(cbocidade, cidades());
    preenche(cboescolaridade, escolaridades());
}

// Refills the blood types while keeping the shown text.
void frmcadastraaluno::PreencheTiposSangue() { preenche(cbosangue, tiposSangue()); }

// ---- lists ----

QString frmcadastraaluno::textoLista(const QListWidget *l)
{
    // The current item counts only while it is also selected, so a picker that was only scrolled
    // gives an empty string.
    const QListWidgetItem *i = l->currentItem();
    return i && i->isSelected() ? i->text() : QString();
}

int frmcadastraaluno::linhaMostrada(const QListWidget *l)
{
    // The row under the top-left corner of the view, which is the one the one-row picker shows. It
    // gives 0 for an empty list.
    const QModelIndex topo = l->indexAt(QPoint(2, 2));
    return topo.isValid() ? topo.row() : 0;
}

void frmcadastraaluno::selecionaLinha(QListWidget *l, int linha)
{
    // Out-of-range rows are ignored, so a -1 from validation never reaches the list.
    if (linha < 0 || linha >= l->count()) return;
    l->setCurrentRow(linha);
    l->item(linha)->setSelected(true);
    // Scrolled to the top so the chosen row is the one visible.
    l->scrollToItem(l->item(linha), QAbstractItemView::PositionAtTop);
}

void frmcadastraaluno::selecionaTexto(QListWidget *l, const QString &texto)
{
    // Exact, case-sensitive match, taking the first if several match. When nothing matches, the
    // list keeps its previous selection and position.
    const auto achados = l->findItems(texto, Qt::MatchExactly);
    if (!achados.isEmpty()) selecionaLinha(l, l->row(achados.first()));
}

void frmcadastraaluno::focaControle(const QString &nome)
{
    // An empty or unknown object name leaves the focus where it is.
    if (nome.isEmpty()) return;
    if (auto *w = findChild<QWidget *>(nome)) w->setFocus();
}

// Accepts day/month/year split by '/', with all three parts numeric and the year at least two
// characters long. Two-digit years below 30 go to 2000s, others to 1900s: "05/03/29" gives 2029,
// "05/03/30" gives 1930. QDate rejects impossible days such as 31/02, and data is written only on
// success.
bool frmcadastraaluno::dataValida(const QString &texto, QDate *data) const
{
    const QStringList partes = texto.split(u'/');
    if (partes.size() != 3) return false;
    bool ok1, ok2, ok3;
    const int d = partes[0].toInt(&ok1), m = partes[1].toInt(&ok2);
    int a = partes[2].toInt(&ok3);
    // Masked boxes with blanks, such as "  /  /  ", fail here because toInt fails.
    if (!ok1 || !ok2 || !ok3 || partes[2].size() < 2) return false;
    if (partes[2].size() == 2) a += a < 30 ? 2000 : 1900;
    const QDate r(a, m, d);
    if (!r.isValid()) return false;
    if (data) *data = r;
    return true;
}

// Forwards to the shared CPF check in the cadastro namespace.
bool frmcadastraaluno::CheckCPF(const QString &cpf) const { return cadastro::CheckCPF(cpf); }

// ---- clearing and showing ----

void frmcadastraaluno::LimpaCadastro()
{
    // The date masks follow the current four-digit setting on every clear.
    const QString mascara = mascaraData(ano4());
    msknascimento->defineMascara(mascara);
    mskadmissão->defineMascara(mascara);
    for (QLineEdit *t : {txt_diário, txtnome, txtendereço, txtbairro, txtcidade_nasc}) t->setText(branco);
    selecionaTexto(lstestado[1], branco);
    mskcep->defineMascara(mascaraCep());
    defineTextoCombo(cbocidade, branco);
    defineTextoCombo(cbosangue, branco);
    for (QLineEdit *t : {txtmatrícula, txtnomepai, txtnomemãe, txtcomplemento1, txtcomplemento2, txtturmacargo})
        t->setText(branco);
    selecionaTexto(lstestado[2], branco);
    selecionaTexto(lstestado[3], branco);
    selecionaTexto(lstsexo, branco);
    msktel1->defineMascara(mascaraTelefone());
    msktel2->defineMascara(mascaraTelefone());
    mskcpfpgt->defineMascara(mascaraCpf());
    txtresppgt->setText(branco);
    defineTextoCombo(cboresppgt, branco);
}

void frmcadastraaluno::IniciaNovoCadastro()
{
    // Nothing of the previous person may reach the new one: documents, remarks, the class boxes
    // and the status go too, besides what LimpaCadastro empties.
    LimpaCadastro();
    // Documents, both status copies of name and matrícula, and the hidden course and shift all go
    // to a blank.
    for (QLineEdit *t : {txtnomedoc, txtmat, txtrg, txtctps, txtpis, txtcurso, txttítulo, txtzona, txtseção,
                         txtdisciplina1, txtdisciplina2, txtdisciplina3, txtnomesitu, txtmat2, txtcursoaluno, txtturno})
        t->setText(branco);
    mskcpf->defineMascara(mascaraCpf());
    defineTextoCombo(cboescolaridade, branco);
    defineTextoCombo(cbohorário, QString());
    txtobs->setPlainText(QString());
    txtobs2->setPlainText(QString());
    optativo->setChecked(true);
    lblmensagem->setText(branco);
    pctfoto->clear();
    txttipofoto->setText(branco);
    lblturmaoufunc->setText(QString());
}

// Shows the current row of g.rspessoal in every tab, then loads the documents row, the payments
// and the photo. When there is no usable row the window is hidden instead.
void frmcadastraaluno::CarregaCadastro()
{
    auto &rs = g.rspessoal;
    try {
        // Fewer rows than the g.ajustecontagem margin, or none at all, means nothing to show.
        if (!rs.hasMoreRowsThan(g.ajustecontagem) || !rs.hasRows()) {
            Hide();
            return;
        }
        // A position past either end is brought back to the first row before reading.
        if (rs.eof()) rs.moveFirst();
        if (rs.bof()) rs.moveFirst();
        rs.value(QStringLiteral("matrícula"));   // no current row: 3021 below
    } catch (const dao::DaoError &e) {
        // No current row: the window hides and empties its personal boxes.
        if (e.number() == dao::errNoCurrentRecord) {
            Hide();
            LimpaCadastro();
            return;
        }
        // Any other database error shows its number and description and leaves the boxes as they
        // were.
        MsgBox(QString::number(e.number()) + n(" Para melhor desempenho seu programa está sendo atualizado."));
        MsgBox(e.description());
        return;
    }
    // Cleared first, so a field the row leaves null does not keep the previous person's value.
    LimpaCadastro();

    auto texto = [&](const char *campo) { return rs.value(n(campo)).toString(); };
    auto nulo = [&](const char *campo) { return rs.value(n(campo)).isNull(); };
    // Null fields show a blank rather than empty text.
    auto ouBranco = [&](const char *campo) { return nulo(campo) ? branco : texto(campo); };

    txt_diário->setText(ouBranco("numero_no_diário"));
    const QString nome = texto("nome");
    txtnome->setText(nome);
    // The name and the matrícula appear on all three tabs.
    txtnomedoc->setText(nome);
    txtnomesitu->setText(nome);
    lblmensagem->setText(branco);
    const QString matricula = texto("matrícula");
    txtmat->setText(matricula);
    txtmat2->setText(matricula);
    txtmatrícula->setText(matricula);

    const QString mascara = mascaraData(ano4());
    const QDate nascimento = rs.value(n("nascimento")).toDateTime().date();
    msknascimento->defineMascara(mascara);
    if (!nulo("nascimento") && nascimento.isValid()) msknascimento->defineTexto(nascimento.toString(formatoData()));

    const bool aluno = matricula.startsWith(u'A');
    // The payer frame and the payments grid are only for students in a school that is not public.
    const bool financeiro = aluno && !g.escolaPublica();
    frmpagamento->setVisible(financeiro);
    frmfinanceira->setVisible(financeiro);
    cmdtrocadeturma->setEnabled(aluno);
    cmdescolar->setVisible(aluno);
    for (QWidget *w : std::initializer_list<QWidget *>{lblcomplemento1, lblcomplemento2, txtcomplemento1, txtcomplemento2, lblaluno})
        w->setVisible(aluno);
    // Same box, different meaning: enrolment date for students, admission date for employees.
    lbladmissãomatrícula->setText(aluno ? n("Data da Matrícula:") : n("Data da Admissão:"));
    if (aluno) {
        frmcomplemento->setVisible(true);   // hidden by an employee's registration in this window
        lblcomplemento1->setText(n("Curso:"));
        lblcomplemento2->setText(n("Ano/Série:"));
        txtcomplemento1->setText(nulo("curso") ? QString() : texto("curso"));
        txtcomplemento2->setText(nulo("série") ? QString() : texto("série"));
    } else {
        lblturmaoufunc->setText(n("Cargo:"));
    }
    // Hours and disciplines belong to employees only.
    for (QWidget *w : std::initializer_list<QWidget *>{cbohorário, txtdisciplina1, txtdisciplina2, txtdisciplina3, lbl7, lbl8})
        w->setVisible(!aluno);

    mskadmissão->defineMascara(mascara);
    const QDate admissao = rs.value(n("data_adm")).toDateTime().date();
    if (!nulo("data_adm") && admissao.isValid()) mskadmissão->defineTexto(admissao.toString(formatoData()));

    txtmatrícula->setText(matricula);
    selecionaTexto(lstsexo, ouBranco("sexo"));
    selecionaTexto(lstestado[1], ouBranco("estado_nasc"));
    // A class sets "Turma: " and a post sets "Cargo: ". When the row has both, the post is shown
    // because it is applied last. The save trims the caption, so the trailing blank does not
    // matter.
    if (!nulo("turma")) {
        lblturmaoufunc->setText(n("Turma: "));
        txtturmacargo->setText(texto("turma"));
    }
    if (!nulo("cargo")) {
        lblturmaoufunc->setText(n("Cargo: "));
        txtturmacargo->setText(texto("cargo"));
    }
    // Neither a class nor a post leaves a blank.
    if (nulo("turma") && nulo("cargo")) txtturmacargo->setText(branco);
    txtbairro->setText(ouBranco("bairro"));
    txtendereço->setText(ouBranco("endereço"));
    txtcidade_nasc->setText(ouBranco("cidade_nasc"));
    defineTextoCombo(cbocidade, ouBranco("cidade_end"));
    defineTextoCombo(cbosangue, ouBranco("sangue"));
    txtnomemãe->setText(ouBranco("nome_mãe"));
    selecionaTexto(lstestado[3], ouBranco("estado_mãe"));
    txtnomepai->setText(ouBranco("nome_pai"));
    selecionaTexto(lstestado[2], ouBranco("estado_pai"));
    // mostraValor fills a masked box from the stored value, applying the given mask again.
    if (!nulo("cep")) mskcep->mostraValor(mascaraCep(), texto("cep"));
    if (!nulo("tel1")) msktel1->mostraValor(mascaraTelefone(), texto("tel1"));
    if (!nulo("tel2")) msktel2->mostraValor(mascaraTelefone(), texto("tel2"));
    const QString obs = texto("observação");
    // Remarks made only of blanks show as empty; the documents row may replace the second copy
    // below.
    txtobs->setPlainText(obs.trimmed().isEmpty() ? QString() : obs);
    txtobs2->setPlainText(obs.trimmed().isEmpty() ? QString() : obs);

    // Payer.
    txtresppgt->setText(branco);
    // A stored payer kind brings the stored payer name with it; without one, both show blank.
    const QString tipo = texto("tiporesppgt").trimmed();
    if (!tipo.isEmpty()) {
        defineTextoCombo(cboresppgt, tipo);
        txtresppgt->setText(texto("resppgt"));
    } else {
        defineTextoCombo(cboresppgt, branco);
    }
    // Without a stored payer CPF the mask is redefined, which empties the box.
    if (!nulo("cpfpgt")) mskcpfpgt->mostraValor(mascaraCpf(), texto("cpfpgt"));
    else mskcpfpgt->defineMascara(mascaraCpf());

    // Documents row, by a bound query.
    dao::Recordset docs = dao::Database::instance().openQuery(n("documentos"), n("\"matrícula\" = ?"), {matricula});
    g.rsdocumentos = docs;
    // No documents row: every documents field shows blank.
    if (docs.eof()) {
        for (QLineEdit *t : {txtrg, txtctps, txttítulo, txtzona, txtseção, txtcurso, txtpis, txtdisciplina1,
                             txtdisciplina2, txtdisciplina3})
            t->setText(branco);
        defineTextoCombo(cbohorário, branco);
        defineTextoCombo(cboescolaridade, branco);
        mskcpf->defineMascara(mascaraCpf());
        txtobs2->setPlainText(branco);
    } else {
        auto doc = [&](const char *campo) { return docs.value(n(campo)); };
        auto docOuBranco = [&](const char *campo) { return doc(campo).isNull() ? branco : doc(campo).toString(); };
        txtrg->setText(docOuBranco("identidade"));
        // Shown without the blank the save appends, and whole, so that saving again stores the same.
        txtctps->setText(doc("ctps").isNull() ? branco : semBrancoFinal(doc("ctps").toString()));
        defineTextoCombo(cbohorário, doc("hor_disponível").isNull() ? QString() : semBrancoFinal(doc("hor_disponível").toString()));
        txttítulo->setText(doc("título").isNull() ? branco : doc("título").toString() + branco);
        defineTextoCombo(cboescolaridade, docOuBranco("escolaridade"));
        txtzona->setText(docOuBranco("zona"));
        txtseção->setText(docOuBranco("seção"));
        txtcurso->setText(docOuBranco("curso"));
        txtpis->setText(docOuBranco("pis"));
        mskcpf->defineMascara(mascaraCpf());
        if (!doc("cpf").isNull()) mskcpf->mostraValor(mascaraCpf(), doc("cpf").toString());
        QLineEdit *disc[3] = {txtdisciplina1, txtdisciplina2, txtdisciplina3};
        const char *campos[3] = {"disciplina1", "disciplina2", "disciplina3"};
        for (int i = 0; i < 3; ++i)
            disc[i]->setText(doc(campos[i]).isNull() ? branco : semBrancoFinal(doc(campos[i]).toString()));
        // Document remarks, when present, replace the general remarks copied above.
        if (!doc("obs").isNull()) txtobs2->setPlainText(doc("obs").toString());
    }

    // Payments are computed only for students.
    if (txtmatrícula->text().startsWith(u'A')) MostraPagamentosAno();
    CarregaFoto();
}

// Finds the photo for the shown matrícula and shows it, returning false only when a found file
// does not load as an image. pastaFoto_ records whether the file lies in the FOTOS folder, which
// the delete later checks before offering to remove it.
bool frmcadastraaluno::CarregaFoto()
{
    const QString numero = txtmatrícula->text().trimmed();
    const Foto f = achaFoto(ui::Configuracao::pastaPrograma(), numero);
    pastaFoto_ = f.naPastaFotos ? QStringLiteral("FOTOS") : QString();
    // No photo found: the box is emptied and the call still counts as a success.
    if (f.caminho.isEmpty()) {
        pctfoto->clear();
        txttipofoto->setText(branco);
        return true;
    }
    // The file name is kept in g.arquivofoto for the rest of the program.
    g.arquivofoto = f.arquivo;
    // A photo put in FOTOS by hand is a picture from outside like any other.
    const QPixmap foto = QPixmap::fromImage(ui::leImagem(f.caminho));
    pctfoto->setPixmap(foto);
    txttipofoto->setText(f.tipo);
    return !foto.isNull();
}

// ---- yearly payments ----

void frmcadastraaluno::MostraPagamentosAno()
{
    QDate admissao;
    const bool temAdmissao = dataValida(mskadmissão->texto(), &admissao);
    bool ok = false;
    const int ano = txtanopgt->text().toInt(&ok);
    if (!temAdmissao || !ok) return;   // nothing to compare: the summary stays as it is
    // A year before the admission year is raised to it: admission 2019 with year 2017 shows
    // "2019". The summary below reads the raised text.
    if (admissao.year() > ano) txtanopgt->setText(QString::number(admissao.year()));
    // Employees never see the grid.
    if (!txtmatrícula->text().startsWith(u'A')) {
        frmfinanceira->setVisible(false);
        return;
    }
    // In a public school the grid keeps its current visibility and contents.
    if (g.escolaPublica()) return;
    frmfinanceira->setVisible(true);
    try {
        const ResumoAno r = resumoPagamentos(txtmatrícula->text(), txtanopgt->text().toInt(), admissao, ui::Relogio::hoje(),
                                            formatoData());
        for (int m = 0; m < 12; ++m) {
            txtvalor[m]->setText(r.meses[m].valor);
            txtdatapgt[m]->setText(r.meses[m].data);
            txtlocal[m]->setText(r.meses[m].local);
        }
        lblmensagem->setText(r.mensagem);
    } catch (const dao::DaoError &) {
        // The summary is only a view; a failure leaves it as it stood.
    }
}

// Keeps the typed year between the admission year and today's year, with a message for each
// correction, then refreshes the rows. With admission in 2020 and today in 2024, 2018 becomes 2020
// and 2026 becomes 2024.
void frmcadastraaluno::txtanopgt_LostFocus()
{
    // A blank admission box means no student data to compare against.
    if (mskadmissão->texto() == branco) return;
    QDate admissao;
    bool ok = false;
    int ano = txtanopgt->text().toInt(&ok);
    if (!dataValida(mskadmissão->texto(), &admissao) || !ok) return;
    if (ano < admissao.year()) {
        MsgBox(n("Aluno matriculado em ") + QString::number(admissao.year()));
        ano = admissao.year();
        txtanopgt->setText(QString::number(ano));
    }
    if (ano > ui::Relogio::hoje().year()) {
        MsgBox(n("O ano não pode ser superior ao atual"));
        txtanopgt->setText(QString::number(ui::Relogio::hoje().year()));
    }
    MostraPagamentosAno();
}

// Steps the year up by one, undoing the step with a message when it would pass today's year. An
// empty box counts as 0, so the first step gives 1, which the summary then raises to the admission
// year.
void frmcadastraaluno::cmdanomaior_Click()
{
    const int ano = txtanopgt->text().toInt() + 1;
    txtanopgt->setText(QString::number(ano));
    if (ano > ui::Relogio::hoje().year()) {
        MsgBox(n("O ano não pode ser superior ao atual."));
        txtanopgt->setText(QString::number(ano - 1));
        return;
    }
    MostraPagamentosAno();
}

// Steps the year down by one, undoing the step with a message when it goes below the admission
// year. Without a valid admission date the lowered year stays and the rows are not refreshed.
void frmcadastraaluno::cmdanomenor_Click()
{
    const int ano = txtanopgt->text().toInt() - 1;
    txtanopgt->setText(QString::number(ano));
    QDate admissao;
    if (!dataValida(mskadmissão->texto(), &admissao)) return;
    if (admissao.year() > ano) {
        MsgBox(n("Aluno matriculado em ") + QString::number(admissao.year()));
        txtanopgt->setText(QString::number(ano + 1));
        return;
    }
    MostraPagamentosAno();
}

// ---- validation ----

void frmcadastraaluno::ValidaCadastro()
{
    EntradaValidacao e;
    e.matricula = txtmatrícula->text();
    e.nome = txtnome->text();
    e.cidadeNasc = txtcidade_nasc->text();
    e.turmaCargo = txtturmacargo->text();
    e.endereco = txtendereço->text();
    e.bairro = txtbairro->text();
    e.sangue = cbosangue->currentText();
    e.nomePai = txtnomepai->text();
    e.nomeMae = txtnomemãe->text();
    e.tipoResp = cboresppgt->currentText();
    e.nomeResp = txtresppgt->text();
    e.cpfResp = mskcpfpgt->texto();
    // The picker rows shown, not only selected ones, so validation can see what the user is
    // looking at.
    e.linhaSexo = linhaMostrada(lstsexo);
    for (int i = 0; i < 3; ++i) {
        e.linhaEstado[i] = linhaMostrada(lstestado[i + 1]);
        e.textoEstado[i] = textoLista(lstestado[i + 1]);
    }
    e.escolaPublica = g.escolaPublica();

    const SaidaValidacao s = validaCadastro(e);
    resultadovalidacao = s.valido ? QString() : n("não");
    // A row of -1 or less means no change is suggested for that picker.
    if (s.selSexo >= 0) selecionaLinha(lstsexo, s.selSexo);
    for (int i = 0; i < 3; ++i)
        if (s.selEstado[i] >= 0) selecionaLinha(lstestado[i + 1], s.selEstado[i]);
    if (s.limpaResponsavel) {
        defineTextoCombo(cboresppgt, branco);
        txtresppgt->setText(branco);
    }
    if (s.habilitaCpfResp) mskcpfpgt->setEnabled(true);
    // Each failure is shown in order and moves focus to its control, so the last failure's control
    // ends up focused.
    for (const Falha &f : s.falhas) {
        MsgBox(f.mensagem);
        focaControle(f.foco);
    }
}

// ---- modes ----

void frmcadastraaluno::MostraNovoCadastro(const QString &matricula, const QString &curso, const QString &serie)
{
    const bool aluno = matricula.startsWith(u'A');
    if (aluno) {
        lbltítulo->setText(n("Cadastrando aluno"));
        // An employee registered before in this window hid the class frame.
        frmcomplemento->setVisible(true);
        lblturmaoufunc->setText(n("Turma:"));
        lblaluno->setVisible(true);
        // The payer frame exists only for students of a school that is not public.
        frmpagamento->setVisible(!g.escolaPublica());
        frmpagamento->setEnabled(!g.escolaPublica());
        for (QWidget *w : std::initializer_list<QWidget *>{lblcomplemento1, lblcomplemento2, txtcomplemento1, txtcomplemento2})
            w->setVisible(true);
        lbladmissãomatrícula->setText(n("Data da Matrícula:"));
        sscmdmatricular->setText(n("&Matricular"));
        lblcomplemento1->setText(n("Curso:"));
        lblcomplemento2->setText(n("Ano/Série:"));
        txtcomplemento1->setText(curso);
        txtcomplemento2->setText(serie);
        for (QWidget *w : std::initializer_list<QWidget *>{cbohorário, txtdisciplina1, txtdisciplina2, txtdisciplina3, lbl7, lbl8})
            w->setVisible(false);
    } else {
        frmpagamento->setVisible(false);
        frmcomplemento->setVisible(false);
        // Set before the employee form opens; this file reads it nowhere.
        g.escolhacancelada = branco;
        lbltítulo->setText(n("Cadastrando funcionário"));
        lblturmaoufunc->setText(n("Cargo:"));
        txtturmacargo->setEnabled(true);
        lbladmissãomatrícula->setText(n("Data da Admissão:"));
        sscmdmatricular->setText(n("&Cadastrar"));
        for (QWidget *w : std::initializer_list<QWidget *>{lblaluno, optativo, optinativo, lblcomplemento1, lblcomplemento2,
                                                           txtcomplemento1, txtcomplemento2})
            w->setVisible(false);
        lblcomplemento1->setText(n(" --:"));
        lblcomplemento2->setText(n(" --:"));
        txtcomplemento1->setText(branco);
        txtcomplemento2->setText(branco);
        Frame1->setVisible(true);
        Frame1->setEnabled(true);
        for (QWidget *w : std::initializer_list<QWidget *>{txtrg, txtmat, txtctps, txtcurso, cboescolaridade, cbohorário,
                                                           txtdisciplina1, txtdisciplina2, txtdisciplina3, lbl2, lbl3, lbl4,
                                                           lbl5, lbl6, lbl7, lbl8, lbl9, lbl10, lbl11})
            w->setVisible(true);
    }
    frmfinanceira->setVisible(false);
    cmdescolar->setVisible(false);
    // A change left open in this window must not turn the new person's save into a change of
    // somebody else (which finds nobody and throws the typing away).
    modoalteracao = n("não");
    // Shown before enabling, so the focus set below lands in a visible window.
    Show();
    for (QWidget *w : std::initializer_list<QWidget *>{frmendereço, frmfiliação, frmsangue, frmpessoal, frmfoto, txtobs})
        w->setEnabled(true);
    if (aluno) Frame1->setEnabled(true);
    txtobs2->setReadOnly(false);
    txtmatrícula->setText(matricula);
    txtmat->setText(matricula);
    // The admission or enrolment date defaults to today.
    mskadmissão->defineTexto(ui::Relogio::hoje().toString(formatoData()));
    txtnome->setFocus();
    sscmdmatricular->setEnabled(true);
    // "&Alterar" would look for a person not stored yet and throw the typing away.
    for (QWidget *w : std::initializer_list<QWidget *>{cmdpróximo, cmdanterior, cmdexcluir, cmdnomes, cmdlocalizar, cmdbarraimp,
                                                       cmdtrocadeturma, cmdcarteira, cmdalterar})
        w->setEnabled(false);
    CarregaFoto();
}

// Enters the search state: editing frames and the save button are locked, and the buttons that
// browse or act on the shown person are unlocked.
void frmcadastraaluno::EstadoPesquisa()
{
    for (QWidget *w : std::initializer_list<QWidget *>{frmpagamento, frmendereço, Frame1, frmfiliação, frmpessoal, frmfoto,
                                                       frmsangue, txtturmacargo, optativo, optinativo, txtobs, sscmdmatricular})
        w->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{cmdexcluir, cmdpróximo, cmdanterior, cmdalterar, cmdlocalizar, cmdnomes,
                                                       cmdbarraimp, cmdtrocadeturma, cmdcarteira})
        w->setEnabled(true);
    lbltítulo->setText(n("Pesquisa geral"));
}

// True when the name box is empty or blank-only. It then also disables the buttons that need a
// person, and its callers stop at once.
bool frmcadastraaluno::SemPessoaMostrada()
{
    if (!txtnome->text().trimmed().isEmpty())
        return false;
    for (QWidget *w : std::initializer_list<QWidget *>{cmdalterar, cmdexcluir, cmdbarraimp, cmdtrocadeturma})
        w->setEnabled(false);
    return true;
}

// Opens the shown person for changing after the access check. modoalteracao becomes "sim", which
// the save reads to store a change instead of a new row.
void frmcadastraaluno::cmdalterar_Click()
{
    if (SemPessoaMostrada()) return;
    if (!VerificaAcesso(acessoAltera)) return;
    modoalteracao = n("sim");
    // The lists are refilled before editing; the shown texts survive the refill.
    PreencheCidadesEscolaridade();
    for (QWidget *w : std::initializer_list<QWidget *>{frmendereço, frmfiliação, frmpessoal, frmfoto, txtobs})
        w->setEnabled(true);
    txtobs2->setReadOnly(false);
    Frame1->setEnabled(true);
    txtturmacargo->setEnabled(true);
    // Hours and disciplines show only for a matrícula starting with 'F'.
    const bool funcionario = txtmatrícula->text().startsWith(u'F');
    for (QWidget *w : std::initializer_list<QWidget *>{txtdisciplina1, txtdisciplina2, txtdisciplina3, cbohorário, lbl7, lbl8})
        w->setVisible(funcionario);
    if (funcionario) {
        lbl7->setText(n("Horário disponível:"));
        lbl8->setText(n("Disciplinas:"));
    } else {
        frmpagamento->setEnabled(true);
        mskcpfpgt->setEnabled(true);
        // The stored CPF stays in the box when it fits the mask; otherwise it is typed again.
        const QString cpf = mskcpfpgt->texto();
        mskcpfpgt->defineMascara(mascaraCpf());
        mskcpfpgt->defineTexto(cpf);
        optativo->setEnabled(true);
        optinativo->setEnabled(true);
    }
    frmsangue->setEnabled(true);
    txtnome->setFocus();
    sscmdmatricular->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{cmdpróximo, cmdanterior, cmdexcluir, cmdalterar, cmdlocalizar, cmdnomes,
                                                       cmdbarraimp, cmdtrocadeturma, cmdcarteira})
        w->setEnabled(false);
    sscmdmatricular->setText(n("&Confirmar"));
}

// Fills the payer name from the chosen kind. "Pai" or "Mãe" copies that parent's trimmed name and
// returns; an empty parent name gives a blank and a message. "Aluno" copies the student's name,
// and "Outro" empties the box for typing.
void frmcadastraaluno::cboresppgt_Click()
{
    const QString t = cboresppgt->currentText();
    if (t == n("Pai")) {
        if (!txtnomepai->text().trimmed().isEmpty()) {
            txtresppgt->setText(txtnomepai->text().trimmed());
            return;
        }
        txtresppgt->setText(branco);
        MsgBox(n("Impossível. Não há nome de pai."));
    }
    if (t == n("Mãe")) {
        if (!txtnomemãe->text().trimmed().isEmpty()) {
            txtresppgt->setText(txtnomemãe->text().trimmed());
            return;
        }
        txtresppgt->setText(branco);
        MsgBox(n("Impossível. Não há nome de mãe."));
    }
    if (t == n("Aluno")) txtresppgt->setText(txtnome->text().trimmed());
    // Every kind other than "Outro" that reaches this point locks the name box, including a parent
    // kind whose name was missing.
    if (t == n("Outro")) {
        txtresppgt->setText(QString());
        txtresppgt->setEnabled(true);
    } else {
        txtresppgt->setEnabled(false);
    }
}

// ---- save ----

void frmcadastraaluno::sscmdmatricular_Click()
{
    const bool alteracao = modoalteracao == n("sim");
    if (!VerificaAcesso(alteracao ? acessoAltera : acessoInclui)) return;
    const QString matricula = txtmatrícula->text();
    const bool funcionario = matricula.startsWith(u'F');
    const bool aluno = matricula.startsWith(u'A');
    // Employees and public schools store "--" as the payer name.
    if (funcionario) txtresppgt->setText(n("--"));
    if (g.escolaPublica()) txtresppgt->setText(n("--"));

    // The payer CPF is required only for students of a school that is not public.
    if (!funcionario && !g.escolaPublica()) {
        const QString digitos = juntaDigitosCPF(mskcpfpgt->texto());
        const QString erro = confereCpfResponsavel(digitos);
        if (!erro.isEmpty()) {
            MsgBox(erro);
            // With fewer than 11 digits the box is unlocked, so the CPF can be typed in full.
            if (digitos.trimmed().size() < 11) mskcpfpgt->setEnabled(true);
            mskcpfpgt->setFocus();
            resultadovalidacao = n("não");
            return;
        }
    }
    QDate admissao, nascimento;
    if (!dataValida(mskadmissão->texto(), &admissao)) {
        MsgBox(aluno ? n("Data da matrícula inválida") : n("Data de admissão inválida"));
        mskadmissão->setFocus();
        return;
    }
    // A date later than today is refused, as is an invalid one.
    if (admissao > ui::Relogio::hoje()) {
        MsgBox(aluno ? n("Data da matrícula não pode ser maior que a atual.")
                     : n("Data de admissão não pode ser maior que a atual."));
        mskadmissão->setFocus();
        return;
    }
    if (!dataValida(msknascimento->texto(), &nascimento)) {
        MsgBox(n("Data de nascimento inválida"));
        msknascimento->setFocus();
        return;
    }
    ValidaCadastro();
    // ValidaCadastro has already shown its messages.
    if (resultadovalidacao == n("não")) return;
    if (MsgBox(alteracao ? n("Confirma alteração ?") : n("Confirma o cadastro ?"), vbYesNo) != vbYes) return;

    Pessoa p;
    p.matricula = matricula;
    p.nome = txtnome->text().trimmed();
    // The trimmed caption decides whether txtturmacargo is stored as a class ("Turma:") or as a
    // post ("Cargo:").
    p.comTurma = lblturmaoufunc->text().trimmed() == n("Turma:");
    p.turma = txtturmacargo->text();
    p.curso = txtcursoaluno->text();
    p.serie = txtcomplemento2->text();
    p.turno = txtturno->text();
    p.ativo = optativo->isChecked();
    p.comCargo = lblturmaoufunc->text().trimmed() == n("Cargo:");
    p.cargo = txtturmacargo->text().trimmed();
    p.sexo = textoLista(lstsexo);
    p.nascimento = nascimento;
    p.admissao = admissao;
    p.estadoNasc = textoLista(lstestado[1]);
    p.cidadeNasc = txtcidade_nasc->text();
    p.endereco = txtendereço->text();
    p.bairro = txtbairro->text();
    p.cidadeEnd = cbocidade->currentText();
    p.sangue = cbosangue->currentText();
    p.cep = mskcep->texto();
    p.nomeMae = txtnomemãe->text();
    p.estadoMae = textoLista(lstestado[3]);
    p.nomePai = txtnomepai->text();
    p.estadoPai = textoLista(lstestado[2]);
    p.tel1 = msktel1->texto();
    p.tel2 = msktel2->texto();
    p.observacao = txtobs->toPlainText();
    p.resppgt = txtresppgt->text().trimmed();
    p.cpfpgt = mskcpfpgt->texto();
    p.tiporesppgt = cboresppgt->currentText();
    p.numeroDiario = txt_diário->text();
    p.turmaContagem = txtturmacargo->text();
    // The documents tab is packed into one value by formaDocumentos.
    p.doc = formaDocumentos(txtmat->text(), txtrg->text(), mskcpf->texto(), txtctps->text(), txtpis->text(),
                            cboescolaridade->currentText(), txtcurso->text(), txttítulo->text(), txtzona->text(),
                            txtseção->text(), txtobs2->toPlainText(), cbohorário->currentText(),
                            txtdisciplina1->text(), txtdisciplina2->text(), txtdisciplina3->text());

    bool gravado = false;
    try {
        gravado = gravaPessoa(p, alteracao);
    } catch (const dao::DaoError &e) {
        // Everything was rolled back: the window keeps what was typed, for another try.
        MsgBox(n("O Arquivo não foi gravado") + n(" (") + QString::number(e.number()) + n(" - ") + e.description() + n(")"),
               vbCritical);
        return;
    }
    // Nothing was stored: the edit mode ends, the window unloads and control goes back to the main
    // window through its hook.
    if (!gravado) {
        MsgBox(n("O Arquivo não foi gravado"));
        modoalteracao = n("não");
        Unload(this);
        if (GanchosCadastro::principal()) GanchosCadastro::principal()();
        return;
    }

    // What was typed is stored now: shown as the stored texts are, whatever comes next.
    ui::mostraGravadas(this);
    txtobs2->setReadOnly(true);
    // After a change the window returns to searching. After a new registration the user chooses
    // between searching and starting another one.
    if (alteracao) {
        modoalteracao = n("não");
        EstadoPesquisa();
    } else if (MsgBox(n("Continuar Matriculando ?"), vbYesNo) != vbYes) {
        EstadoPesquisa();
    } else {
        IniciaNovoCadastro();
        if (GanchosCadastro::matricula()) GanchosCadastro::matricula()();
    }

    // The database is reopened and the row is sought by primary key with the matrícula now in the
    // box; when found, it is shown as stored.
    AbreBanco();
    g.rspessoal.setIndex(QStringLiteral("Primarykey"));
    g.rspessoal.seek(QStringLiteral("="), txtmatrícula->text());
    if (!g.rspessoal.noMatch()) CarregaCadastro();
}

// ---- delete ----

void frmcadastraaluno::cmdexcluir_Click()
{
    // Taken before SemPessoaMostrada, for the confirmation texts.
    const QString nome = txtnome->text();
    if (SemPessoaMostrada()) return;
    if (!VerificaAcesso(acessoExclui)) return;
    if (MsgBox(n("Tem certeza em excluir o registro de ") + nome + n(" ?"), vbYesNo + vbDefaultButton2) != vbYes
        || MsgBox(n("     O registro de ") + nome + n(" será eliminado sem chance de recuperação.Realmente tem certeza? "),
                  vbYesNo + vbDefaultButton2) != vbYes) {
        // Declining either question reopens the database and changes nothing.
        AbreBanco();
        return;
    }
    const QString matricula = txtmatrícula->text().trimmed();
    const QString tipoFoto = txttipofoto->text().trimmed();
    // Read before deletion, because the deleted person's photo data must be captured first.
    const bool fotoEmFotos = !pastaFoto_.isEmpty();
    bool excluido = false;
    try {
        excluido = excluiPessoa(matricula);
    } catch (const dao::DaoError &e) {
        MsgBox(QString::number(e.number()) + n(" - ") + e.description(), vbCritical);
        return;
    }
    // Nothing was deleted: the window unloads and says so.
    if (!excluido) {
        Unload(this);
        MsgBox(n("Não exluído nenhum nome."));
        return;
    }
    // The file goes only once the rows are gone for good, and only from the photo folder.
    if (!tipoFoto.isEmpty() && fotoEmFotos
        && MsgBox(n("Eliminar também a fotografia do Hd ?"), vbYesNo + vbDefaultButton2) == vbYes)
        removeFoto(ui::Configuracao::pastaPrograma(), matricula, tipoFoto);

    AbreBanco();
    // Too few rows remain to show another person.
    if (!g.rspessoal.hasMoreRowsThan(g.ajustecontagem)) {
        Unload(this);
        return;
    }
    g.rspessoal.moveNext();
    CarregaCadastro();
    AbreBanco();
}

// ---- archive ----

void frmcadastraaluno::menususpenso_morto_Click()
{
    const QString nome = txtnome->text();
    if (SemPessoaMostrada()) return;
    // An enabled save button means an edit is open.
    if (sscmdmatricular->isEnabled()) {
        // The archive takes the stored person; edits not saved yet would silently be lost.
        MsgBox(n("Confirme ou abandone a edição antes de enviar para o arquivo morto."), vbExclamation);
        return;
    }
    if (!VerificaAcesso(acessoExclui)) return;
    if (MsgBox(n("Tem certeza em enviar ") + nome + n(", para o arquivo morto."), vbYesNo + vbCritical) != vbYes) return;
    const QString matricula = txtmatrícula->text().trimmed();
    bool arquivado = false;
    try {
        arquivado = arquivaPessoa(matricula);
    } catch (const dao::DaoError &e) {
        MsgBox(QString::number(e.number()));
        return;
    }
    if (!arquivado) {
        Unload(this);
        MsgBox(n("Não exluído nenhum nome."));
        return;
    }
    pctfoto->clear();
    txttipofoto->setText(branco);
    AbreBanco();
    auto &rs = g.rspessoal;
    if (rs.hasMoreRowsThan(g.ajustecontagem)) {
        // The next matrícula after the archived one, or the first row when none is higher.
        rs.seek(QStringLiteral(">"), matricula);
        if (rs.noMatch()) rs.moveFirst();
        CarregaCadastro();
    } else {
        LimpaCadastro();
        Unload(this);
    }
}

// ---- browsing and hand-offs ----

void frmcadastraaluno::cmdanterior_Click()
{
    if (!g.rspessoal.isOpen()) AbreBanco();
    if (vizinhoPorNome(g.rspessoal, txtnome->text(), txtmatrícula->text(), false)) CarregaCadastro();
}

// Same as the previous button, but moving forwards.
void frmcadastraaluno::cmdproximo_Click()
{
    if (!g.rspessoal.isOpen()) AbreBanco();
    if (vizinhoPorNome(g.rspessoal, txtnome->text(), txtmatrícula->text(), true)) CarregaCadastro();
}

// Sets the frequency mode to "NÃO" before opening the matrícula search through its hook.
void frmcadastraaluno::cmdlocalizar_Click()
{
    g.modofrequencia = n("NÃO");
    if (GanchosCadastro::localizaMatricula()) GanchosCadastro::localizaMatricula()();
}

// Opens the name search in choice mode 1.
void frmcadastraaluno::cmdnomes_Click()
{
    g.modoescolha = 1;
    if (GanchosCadastro::localizaNome()) GanchosCadastro::localizaNome()();
}

// Opens the class chooser in choice mode 4. With no classes stored it warns and unloads instead.
void frmcadastraaluno::cmdtrocadeturma_Click()
{
    if (SemPessoaMostrada()) return;
    if (dao::Database::instance().count(n("turmas")) == 0) {
        MsgBox(n("Não existe turma cadastrada."));
        Unload(this);
        return;
    }
    // The chooser checks the right again when it moves the person; told here, before it opens.
    if (!VerificaAcesso(acessoAltera)) return;
    g.modoescolha = 4;
    // The advice about printed lists appears while avisotroca is "S", which this call then sets to
    // "N".
    if (g.avisotroca == Variant(n("S"))) {
        MsgBox(n("Se for trocar diversos alunos. É aconselhável ter em mãos relação impressa."), vbInformation);
        g.avisotroca = n("N");
    }
    if (GanchosCadastro::trocaTurma()) GanchosCadastro::trocaTurma()();
}

// Passes the list text made from the name and matrícula, and the matrícula, to the school records
// hook.
void frmcadastraaluno::cmdescolar_Click()
{
    const QString item = ItemDaLista(txtnome->text().trimmed(), txtmatrícula->text().trimmed());
    if (GanchosCadastro::notas()) GanchosCadastro::notas()(item, txtmatrícula->text());
}

namespace {

// The number a text begins with (blanks before it skipped), the point as the decimal separator;
// 0 when it begins with no number.
double valorInicial(const QString &texto)
{
    const QString t = texto.trimmed();
    qsizetype i = 0;
    // An optional sign, then digits with at most one point. "1.2.3" stops at the second point and
    // gives 1.2.
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
    bool ponto = false;
    while (i < t.size() && (t[i].isDigit() || (t[i] == u'.' && !ponto))) {
        if (t[i] == u'.') ponto = true;
        ++i;
    }
    bool ok = false;
    const double v = t.left(i).toDouble(&ok);
    // A prefix that does not parse gives 0: "abc" and a lone "+" both give 0, while " 3cm" gives
    // 3.
    return ok ? v : 0;
}

} // namespace

// Prints the ID card after a confirmation and a passing validation. An empty name disables the
// button instead.
void frmcadastraaluno::cmdcarteira_Click()
{
    const QString nome = txtnome->text().trimmed();
    if (nome.isEmpty()) {
        cmdcarteira->setEnabled(false);
        return;
    }
    if (MsgBox(n("Deseja realmente imprimir a carteirinha de ") + nome + n("?"), vbYesNo + vbQuestion) == vbNo) return;
    // Reset first, so only this validation decides whether the card is printed.
    cadastro::resultadovalidacao = branco;
    ValidaCadastro();
    if (cadastro::resultadovalidacao == n("não")) return;
    if (GanchosCadastro::carteira()) GanchosCadastro::carteira()();
}

// Asks for the barcode label width and hands over to the label hook. An empty name disables the
// person buttons, and a matrícula longer than 19 characters is refused.
void frmcadastraaluno::cmdbarraimp_Click()
{
    if (txtnome->text().trimmed().isEmpty()) {
        for (QWidget *w : std::initializer_list<QWidget *>{cmdexcluir, cmdalterar, cmdbarraimp}) w->setEnabled(false);
        return;
    }
    if (txtmatrícula->text().size() > 19) {
        MsgBox(n("Codigo inválido"));
        return;
    }
    const QString resposta = InputBox(n("Informe largura da etiqueta. (Normal = 1)"));
    if (resposta.trimmed().isEmpty()) return;
    // Only the leading number of the answer counts: "3x" gives 3. "1.5" and "0" are then refused
    // below without a message.
    const double largura = valorInicial(resposta);
    // Only whole widths: 1 to 4, or a larger one that draws at the normal width.
    if (largura != std::floor(largura) || largura < 1) return;
    // The accepted width is kept in g.larguraetiqueta.
    g.larguraetiqueta = qint64(largura);
    if (GanchosCadastro::etiqueta()) GanchosCadastro::etiqueta()();
}

// Leaves the window for the main one. While an edit is open, the user must confirm abandoning it
// and is told that nothing was saved.
void frmcadastraaluno::Command1_Click()
{
    if (sscmdmatricular->isEnabled()) {
        if (MsgBox(n("Tem certeza em Abandonar a edição do registro de ") + txtnome->text() + n(" ?"),
                   vbYesNo + vbDefaultButton2) != vbYes)
            return;
        MsgBox(n("O Arquivo não foi gravado"));
    }
    // Reset so the next use of the window does not start as a change.
    modoalteracao = n("não");
    Unload(this);
    if (GanchosCadastro::principal()) GanchosCadastro::principal()();
}

// Replaces the shown person's photo with a chosen image file, then shows it. It needs a valid
// matrícula and change access, and stops when no file is chosen.
void frmcadastraaluno::cmdfotolocalizar_Click()
{
    const QString numero = txtmatrícula->text().trimmed();
    if (!numeroValido(numero)) return;
    // The photo is stored at once, in place of the person's: a change of the record.
    if (!VerificaAcesso(acessoAltera)) return;
    // The program's own chooser where it is connected; the plain file dialog otherwise.
    const QString origem = GanchosCadastro::escolheFoto()
                               ? GanchosCadastro::escolheFoto()()
                               : EscolheArquivo(n("Localizar Foto"), ui::Configuracao::pastaPrograma(),
                                                n("Fotos (*.jpg *.JPG *.bmp *.BMP)"));
    if (origem.isEmpty()) return;
    // The picture is read and written anew on the window's thread, in under a second.
    ui::CursorEspera ampulheta;
    // guardaFoto returns an error text, and an empty text means success.
    const QString erro = guardaFoto(ui::Configuracao::pastaPrograma(), numero, origem);
    if (!erro.isEmpty()) {
        // The wait cursor is restored before the message, so the message does not show under it.
        ampulheta.restaura();
        MsgBox(erro, vbExclamation);
        return;
    }
    CarregaFoto();
}
