/*
 * Runs the payment window. The operator picks a student by name or registration, the record and
 * course fee are looked up, and the twelve months of one year are shown with what was paid. The
 * window then works out the charges for the month marked by the arrow and records a receipt. State
 * is kept in the widgets and in three members: grade_ holds the month grid from calculaMeses,
 * calculados_ holds the charges worked out for today, and cursoAchado_ records whether the fee was
 * found. cmdlocalizar_Click loads a student and runs sequenciaExibicao, which redraws the months
 * and, when the course was found, the charges and buttons; the year controls re-run the same
 * steps. cmdpagar_Click asks for a date, recomputes the charges for that day, confirms the place
 * through frmlocalrecebimento and passes a Recebimento to gravaRecebimento.
 */
#include "payments/frmpagamentos.h"

#include "core/AbreBanco.h"
#include "core/Dinheiro.h"
#include "core/EscolhaPessoa.h"
#include "core/Globais.h"
#include "payments/AbrePagamentos.h"
#include "payments/frm_data_pgt.h"
#include "payments/frmajuste.h"
#include "payments/frmlocalrecebimento.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/ui/Controles.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Relogio.h"
#include "platform/ui/Teclado.h"
#include "core/ExecutaTratador.h"
#include "platform/Texto.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace pagamentos;
using ui::cria;

namespace {

// A single space stands for an empty box throughout the window. The clearing routines write it,
// and txtanopgt_LostFocus compares the admission box against it.
const QString branco = QStringLiteral(" ");
const QString zero = QStringLiteral("0,00");

QLabel *rotulo(QWidget *pai, const char *nome, const char *texto, int x, int y, int w, bool negrito = true,
               Qt::Alignment alinha = Qt::AlignLeft | Qt::AlignVCenter)
{
    QLabel *l = ui::rotulo(pai, nome, texto, x, y, w);
    QFont f = l->font();
    f.setBold(negrito);
    l->setFont(f);
    l->setAlignment(alinha);
    return l;
}

QLineEdit *caixa(QWidget *pai, const QString &nome, int x, int y, int w, Qt::Alignment alinha = Qt::AlignLeft,
                 bool negrito = false, int h = 285)
{
    auto *t = cria<QLineEdit>(pai, nome, x, y, w, h);
    t->setAlignment(alinha | Qt::AlignVCenter);
    if (negrito) {
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
    }
    return t;
}

QPushButton *botao(QWidget *pai, const char *nome, const char *texto, int x, int y, int w, int h, bool negrito = true)
{
    QPushButton *b = ui::botao(pai, nome, n(texto), x, y, w, h);
    QFont f = b->font();
    f.setBold(negrito);
    b->setFont(f);
    return b;
}

// The trailing colon is part of the label text; cmdpagar_Click chops it off to name the month in a
// disk-error message.
const char *const nomesMeses[12] = {"Janeiro:", "Fevereiro:", "Março:", "Abril:", "Maio:", "Junho:",
                                    "Julho:", "Agosto:", "Setembro:", "Outubro:", "Novembro:", "Dezembro:"};

} // namespace

