#include "payments/frmcarne.h"

#include "core/AbreBanco.h"
#include "core/Dinheiro.h"
#include "core/ExecutaTratador.h"
#include "core/Globais.h"
#include "payments/AbrePagamentos.h"
#include "payments/Boletos.h"
#include "payments/Pagamentos.h"
#include "payments/frmpagamentos.h"
#include "platform/dao/Database.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Recordset.h"
#include "platform/ui/Controles.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImpressaoDireta.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Printer.h"
#include "platform/ui/Relogio.h"
#include "platform/ui/Teclado.h"
#include "reports/AbreRelatorio.h"
#include "platform/Texto.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using ui::cria;

namespace {

// The single space that stands for a cleared box; cmdlocalizar_Click compares the picker's text
// against it to tell a name lookup from a number lookup.
const QString branco = QStringLiteral(" ");
const QString legendaBoleto = QStringLiteral("Korvandile - Boleto");

// A display-only box of the fixed 315 height, disabled so that only code fills the slip's fields.
QLineEdit *caixa(QWidget *pai, const char *nome, int x, int y, int w, Qt::Alignment a = Qt::AlignLeft)
{
    auto *t = cria<QLineEdit>(pai, n(nome), x, y, w, 315);
    t->setAlignment(a | Qt::AlignVCenter);
    t->setEnabled(false);
    return t;
}

// Accepts only dd/MM/yyyy after trimming; any other text gives an invalid QDate, and every caller
// checks isValid before using it.
QDate leData(const QString &texto) { return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy")); }
QString dataCurta(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

frmcarne::frmcarne()
{
    ui::preparaJanela(this, "frmcarne", " Boleto de Pagamento de Mensalidade", 9300, 7425);
    setStyleSheet(n("frmcarne { background-color: rgb(224,224,224); }"));
    const auto direita = Qt::AlignRight;
    ui::rotulo(this, "Label1", "Local de Pagamento:", 120, 120, 3000);
    txtlocalpgt = caixa(this, "txtlocalpgt", 120, 360, 5400, Qt::AlignHCenter);
    ui::rotulo(this, "Label8", "Vencimento", 5640, 120, 1935);
    txtvencimento = caixa(this, "txtvencimento", 5640, 360, 1935, Qt::AlignHCenter);
    ui::rotulo(this, "Label3", "Cedente:", 120, 720, 3000);
    txtcedente = caixa(this, "txtcedente", 120, 960, 5400, Qt::AlignHCenter);
    ui::rotulo(this, "Label7", "1(=)Valor Documento", 5640, 720, 1935);
    txtvalordoc = caixa(this, "txtvalordoc", 5640, 960, 1935, direita);
    ui::rotulo(this, "Label2", "Aluno:", 120, 1320, 3000);
    txtaluno = caixa(this, "txtaluno", 120, 1560, 5400);
    ui::rotulo(this, "Label6", "2(-)Desconto", 5640, 1320, 1935);
    txtdesconto = caixa(this, "txtdesconto", 5640, 1560, 1935, direita);
    ui::rotulo(this, "Label4", "Instruções:", 120, 1920, 3000);
    txtinstrução2 = caixa(this, "txtinstrução2", 120, 2160, 5400);
    txtinstrução = cria<QPlainTextEdit>(this, n("txtinstrução"), 120, 2520, 5400, 1755);
    txtinstrução->setEnabled(false);
    ui::rotulo(this, "Label5", "3(+)Multas", 5640, 1920, 1935);
    txtmultas = caixa(this, "txtmultas", 5640, 2160, 1935, direita);
    ui::rotulo(this, "Label9", "4(+)Juros", 5640, 2520, 1935);
    txtjuros = caixa(this, "txtjuros", 5640, 2760, 1935, direita);
    ui::rotulo(this, "Label13", "5(+)Outros", 5640, 3120, 1935);
    txtoutros = caixa(this, "txtoutros", 5640, 3360, 1935, direita);
    ui::rotulo(this, "Label10", "6(=)Valor Cobrado", 5640, 3720, 1935);
    txttotal = caixa(this, "txttotal", 5640, 3960, 1935, direita);

    // The slip's frame, the rule between its two columns and the rules between its fields: the
    // three upper rows run across both columns, the amounts below them are ruled in the right one.
    const int topo = 60, base = 4380, esquerda = 60, direitaSlip = 7680, meio = 5580;
    // Each rule is a thin QFrame. Line2 is 15 units longer than the top rule so the bottom edge
    // reaches across the 15-wide stroke of the right-hand Line4 and closes that corner.
    struct Traco {
        const char *nome;
        int x, y, w, h;
    } tracos[] = {
        {"Line1", esquerda, topo, direitaSlip - esquerda, 15},
        {"Line2", esquerda, base, direitaSlip - esquerda + 15, 15},
        {"Line3", esquerda, topo, 15, base - topo},
        {"Line4", direitaSlip, topo, 15, base - topo},
        {"Line5", meio, topo, 15, base - topo},
        {"Line6", esquerda, 690, direitaSlip - esquerda, 15},
        {"Line7", esquerda, 1290, direitaSlip - esquerda, 15},
        {"Line8", esquerda, 1890, direitaSlip - esquerda, 15},
        {"Line9", meio, 2490, direitaSlip - meio, 15},
        {"Line10", meio, 3090, direitaSlip - meio, 15},
        {"Line11", meio, 3690, direitaSlip - meio, 15},
    };
    for (const Traco &t : tracos) {
        auto *l = cria<QFrame>(this, n(t.nome), t.x, t.y, t.w, t.h);
        // Orientation follows the rectangle's shape, with the 15-unit side as the thickness;
        // Line5, 15 by 4320 (4380 − 60), draws vertical.
        l->setFrameShape(t.w > t.h ? QFrame::HLine : QFrame::VLine);
        l->setFrameShadow(QFrame::Plain);
    }

    cmdbolet = ui::botao(this, "cmdbolet", n("Imprimir Todos"), 7800, 360, 1335, 495);
    cmdatual = ui::botao(this, "cmdatual", n("Imprimir Atual"), 7800, 960, 1335, 495);
    // Stays disabled until a lookup finds a student (habilitaPeloAluno) or EntregaBoleto enables
    // it.
    cmdatual->setEnabled(false);
    cmdalteralocal = ui::botao(this, "cmdalteralocal", n("Altera &Local"), 7800, 1560, 1335, 495);
    cmdinstrução = ui::botao(this, "cmdinstrução", n("Altera Instrução"), 7800, 2160, 1335, 495);
    cmdsair = ui::botao(this, "cmdsair", n("Volta&r"), 7800, 2760, 1335, 495);

    Frame1 = cria<QGroupBox>(this, n("Frame1"), 120, 4560, 7560, 1695);
    // Starts hidden; only AbreBoletos shows the chooser.
    Frame1->hide();
    ui::rotulo(Frame1, "Label12", "Escolha o aluno:", 120, 240, 3000);
    cbonome = cria<QComboBox>(Frame1, n("cbonome"), 120, 480, 5295, 315);
    cbonome->setEditable(true);
    // Names can be typed into the picker, but typed text is never added to the list and no
    // completer is offered.
    cbonome->setInsertPolicy(QComboBox::NoInsert);
    cbonome->setCompleter(nullptr);
    cbonome->setMaxVisibleItems(15);
    cbonome->hide();
    ui::rotulo(Frame1, "Label11", "ou a matrícula:", 5520, 240, 1815);
    txtmatrícula = cria<QLineEdit>(Frame1, n("txtmatrícula"), 5520, 480, 1815, 315);
    // Eleven characters, the registration-number length that cmdlocalizar_Click checks and that
    // cbonome_LostFocus takes from the right of a picker entry.
    txtmatrícula->setMaxLength(11);
    cmdlocalizar = ui::botao(Frame1, "cmdlocalizar", n("&Localizar"), 2880, 960, 1695, 495);
    cmdlocalizar->setDefault(true);

    txtanopgt = caixa(this, "txtanopgt", 7800, 6480, 615, Qt::AlignHCenter);
    txtanopgt->setMaxLength(4);
    txtanopgt->hide();
    cmdimprimir = ui::botao(this, "cmdimprimir", n("Im&primir Atual"), 7800, 3360, 1335, 495);
    cmdimptodos = ui::botao(this, "cmdimptodos", n("Imprimir Todos"), 7800, 3960, 1335, 495);
    cmdimptodos->setEnabled(false);
    cmdboleto = ui::botao(this, "cmdboleto", n("Imprimir boleto"), 7800, 4560, 1335, 495);
    Command2 = ui::botao(this, "Command2", n("Command2"), 7800, 5160, 1335, 495);
    // These four start hidden.
    for (QPushButton *b : {cmdimprimir, cmdimptodos, cmdboleto, Command2}) b->hide();

    QFont negrito = font();
    negrito.setBold(true);
    // Bold everywhere except the listed widgets and the combo's own children, such as its line
    // edit, which keep the window's normal font.
    for (QWidget *w : findChildren<QWidget *>())
        if (w != txtinstrução2 && w != cbonome && w != txtmatrícula && w != txtanopgt && w != cmdboleto && w != Command2 &&
            w->parentWidget() != cbonome)
            w->setFont(negrito);

    ui::Teclado::maiusculas(cbonome);
    ui::Teclado::enterComoTab(cbonome);
    ui::Teclado::maiusculas(txtmatrícula);
    cbonome->installEventFilter(this);
    txtmatrícula->installEventFilter(this);
    Frame1->installEventFilter(this);
    // Sized first with the chooser hidden; the Frame1 branch of eventFilter redoes this on every
    // show or hide.
    ajustaAltura();

    auto liga = [this](QPushButton *b, void (frmcarne::*f)()) {
        LigaTratador(b, &QPushButton::clicked, this, f);
    };
    liga(cmdlocalizar, &frmcarne::cmdlocalizar_Click);
    liga(cmdalteralocal, &frmcarne::cmdalteralocal_Click);
    liga(cmdinstrução, &frmcarne::cmdinstrução_Click);
    liga(cmdatual, &frmcarne::cmdatual_Click);
    liga(cmdbolet, &frmcarne::cmdbolet_Click);
    liga(cmdsair, &frmcarne::cmdsair_Click);
    defineSaida(cmdsair);
    liga(cmdimprimir, &frmcarne::cmdimprimir_Click);
    liga(cmdimptodos, &frmcarne::cmdimptodos_Click);
    liga(cmdboleto, &frmcarne::cmdboleto_Click);
    liga(Command2, &frmcarne::Command2_Click);
}

void frmcarne::Form_Load()
{
    cmdimptodos->hide();
    txtlocalpgt->setText(pagamentos::configGlobal().localpagamento.toString());
    setWindowTitle(g.titulosistema.toString() + branco + windowTitle());
    // On the AbreBoletos path no student is filled yet, so the print buttons stay disabled until a
    // lookup fills txtaluno.
    if (txtaluno->text().trimmed().isEmpty())
        for (QPushButton *b : {cmdimprimir, cmdimptodos, cmdbolet}) b->setEnabled(false);
}

// The window's height follows what it shows: the slip, and under it the chooser when the lookup
// opener shows it, with below the lowest of them the margin its labels keep from the window's top
// (120 twips). The hidden controls take no room. The payment window's hand-over leaves the chooser
// hidden, and its place would stay an empty band across the window.
void frmcarne::ajustaAltura()
{
    int baixo = 0;
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(this)) baixo = qMax(baixo, w->geometry().bottom() + 1);
    // Only the height changes; the width stays as preparaJanela set it.
    setFixedSize(width(), baixo + ui::twips(120));
}

bool frmcarne::eventFilter(QObject *obj, QEvent *e)
{
    // Frame1 raises these events on visibility changes even while the window itself is hidden, so
    // AbreBoletos's show() resizes the window before ShowModal.
    if (obj == Frame1 && (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent)) {
        ajustaAltura();
        return false;
    }
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // A key that produces text without Ctrl or Alt counts as typing.
        const bool digita = !k->text().isEmpty() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (obj == txtmatrícula && digita) {
            // Typing a number leaves one blank in the picker: "&Localizar" then uses the number.
            cbonome->setEditText(branco);
            // Enter in the number box moves focus to "&Localizar" and is consumed rather than
            // passed on.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                cmdlocalizar->setFocus();
                return true;
            }
        }
    } else if (e->type() == QEvent::FocusIn) {
        if (obj == cbonome) cbonome_GotFocus();
        if (obj == txtmatrícula) {
            // Entering the number box resets it to the blank marker, selected, so the first key
            // typed replaces it.
            txtmatrícula->setText(branco);
            txtmatrícula->selectAll();
        }
    } else if (e->type() == QEvent::FocusOut && obj == cbonome &&
               static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason) {
        ExecutaTratador([this] { cbonome_LostFocus(); });
    }
    return ui::Formulario::eventFilter(obj, e);
}

