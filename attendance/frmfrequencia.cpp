/*
 * Builds the attendance viewer: a header where a person is chosen by name or by number and a month
 * is picked, above a disabled grid of 31 day rows filled by the MostraFrequencia functions.
 * Form_Load opens the database, fills the name box and preselects the current month. The event
 * filter keeps the name and number boxes mutually exclusive and hides the grid whenever either of
 * them changes. cmdlocalizar_Click seeks the number in the chosen month's recordset and then
 * either fills and shows the grid or reports the person as not found.
 */
#include "attendance/frmfrequencia.h"
#include "core/ListaPessoas.h"

#include "attendance/Frequencia.h"
#include "attendance/MostraFrequencia.h"
#include "platform/dao/DaoError.h"
#include "platform/ui/Aparencia.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Relogio.h"
#include "platform/ui/Teclado.h"
#include "core/AbreBanco.h"
#include "core/EscolhaPessoa.h"
#include "core/ExecutaTratador.h"
#include "core/Globais.h"
#include "platform/Texto.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using ui::cria;

namespace {

const QColor amareloClaro(255, 255, 192);

// The colours are set in all three palette groups, so the yellow holds whether the widget is
// active, in an inactive window, or disabled.
void fundoAmarelo(QWidget *w)
{
    QPalette p = w->palette();
    for (auto grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(grupo, QPalette::Base, amareloClaro);
        // The grid's frame is disabled only to take no input: its times stay readable.
        p.setColor(grupo, QPalette::Text, Qt::black);
    }
    w->setPalette(p);
}

QLabel *rotulo(QWidget *pai, const QString &nome, const QString &texto, int left, int top, int width, int height,
               Qt::Alignment alinhamento = Qt::AlignLeft)
{
    auto *l = cria<QLabel>(pai, nome, left, top, width, height);
    l->setText(texto);
    // Vertical centring is always added to whichever horizontal alignment is asked for.
    l->setAlignment(alinhamento | Qt::AlignVCenter);
    return l;
}

QLabel *negrito(QLabel *l)
{
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QPushButton *botao(QWidget *pai, const char *nome, const char *texto, int left, int top, int width, int height)
{
    auto *b = cria<QPushButton>(pai, n(nome), left, top, width, height);
    b->setText(n(texto));
    return b;
}

// The grid filler of each month, by month number.
using Preenchedor = void (*)();
// Indexed by month number minus one, so the order must match frequencia::meses().
constexpr std::array<Preenchedor, 12> preenchedores{
    MostraFrequenciaJaneiro, MostraFrequenciaFevereiro, MostraFrequenciaMarco,    MostraFrequenciaAbril,
    MostraFrequenciaMaio,    MostraFrequenciaJunho,     MostraFrequenciaJulho,    MostraFrequenciaAgosto,
    MostraFrequenciaSetembro, MostraFrequenciaOutubro,  MostraFrequenciaNovembro, MostraFrequenciaDezembro,
};

} // namespace

frmfrequencia::frmfrequencia()
{
    setObjectName(n("frmfrequencia"));
    setWindowTitle(n("Korvandile - Frequência"));
    // Fixed single border, no control box, not movable: "Volta&r" is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(ui::twips(9825), ui::twips(7470));
    setFont(ui::fonteVB(n("MS Sans Serif"), 8.25));

    Frame2 = cria<QGroupBox>(this, n("Frame2"), 120, 0, 9615, 855);
    Label34 = negrito(rotulo(Frame2, n("Label34"), n("Escolha o aluno:"), 120, 240, 1935, 255));
    cbonome = cria<QComboBox>(Frame2, n("cbonome"), 120, 480, 5175, 315);
    cbonome->setEditable(true);
    // Typed names never become list items; the list comes only from the model set in Form_Load.
    cbonome->setInsertPolicy(QComboBox::NoInsert);
    cbonome->setMaxVisibleItems(20);
    fundoAmarelo(cbonome);
    Label35 = negrito(rotulo(Frame2, n("Label35"), n("ou a matrícula:"), 2400, 240, 1335, 255));
    txtmatrícula = cria<QLineEdit>(Frame2, n("txtmatrícula"), 3960, 120, 1335, 315);
    // Eleven characters: the length matriculaDoTexto takes from a name and the length frmlocalizar
    // requires of a number.
    txtmatrícula->setMaxLength(11);
    fundoAmarelo(txtmatrícula);
    lblcurso = negrito(rotulo(Frame2, n("lblcurso"), n("Mês:"), 5880, 120, 2055, 255, Qt::AlignHCenter));
    cbomes = cria<QComboBox>(Frame2, n("cbomes"), 6240, 480, 1455, 315);
    // These texts are what mesDaEntrada later matches exactly to find the month.
    for (const auto &m : frequencia::meses()) cbomes->addItem(m.entrada);
    fundoAmarelo(cbomes);
    cmdlocalizar = botao(Frame2, "cmdlocalizar", "&Localizar", 8400, 240, 975, 495);
    QFont fb = cmdlocalizar->font();
    fb.setBold(true);
    cmdlocalizar->setFont(fb);
    cmdlocalizar->setDefault(true);

    cmdimprimir = botao(this, "cmdimprimir", "Imr&primir", 8280, 3720, 1335, 615);
    cmdimprimir->setEnabled(false);
    Command3 = botao(this, "Command3", "A&lterar", 8280, 4920, 1335, 615);
    Command3->setEnabled(false);
    Command1 = botao(this, "Command1", "Volta&r", 8280, 6120, 1335, 615);

    Frame1 = cria<QGroupBox>(this, n("Frame1"), 120, 840, 7935, 6495);
    // Disabled only so that the grid takes no input: headings and day numbers keep their ink.
    QPalette pg = Frame1->palette();
    pg.setColor(QPalette::Disabled, QPalette::WindowText, pg.color(QPalette::Active, QPalette::WindowText));
    Frame1->setPalette(pg);
    struct Titulo {
        const char *texto;
        int left, width;
    };
    const Titulo titulos[] = {{"Dia", 240, 855},  {"Entrada", 1080, 1335}, {"Saída", 2640, 1095},
                              {"Dia", 4080, 615}, {"Entrada", 4920, 1095}, {"Saída", 6480, 855}};
    for (const auto &t : titulos) negrito(rotulo(Frame1, QString(), n(t.texto), t.left, 240, t.width, 255, Qt::AlignHCenter));
    for (int d = 1; d <= 31; ++d) {
        // Days 1 to 16 fill the left column and 17 to 31 the right, each row 360 lower. Day 17
        // sits at top 720 like day 1, and day 31 at 720 + 360 × 14 = 5760.
        const bool esquerda = d <= 16;
        const int top = esquerda ? 720 + 360 * (d - 1) : 720 + 360 * (d - 17);
        const int xRotulo = esquerda ? 480 : 4200, xEntrada = esquerda ? 1080 : 4800, xSaida = esquerda ? 2520 : 6240;
        // Only the labels of days 29 to 31 get names, since they are the ones MostraFrequencia
        // shows and hides.
        const QString nomeRotulo = d >= 29 ? n("lbldia") + QString::number(d) : QString();
        QLabel *l = rotulo(Frame1, nomeRotulo, QString::number(d), xRotulo, top, 375, 285, Qt::AlignHCenter);
        if (d == 29) lbldia29 = l;
        if (d == 30) lbldia30 = l;
        if (d == 31) lbldia31 = l;
        for (bool saida : {false, true}) {
            auto *t = cria<QLineEdit>(Frame1, (saida ? n("txtsaida") : n("txtentrada")) + QString::number(d),
                                      saida ? xSaida : xEntrada, top, 1335, 285);
            t->setAlignment(Qt::AlignCenter);
            fundoAmarelo(t);
            ui::mantemTinta(t);
            (saida ? txtsaida : txtentrada)[d] = t;
        }
    }
    // The grid starts hidden and appears only after a search that finds the row.
    Frame1->setVisible(false);
    Frame1->setEnabled(false);

    ui::Teclado::maiusculas(cbonome);
    ui::Teclado::enterComoTab(cbonome);
    ui::Teclado::selecionaAoFocar(txtmatrícula);
    ui::Teclado::maiusculas(txtmatrícula);
    // Installed after the keyboard idiom, so these run first.
    cbonome->installEventFilter(this);
    txtmatrícula->installEventFilter(this);
    // The tab order skips the disabled print and alter buttons and goes from Localizar straight to
    // Volta&r.
    setTabOrder(cbonome, txtmatrícula);
    setTabOrder(txtmatrícula, cbomes);
    setTabOrder(cbomes, cmdlocalizar);
    setTabOrder(cmdlocalizar, Command1);

    LigaTratador(cmdlocalizar, &QPushButton::clicked, this, &frmfrequencia::cmdlocalizar_Click);
    LigaTratador(Command1, &QPushButton::clicked, this, &frmfrequencia::Command1_Click);
    defineSaida(Command1);
    // Only the user's choice runs a search, not the month preselected at opening.
    LigaTratador(cbomes, &QComboBox::activated, this, &frmfrequencia::cbomes_Click);
}

void frmfrequencia::Form_Load()
{
    setWindowTitle(n("Korvandile - Frequência") + n("  Data do Sistema: ") + frequencia::dataCurta(ui::Relogio::hoje()));
    AbreBanco();
    PoeNaCaixa(cbonome, new ModeloPessoas(LeitorPorNome(false), cbonome));
    // Preselects the current month without running a search, because the search is connected only
    // to activated.
    cbomes->setCurrentIndex(ui::Relogio::hoje().month() - 1);
    cbonome->setFocus();
}

bool frmfrequencia::eventFilter(QObject *obj, QEvent *e)
{
    // A typed key; Tab only moves on. Only a key press is a key event.
    const auto *k = e->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(e) : nullptr;
    // digita decides whether the key types something. k is null for every other event, so tecla is
    // then false.
    const bool tecla = k && ui::Teclado::digita(k);
    if (obj == cbonome) {
        if (e->type() == QEvent::FocusIn) Frame1->setVisible(false);
        // Its own list opening or another window coming to the front is no leaving of the box.
        if (e->type() == QEvent::FocusOut) {
            const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
            // Any other loss of focus, such as Tab or a click elsewhere, looks the name up.
            if (r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason) cbonome_LostFocus();
        }
        if (tecla) {
            // The two boxes exclude each other.
            Frame1->setVisible(false);
            txtmatrícula->setText(n(" "));
        }
    } else if (obj == txtmatrícula && tecla) {
        Frame1->setVisible(false);
        cbonome->setEditText(n(" "));
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            cmdlocalizar->setFocus();   // moves on without pressing it
            // Returning true keeps the Enter from reaching the box or the dialog's default button.
            return true;
        }
    }
    // Every other event, and every key not consumed above, goes on to the base filter.
    return ui::Formulario::eventFilter(obj, e);
}