frmpagamentos::frmpagamentos()
{
    ui::preparaJanela(this, "frmpagamentos", "Korvandile - Pagamentos", 10440, 6975);

    // ---- Left column ----
    frmescolha = cria<QGroupBox>(this, n("frmescolha"), 120, 60, 4695, 1335);
    rotulo(frmescolha, "Label1", "Escolha o aluno:", 120, 240, 2000);
    cbonome = cria<QComboBox>(frmescolha, n("cbonome"), 120, 480, 4455, 315);
    // Editable, but with no insert policy, so typed text is never added to the list.
    cbonome->setEditable(true);
    cbonome->setInsertPolicy(QComboBox::NoInsert);
    cbonome->setMaxVisibleItems(15);
    rotulo(frmescolha, "Label2", "ou a matrícula:", 120, 900, 1455);
    txtmatrícula = caixa(frmescolha, n("txtmatrícula"), 1560, 870, 1455);
    txtmatrícula->setMaxLength(11);
    cmdlocalizar = botao(frmescolha, "cmdlocalizar", "&Localizar", 3240, 840, 1335, 375);

    Frame1 = cria<QGroupBox>(this, n("Frame1"), 120, 1440, 4695, 1215);
    Frame1->setEnabled(false);
    rotulo(Frame1, "Label6", "Data da Matrícula:", 120, 240, 1635);
    txtadmissão = caixa(Frame1, n("txtadmissão"), 1800, 210, 1215, Qt::AlignHCenter);
    rotulo(Frame1, "Label3", "Turma:", 120, 570, 1635);
    txtturma = caixa(Frame1, n("txtturma"), 1800, 540, 2775);
    rotulo(Frame1, "Label4", "Curso:", 120, 870, 1635);
    txtcurso = caixa(Frame1, n("txtcurso"), 1800, 840, 2775);

    frmatraso = cria<QGroupBox>(this, n("frmatraso"), 120, 2700, 4695, 615);
    frmatraso->setEnabled(false);
    rotulo(frmatraso, "Label7", "Dias de atraso:", 120, 270, 1335);
    txtdias = caixa(frmatraso, n("txtdias"), 1440, 240, 735, Qt::AlignRight, true);
    rotulo(frmatraso, "Label8", "Valor/dia:", 2400, 270, 855);
    txtvalordia = caixa(frmatraso, n("txtvalordia"), 3300, 240, 1215, Qt::AlignRight, true);

    frmcálculo = cria<QGroupBox>(this, n("frmcálculo"), 120, 3360, 4695, 2655);
    frmcálculo->setEnabled(false);
    // Each of the six charge rows gets a label, a sign label and a bold right-aligned box. The box
    // pointer is stored into its member through destino.
    struct Linha { const char *rotulo, *texto, *sinal, *textoSinal, *caixa; QLineEdit **destino; };
    const Linha linhas[] = {
        {"Label5", "Mensalidade..................:", "Label13", "(  =  )", "txtmensalidade", &txtmensalidade},
        {"Label9", "Desconto......................:", "Label14", "(   -  )", "txtdesconto", &txtdesconto},
        {"Label10", "Multas..........................:", "Label29", "(  +  )", "txtmultas", &txtmultas},
        {"Label11", "Juros............................:", "Label30", "(  +  )", "txtjuros", &txtjuros},
        {"Label34", "Outros..........................:", "Label35", "(  +  )", "txtdívidas", &txtdívidas},
        {"Label12", "Valor a cobrar................:", "Label31", "(  =  )", "txttotal", &txttotal},
    };
    for (int i = 0; i < 6; ++i) {
        // Rows 0 to 4 sit at 240 + 400·i, that is 240, 640, 1040, 1440 and 1840. The total row
        // sits below the separator line at 2220.
        const int y = i < 5 ? 240 + i * 400 : 2220;
        rotulo(frmcálculo, linhas[i].rotulo, linhas[i].texto, 120, y + 15, 2415);
        QLabel *sinal = rotulo(frmcálculo, linhas[i].sinal, linhas[i].textoSinal, 2520, y + 15, 735);
        // Signs containing '=' (the fee and the total) are blue; the others are red.
        const bool igual = QString::fromUtf8(linhas[i].textoSinal).contains(u'=');
        sinal->setStyleSheet(igual ? n("color: rgb(0,0,255);") : n("color: rgb(255,0,0);"));
        *linhas[i].destino = caixa(frmcálculo, n(linhas[i].caixa), 3300, y, 1215, Qt::AlignRight, true);
    }
    auto *linha2 = cria<QFrame>(frmcálculo, n("Line2"), 120, 2160, 4455, 15);
    linha2->setFrameShape(QFrame::HLine);

    txtinstrução = caixa(this, n("txtinstrução"), 120, 6480, 4695);
    txtinstrução->setEnabled(false);

    // ---- Right column ----
    frmfinanceira = cria<QGroupBox>(this, n("frmfinanceira"), 4920, 60, 5400, 5100);
    // Hidden until a student is found.
    frmfinanceira->hide();
    cmdanomenor = botao(frmfinanceira, "cmdanomenor", "-", 1680, 180, 375, 315, false);
    txtanopgt = caixa(frmfinanceira, n("txtanopgt"), 2100, 180, 855, Qt::AlignHCenter, false, 315);
    txtanopgt->setMaxLength(4);
    // Disabled here; the year changes through the - and + buttons and through code.
    txtanopgt->setEnabled(false);
    cmdanomaior = botao(frmfinanceira, "cmdanomaior", "+", 3000, 180, 375, 315, false);
    rotulo(frmfinanceira, "Label27", "Valor pago", 1500, 540, 1215, true, Qt::AlignCenter);
    rotulo(frmfinanceira, "Label28", "Data", 2760, 540, 1215, true, Qt::AlignCenter);
    rotulo(frmfinanceira, "Label33", "Local", 4020, 540, 1215, true, Qt::AlignCenter);
    for (int m = 0; m < 12; ++m) {
        const int y = 810 + m * 345;
        const QString s = n(sufixos[m]);
        rotulo(frmfinanceira, ("lblmes" + s.toStdString()).c_str(), nomesMeses[m], 120, y + 15, 1095);
        // The arrow marks the month being charged. Every arrow starts hidden, and mesMarcado takes
        // the first one not hidden.
        cmd_[m] = cria<QPushButton>(frmfinanceira, n("cmd_") + s, 1230, y + 15, 240, 255);
        cmd_[m]->setText(QStringLiteral("►"));
        cmd_[m]->setEnabled(false);
        cmd_[m]->hide();
        txtvalor[m] = caixa(frmfinanceira, n("txtvalor") + s, 1500, y, 1215, Qt::AlignRight, true);
        txtdatapgt[m] = caixa(frmfinanceira, n("txtdatapgt") + s, 2760, y, 1215, Qt::AlignHCenter);
        txtlocal[m] = caixa(frmfinanceira, n("txtlocal") + s, 4020, y, 1215);
        for (QLineEdit *t : {txtvalor[m], txtdatapgt[m], txtlocal[m]}) t->setEnabled(false);
        // The place box is shown per month according to MesGrade::localVisivel, applied in
        // mostraGrade.
        txtlocal[m]->hide();
    }

    Frame2 = cria<QGroupBox>(this, n("Frame2"), 4920, 5220, 2535, 735);
    rotulo(Frame2, "Label32", "Vencimento:", 120, 300, 1095);
    txtvencimento = caixa(Frame2, n("txtvencimento"), 1200, 270, 1215, Qt::AlignHCenter, true, 315);
    txtvencimento->setEnabled(false);
    Frame3 = cria<QGroupBox>(this, n("Frame3"), 7560, 5220, 2760, 735);
    lblmensagem = cria<QLabel>(Frame3, n("lblmensagem"), 60, 270, 2640, 285);
    lblmensagem->setAlignment(Qt::AlignCenter);
    lblmensagem->setStyleSheet(n("color: rgb(128,0,0);"));

    const int yb = 6060, hb = 435;
    cmdvoltar = botao(this, "cmdvoltar", "Volta&r", 4920, yb, 795, hb);
    cmdoutro = botao(this, "cmdoutro", "Ou&tro Aluno", 5760, yb, 1155, hb);
    cmdpagar = botao(this, "cmdpagar", "&Receber", 6960, yb, 855, hb);
    cmdimpboleto = botao(this, "cmdimpboleto", "&Boleto", 7860, yb, 780, hb);
    cmddesconto = botao(this, "cmddesconto", "&Desc.", 8685, yb, 780, hb);
    cmddivida = botao(this, "cmddivida", "&Outros", 9510, yb, 810, hb);
    // These buttons stay off until a student is loaded.
    for (QPushButton *b : {cmdoutro, cmdpagar, cmdimpboleto, cmddesconto, cmddivida}) b->setEnabled(false);
    // "Ou&tro Aluno" answers Enter whenever it is enabled.
    cmdoutro->setDefault(true);

    auto liga = [this](QPushButton *b, void (frmpagamentos::*f)()) {
        LigaTratador(b, &QPushButton::clicked, this, f);
    };
    liga(cmdlocalizar, &frmpagamentos::cmdlocalizar_Click);
    liga(cmdanomaior, &frmpagamentos::cmdanomaior_Click);
    liga(cmdanomenor, &frmpagamentos::cmdanomenor_Click);
    liga(cmdoutro, &frmpagamentos::cmdoutro_Click);
    liga(cmdvoltar, &frmpagamentos::cmdvoltar_Click);
    defineSaida(cmdvoltar);
    liga(cmdpagar, &frmpagamentos::cmdpagar_Click);
    liga(cmddesconto, &frmpagamentos::cmddesconto_Click);
    liga(cmddivida, &frmpagamentos::cmddivida_Click);
    liga(cmdimpboleto, &frmpagamentos::cmdimpboleto_Click);

    ui::Teclado::padrao(cbonome);
    ui::Teclado::selecionaAoFocar(txtmatrícula);
    ui::Teclado::maiusculas(txtmatrícula);
    ui::Teclado::selecionaAoFocar(txtanopgt);
    ui::Teclado::somenteDigitos(txtanopgt);
    ui::Teclado::enterComoTab(txtanopgt);
    // The filter watches the name list, the registration box and the year box.
    for (QWidget *w : {static_cast<QWidget *>(cbonome), static_cast<QWidget *>(txtmatrícula), static_cast<QWidget *>(txtanopgt)})
        w->installEventFilter(this);
    setTabOrder(cbonome, txtmatrícula);
    setTabOrder(txtmatrícula, cmdlocalizar);
}