void frmcarne::cbonome_GotFocus()
{
    txtmatrícula->setText(branco);
    // Picking by name drops any typed number and disables the slip commands until a lookup
    // succeeds.
    cmdbolet->setEnabled(false);
    cmdatual->setEnabled(false);
    if (cbonome->lineEdit()) cbonome->lineEdit()->selectAll();
}

void frmcarne::cbonome_LostFocus()
{
    QString texto = cbonome->currentText();
    // Text under 11 characters, empty included, cannot hold a registration number, so the slip's
    // student boxes are blanked and its commands disabled.
    if (texto.trimmed().size() < 11) {
        for (QPushButton *b : {cmdbolet, cmdatual, cmdalteralocal, cmdinstrução}) b->setEnabled(false);
        for (QLineEdit *t : {txtaluno, txtmatrícula, txtvalordoc, txtvencimento, txtinstrução2}) t->setText(branco);
        return;
    }
    if (texto.size() < 62) {
        // Pads the name to 51 columns and adds the literal "00000-00000", so the 11 taken from the
        // right are the placeholder; for example, a 20-character entry becomes 62 characters.
        texto = texto.leftJustified(51, u' ') + n("00000-00000");
        cbonome->setEditText(texto);
    }
    AbreBanco();
    // Tries the last 11 characters as a registration number; if it is not found, the boxes are
    // left untouched.
    const dao::Variant achou = dao::Database::instance().scalar(
        n("SELECT \"matrícula\" FROM \"pessoal\" WHERE \"matrícula\" = ?"), {texto.right(11)});
    if (!achou.isEmpty()) {
        txtmatrícula->setText(achou.toString());
        cmdlocalizar->setEnabled(true);
    }
}

