/*
 * Edits the single row of the financeira table that holds the fine, interest and early-payment
 * discount settings, together with the due day and the place of payment. Each charge has a
 * value-or-rate pair of options with a yellow numeric box beside each. The interest value option
 * is hidden, and the interest period is shown only while the rate option is chosen. Form_Load
 * fills the window from the first row, or from defaults when the table is empty. The focus-out
 * filter normalizes each numeric box, and cmdconfirma_Click checks every number before writing all
 * fields in one transaction and closing.
 */
#include "payments/frmfinanceiro.h"

#include "core/AbreBanco.h"
#include "core/Dinheiro.h"
#include "payments/AbrePagamentos.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/ui/Controles.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Teclado.h"
#include "platform/Texto.h"
#include "core/ExecutaTratador.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString amarelo = QStringLiteral("background-color: rgb(255,255,192);");

// Radio buttons made with the same parent form one exclusive group, because Qt radio buttons are
// auto-exclusive by default. The separate frames are what keep the fine, interest and discount
// pairs apart.
QRadioButton *opcao(QWidget *pai, const char *nome, const char *texto, int x, int y, int w)
{
    auto *o = ui::cria<QRadioButton>(pai, n(nome), x, y, w, 255);
    o->setText(n(texto));
    return o;
}

// Builds a right-aligned yellow box that selects its text on focus, moves on with Enter and takes
// digit entry through ui::Teclado.
QLineEdit *numero(QWidget *pai, const char *nome, int x, int y, int limite)
{
    auto *t = ui::cria<QLineEdit>(pai, n(nome), x, y, 1215, 315);
    t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->setStyleSheet(amarelo);
    ui::Teclado::selecionaAoFocar(t);
    ui::Teclado::somenteDigitos(t, true);
    ui::Teclado::enterComoTab(t);
    // Typing only: an amount the window writes back ("1.234,56") is longer than can be typed.
    ui::Teclado::limiteDigitado(t, limite);
    return t;
}

// An option of an exclusive pair set either way, also cleared when it is the one selected.
void marca(QRadioButton *o, bool ligada)
{
    if (ligada) {
        o->setChecked(true);
        return;
    }
    // Qt ignores setChecked(false) on the checked button of an auto-exclusive group. Exclusivity
    // is therefore lifted just for the unchecking, which makes it possible to leave both options
    // of a pair unchecked.
    o->setAutoExclusive(false);
    o->setChecked(false);
    o->setAutoExclusive(true);
}

} // namespace