void frmpagamentos::Form_Load()
{
    // Reset on opening; mostraGrade sets it to "SIM" once an arrow is shown.
    g.vencimentoexibido = n("NAO");
    const QDate hoje = ui::Relogio::hoje();
    txtanopgt->setText(QString::number(hoje.year()));
    try {
        // The financial configuration is read and stored before the student list is filled. A
        // DaoError skips the list and the title.
        guardaConfigGlobal(leConfigFinanceira(configGlobal()));

        listaAlunos(cbonome);
        setWindowTitle(tituloPagamentos(hoje, configGlobal()));
    } catch (const dao::DaoError &e) {
        MsgBox(n(" Erro financeiro informe ao suporte - erro número: ") + QString::number(e.number()));
    }
}

bool frmpagamentos::eventFilter(QObject *obj, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Tab only moves on: it types nothing, so it blanks nothing.
        const bool digita = ui::Teclado::digita(k) && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // The two ways of choosing exclude each other: typing in one blanks the other.
        if (obj == cbonome && digita) txtmatrícula->setText(branco);
        if (obj == txtmatrícula && digita) {
            cbonome->setEditText(branco);
            // When an Enter reaches this branch, the focus jumps to Localizar and the key is
            // consumed.
            if (enter) {
                cmdlocalizar->setFocus();
                return true;
            }
        }
    } else if (e->type() == QEvent::FocusOut) {
        // The list opening takes the focus for a moment; that is no leaving of the box.
        if (static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason) {
            if (obj == cbonome) ExecutaTratador([this] { cbonome_LostFocus(); });
            if (obj == txtanopgt) ExecutaTratador([this] { txtanopgt_LostFocus(); });
        }
    }
    return ui::Formulario::eventFilter(obj, e);
}