void frmcarne::habilitaPeloAluno()
{
    // A non-blank student name is the only condition for all four commands.
    const bool aluno = !txtaluno->text().trimmed().isEmpty();
    for (QPushButton *b : {cmdalteralocal, cmdbolet, cmdatual, cmdinstrução}) b->setEnabled(aluno);
}

void frmcarne::cmdlocalizar_Click()
{
    // A single-space marker counts as blank here because of trimmed().
    if (cbonome->currentText().trimmed().isEmpty() && txtmatrícula->text().trimmed().isEmpty()) {
        MsgBox(n("Você deve escolher um nome ou digitar uma matrícula."));
        cbonome->setFocus();
        return;
    }
    QString chave;
    // Any picker text other than the exact one-space marker, which typing in the number box sets,
    // is treated as a name.
    const bool peloNome = cbonome->currentText() != branco;
    if (peloNome) {
        txtmatrícula->setText(branco);
        // The registration number is the last 11 characters of the picker entry.
        chave = cbonome->currentText().trimmed().right(11);
    } else {
        // A typed number must have 11 characters after trimming; for example, "12345" is refused.
        if (txtmatrícula->text().trimmed().size() < 11) {
            MsgBox(n("Faltando caracter."), vbCritical);
            txtmatrícula->setFocus();
            return;
        }
        chave = txtmatrícula->text();
    }
    AbreBanco();
    dao::Recordset rs = dao::Database::instance().openQuery(n("pessoal"), n("\"matrícula\" = ?"), {chave});
    // When nothing is found, a message appears only if a number was typed, and the buttons are
    // re-evaluated from whatever txtaluno already holds.
    if (rs.eof()) {
        if (!txtmatrícula->text().trimmed().isEmpty()) {
            MsgBox(n("Matrícula  ") + txtmatrícula->text() + n(" não encontrada"));
            txtmatrícula->setFocus();
        } else {
            cbonome->setFocus();
        }
        habilitaPeloAluno();
        return;
    }
    const QString nome = rs.value(n("nome")).toString();
    const QString matricula = rs.value(n("matrícula")).toString();
    const pagamentos::ConfigFinanceira c = pagamentos::configGlobal();
    cbonome->setEditText(nome);
    txtcedente->setText(g.nomefantasia.toString());
    txtaluno->setText(nome);
    txtinstrução2->setText(n("Matrícula -> ") + matricula);
    // The first due date comes from the configured due day and today's date.
    txtvencimento->setText(dataCurta(pagamentos::primeiroVencimento(c.diavencto.toString(), ui::Relogio::hoje())));
    txtlocalpgt->setText(c.localpagamento.toString());
    txtmatrícula->setText(matricula);
    const dao::Variant curso = rs.value(n("curso"));
    dao::Recordset cursos =
        dao::Database::instance().openQuery(n("cursos"), n("\"Nome_Curso\" = ?"), {curso.isNull() ? dao::Variant(QString()) : curso});
    if (!curso.isNull() && !cursos.eof())
        txtvalordoc->setText(dinheiro::formataValorCurto(cursos.value(n("Valor_Curso")).toCurrency()));
    else
        MsgBox(n("Curso não encontrado."));
    habilitaPeloAluno();
}