frmfinanceiro::frmfinanceiro()
{
    ui::preparaJanela(this, "frmfinanceiro", "Korvandile - Configuração Finaceira", 6495, 5880);
    Label1 = ui::rotulo(this, "Label1", "Os valores serão calculados sobre a mensalidade atual", 120, 120, 6255);
    Label1->setAlignment(Qt::AlignCenter);
    QFont negrito = Label1->font();
    negrito.setBold(true);
    Label1->setFont(negrito);
    Label1->setStyleSheet(n("color: rgb(255,0,0);"));

    frmmulta = ui::cria<QGroupBox>(this, n("frmmulta"), 120, 480, 6255, 735);
    frmmulta->setTitle(n("Multa"));
    optmultavalor = opcao(frmmulta, "optmultavalor", "Valor:", 240, 330, 855);
    // Value boxes take up to six typed digits; the rate boxes beside them take five.
    txtvalormulta = numero(frmmulta, "txtvalormulta", 1140, 300, 6);
    optmultapercentual = opcao(frmmulta, "optmultapercentual", "Percentual:", 3000, 330, 1215);
    txttx_multa = numero(frmmulta, "txttx_multa", 4320, 300, 5);

    frmJuros = ui::cria<QGroupBox>(this, n("frmJuros"), 120, 1320, 6255, 1215);
    frmJuros->setTitle(n("Juros"));
    Optjurospercentual = opcao(frmJuros, "Optjurospercentual", "Percentual:", 240, 330, 1215);
    txttx_juros = numero(frmJuros, "txttx_juros", 1500, 300, 5);
    // Never shown: it stands where the rate option and its box are.
    optjurosvalor = opcao(frmJuros, "optjurosvalor", "Valor:", 240, 330, 1215);
    optjurosvalor->hide();
    txtvalorjuros = numero(frmJuros, "txtvalorjuros", 1500, 300, 6);
    txtvalorjuros->hide();
    // The rate option is chosen by default; Form_Load may clear it from the stored flag.
    Optjurospercentual->setChecked(true);
    // A plain widget rather than a group box, but still a separate parent, so the three period
    // options form their own exclusive group apart from the interest rate option.
    Frame2 = ui::cria<QWidget>(frmJuros, n("Frame2"), 3000, 180, 3015, 915);
    Frame2->setAutoFillBackground(true);
    Frame2->setStyleSheet(n("QWidget#Frame2 { background-color: rgb(255,255,192); }"));
    optaodia = opcao(Frame2, "optaodia", "Ao dia", 120, 60, 1215);
    optaomês = opcao(Frame2, "optaomês", "Ao mês", 120, 330, 1215);
    optaoano = opcao(Frame2, "optaoano", "Ao ano", 120, 600, 1215);
    for (QRadioButton *o : {optaodia, optaomês, optaoano}) o->setStyleSheet(n("color: rgb(255,0,0);"));

    frmdesconto = ui::cria<QGroupBox>(this, n("frmdesconto"), 120, 2640, 6255, 1095);
    frmdesconto->setTitle(n("Desconto (Pagamento adiantado)"));
    optdescontovalor = opcao(frmdesconto, "optdescontovalor", "Valor:", 240, 330, 855);
    txtvalordesconto = numero(frmdesconto, "txtvalordesconto", 1140, 300, 6);
    optdescontopercentual = opcao(frmdesconto, "optdescontopercentual", "Percentual:", 3000, 330, 1215);
    txttx_desconto = numero(frmdesconto, "txttx_desconto", 4320, 300, 5);
    lblvl_negativo = ui::rotulo(frmdesconto, "lblvl_negativo", "* Só tera efeito se não resultar em valor negativo.", 240, 750, 5775);
    QFont italico = lblvl_negativo->font();
    italico.setItalic(true);
    lblvl_negativo->setFont(italico);
    lblvl_negativo->setStyleSheet(n("color: rgb(255,0,0); background-color: rgb(255,255,192);"));
    // Hidden at first; it appears only when the value discount is turned on.
    lblvl_negativo->hide();

    Frame1 = ui::cria<QGroupBox>(this, n("Frame1"), 120, 3840, 6255, 1215);
    ui::rotulo(Frame1, "Label2", "Local para pagamento:", 240, 330, 1935);
    txtlocalpgt = ui::cria<QLineEdit>(Frame1, n("txtlocalpgt"), 2280, 300, 3735, 315);
    txtlocalpgt->setMaxLength(40);
    txtlocalpgt->setAlignment(Qt::AlignCenter);
    txtlocalpgt->setStyleSheet(amarelo);
    ui::Teclado::maiusculas(txtlocalpgt);
    ui::Teclado::enterComoTab(txtlocalpgt);
    ui::rotulo(Frame1, "Label3", "Dia de vencimento:", 240, 780, 1935);
    cbodia = ui::cria<QComboBox>(Frame1, n("cbodia"), 2280, 750, 855, 315);
    cbodia->setStyleSheet(amarelo);

    cmdsair = ui::botao(this, "cmdsair", n("Sai&r"), 1560, 5220, 1215, 495);
    cmdconfirma = ui::botao(this, "cmdconfirma", n("&Confirma"), 3480, 5220, 1215, 495);
    for (QPushButton *b : {cmdsair, cmdconfirma}) b->setFont(negrito);

    // Only these six boxes get the filter, which is why eventFilter can treat every watched object
    // as a QLineEdit.
    for (QLineEdit *t : {txtvalormulta, txttx_multa, txttx_juros, txtvalorjuros, txtvalordesconto, txttx_desconto})
        t->installEventFilter(this);
    // Only a change to "on" acts. The value discount shows the note, and the rate discount hides
    // it. When marca leaves both options off, the note keeps whatever state it already had.
    LigaTratador(optdescontovalor, &QRadioButton::toggled, this, [this](bool on) { if (on) lblvl_negativo->show(); });
    LigaTratador(optdescontopercentual, &QRadioButton::toggled, this, [this](bool on) { if (on) lblvl_negativo->hide(); });
    // The period box follows the rate option in both directions.
    LigaTratador(Optjurospercentual, &QRadioButton::toggled, this, [this](bool on) { Frame2->setVisible(on); });
    LigaTratador(cmdconfirma, &QPushButton::clicked, this, &frmfinanceiro::cmdconfirma_Click);
    LigaTratador(cmdsair, &QPushButton::clicked, this, &frmfinanceiro::cmdsair_Click);
    defineSaida(cmdsair);
}

