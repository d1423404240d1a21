/*
 * Builds the surcharge or discount dialog, filters keys in its value and percentage boxes, and
 * passes what was typed to the pagamentos adjustment routines. The constructor's flag decides the
 * variant. It sets the window's object name and the percentage box's length, and in Form_Load it
 * picks which payment-window box seeds the value: txtdesconto for a discount, txtdívidas
 * otherwise. Command1_Click reads the payment window's amount boxes into an EntradaAjuste and
 * writes the returned value and total back before closing. When the routine refuses, it shows the
 * returned message and focuses the named control instead.
 */
#include "payments/frmajuste.h"

#include "core/Dinheiro.h"
#include "core/Globais.h"
#include "payments/Pagamentos.h"
#include "payments/frmpagamentos.h"
#include "platform/ui/Controles.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Teclado.h"
#include "platform/Texto.h"
#include "core/ExecutaTratador.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
// The single-space marker that the key filter writes into the box not being typed in; comparing
// against it first avoids rewriting that box on every key.
const QString branco = QStringLiteral(" ");
} // namespace

JanelaAjuste::JanelaAjuste(bool desconto) : desconto_(desconto)
{
    ui::preparaJanela(this, desconto ? "frmdesconto" : "frmacrescimo", "", 4215, 2400);
    auto *cima = ui::cria<QGroupBox>(this, n("Frame1"), 120, 60, 3975, 735);
    ui::rotulo(cima, "Label1", "Valor  - R$", 240, 300, 1215);
    txtvalor = ui::cria<QLineEdit>(cima, n("txtvalor"), 1560, 240, 1335, 315);
    // Typing only: the amount the box opens with or is rewritten to ("1.234,50") may be longer.
    ui::Teclado::limiteDigitado(txtvalor, 6);
    txtvalor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *baixo = ui::cria<QGroupBox>(this, n("Frame2"), 120, 840, 3975, 735);
    ui::rotulo(baixo, "Label2", "Percentual:", 240, 300, 1215);
    txtpercentual = ui::cria<QLineEdit>(baixo, n("txtpercentual"), 1560, 240, 735, 315);
    // A discount percentage may hold up to five characters, a surcharge percentage up to three.
    txtpercentual->setMaxLength(desconto ? 5 : 3);
    txtpercentual->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::rotulo(baixo, "Label3", "%", 2400, 300, 255);
    Command1 = ui::botao(this, "Command1", n("&Confirma"), 720, 1740, 1215, 495);
    Command2 = ui::botao(this, "Command2", n("&Desistir"), 2280, 1740, 1215, 495);
    setTabOrder(txtvalor, txtpercentual);
    setTabOrder(txtpercentual, Command1);
    setTabOrder(Command1, Command2);
    txtvalor->installEventFilter(this);
    txtpercentual->installEventFilter(this);
    LigaTratador(Command1, &QPushButton::clicked, this, &JanelaAjuste::Command1_Click);
    LigaTratador(Command2, &QPushButton::clicked, this, &JanelaAjuste::Command2_Click);
    defineSaida(Command2);
}

void JanelaAjuste::Form_Load()
{
    const frmpagamentos &p = Form<frmpagamentos>();
    // Reads from the same payment-window box that Command1_Click later writes the adjusted value
    // into.
    txtvalor->setText((desconto_ ? p.txtdesconto : p.txtdívidas)->text());
    setWindowTitle(g.titulosistema.toString() + (desconto_ ? n(" - Desconto") : n(" - Acréscimo")));
}

void JanelaAjuste::showEvent(QShowEvent *e)
{
    ui::Formulario::showEvent(e);
    // Runs on every show, so the FocusIn branch of eventFilter fills in "0,00" if the box is blank
    // and selects its text.
    txtvalor->setFocus();
}

bool JanelaAjuste::eventFilter(QObject *obj, QEvent *e)
{
    auto *caixa = qobject_cast<QLineEdit *>(obj);
    // Only the two line edits get this filtering; any other watched object goes to the base
    // filter.
    if (!caixa) return ui::Formulario::eventFilter(obj, e);
    if (caixa == txtvalor && e->type() == QEvent::FocusIn) {
        if (txtvalor->text().trimmed().isEmpty()) txtvalor->setText(n("0,00"));
        // Selection is deferred to the next event-loop turn so that the box's own focus-in
        // handling runs first and does not undo it.
        QTimer::singleShot(0, txtvalor, [t = txtvalor] { t->selectAll(); });
    } else if (caixa == txtvalor && e->type() == QEvent::FocusOut) {
        dao::Currency v;
        // On leaving, text that parses as an amount is rewritten in formatted form; text that does
        // not parse stays as typed.
        if (dinheiro::valorBR(txtvalor->text(), v)) txtvalor->setText(dinheiro::formataValor(v));
    } else if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Tab only moves on: it is no key typed into the box.
        if (!ui::Teclado::digita(k) || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
        // The two boxes exclude each other: a key in one blanks the other.
        QLineEdit *outra = caixa == txtvalor ? txtpercentual : txtvalor;
        if (outra->text() != branco) outra->setText(branco);
        // Enter moves on to the next field and is consumed, after the other box has already been
        // blanked.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            ui::Teclado::proximoCampo(caixa);
            return true;
        }
        if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete) return false;
        const QChar c = k->text().at(0);
        // A comma is accepted in the value box always, and in the percentage box only for a
        // surcharge.
        const bool virgula = caixa == txtvalor || !desconto_;
        // Only ASCII digits pass; other Unicode digits fall through to the final rejection.
        if (c.isDigit() && c.unicode() < 128) return false;
        // In the value box a period is swallowed and a decimal comma is inserted in its place, but
        // only while the box still has room.
        if (c == u'.' && caixa == txtvalor) {
            if (ui::Teclado::cabe(caixa, n(","))) caixa->insert(n(","));
            return true;
        }
        // What passes here is a period in the percentage box or an allowed comma; every other
        // character is blocked.
        if (c == u'.' || (c == u',' && virgula)) return false;
        return true;
    }
    return false;
}

void JanelaAjuste::Command1_Click()
{
    frmpagamentos &p = Form<frmpagamentos>();
    const pagamentos::EntradaAjuste e{txtvalor->text(), txtpercentual->text(), p.txtmensalidade->text(), p.txtjuros->text(),
                                      p.txtmultas->text(), p.txtdesconto->text(), p.txtdívidas->text(), p.txttotal->text()};
    const pagamentos::AjusteCobranca r = desconto_ ? pagamentos::aplicaDesconto(e) : pagamentos::aplicaAcrescimo(e);
    // On refusal nothing is written back and the dialog stays open.
    if (!r.aplicado) {
        if (!r.mensagem.isEmpty()) MsgBox(r.mensagem);
        if (!r.foco.isEmpty())
            if (auto *w = findChild<QWidget *>(r.foco)) w->setFocus();
        return;
    }
    (desconto_ ? p.txtdesconto : p.txtdívidas)->setText(r.valor);
    // The recomputed amount to charge replaces the payment window's total.
    p.txttotal->setText(r.total);
    Unload(this);
}

void JanelaAjuste::Command2_Click() { Unload(this); }