void frmcarne::cmdalteralocal_Click()
{
    const QString r = InputBox(n("Informe o Local"), {}, txtlocalpgt->text());
    // A blank answer keeps the current place and says so.
    if (r.trimmed().isEmpty()) {
        MsgBox(n("Local não pode ser em branco."));
        return;
    }
    // Kept to at most 35 characters, upper-cased.
    txtlocalpgt->setText(r.left(35).toUpper());
}

void frmcarne::cmdinstrução_Click()
{
    const QString r = InputBox(n("Digite a Instrução"), {}, txtinstrução->toPlainText().trimmed());
    // Unlike the place, a blank answer clears the instruction; the text is kept to 40 characters,
    // upper-cased.
    txtinstrução->setPlainText(r.left(40).toUpper());
}

namespace {

// Snapshot of the window's boxes for gravaBoleto; the due date is passed separately, which lets
// cmdbolet_Click store the same snapshot under each month.
pagamentos::Boleto boletoDaJanela(const frmcarne &f)
{
    pagamentos::Boleto b;
    b.matricula = f.txtmatrícula->text();
    b.nome = f.txtaluno->text();
    b.cedente = f.txtcedente->text();
    b.localpgt = f.txtlocalpgt->text();
    b.valordoc = f.txtvalordoc->text();
    b.outros = f.txtoutros->text();
    b.desconto = f.txtdesconto->text();
    b.multas = f.txtmultas->text();
    b.juros = f.txtjuros->text();
    b.total = f.txttotal->text();
    b.instrucao = f.txtinstrução->toPlainText();
    return b;
}

// Launches the single-slip report with the caller's selection formula and its ?1 values.
void mostraSlips(const QString &selecao, const QList<dao::Variant> &valores)
{
    Lancamento l;
    l.guardaEmpresa = false;
    l.selecao = selecao;
    l.valoresSelecao = valores;
    l.legenda = legendaBoleto;
    l.titulo = legendaBoleto;
    l.modelo = n("boletounico.rpt");
    LancaRelatorio(l);
}

// A registration number the slip may print: one that the people table holds.
bool matriculaConhecida(const QString &matricula)
{
    return !dao::Database::instance()
                .scalar(n("SELECT 1 FROM \"pessoal\" WHERE \"matrícula\" = ?"), {matricula.trimmed()})
                .isEmpty();
}

} // namespace

