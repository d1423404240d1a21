/*
 * Edits the one row of the table situação: the pass mark, the lower bound of the recovery band,
 * the minimum recovery grade, the three result texts and the rounding switch. The constructor lays
 * out four frames that start disabled, so the boxes stay read-only until cmdalterar_Click. That
 * button's caption toggles between "Al&terar", which unlocks the frames, and "Con&firmar", which
 * checks and saves. Form_Load fills the boxes from g.rssituacao, or from defaults when it has no
 * row, and grava writes them back in one transaction.
 */
#include "grades/frmsituacao.h"

#include "core/AbreBanco.h"
#include "core/ExecutaTratador.h"
#include "core/Globais.h"
#include "core/LeNota.h"
#include "core/VerificaAcesso.h"
#include "grades/CaixaNota.h"
#include "grades/Medias.h"
#include "platform/dao/DaoError.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Teclado.h"
#include "platform/Texto.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>

using ui::cria;

namespace {

// Sets the Base role, the background of an editable box, and leaves the text colour alone.
void fundo(QWidget *w, const QColor &cor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, cor);
    w->setPalette(p);
}

QGroupBox *moldura(QWidget *pai, const char *nome, const char *titulo, int l, int t, int w, int h)
{
    auto *f = cria<QGroupBox>(pai, n(nome), l, t, w, h);
    f->setTitle(n(titulo));
    f->setFont(ui::fonteVB(n("MS Sans Serif"), 8.25, true, true));
    // The title is magenta; the second rule gives the children an upright font and the normal text
    // colour, so the frame's title style does not spill into its labels and boxes.
    f->setStyleSheet(n("QGroupBox { color: rgb(192, 0, 192); } QGroupBox * { font-style: normal; color: palette(text); }"));
    // Every frame starts disabled: its boxes take input only after Alterar unlocks them.
    f->setEnabled(false);
    return f;
}

QLabel *rotulo(QWidget *pai, const char *nome, const char *texto, int l, int t, int w, int h)
{
    auto *r = cria<QLabel>(pai, n(nome), l, t, w, h);
    r->setText(n(texto));
    r->setFont(ui::fonteVB(n("MS Sans Serif"), 8.25, true));
    return r;
}

QLineEdit *caixa(QWidget *pai, const char *nome, int l, int t, int w, int numero)
{
    auto *c = cria<QLineEdit>(pai, n(nome), l, t, w, 285);
    c->setFont(ui::fonteVB(n("MS Sans Serif"), 8.25, true));
    c->setAlignment(Qt::AlignCenter);
    // Grade boxes take five characters and a pink background; result texts take eleven and a peach
    // one.
    c->setMaxLength(numero ? 5 : 11);
    fundo(c, numero ? QColor(255, 192, 192) : QColor(255, 224, 192));
    return c;
}

// A null field gives the fallback text, so a row with empty columns still puts a value in each
// box.
QString campoOu(const dao::Recordset &rs, const char *campo, const char *padrao)
{
    const dao::Variant v = rs.value(n(campo));
    return v.isNull() ? n(padrao) : v.toString();
}

} // namespace