// Takes the last 11 characters of the list text as the key in pessoal's primary index, and on a
// match copies that record's registration into the box beside it. The list text is then cut to its
// first 50 characters and trimmed.
void frmpagamentos::cbonome_LostFocus()
{
    const QString texto = cbonome->currentText();
    // A blank box triggers no lookup and keeps its text.
    if (texto.trimmed().isEmpty()) return;
    AbreBanco();
    dao::Recordset rs = dao::Database::instance().openTable(n("pessoal"));
    rs.setIndex(n("Primarykey"));
    rs.seek(n("="), texto.right(11));
    if (!rs.noMatch()) txtmatrícula->setText(rs.value(n("matrícula")).toString());
    cbonome->setEditText(texto.left(50).trimmed());
}

QDate frmpagamentos::admissao() const
{
    // Returns an invalid date when the box is blank or not in dd/MM/yyyy form; callers test
    // isValid before using it.
    return QDate::fromString(txtadmissão->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

int frmpagamentos::mesMarcado() const
{
    // The month is 1-based: an arrow on April gives 4, and 0 means no month is marked.
    for (int m = 0; m < 12; ++m)
        if (!cmd_[m]->isHidden()) return m + 1;
    return 0;
}

void frmpagamentos::LimpaMesesPagamento()
{
    for (int m = 0; m < 12; ++m) {
        cmd_[m]->hide();
        txtlocal[m]->hide();
        for (QLineEdit *t : {txtdatapgt[m], txtlocal[m], txtvalor[m]}) t->setText(branco);
    }
    // The computed grid is reset along with the widgets.
    grade_ = {};
}

void frmpagamentos::mostraGrade()
{
    for (int m = 0; m < 12; ++m) {
        const MesGrade &mes = grade_.meses[m];
        txtvalor[m]->setText(mes.valor);
        txtdatapgt[m]->setText(mes.data);
        txtlocal[m]->setText(mes.local);
        txtlocal[m]->setVisible(mes.localVisivel);
        // Only the month whose number equals seta shows its arrow; a seta of 0 shows none.
        cmd_[m]->setVisible(grade_.seta == m + 1);
    }
    lblmensagem->setText(grade_.mensagem);
    if (grade_.seta) g.vencimentoexibido = n("SIM");
}

void frmpagamentos::MostraMesesPagamento()
{
    LimpaMesesPagamento();
    const QDate adm = admissao();
    // anoMostrado derives the year to show from the typed year and the admission date, and the
    // result is written back to the box.
    const int ano = anoMostrado(txtanopgt->text().trimmed().toInt(), adm);
    txtanopgt->setText(QString::number(ano));
    const QString matricula = txtmatrícula->text();
    // A registration not starting with 'A' gets no month grid, and grade_ stays cleared.
    if (!matricula.startsWith(u'A')) {
        frmfinanceira->hide();
        return;
    }
    // The payment row is keyed by the year text followed by the registration.
    const auto linha = leLinhaPagamento(txtanopgt->text() + matricula);
    // The frame is shown when a row exists; without one it keeps whatever visibility it had.
    if (linha) frmfinanceira->show();
    grade_ = calculaMeses(linha, matricula, ano, adm);
    mostraGrade();
}

EntradaEncargos frmpagamentos::entradaEncargos(const QDate &dia) const
{
    // The input combines the marked month, the year, the fee as shown text, the global
    // configuration, the day to compute for and the admission date.
    return {mesMarcado(), txtanopgt->text().toInt(), txtmensalidade->text(), configGlobal(), dia, admissao()};
}

void frmpagamentos::CalculaEncargos()
{
    // calculados_ keeps today's result, which cmdpagar_Click later uses as the base for the
    // payment date.
    calculados_ = calculaEncargos(entradaEncargos(ui::Relogio::hoje()));
    mostraEncargos(calculados_);
}

Encargos frmpagamentos::encargosMostrados() const
{
    Encargos r;
    r.vencimento = txtvencimento->text();
    r.dias = txtdias->text();
    r.valordia = txtvalordia->text();
    r.juros = txtjuros->text();
    r.multas = txtmultas->text();
    r.desconto = txtdesconto->text();
    r.dividas = txtdívidas->text();
    r.total = txttotal->text();
    r.instrucao = txtinstrução->text();
    // The Receber state travels with the charges, so restoring a snapshot also restores the
    // button.
    r.receber = cmdpagar->isEnabled();
    return r;
}

void frmpagamentos::mostraEncargos(const Encargos &r)
{
    txtvencimento->setText(r.vencimento);
    txtdias->setText(r.dias);
    txtvalordia->setText(r.valordia);
    txtjuros->setText(r.juros);
    txtmultas->setText(r.multas);
    txtdesconto->setText(r.desconto);
    txtdívidas->setText(r.dividas);
    txttotal->setText(r.total);
    txtinstrução->setText(r.instrucao);
    cmdpagar->setEnabled(r.receber);
}

void frmpagamentos::HabilitaPagamento()
{
    const bool marcado = mesMarcado() != 0;
    // With no month marked, the amounts drop to zero and the charging buttons are turned off.
    if (!marcado)
        for (QLineEdit *t : {txttotal, txtdesconto, txtjuros, txtmultas, txtdívidas}) t->setText(zero);
    for (QPushButton *b : {cmdpagar, cmdimpboleto, cmddesconto, cmddivida}) b->setEnabled(marcado);
}

void frmpagamentos::sequenciaExibicao()
{
    g.vencimentoexibido = n("NAO");
    MostraMesesPagamento();
    // The charges and buttons are worked out only when the course's fee was found.
    if (cursoAchado_) {
        CalculaEncargos();
        HabilitaPagamento();
    } else {
        // Without the course's fee no charge can be worked out.
        for (QLineEdit *t : {txttotal, txtdesconto, txtjuros, txtmultas, txtdívidas, txtvalordia, txtdias,
                             txtvencimento, txtinstrução})
            t->setText(branco);
        for (QPushButton *b : {cmdpagar, cmdimpboleto, cmddesconto, cmddivida}) b->setEnabled(false);
    }
}

void frmpagamentos::voltaEscolha()
{
    cmdlocalizar->setEnabled(true);
    for (QPushButton *b : {cmdpagar, cmdoutro, cmdimpboleto, cmddesconto, cmddivida}) b->setEnabled(false);
    frmfinanceira->hide();
    frmescolha->setEnabled(true);
    for (QLineEdit *t : {txtmatrícula, txtturma, txtmensalidade, txtvalordia, txtdias, txtjuros, txttotal, txtcurso,
                         txtadmissão, txtinstrução, txtdesconto, txtmultas, txtvencimento, txtdívidas})
        t->setText(branco);
    cbonome->setEditText(branco);
    lblmensagem->setText(n("  "));
    // Cleared so that the next student's course must be found again before anything is charged.
    cursoAchado_ = false;
}

void frmpagamentos::cmdlocalizar_Click()
{
    // Cleared before any check, so a failed lookup shows none of the previous student's months.
    LimpaMesesPagamento();
    // A list item still in the box (chosen without leaving it) gives its number first.
    if (cbonome->currentText().size() > 50) cbonome_LostFocus();
    // A false result from ConfereNomeOuMatricula stops the lookup here.
    if (!ConfereNomeOuMatricula(cbonome, txtmatrícula)) return;
    try {
        AbreBanco();
        auto &db = dao::Database::instance();
        dao::Recordset rs = db.openTable(n("pessoal"));
        rs.setIndex(n("Primarykey"));
        // The key is the registration box, which the list's leave handler may just have filled.
        rs.seek(n("="), txtmatrícula->text());
        if (rs.noMatch()) {
            AvisaPessoaNaoEncontrada(cbonome, txtmatrícula);
            return;
        }
        // Only registrations starting with 'A' are accepted, the same test MostraMesesPagamento
        // applies.
        if (!rs.value(n("matrícula")).toString().startsWith(u'A')) {
            MsgBox(n("Matrícula inválida."));
            txtmatrícula->setFocus();
            return;
        }
        auto texto = [&](const char *campo) {
            const dao::Variant v = rs.value(n(campo));
            // A null field shows as the single-space blank.
            return v.isNull() ? branco : v.toString();
        };
        const dao::Variant adm = rs.value(n("data_adm"));
        const QString nome = texto("nome"), matricula = texto("matrícula"), turma = texto("turma"), curso = texto("curso");
        const QString admissaoTexto = adm.isNull() ? branco : adm.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));

        // The fee of the student's course, looked up by its exact name.
        dao::Recordset c = db.openQuery(n("cursos"), n("\"Nome_Curso\" = ?"), {curso});
        // Without a matching course, the student still loads, but the fee is blank and
        // cursoAchado_ is false, so sequenciaExibicao blanks the charges.
        const bool achado = !c.eof();
        const QString mensalidade = achado ? dinheiro::formataValorCurto(c.value(n("Valor_Curso")).toCurrency()) : branco;

        cmdoutro->setEnabled(true);
        cmdlocalizar->setEnabled(false);
        frmfinanceira->show();
        frmescolha->setEnabled(false);
        // The boxes are filled before sequenciaExibicao runs, because it reads the registration,
        // admission, fee and year from them.
        cbonome->setEditText(nome);
        txtadmissão->setText(admissaoTexto);
        txtmatrícula->setText(matricula);
        txtturma->setText(turma);
        txtcurso->setText(curso);
        txtmensalidade->setText(mensalidade);
        cursoAchado_ = achado;
        if (!achado) MsgBox(n("Curso não encontrado."));
        sequenciaExibicao();
        // grade_ is passed with the year and admission date to recontaAdmissao and then redrawn.
        // Stepping the year back does the same; the + button and the year box do not.
        recontaAdmissao(grade_, txtanopgt->text().toInt(), admissao());
        mostraGrade();
        cmdoutro->setFocus();
    } catch (const dao::DaoError &e) {
        // Never half-loaded: the error is shown and the window goes back to choosing a student.
        MsgBox(e.description() + n(" ") + QString::number(e.number()), vbCritical);
        LimpaMesesPagamento();
        voltaEscolha();
    }
}