void frmcarne::cmdatual_Click()
{
    const QDate venc = leData(txtvencimento->text());
    // Does nothing, with no message, unless the due date parses and the number is found in
    // pessoal.
    if (!venc.isValid() || !matriculaConhecida(txtmatrícula->text())) return;
    const QString chave = pagamentos::chaveBoleto(txtmatrícula->text(), venc);
    try {
        // An existing slip for this key is replaced only after the user confirms; only a new slip
        // gets the surcharge added to its instruction.
        if (pagamentos::procuraBoleto(chave)) {
            if (MsgBox(n("Existe um Boleto para esta mensalidade jà cadastrado. Deseja substituí-lo ?"),
                       vbYesNo + vbQuestion) == vbNo)
                return;
        } else if (!txtoutros->text().trimmed().isEmpty()) {
            txtinstrução->setPlainText(pagamentos::instrucaoComOutros(txtinstrução->toPlainText(), txtoutros->text()));
        }
        pagamentos::gravaBoleto(boletoDaJanela(*this), venc, ui::Relogio::hoje());
    } catch (const dao::DaoError &e) {
        // A database error is shown only by its number, and no report is launched.
        MsgBox(QString::number(e.number()), vbCritical);
        return;
    }
    mostraSlips(n("{boleto.matrícula2}>= ?1and {boleto.matrícula2}<=?1"), {chave});
}