void frmfinanceiro::Form_Load()
{
    AbreBanco();
    cbodia->clear();
    // Due days run from 01 to 30 with a leading zero, in the same text form as the stored
    // "vencimento" and the default "05".
    for (int d = 1; d <= 30; ++d) cbodia->addItem(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
    try {
        dao::Recordset rs = dao::Database::instance().openTable(n("financeira"));
        // With an empty table the window shows zeros, the value options and day 05, and nothing is
        // saved until Confirma. Checking the hidden interest value option unchecks the rate option
        // in the same frame, which hides the period box through its toggled handler.
        if (rs.recordCount() < 1) {
            for (QLineEdit *t : {txtvalormulta, txttx_multa, txttx_juros, txtvalorjuros, txtvalordesconto, txttx_desconto})
                t->setText(n("0,00"));
            txtlocalpgt->setText(n("SECRETARIA DA ESCOLA"));
            for (QRadioButton *o : {optjurosvalor, optmultavalor, optdescontovalor}) o->setChecked(true);
            cbodia->setCurrentText(n("05"));
            return;
        }
        rs.moveFirst();
        // A null or empty field shows as "0,00"; any other value is shown through formataValor.
        auto valor = [&](QLineEdit *t, const char *campo) {
            const dao::Variant v = rs.value(n(campo));
            t->setText(v.isNull() || v.isEmpty() ? n("0,00") : dinheiro::formataValor(v.toCurrency()));
        };
        valor(txtvalormulta, "vl_multa");
        valor(txtvalorjuros, "vl_juros");
        valor(txtvalordesconto, "vl_desconto");
        valor(txttx_multa, "tx_multa2");
        valor(txttx_juros, "tx_juros2");
        valor(txttx_desconto, "tx_desconto2");
        auto flag = [&](const char *campo) { return rs.value(n(campo)).toBool(); };
        // Each option is set from its own flag, value first and rate second. If both flags of a
        // pair are false, neither option is chosen; if both are true, the rate option ends up
        // checked.
        marca(optmultavalor, flag("optmulta"));
        marca(optjurosvalor, flag("optjuros"));
        marca(optdescontovalor, flag("optdesconto"));
        // Set directly from the flag, because toggled fires only on a change and may not fire
        // here.
        lblvl_negativo->setVisible(flag("optdesconto"));
        marca(optmultapercentual, flag("opttxmulta"));
        marca(Optjurospercentual, flag("opttxjuros"));
        Frame2->setVisible(flag("opttxjuros"));
        marca(optdescontopercentual, flag("opttxdesconto"));
        const dao::Variant local = rs.value(n("local_pgt"));
        txtlocalpgt->setText(local.isNull() || local.toString().isEmpty() ? n("SECRETARIA DA ESCOLA") : local.toString());
        const dao::Variant dia = rs.value(n("vencimento"));
        cbodia->setCurrentText(dia.isNull() || dia.toString().isEmpty() ? n("05") : dia.toString());
        // Only the period stored is shown chosen: with none, none is.
        const QString tipo = rs.value(n("tipojuros")).toString();
        marca(optaodia, tipo == n("D"));
        marca(optaomês, tipo == n("M"));
        marca(optaoano, tipo == n("A"));
    } catch (const dao::DaoError &e) {
        // A database error stops the load partway: boxes already filled keep their values, the
        // rest keep what they had, and the window stays open.
        MsgBox(n("Erro financeiro informe ao suporte - erro número: ") + QString::number(e.number()));
    }
}

bool frmfinanceiro::eventFilter(QObject *obj, QEvent *e)
{
    // On leaving a box, text that valorBR accepts is rewritten in formatted form, and blank text
    // becomes "0,00". Text it rejects stays as typed, and Confirma refuses it.
    if (e->type() == QEvent::FocusOut) {
        auto *t = static_cast<QLineEdit *>(obj);
        dao::Currency v;
        if (dinheiro::valorBR(t->text(), v)) t->setText(dinheiro::formataValor(v));
        if (t->text().trimmed().isEmpty()) t->setText(n("0,00"));
    }
    // The event is passed on, never consumed here.
    return ui::Formulario::eventFilter(obj, e);
}

void frmfinanceiro::cmdconfirma_Click()
{
    // Nothing is checked or written unless AcessoFinanceiro returns true.
    if (!AcessoFinanceiro()) return;
    // Every number is checked before anything is written: a text that is no amount would
    // otherwise be stored as some other value.
    struct Numero { QLineEdit *caixa; const char *campo; bool taxa; };
    const Numero numeros[] = {
        {txttx_multa, "tx_multa2", true},      {txttx_juros, "tx_juros2", true},
        {txttx_desconto, "tx_desconto2", true}, {txtvalormulta, "vl_multa", false},
        {txtvalorjuros, "vl_juros", false},     {txtvalordesconto, "vl_desconto", false},
    };
    QList<dao::Currency> valores;
    for (const Numero &k : numeros) {
        dao::Currency v;
        const QString texto = k.caixa->text().trimmed();
        // A blank box passes and leaves v as a default-constructed Currency. Text that fails to
        // parse and negative amounts are both refused.
        const bool ok = texto.isEmpty() || dinheiro::valorBR(texto, v);
        if (!ok || v.scaled < 0) {
            MsgBox(n("Valor inválido."));
            k.caixa->setFocus();
            return;
        }
        // Only rates are capped: 100 is accepted and 100,01 is refused. The value boxes have no
        // upper bound here.
        if (k.taxa && v > dao::Currency::fromUnits(100)) {
            MsgBox(n("A taxa não pode ser superior a 100%"));
            k.caixa->setFocus();
            return;
        }
        // valores follows the order of numeros, so indices 0 to 2 are the rates and 3 to 5 the
        // values; the field writes below rely on that order.
        valores << v;
    }
    // A rate means nothing without its period, and the payments would charge none.
    if (Optjurospercentual->isChecked() && !optaodia->isChecked() && !optaomês->isChecked() && !optaoano->isChecked()) {
        MsgBox(n("Escolha o período dos juros: ao dia, ao mês ou ao ano."));
        optaodia->setFocus();
        return;
    }
    try {
        dao::Transacao t;
        dao::Recordset rs = dao::Database::instance().openTable(n("financeira"));
        // Only the first row is ever edited; an empty table gets its single row here.
        if (rs.recordCount() < 1) {
            rs.addNew();
        } else {
            rs.moveFirst();
            rs.edit();
        }
        rs[n("optjuros")] = optjurosvalor->isChecked();
        rs[n("optmulta")] = optmultavalor->isChecked();
        rs[n("optdesconto")] = optdescontovalor->isChecked();
        rs[n("opttxjuros")] = Optjurospercentual->isChecked();
        rs[n("opttxmulta")] = optmultapercentual->isChecked();
        rs[n("opttxdesconto")] = optdescontopercentual->isChecked();
        // With no period chosen, tipojuros keeps its stored value, or stays unset on a new row.
        // The check above ensures a period whenever the interest rate option is on.
        if (optaodia->isChecked()) rs[n("tipojuros")] = n("D");
        else if (optaomês->isChecked()) rs[n("tipojuros")] = n("M");
        else if (optaoano->isChecked()) rs[n("tipojuros")] = n("A");
        rs[n("vl_multa")] = valores[3];
        rs[n("vl_juros")] = valores[4];
        rs[n("vl_desconto")] = valores[5];
        rs[n("tx_multa2")] = valores[0];
        rs[n("tx_juros2")] = valores[1];
        rs[n("tx_desconto2")] = valores[2];
        // The due day is stored as its two-digit text.
        rs[n("vencimento")] = cbodia->currentText();
        rs[n("local_pgt")] = txtlocalpgt->text();
        rs.update();
        t.commit();
    } catch (const dao::DaoError &e) {
        // Rolled back as a whole: the row stays as it was.
        ui::mostraErroBanco(e);
        return;
    }
    // The window closes only after a commit. After a refused entry or a database error it stays
    // open with what was typed.
    Unload(this);
}

void frmfinanceiro::cmdsair_Click() { Unload(this); }