void frmfrequencia::cbonome_LostFocus()
{
    // A blank name box leaves the number box as it is.
    if (cbonome->currentText().trimmed().isEmpty()) return;
    try {
        AbreBanco();
        const QString numero = frequencia::matriculaDoTexto(cbonome->currentText());
        // When there is no match, the number box keeps whatever it held.
        if (!numero.isEmpty()) txtmatrícula->setText(numero);
    } catch (const dao::DaoError &e) {
        // A storage error is shown with its description and number, and the move of focus goes on.
        MsgBox(e.description() + n(" ") + QString::number(e.number()), vbCritical);
    }
}

void frmfrequencia::cmdlocalizar_Click()
{
    // Kept to choose the message below. A typed name means the name was not found; a blank name
    // means the number was not found.
    const QString pessoa = cbonome->currentText();
    if (!ConfereNomeOuMatricula(cbonome, txtmatrícula)) return;
    const frequencia::Mes *mes = frequencia::mesDaEntrada(cbomes->currentText());
    // If the list's text matches no entry, nothing happens.
    if (!mes) return;
    try {
        AbreBanco();
        dao::Recordset &rs = mes->recordset();
        // The seek uses the month recordset's current index and leaves the found row current,
        // which the filler then reads.
        rs.seek(n("="), txtmatrícula->text());
        // A miss, or a recordset without rows, falls through to the not-found messages.
        if (!rs.noMatch() && rs.hasRows()) {
            preenchedores[mes->numero - 1]();
            Frame1->setVisible(true);
            return;
        }
    } catch (const dao::DaoError &e) {
        // The fill reads the whole row before it writes a box: the grid stays as it was.
        MsgBox(e.description() + n(" ") + QString::number(e.number()), vbCritical);
        return;
    }
    if (!pessoa.trimmed().isEmpty()) {
        MsgBox(n("O nome ") + pessoa + n(" não está cadastrado. Favor conferir."));
        // Focus goes to the box worth trying next: the number after an unknown name, the name
        // after an unknown number.
        txtmatrícula->setFocus();
    } else {
        MsgBox(n("Matrícula  ") + txtmatrícula->text() + n(" não encontrada"));
        cbonome->setFocus();
    }
}

void frmfrequencia::cbomes_Click()
{
    // Choosing a month runs the same search at once, with focus where a click on Localizar would
    // leave it.
    cmdlocalizar->setFocus();
    cmdlocalizar_Click();
}

// Unloading ends the modal call in AbreVerificaFrequencia.
void frmfrequencia::Command1_Click() { Unload(this); }