void frmcarne::cmdbolet_Click()
{
    // The box is rewritten for each month inside the loop, so the shown date is saved and restored
    // on both the error exit and the normal exit.
    const QString guardado = txtvencimento->text();
    const QDate primeiro = leData(guardado);
    if (!primeiro.isValid() || !matriculaConhecida(txtmatrícula->text())) return;
    const QString matricula = txtmatrícula->text().trimmed();
    try {
        // One due date per month, from the first one through December.
        for (const QDate &venc : pagamentos::vencimentosAteDezembro(primeiro)) {
            txtvencimento->setText(dataCurta(venc));
            if (const auto existe = pagamentos::procuraBoleto(pagamentos::chaveBoleto(matricula, venc))) {
                const QString pergunta = n("    Existe um boleto jà cadastrado para o mês ") + venc.toString(n("MM")) + n(" de ") +
                                         QString::number(venc.year()) + n(" no valor de ") + g.simbolomoeda.toString() +
                                         n(" ") + dinheiro::formataValorCurto(existe->valordoc) + n(" com vencimento em ") +
                                         dataCurta(existe->vencimento) + n(". Deseja substituí-lo ? ");
                // Declining skips that month only; the loop goes on to the next.
                if (MsgBox(pergunta, vbYesNo + vbQuestion) == vbNo) continue;
            }
            pagamentos::gravaBoleto(boletoDaJanela(*this), venc, ui::Relogio::hoje(), true);
        }
    } catch (const dao::DaoError &e) {
        MsgBox(QString::number(e.number()), vbCritical);
        txtvencimento->setText(guardado);
        return;
    }
    g.resultadoescolha = matricula;
    const int ano = primeiro.year();
    // The report is limited to this student and the whole calendar year of the first due date; a
    // year Y gives Date(Y,1,1) to Date(Y,12,31).
    mostraSlips(n("{boleto.matrícula}>= ?1and {boleto.matrícula}<=?1 and {boleto.vencimento} >= Date(") +
                    QString::number(ano) + n(",1,1) and {boleto.vencimento} <= Date(") + QString::number(ano) + n(",12,31)"),
                {matricula});
    txtvencimento->setText(guardado);
}

void frmcarne::cmdsair_Click() { Unload(this); }

// ---- The hidden buttons ----