frmsituação::frmsituação()
{
    setObjectName(n("frmsituação"));
    setWindowTitle(n("Korvandile - Situação"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(ui::twips(7455), ui::twips(6510));

    Frame1 = moldura(this, "Frame1", "Situação 1", 120, 240, 7215, 1215);
    Label1 = rotulo(Frame1, "Label1", "Se média  for maior ou igual a:", 240, 600, 2775, 255);
    txtnota1 = caixa(Frame1, "txtnota1", 3120, 600, 615, 1);
    txtsituação1 = caixa(Frame1, "txtsituação1", 3960, 600, 3135, 0);
    Frame2 = moldura(this, "Frame2", "Situação 2", 120, 1680, 7215, 1335);
    Label2 = rotulo(Frame2, "Label2", "Se  média  for  maior  que", 240, 480, 2535, 255);
    txtnota2 = caixa(Frame2, "txtnota2", 3120, 480, 615, 1);
    Label3 = rotulo(Frame2, "Label3", "e  menor que", 1440, 840, 1335, 255);
    txtnota3 = caixa(Frame2, "txtnota3", 3120, 840, 615, 1);
    txtnota3->setEnabled(false);
    txtsituação2 = caixa(Frame2, "txtsituação2", 3960, 480, 3135, 0);
    Frame3 = moldura(this, "Frame3", "Situação 3", 120, 3240, 7215, 855);
    Label4 = rotulo(Frame3, "Label4", "Caso contrário", 480, 360, 1575, 255);
    txtsituação3 = caixa(Frame3, "txtsituação3", 3960, 360, 3135, 0);
    Frame4 = moldura(this, "Frame4", "Em caso de recuperação", 120, 4200, 7215, 1335);
    Label5 = rotulo(Frame4, "Label5", "Nota deverá ser superior ou igual a:", 840, 360, 3255, 255);
    txtnotarec = caixa(Frame4, "txtnotarec", 4560, 360, 615, 1);
    Label6 = rotulo(Frame4, "Label6", "Arredondar Média Final ?", 840, 840, 3255, 255);
    lstarredondar = cria<QListWidget>(Frame4, n("lstarredondar"), 4560, 840, 615, 255);
    lstarredondar->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // One item high: the item in view is the choice, so scrolling the list to an item chooses it.
    lstarredondar->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    LigaTratador(lstarredondar->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int topo) {
        // The scrollbar value is the index of the top item, so 1 makes "S" current and 2 makes "N"
        // current.
        if (QListWidgetItem *i = lstarredondar->item(topo)) lstarredondar->setCurrentItem(i);
    });
    lstarredondar->setFont(ui::fonteVB(n("MS Sans Serif"), 8.25, true));
    fundo(lstarredondar, QColor(255, 192, 192));
    cmdalterar = cria<QPushButton>(this, n("cmdalterar"), 1200, 5880, 1335, 495);
    cmdalterar->setText(n("Al&terar"));
    cmdsair = cria<QPushButton>(this, n("cmdsair"), 4560, 5880, 1335, 495);
    cmdsair->setText(n("Sai&r"));
    for (QPushButton *b : {cmdalterar, cmdsair}) {
        b->setFont(ui::fonteVB(n("MS Sans Serif"), 8.25, true));
        b->setAutoDefault(false);
    }

    const QList<QWidget *> ordem{cmdsair, txtsituação1, txtnota1, txtsituação3, txtsituação2, txtnota3,
                                 txtnota2, cmdalterar, txtnotarec, lstarredondar};
    for (int i = 1; i < ordem.size(); ++i) setTabOrder(ordem[i - 1], ordem[i]);
    // The grade boxes and the list go through eventFilter; txtnota3 is left out because it is
    // disabled and only mirrors txtnota1.
    for (QWidget *w : std::initializer_list<QWidget *>{txtnota1, txtnota2, txtnotarec, lstarredondar})
        w->installEventFilter(this);
    for (QWidget *w : std::initializer_list<QWidget *>{txtsituação1, txtsituação2, txtsituação3})
        ui::Teclado::enterComoTab(w);
    // txtnota3 copies every change of txtnota1, so editing the pass mark moves the top of the
    // recovery band with it.
    connect(txtnota1, &QLineEdit::textChanged, txtnota3, &QLineEdit::setText);
    LigaTratador(cmdalterar, &QPushButton::clicked, this, &frmsituação::cmdalterar_Click);
    LigaTratador(cmdsair, &QPushButton::clicked, this, &frmsituação::cmdsair_Click);
    defineSaida(cmdsair);
}

QString frmsituação::arredondar() const
{
    const QListWidgetItem *i = lstarredondar->currentItem();
    // No current item reads the same as the blank item, so the check in cmdalterar_Click treats
    // both as no choice.
    return i ? i->text() : n(" ");
}

void frmsituação::defineArredondar(const QString &texto)
{
    const auto achados = lstarredondar->findItems(texto, Qt::MatchExactly);
    // A stored switch that is no item of the list leaves the blank item in view: a choice is asked for.
    QListWidgetItem *i = achados.isEmpty() ? lstarredondar->item(0) : achados.first();
    lstarredondar->setCurrentItem(i);
    // Scrolling the item to the top moves the scrollbar, whose handler makes the same item current
    // again.
    lstarredondar->scrollToItem(i, QAbstractItemView::PositionAtTop);
}

void frmsituação::Form_Load()
{
    // The items go in before any defineArredondar call, which needs them to find "S" or "N".
    lstarredondar->addItems({n(" "), n("S"), n("N")});
    auto &rs = g.rssituacao;
    if (rs.recordCount() == 0) {
        txtnota1->setText(n("5"));
        txtnota2->setText(n("3"));
        // With no stored row, the minimum recovery grade starts equal to the pass mark.
        txtnotarec->setText(txtnota1->text());
        txtsituação1->setText(n("Aprovado"));
        txtsituação2->setText(n("Recuperação"));
        txtsituação3->setText(n("Reprovado"));
        defineArredondar(n("S"));
        cmdsair->setFocus();
        return;
    }
    rs.moveFirst();
    txtnota1->setText(campoOu(rs, "nota1", "5"));
    txtnota2->setText(campoOu(rs, "nota2", "3"));
    // This is set after txtnota1, whose change has already been copied into txtnota3, so the
    // stored value replaces that copy.
    txtnota3->setText(campoOu(rs, "nota3", "5"));
    // A missing minimum recovery grade leaves the box empty instead of taking a default.
    txtnotarec->setText(campoOu(rs, "notarec", ""));
    txtsituação1->setText(campoOu(rs, "texto1", "Aprovado"));
    txtsituação2->setText(campoOu(rs, "texto2", "Recuperação"));
    txtsituação3->setText(campoOu(rs, "texto3", "Reprovado"));
    const dao::Variant texto4 = rs.value(n("texto4"));
    // The text is uppercased so a stored "s" or "n" still matches an item; a null switch counts as
    // "S".
    defineArredondar(texto4.isNull() ? n("S") : texto4.toString().toUpper());
    cmdsair->setFocus();
}

void frmsituação::cmdalterar_Click()
{
    // The right is checked on both presses, before unlocking and before saving.
    if (!VerificaAcesso(acessoAltera)) return;
    if (cmdalterar->text() == n("Al&terar")) {
        for (QGroupBox *f : {Frame1, Frame2, Frame3, Frame4}) f->setEnabled(true);
        // The stored minimum recovery grade, decimals and all, as the settings loaded it.
        txtnotarec->setText(notas::formataNota(g.notaminimarec).remove(QRegularExpression(n(",?0+$"))));
        cmdalterar->setText(n("Con&firmar"));
        AbreBanco();
        return;
    }
    notas::saiDaCaixaAtual(this);   // the number being typed is rewritten before it is checked
    // Written as a negation so that equal marks fail too: 5 and 5 is rejected, while 5 and 3
    // passes.
    if (!(leNota(txtnota1->text()) > leNota(txtnota2->text()))) {
        MsgBox(n("A média da situação2 não pode ser maior ou igual a da situação1."));
        txtnota2->setFocus();
        return;
    }
    for (QLineEdit *c : {txtsituação1, txtsituação2, txtsituação3}) {
        if (c->text().trimmed().isEmpty()) {
            MsgBox(n("A Situação não pode ser em branco."));
            c->setFocus();
            return;
        }
    }
    if (arredondar() == n(" ")) {
        MsgBox(n("Não optou em arredondar ou não a média final."), vbCritical);
        lstarredondar->setFocus();
        return;
    }
    // On a failed save the window stays in Con&firmar mode with the frames unlocked, so the values
    // can be corrected.
    if (!grava()) return;
    for (QGroupBox *f : {Frame1, Frame2, Frame3, Frame4}) f->setEnabled(false);
    cmdalterar->setText(n("Al&terar"));
    AbreBanco();
}

bool frmsituação::grava()
{
    try {
        dao::Transacao t(*g.wspadrao);
        dao::Recordset rs = g.dbescola->openTable(n("situação"));
        // The table keeps one row: the first is edited when any exists, and otherwise one is
        // added.
        if (rs.recordCount() > 0) {
            rs.moveFirst();
            rs.edit();
        } else {
            rs.addNew();
        }
        rs.setValue(n("nota1"), txtnota1->text());
        rs.setValue(n("nota2"), txtnota2->text());
        rs.setValue(n("nota3"), txtnota3->text());
        rs.setValue(n("texto1"), txtsituação1->text());
        rs.setValue(n("texto2"), txtsituação2->text());
        rs.setValue(n("texto3"), txtsituação3->text());
        rs.setValue(n("texto4"), arredondar());
        rs.setValue(n("notarec"), txtnotarec->text());
        rs.update();
        t.commit();
    } catch (const dao::DaoError &e) {
        MsgBox(QString::number(e.number()) + n(" - ") + e.description(), vbCritical);
        return false;
    }
    return true;
}

void frmsituação::cmdsair_Click()
{
    // The operator is asked only in edit mode; No is the default button, and any answer but Yes
    // keeps the window open.
    if (cmdalterar->text() == n("Con&firmar")
        && MsgBox(n("     Desistir da Alteração?"), vbYesNo + vbDefaultButton2) != vbYes)
        return;
    Unload(this);
}

bool frmsituação::eventFilter(QObject *obj, QEvent *e)
{
    // Grade boxes are handed wholly to the shared grade-box handler, whose result is returned; the
    // list is no QLineEdit, so it falls through to the next test.
    if (auto *caixa = qobject_cast<QLineEdit *>(obj)) return notas::trataEventoCaixaNota(caixa, e);
    if (obj == lstarredondar && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(e)->key();
        // Enter moves on to the next field, yet the key still goes on to the base filter.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) notas::proximoCampoDepois(lstarredondar);
    }
    return ui::Formulario::eventFilter(obj, e);
}