void frmpagamentos::cmdanomaior_Click()
{
    // After a step down, the + button is usable again.
    if (!cmdanomenor->isEnabled()) cmdanomenor->setEnabled(true);
    g.vencimentoexibido = n("NAO");
    // numeroInicial reads the leading number of the year box.
    const int ano = int(dinheiro::numeroInicial(txtanopgt->text())) + 1;
    txtanopgt->setText(QString::number(ano));
    const QDate hoje = ui::Relogio::hoje();
    // A year past the current one is allowed only in November or December, and then only one year
    // ahead; in December of year Y, Y+1 passes and Y+2 is refused. Each refusal turns + off and
    // puts the previous year back.
    if (ano > hoje.year()) {
        if (hoje.month() < 11) {
            cmdanomaior->setEnabled(false);
            MsgBox(n("O ano não pode ser superior ao atual."));
            txtanopgt->setText(QString::number(ano - 1));
            return;
        }
        if (ano > hoje.year() + 1) {
            cmdanomaior->setEnabled(false);
            MsgBox(n("O ano não pode ser superior a ") + QString::number(ano - 1) + n("."));
            txtanopgt->setText(QString::number(ano - 1));
            return;
        }
    }
    sequenciaExibicao();
}

void frmpagamentos::cmdanomenor_Click()
{
    // After a step up, the - button is usable again.
    if (!cmdanomaior->isEnabled()) cmdanomaior->setEnabled(true);
    g.vencimentoexibido = n("NAO");
    const int ano = int(dinheiro::numeroInicial(txtanopgt->text())) - 1;
    txtanopgt->setText(QString::number(ano));
    const QDate adm = admissao();
    // Going below the admission year is refused; without a valid admission date there is no lower
    // limit.
    if (adm.isValid() && adm.year() > ano) {
        cmdanomenor->setEnabled(false);
        MsgBox(n("Aluno matriculado em ") + QString::number(adm.year()));
        txtanopgt->setText(QString::number(ano + 1));
        return;
    }
    sequenciaExibicao();
    recontaAdmissao(grade_, txtanopgt->text().toInt(), adm);
    mostraGrade();
}