namespace {

// Prints one line of both copies. The left label starts at column 7 and its value ends at column
// 65; the right label starts at 75 and its value ends at 133. A 6-character value therefore starts
// at column 59, and an empty label skips its tab.
void linhaDupla(ui::Printer &p, const QString &a, const QString &valorA, const QString &b, const QString &valorB)
{
    if (!a.isEmpty()) {
        p.Tab(7);
        p.PrintContinua(a);
    }
    p.Tab(65 - int(valorA.size()));
    p.PrintContinua(valorA);
    if (!b.isEmpty()) {
        p.Tab(75);
        p.PrintContinua(b);
    }
    p.Tab(133 - int(valorB.size()));
    p.Print(valorB);
}

void espaco(ui::Printer &p, double pontos)
{
    // Blank line at the given size as vertical space, then back to the 8-point body size.
    p.setFontSize(pontos);
    p.Print(branco);
    p.setFontSize(8);
}

void linhaLocal(ui::Printer &p, const frmcarne &f)
{
    // The place and due date appear once per copy, left and right.
    p.Tab(7);
    p.PrintContinua(f.txtlocalpgt->text());
    p.Tab(53);
    p.PrintContinua(f.txtvencimento->text());
    p.Tab(70);
    p.PrintContinua(f.txtlocalpgt->text());
    p.Tab(116);
    p.Print(f.txtvencimento->text());
}

// Payee and value down to the amount charged, as both copies of a text slip show them.
void corpoTexto(ui::Printer &p, const frmcarne &f, bool regua, bool juros)
{
    const QString regra(42, u'_');
    const QString instr = f.txtinstrução->toPlainText();
    auto rule = [&] {
        if (regua) p.Print(regra);
    };
    rule();
    linhaDupla(p, f.txtcedente->text(), f.txtvalordoc->text(), f.txtcedente->text(), f.txtvalordoc->text());
    espaco(p, 12);
    rule();
    linhaDupla(p, f.txtaluno->text(), f.txtdesconto->text(), f.txtaluno->text(), f.txtdesconto->text());
    espaco(p, 12);
    linhaDupla(p, f.txtmatrícula->text(), f.txtmultas->text(), instr, f.txtmultas->text());
    espaco(p, 12);
    linhaDupla(p, instr, f.txtmultas->text(), instr, f.txtmultas->text());
    espaco(p, 12);
    // The interest line is printed only when the caller asks, which cmdimptodos_Click does.
    if (juros) {
        linhaDupla(p, {}, f.txtjuros->text(), {}, f.txtjuros->text());
        espaco(p, 12);
    }
    linhaDupla(p, {}, f.txttotal->text(), {}, f.txttotal->text());
}

} // namespace

void frmcarne::cmdimprimir_Click()
{
    // Prints nothing until a student fills txtaluno.
    if (txtaluno->text().trimmed().isEmpty()) return;
    const ui::FalhaImpressao falha = ArmadilhaErro::comum().falhaImpressao(legendaBoleto);
    ui::ImprimeDireto(ui::Printer::padrao(), falha, [this](ui::Printer &p) {
        // Three blank lines as the top margin.
        for (int i = 0; i < 3; ++i) p.Print(branco);
        p.setFontSize(8);
        p.setFontBold(true);
        p.Print(QString(42, u'_'));
        linhaLocal(p, *this);
        p.setFontSize(6);
        p.Print(branco);
        p.setFontBold(false);
        espaco(p, 12);
        corpoTexto(p, *this, true, false);
    });
}

void frmcarne::cmdimptodos_Click()
{
    if (txtaluno->text().trimmed().isEmpty()) return;
    // Each page moves the due date on; a printout that fails leaves the date the window showed.
    const QString antes = txtvencimento->text();
    const ui::FalhaImpressao falha = ArmadilhaErro::comum().falhaImpressao(legendaBoleto);
    const bool impresso = ui::ImprimeDireto(ui::Printer::padrao(), falha, [&](ui::Printer &p) {
        // The box is reset to the date shown before printing starts.
        txtvencimento->setText(antes);
        const QDate primeiro = leData(txtvencimento->text());
        // One slip per month through December; a March date gives 10.
        const int total = primeiro.isValid() ? 13 - primeiro.month() : 0;
        // The spacing cycle starts at 2, so the five slips of a page get no gap, two 6-point blank
        // lines, one, none, then two; each new page starts the cycle again.
        int c = 2;
        bool inicioPagina = true;
        QDate venc = primeiro;
        for (int k = 1; k <= total; ++k) {
            if (inicioPagina) {
                for (int i = 0; i < 3; ++i) p.Print(branco);
                inicioPagina = false;
            }
            if (c == 3) {
                c = 0;
                p.setFontSize(6);
                p.Print(branco);
                p.Print(branco);
            } else if (c == 1) {
                p.setFontSize(6);
                p.Print(branco);
            }
            ++c;
            p.setFontSize(8);
            p.setFontBold(true);
            linhaLocal(p, *this);
            p.setFontBold(false);
            espaco(p, 12);
            corpoTexto(p, *this, false, true);
            // Each month from the date then in the box, as the short month leaves it.
            venc = venc.addMonths(1);
            txtvencimento->setText(dataCurta(venc));
            // Five slips per page, with a new page after the fifth and tenth; a January start
            // gives 12 slips laid out 5, 5 and 2.
            if (k == 5 || k == 10) {
                c = 2;
                p.NewPage();
                inicioPagina = true;
            }
        }
    });
    // On success the box keeps the date one month past the last slip printed.
    if (!impresso) txtvencimento->setText(antes);
}

void frmcarne::cmdboleto_Click()
{
    // With no company record, the user is sent to GuardaEmpresa and nothing is printed.
    if (g.rsempresa.recordCount() == 0) {
        GuardaEmpresa();
        return;
    }
    // The print layout it filled is not kept: the command moves the due date and ends the document.
    for (QPushButton *b : {cmdimprimir, cmdboleto, cmdalteralocal, cmdsair}) b->hide();
    const QDate primeiro = leData(txtvencimento->text());
    QDate venc = primeiro;
    // Steps the box forward the same number of months that cmdimptodos_Click prints; a March date
    // is advanced ten times.
    for (int k = 0; primeiro.isValid() && k < 13 - primeiro.month(); ++k) {
        venc = venc.addMonths(1);
        txtvencimento->setText(dataCurta(venc));
    }
    ui::Printer::padrao().EndDoc();
    // cmdimprimir stays hidden afterwards.
    for (QPushButton *b : {cmdboleto, cmdalteralocal, cmdsair}) b->show();
}

// The multi-slip report, launched with no selection.
void frmcarne::Command2_Click()
{
    Lancamento l;
    l.guardaEmpresa = false;
    l.legenda = legendaBoleto;
    l.titulo = legendaBoleto;
    l.modelo = n("boleto.rpt");
    LancaRelatorio(l);
}

// ---- The two ways in ----

void EntregaBoleto()
{
    frmpagamentos &p = Form<frmpagamentos>();
    frmcarne &f = Form<frmcarne>();
    f.txtaluno->setText(p.cbonome->currentText());
    f.txtjuros->setText(p.txtjuros->text());
    f.txttotal->setText(p.txttotal->text());
    f.txtvalordoc->setText(p.txtmensalidade->text());
    f.txtmultas->setText(p.txtmultas->text());
    f.txtdesconto->setText(p.txtdesconto->text());
    // The payment window's txtdívidas amount becomes the slip's "5(+)Outros".
    f.txtoutros->setText(p.txtdívidas->text());
    f.txtvencimento->setText(p.txtvencimento->text());
    f.txtinstrução->setPlainText(p.txtinstrução->text());
    f.txtcedente->setText(g.nomefantasia.toString());
    f.txtmatrícula->setText(p.txtmatrícula->text());
    f.cmdimprimir->setEnabled(true);
    f.cmdalteralocal->setEnabled(true);
    f.cmdbolet->hide();
    f.cmdatual->setEnabled(true);
    // A positive surcharge is added to the instruction after 21 spaces, with the trimmed currency
    // symbol and amount.
    if (dinheiro::numeroInicial(f.txtoutros->text()) > 0)
        f.txtinstrução->setPlainText(f.txtinstrução->toPlainText() + QString(21, u' ') + n(" - Acrescentado: ") +
                                     g.simbolomoeda.toString().trimmed() + branco + p.txtdívidas->text().trimmed());
    f.ShowModal();
}

void AbreBoletos()
{
    // Requires financial access and at least one person on file before anything is shown.
    if (!AcessoFinanceiro()) return;
    AbreBanco();
    g.ajustecontagem = 0;
    dao::Database &db = dao::Database::instance();
    if (db.count(n("pessoal")) < 1) {
        MsgBox(n("Não há registros no banco de dados."));
        return;
    }
    // Loads the slip settings into the global configuration before the title and lookups read it.
    pagamentos::guardaConfigGlobal(pagamentos::leConfigBoletos(pagamentos::configGlobal()));
    g.vencimentoexibido = n("NAO");
    const QDate hoje = ui::Relogio::hoje();
    frmcarne &f = Form<frmcarne>();
    f.txtanopgt->setText(QString::number(hoje.year()));
    pagamentos::listaAlunos(f.cbonome);
    f.cbonome->show();
    // Showing Frame1 also resizes the window through its event filter.
    f.Frame1->show();
    f.setWindowTitle(pagamentos::tituloBoletos(g.titulosistema.toString(), hoje, pagamentos::configGlobal()));
    f.ShowModal();
}