void frmpagamentos::txtanopgt_LostFocus()
{
    // With no student loaded, the admission box holds the blank space and nothing is done.
    if (txtadmissão->text() == branco) return;
    const QDate adm = admissao();
    const int hoje = ui::Relogio::hoje().year();
    if (adm.isValid() && txtanopgt->text().toInt() < adm.year()) {
        MsgBox(n("Aluno matriculado em ") + QString::number(adm.year()));
        txtanopgt->setText(QString::number(adm.year()));
    }
    // Here the limit is the current year itself, without the November and December allowance of
    // the + button.
    if (txtanopgt->text().toInt() > hoje) {
        MsgBox(n("O ano não pode ser superior ao atual"));
        txtanopgt->setText(QString::number(hoje));
    }
    // Runs the same steps as sequenciaExibicao, except that g.vencimentoexibido is not reset and
    // nothing is blanked when the course was not found.
    MostraMesesPagamento();
    if (cursoAchado_) {
        CalculaEncargos();
        HabilitaPagamento();
    }
}

void frmpagamentos::cmdoutro_Click()
{
    voltaEscolha();
    txtmatrícula->setFocus();
    txtmatrícula->selectAll();
}

void frmpagamentos::cmdvoltar_Click() { Unload(this); }

void frmpagamentos::cmddesconto_Click() { Form<frmdesconto>().ShowModal(); }
void frmpagamentos::cmddivida_Click() { Form<frmacrescimo>().ShowModal(); }

void frmpagamentos::cmdimpboleto_Click()
{
    // When no slip hook is set, the button does nothing.
    if (auto &boleto = GanchosPagamentos::boleto()) boleto();
}

void frmpagamentos::cmdpagar_Click()
{
    if (!AcessoFinanceiro()) return;
    AbreBanco();
    const QDate hoje = ui::Relogio::hoje();
    const QDate adm = admissao();
    QDate data;
    // Asks again until a date passes both checks, or until the dialog is left with the zero date.
    for (;;) {
        // Closed without either button, the dialog leaves the zero date: cancelled, never an
        // earlier payment's date.
        g.datapagamento = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
        Form<frm_data_pgt>().ShowModal();
        data = g.datapagamento.date();
        if (!data.isValid() || data == QDate(1899, 12, 30)) return;
        if (data > hoje) {
            MsgBox(n("Data não pode ser superior a atual"));
            continue;
        }
        // A payment in a year before the admission year is refused.
        if (adm.isValid() && adm.year() > data.year()) {
            MsgBox(n("Aluno matriculado em ") + QString::number(adm.year()));
            continue;
        }
        break;
    }
    // Read before any dialog; it may be 0, in which case nothing is recorded further down.
    const int mes = mesMarcado();
    // The money is charged as of the day it came in: the confirmation, the month and the cash book
    // all take the charges of that day. A change the operator made by hand stays.
    const Encargos mostrados = encargosMostrados();
    // Recomputes the charges for the payment date from today's computed charges, keeping the other
    // amounts and the discount as they are shown.
    const Encargos naData = recalculaNoDia(entradaEncargos(data), calculados_, mostrados.dividas, mostrados.desconto);
    // A negative total is refused before anything on screen changes.
    if (dinheiro::leValor(naData.total).scaled < 0) {
        MsgBox(n("Não pode resultar em valor negativo."));
        return;
    }
    // The day's charges replace those on screen and are restored from the snapshot if the receipt
    // is cancelled.
    mostraEncargos(naData);
    g.localrecebimento = branco;
    Form<frmlocalrecebimento>().ShowModal();
    // Cancelled, or no month marked: the earlier figures go back and nothing is written.
    if (g.cancelado == dao::Variant(n("SIM")) || mes == 0) {
        mostraEncargos(mostrados);
        return;
    }

    // Built from the boxes, which now show the charges of the payment date.
    Recebimento r;
    r.matricula = txtmatrícula->text();
    r.ano = txtanopgt->text();
    r.nome = cbonome->currentText();
    r.curso = txtcurso->text();
    r.turma = txtturma->text();
    r.mes = mes;
    r.local = g.localrecebimento.toString();
    r.datapagamento = data;
    r.mensalidade = txtmensalidade->text();
    r.desconto = txtdesconto->text();
    r.multas = txtmultas->text();
    r.dividas = txtdívidas->text();
    r.total = txttotal->text();
    r.dias = txtdias->text();
    r.vencimento = txtvencimento->text();
    r.agora = ui::Relogio::agora();
    try {
        gravaRecebimento(r);
    } catch (const dao::DaoError &e) {
        // Nothing was written; the grid goes back to what the database holds. After a disk error
        // the month is read back and its state told, so that it is neither received twice nor
        // believed lost.
        QString conferencia;
        if (e.number() == dao::errDiskIo || e.number() == dao::errDiskFull) {
            // The month label "Março:" becomes "Março", followed by "/" and the year.
            const QString mesAno = n(nomesMeses[mes - 1]).chopped(1) + n("/") + r.ano;
            // An empty result means the check itself could not be made, which is reported apart
            // from paid and not paid.
            const std::optional<bool> pago = mesEstaPago(r.ano + r.matricula, mes);
            conferencia = !pago   ? n(" Não foi possível conferir no banco de dados se %1 está pago.").arg(mesAno)
                          : *pago ? n(" O banco de dados foi conferido: %1 está pago.").arg(mesAno)
                                  : n(" O banco de dados foi conferido: %1 não está pago.").arg(mesAno);
        }
        MsgBox(e.description() + conferencia);
    }
    // Redrawn after success or failure alike, so the grid shows what the database holds.
    sequenciaExibicao();
    AbreBanco();
}
