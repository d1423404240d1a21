/*
 * The transcript window: a fixed dialog with a student list, a registration box and ten tabs, each
 * holding one year's frames and eighteen subject rows, which hands its work to the historico
 * functions. Leaving the list puts the chosen item's registration in the box; Localizar probes
 * that registration's years, fills up to ten tabs with the most recent ones in ascending order and
 * keeps their values in anos_. A tab's caption is its year, and a blank caption marks an unused
 * tab: the back page, the delete and the certificate all read the tabs and the hidden year and
 * series boxes rather than anos_ alone. Printing stores the certificate sentence in the last shown
 * year's row, opens the report on that row and, if the user goes on, prints the back page from
 * what the tabs show; the declaration is written from the last entry of anos_.
 */
#include "records/frmhistorico.h"

#include "core/AbreBanco.h"
#include "core/ExecutaTratador.h"
#include "core/Globais.h"
#include "core/VerificaAcesso.h"
#include "core/ListaPessoas.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Recordset.h"
#include "platform/office/DocumentoTexto.h"
#include "platform/ui/CabeTexto.h"
#include "platform/ui/CaixaMascara.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/ImpressaoDireta.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Printer.h"
#include "platform/ui/Relogio.h"
#include "platform/ui/Teclado.h"
#include "records/frmobs.h"
#include "reports/AbreRelatorio.h"
#include "platform/Texto.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

using namespace historico;
using ui::cria;

namespace {

// A per-tab object name, e.g. nome("txtpai", 3) gives "txtpai(3)", so the ten copies of each box
// stay apart.
QString nome(const char *base, int t) { return n(base) + u'(' + QString::number(t) + u')'; }

// The birth box starts on the two-digit-year mask; preencheAno widens it to the long one when a
// date does not fit, and limpaAbas puts the short one back.
const QString mascaraCurta = QStringLiteral("99/99/99");
const QString mascaraLonga = QStringLiteral("99/99/9999");

QLabel *rotulo(QWidget *pai, const QString &texto, int left, int top, int width, int height = 255)
{
    auto *l = cria<QLabel>(pai, QString(), left, top, width, height);
    l->setText(texto);
    return l;
}

// Frames start hidden: preencheAno shows them only on a tab that received a year.
QGroupBox *quadro(QWidget *pai, const QString &nomeQuadro, int left, int top, int width, int height)
{
    auto *f = cria<QGroupBox>(pai, nomeQuadro, left, top, width, height);
    f->hide();
    return f;
}

// A line edit with the program's standard keyboard handling; the height defaults to one box row.
QLineEdit *caixa(QWidget *pai, const QString &nomeCaixa, int left, int top, int width, int height = 285)
{
    auto *c = cria<QLineEdit>(pai, nomeCaixa, left, top, width, height);
    ui::Teclado::padrao(c);
    return c;
}

// The colours of the subject rows' boxes, one a row.
QColor corDaLinha(int k)
{
    // Row k takes cores[k % 6], so row 1 gets the second entry, row 6 the first and row 7 the
    // second again.
    static const quint32 cores[] = {0xFFFFFF, 0xFFFFC0, 0xC0FFFF, 0xC0FFC0, 0xFFC0FF, 0xC0E0FF};
    return ui::corVB(cores[k % 6]);
}

} // namespace

frmhistorico::frmhistorico()
{
    setObjectName(n("frmhistorico"));
    setWindowTitle(n("Histórico"));
    // Fixed, no close box: "Sai&r" is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(ui::twips(9525), ui::twips(8550));
    setFont(ui::fonteVB(n("MS Sans Serif"), 8.25));

    Frame1 = cria<QGroupBox>(this, n("Frame1"), 120, 0, 9285, 780);
    rotulo(Frame1, n("Escolha o aluno:"), 120, 180, 1935);
    // Editable so a name can be typed, but NoInsert keeps typed text out of the item list: only
    // what leitorAlunos reads appears there.
    cbonome = cria<QComboBox>(Frame1, n("cbonome"), 120, 420, 5415, 315);
    cbonome->setEditable(true);
    cbonome->setInsertPolicy(QComboBox::NoInsert);
    cbonome->setMaxVisibleItems(20);
    ui::Teclado::selecionaAoFocar(cbonome);
    ui::Teclado::maiusculas(cbonome);
    ui::Teclado::enterComoTab(cbonome);
    rotulo(Frame1, n("ou a matrícula:"), 5700, 180, 1455);
    txtmatrícula = caixa(Frame1, n("txtmatrícula"), 5700, 420, 1455, 315);
    // Eleven characters, the length matriculaDoItem cuts from an item and the minimum
    // cmdlocalizar_Click demands.
    txtmatrícula->setMaxLength(11);
    cmdlocalizar = cria<QPushButton>(Frame1, n("cmdlocalizar"), 7440, 300, 1215, 435);
    cmdlocalizar->setText(n("&Localizar"));

    SSnotas = cria<QTabWidget>(this, n("SSnotas"), 120, 840, 7935, 7590);
    // One tab per year shown; nAbas fixes how many years a search can display.
    for (int t = 0; t < nAbas; ++t)
        criaAba(t);

    // autoDefault lets Enter press the focused button, while no button is the default that Enter
    // presses from other boxes.
    auto botao = [this](const char *nomeBotao, const char *texto, int top) {
        auto *b = cria<QPushButton>(this, n(nomeBotao), 8160, top, 1245, 495);
        b->setText(n(texto));
        b->setAutoDefault(true);
        b->setDefault(false);
        return b;
    };
    cmddeclaração = botao("cmddeclaração", "Declaração", 960);
    cmddeclaração->hide();
    cmdsair = botao("cmdsair", "Sai&r", 1560);
    cmdimprimir = botao("cmdimprimir", "Im&primir", 2160);
    cmdimprimir->setEnabled(false);
    cmdexcluir = botao("cmdexcluir", "E&xcluir", 2760);
    cmdexcluir->setEnabled(false);
    cmdobs = botao("cmdobs", "OBS.", 3360);
    txtobs = cria<QLineEdit>(this, n("txtobs"), 8160, 3960, 1245, 315);
    txtobs->setMaxLength(100);
    txtobs->setEnabled(false);
    cmdalterar = cria<QPushButton>(this, n("cmdalterar"), 8160, 4440, 375, 375);
    cmdalterar->setEnabled(false);
    Command1 = botao("Command1", "Padrão do Word", 4920);
    Command1->hide();
    // txtanofinal and txtseriefinal are hidden carriers: preencheAno leaves them on the last
    // filled year, and the certificate key and sentence read them; their initial texts are
    // overwritten there and cleared by limpaAbas.
    txtanofinal = cria<QLineEdit>(this, n("txtanofinal"), 8160, 5520, 1245, 285);
    txtanofinal->setText(n("anofinal"));
    txtanofinal->hide();
    txtseriefinal = cria<QLineEdit>(this, n("txtseriefinal"), 8160, 5880, 1245, 285);
    txtseriefinal->setText(n("série final"));
    txtseriefinal->hide();
    // Holds the joined certificate sentence built when printing.
    txtcertificamos = cria<QPlainTextEdit>(this, n("txtcertificamos"), 8160, 6240, 1245, 1215);
    txtcertificamos->hide();

    setTabOrder(cbonome, txtmatrícula);
    setTabOrder(txtmatrícula, cmdlocalizar);
    setTabOrder(cmdlocalizar, cmddeclaração);
    setTabOrder(cmddeclaração, cmdsair);
    setTabOrder(cmdsair, cmdimprimir);
    setTabOrder(cmdimprimir, cmdexcluir);
    setTabOrder(cmdexcluir, cmdobs);

    // cbonome's focus changes drive the registration lookup, and a press on txtobs opens the OBS
    // window; eventFilter handles both.
    cbonome->installEventFilter(this);
    txtobs->installEventFilter(this);
    auto liga = [this](QPushButton *b, void (frmhistorico::*f)()) {
        LigaTratador(b, &QPushButton::clicked, this, f);
    };
    liga(cmdlocalizar, &frmhistorico::cmdlocalizar_Click);
    liga(cmdimprimir, &frmhistorico::cmdimprimir_Click);
    liga(cmdexcluir, &frmhistorico::cmdexcluir_Click);
    liga(cmdobs, &frmhistorico::cmdobs_Click);
    liga(cmdalterar, &frmhistorico::cmdalterar_Click);
    liga(cmddeclaração, &frmhistorico::cmddeclaracao_Click);
    liga(Command1, &frmhistorico::Command1_Click);
    liga(cmdsair, &frmhistorico::cmdsair_Click);
    // After this the buttons run their handlers through LigaTratador; Sai&r closes the window the
    // same way the handler does.
    defineSaida(cmdsair);
}

void frmhistorico::criaAba(int t)
{
    auto *pagina = new QWidget;
    pagina->setObjectName(nome("aba", t));
    // The "Tab t" caption only stands until Form_Load and limpaAbas blank it; a filled tab then
    // shows its year.
    SSnotas->addTab(pagina, n("Tab ") + QString::number(t));

    QGroupBox *f3 = Frame3[t] = quadro(pagina, nome("Frame3", t), 60, 60, 7755, 1095);
    rotulo(f3, n("Pai:"), 120, 240, 555);
    txtpai[t] = caixa(f3, nome("txtpai", t), 720, 200, 3255);
    rotulo(f3, n("Mãe:"), 4080, 240, 555);
    txtmãe[t] = caixa(f3, nome("txtmãe", t), 4680, 200, 2955);
    rotulo(f3, n("Cidade Nascimento:"), 120, 660, 1455);
    txtcidadenasc[t] = caixa(f3, nome("txtcidadenasc", t), 1620, 620, 2355);
    rotulo(f3, n("Estado:"), 4080, 660, 555);
    txtestadonasc[t] = caixa(f3, nome("txtestadonasc", t), 4680, 620, 435);
    rotulo(f3, n("Data Nascimento:"), 5220, 660, 1275);
    msknascimento[t] = cria<CaixaMascara>(f3, nome("msknascimento", t), 6480, 620, 1155, 285);
    msknascimento[t]->defineMascara(mascaraCurta);

    QGroupBox *f5 = Frame5[t] = quadro(pagina, nome("Frame5", t), 60, 1200, 7755, 495);
    rotulo(f5, n("Curso:"), 120, 180, 555);
    txtcurso[t] = caixa(f5, nome("txtcurso", t), 720, 140, 6915);
    // Placeholder text that preencheAno replaces with the year's course and limpaAbas clears.
    txtcurso[t]->setText(n("curso"));

    QGroupBox *fn = framenotas[t] = quadro(pagina, nome("framenotas", t), 60, 1740, 5055, 4920);
    rotulo(fn, n("Matéria"), 120, 200, 2895, 255);
    for (QLabel *c : {rotulo(fn, n("Média Final"), 3300, 20, 735, 450), rotulo(fn, n("Carga Horária"), 4140, 20, 855, 450)}) {
        c->setWordWrap(true);
        c->setAlignment(Qt::AlignCenter);
    }
    QFont negrito = font();
    negrito.setBold(true);
    for (int k = 1; k <= nMaterias; ++k) {
        // Rows are 240 apart from 480 down: row 18 starts at 480 + 240 * 17 = 4560 and ends at
        // 4800, inside the frame's 4920.
        const int top = 480 + 240 * (k - 1);
        const QString sk = QString::number(k);
        // Arrays are indexed [row][tab]; the label shows the row number until preencheAno puts the
        // subject's name in it.
        QLabel *l = lbl[k - 1][t] = cria<QLabel>(fn, nome(("lbl" + sk).toUtf8().constData(), t), 120, top, 2895, 240);
        l->setText(sk);
        QPalette pl = l->palette();
        pl.setColor(QPalette::WindowText, ui::corVB(0xFF0000));
        l->setPalette(pl);
        QLineEdit *m = txtmat_média1[k - 1][t] =
            cria<QLineEdit>(fn, nome(("txtmat" + sk + "_média1").toUtf8().constData(), t), 3360, top, 615, 240);
        // The average takes at most five characters.
        m->setMaxLength(5);
        m->setAlignment(Qt::AlignCenter);
        QLineEdit *c = txtcarga[k - 1][t] = cria<QLineEdit>(fn, nome(("txtcarga" + sk).toUtf8().constData(), t), 4200,
                                                            top, 735, 240);
        c->setAlignment(Qt::AlignRight);
        for (QLineEdit *e : {m, c}) {
            e->setFont(negrito);
            QPalette p = e->palette();
            p.setColor(QPalette::Base, corDaLinha(k));
            e->setPalette(p);
            ui::Teclado::padrao(e);
        }
        // Every row starts hidden; preencheAno shows only the rows whose Materia::mostra is set,
        // and anosDoVerso prints only shown rows.
        l->hide();
        m->hide();
        c->hide();
    }

    QGroupBox *f4 = Frame4[t] = quadro(pagina, nome("Frame4", t), 5160, 1740, 2655, 1335);
    rotulo(f4, n("Data de conclusão:"), 120, 180, 2415);
    txtdatadeconclusão[t] = caixa(f4, nome("txtdatadeconclusão", t), 120, 420, 1335);
    rotulo(f4, n("Total Carga Horárira:"), 120, 780, 2415);
    txtcargatotal[t] = caixa(f4, nome("txtcargatotal", t), 120, 1020, 1335);
    for (QLineEdit *e : {txtdatadeconclusão[t], txtcargatotal[t]}) {
        e->setAlignment(Qt::AlignRight);
        // The "soLeitura" mark makes habilitaQuadro skip these two boxes, so the completion date
        // and the total stay read-only even when the frame opens for typing.
        e->setProperty("soLeitura", true);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }

    QGroupBox *f2 = Frame2[t] = quadro(pagina, nome("Frame2", t), 5160, 3120, 2655, 3540);
    rotulo(f2, n("Série:"), 120, 300, 1455);
    txtsérie[t] = caixa(f2, nome("txtsérie", t), 120, 540, 2415);
    rotulo(f2, n("Cidade:"), 120, 960, 1455);
    txtcidade[t] = caixa(f2, nome("txtcidade", t), 120, 1200, 2415);
    rotulo(f2, n("Estabelecimento:"), 120, 1620, 1455);
    txtfirma[t] = caixa(f2, nome("txtfirma", t), 120, 1860, 2415);
    rotulo(f2, n("Estado:"), 120, 2280, 1455);
    txtestado[t] = caixa(f2, nome("txtestado", t), 120, 2520, 555);

    // Frame5, the course, is not among these frames, so its box keeps the input state it was
    // created with; cmdalterar and limpaAbas toggle these same four frames.
    for (QGroupBox *f : {fn, f2, f3, f4})
        habilitaQuadro(f, false);
}

// A frame that takes no input keeps its boxes legible: they become read-only and out of the
// tab order instead of greyed out.
void frmhistorico::habilitaQuadro(QGroupBox *f, bool habilitado)
{
    // The frame itself stays enabled, so its state lives in this property, which quadroHabilitado
    // reads back for cmdalterar.
    f->setProperty("habilitado", habilitado);
    for (QLineEdit *e : f->findChildren<QLineEdit *>()) {
        if (e->property("soLeitura").toBool())
            continue;
        e->setReadOnly(!habilitado);
        e->setFocusPolicy(habilitado ? Qt::StrongFocus : Qt::NoFocus);
    }
}

bool frmhistorico::quadroHabilitado(const QGroupBox *f) { return f->property("habilitado").toBool(); }

// The mode is the title AbreHistorico sets; any other title is the transcript mode.
bool frmhistorico::modoDeclaracao() const { return windowTitle() == n("Declaração"); }

void frmhistorico::Form_Load()
{
    // Only the SUPERVISOR operator sees the Word-default button.
    if (g.operadoratual.toString() == n("SUPERVISOR"))
        Command1->show();
    for (int t = 0; t < nAbas; ++t) {
        for (QGroupBox *f : {framenotas[t], Frame2[t], Frame3[t], Frame4[t]})
            f->hide();
        // A blank caption marks an unused tab: anosDoVerso stops at the first tab whose caption
        // trims to nothing.
        SSnotas->setTabText(t, n("  "));
    }
    // Centres the window on the primary screen's free area, when there is a screen.
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    preencheLista();
}

void frmhistorico::preencheLista()
{
    // The recordset is put on the key index before the list is read, as the later seeks on it
    // expect.
    g.rshistorico.setIndex(n("Primarykey"));
    // Ten years a student: the list is read a piece at a time, the window opens with the first.
    auto *itens = new ModeloPessoas(leitorAlunos(), cbonome);
    // The message shows only when the first piece gives no item and the table has no row at all;
    // the unused model, parented to the box, is then deleted and the box stays empty.
    if (itens->rowCount() == 0 && g.rshistorico.recordCount() == 0) {
        delete itens;
        MsgBox(n("Não há Histórico no banco de dados"));
        return;
    }
    PoeNaCaixa(cbonome, itens);
}

void frmhistorico::habilitaBotoes(bool b)
{
    // The five buttons that act on a shown year move together; cmddeclaração is among them even
    // while hidden in the transcript mode.
    for (QPushButton *x : {cmdimprimir, cmdexcluir, cmdobs, cmdalterar, cmddeclaração})
        x->setEnabled(b);
}

void frmhistorico::limpaAbas()
{
    // With anos_ empty, printing and the declaration do nothing until a new search fills it.
    anos_.clear();
    habilitaBotoes(false);
    txtanofinal->clear();
    txtseriefinal->clear();
    for (int t = 0; t < nAbas; ++t) {
        SSnotas->setTabText(t, n("  "));
        for (QGroupBox *f : {framenotas[t], Frame2[t], Frame3[t], Frame4[t], Frame5[t]})
            f->hide();
        for (QGroupBox *f : {framenotas[t], Frame2[t], Frame3[t], Frame4[t]})
            habilitaQuadro(f, false);
        for (QLineEdit *e : {txtpai[t], txtmãe[t], txtcidadenasc[t], txtestadonasc[t], txtcurso[t],
                             txtdatadeconclusão[t], txtcargatotal[t], txtsérie[t], txtcidade[t], txtfirma[t],
                             txtestado[t]})
            e->clear();
        // A previous student's long date mask is dropped here, so each search starts from the
        // short mask.
        msknascimento[t]->defineMascara(mascaraCurta);
        for (int k = 0; k < nMaterias; ++k) {
            lbl[k][t]->setText(QString::number(k + 1));
            txtmat_média1[k][t]->clear();
            txtcarga[k][t]->clear();
            lbl[k][t]->hide();
            txtmat_média1[k][t]->hide();
            txtcarga[k][t]->hide();
        }
    }
}

void frmhistorico::preencheAno(int t, const Ano &a)
{
    // The caption is the year in four digits, e.g. 987 becomes "0987": excluiAnos appends this
    // caption to the registration to find the row, and the back page prints it as the year.
    SSnotas->setTabText(t, QString::number(a.ano).rightJustified(4, u'0'));
    // Overwritten on every call, so after a search it holds the last filled tab's year, the most
    // recent shown.
    txtanofinal->setText(QString::number(a.ano).rightJustified(4, u'0'));
    txtseriefinal->setText(a.serie);
    txtcurso[t]->setText(a.curso);
    (modoDeclaracao() ? cmddeclaração : cmdimprimir)->setEnabled(true);
    // With the line above, a filled year switches on Excluir, OBS. and the alter button, and only
    // the one of Imprimir and Declaração that the mode uses.
    for (QPushButton *b : {cmdexcluir, cmdobs, cmdalterar})
        b->setEnabled(true);
    for (QGroupBox *f : {framenotas[t], Frame2[t], Frame3[t], Frame4[t], Frame5[t]})
        f->show();
    // Observations start as a single blank for each filled year.
    txtobs->setText(n(" "));
    txtpai[t]->setText(a.pai);
    txtmãe[t]->setText(a.mae);
    txtcidadenasc[t]->setText(a.cidadeNasc);
    txtestadonasc[t]->setText(a.estadoNasc);
    // The short date has four digits of year: the box widens its mask to take it.
    if (!a.nascimento.isEmpty() && !msknascimento[t]->defineTexto(a.nascimento)) {
        msknascimento[t]->defineMascara(mascaraLonga);
        msknascimento[t]->defineTexto(a.nascimento);
    }
    txtcidade[t]->setText(a.cidade);
    txtcargatotal[t]->setText(a.total);
    txtsérie[t]->setText(a.serie);
    txtestado[t]->setText(a.estado);
    txtfirma[t]->setText(a.firma);
    for (int k = 0; k < nMaterias; ++k) {
        const Materia &m = a.materias[k];
        if (!m.mostra)
            continue;
        lbl[k][t]->show();
        txtmat_média1[k][t]->show();
        txtcarga[k][t]->show();
        txtmat_média1[k][t]->setText(m.media);
        // The whole name, in a narrower face where it runs long: the back page prints what it shows.
        lbl[k][t]->setFont(QFont());
        lbl[k][t]->setText(m.materia);
        ui::estreitaParaCaber(lbl[k][t], {m.materia});
        txtcarga[k][t]->setText(m.carga);
    }
    // Blank when no row 1 to 3 was shown, as leAno fills it.
    txtdatadeconclusão[t]->setText(a.conclusao);
}

void frmhistorico::cmdlocalizar_Click()
{
    // Cleared first, so a search that fails leaves no earlier student's tabs behind.
    limpaAbas();
    if (cbonome->currentText().trimmed().isEmpty() && txtmatrícula->text().trimmed().isEmpty()) {
        MsgBox(n("Você deve escolher um nome ou digitar uma matrícula."));
        cbonome->setFocus();
        return;
    }
    // A name alone is not enough: with fewer than eleven non-blank characters in the registration
    // the search stops here, so the registration has to come from leaving the list or from typing.
    if (txtmatrícula->text().trimmed().size() < 11) {
        MsgBox(n("Faltando caracter."), vbCritical);
        txtmatrícula->setFocus();
        return;
    }
    // The registration as typed, untrimmed, is the key prefix the probe seeks.
    const QString matricula = txtmatrícula->text();
    const bool semNome = cbonome->currentText().trimmed().isEmpty();
    QList<Sondagem> sondagens;
    try {
        AbreBanco();
        sondagens = sondaAnos(matricula);
    } catch (const dao::DaoError &e) {
        // Database errors show their description and number, and the tabs stay empty.
        MsgBox(e.description() + n(" ") + QString::number(e.number()), vbCritical);
        return;
    }
    int achados = 0;
    for (const Sondagem &s : sondagens)
        achados += s.tipo == Sondagem::Achado ? 1 : 0;
    // Ten tabs: the most recent ten years are the ones shown.
    int pular = qMax(0, achados - nAbas);
    // With 13 years found, pular is 3: the three oldest found years are skipped and the other ten
    // fill tabs 0 to 9 in ascending order, t counting filled tabs only.
    int t = 0;
    for (const Sondagem &s : sondagens) {
        // A year without a row is no failure while another year may hold one: the not-found
        // message waits for the end of the probe.
        if (s.tipo == Sondagem::Ausente) {
            continue;
        } else if (s.tipo == Sondagem::Invalida) {
            // sondaAnos stops after an Invalida, so it is the last entry; tabs filled before it
            // stay shown.
            MsgBox(n("Matrícula inválida."));
            txtmatrícula->setFocus();
            return;
        } else if (pular > 0) {
            --pular;
        } else {
            preencheAno(t++, s.dados);
            anos_ << s.dados;
        }
    }
    if (achados == 0) {
        // With no name chosen the registration is named first; the general message follows in
        // either case.
        if (semNome)
            MsgBox(n("Matrícula  ") + matricula + n(" não encontrada"));
        MsgBox(n("Não foi possível encontrar."));
        cbonome->setFocus();
    } else if (achados > nAbas) {
        MsgBox(n("Há mais de dez anos no histórico; são mostrados os dez últimos."));
    }
}

QList<AnoVerso> frmhistorico::anosDoVerso() const
{
    QList<AnoVerso> r;
    // Reads the widgets, not anos_, so what was typed after opening the frames for change is what
    // the back page prints.
    for (int j = 0; j < nAbas && !SSnotas->tabText(j).trimmed().isEmpty(); ++j) {
        AnoVerso a{txtsérie[j]->text(), txtfirma[j]->text(), SSnotas->tabText(j), txtcargatotal[j]->text(),
                   txtcidade[j]->text(), {}};
        for (int k = 0; k < nMaterias; ++k)
            if (!txtmat_média1[k][j]->isHidden())
                a.linhas.append({k + 1, lbl[k][j]->text(), txtmat_média1[k][j]->text(), txtcarga[k][j]->text()});
        r << a;
    }
    return r;
}

void frmhistorico::cmdimprimir_Click()
{
    // Needs a registration and a successful search.
    if (txtmatrícula->text().trimmed().isEmpty() || anos_.isEmpty())
        return;
    ComArmadilha(ArmadilhaErro::comum(), [this] {
        const QString matricula = txtmatrícula->text();
        // Parent, birth and origin come from tab 0, the oldest shown year; the student is named by
        // the list item, or by the last year's stored name when the list is blank.
        const QStringList partes =
            partesCertificado({cbonome->currentText(), txtpai[0]->text(), txtmãe[0]->text(), txtcidadenasc[0]->text(),
                               txtestadonasc[0]->text(), msknascimento[0]->text(), txtanofinal->text(),
                               txtseriefinal->text(), anos_.last().nome});
        txtcertificamos->setPlainText(partes.join(QString()));
        // The last shown year's row: the registration followed by the four-digit year, the same
        // key sondaAnos seeks.
        const QString chave = matricula + txtanofinal->text();
        const Gravacao gr = gravaCertificado(chave, partes);
        if (gr == Gravacao::Invalida) {
            MsgBox(n("Matrícula inválida."));
            txtmatrícula->setFocus();
            return;
        }
        // With a name chosen a missing row is not reported here; the seek below then shows "Não
        // encontrado." and no report opens.
        if (gr == Gravacao::NaoAchado && cbonome->currentText().trimmed().isEmpty()) {
            MsgBox(n("Matrícula  ") + matricula + n(" não encontrada"));
            cbonome->setFocus();
        }
        // The seek is repeated so the report starts from the row just written.
        AbreBanco();
        g.rshistorico.setIndex(n("Primarykey"));
        g.rshistorico.seek(n("="), chave);
        if (g.rshistorico.noMatch()) {
            MsgBox(n("Não encontrado."));
        } else {
            // The report's certificate formula gets the first two parts with their accents made
            // plain, through g.textosemacento.
            RetiraAcentos(partes.value(0) + partes.value(1));
            g.resultadoescolha = chave;
            Lancamento l;
            l.guardaEmpresa = false;
            // A selection from the key to the same key, so the report covers that one row.
            l.selecao = n("{historico.matrícula}>= ?1and {historico.matrícula}<=?1");
            l.valoresSelecao = {chave};
            l.formulas = {{n("certificado=?1"), {g.textosemacento}}};
            l.legenda = n("Korvandile - Histórico Escolar");
            l.modelo = n("historico.rpt");
            LancaRelatorio(l, CrystalReport1);
        }
        // Any answer but Yes closes the report preview and prints no back page.
        if (MsgBox(n("        Continuar ?"), vbYesNo | vbDefaultButton2) != vbYes) {
            CrystalReport1.fechaVisualizacao();
            return;
        }
        // The preview needs no printer; the back page does: without one it is offered as a PDF.
        ui::ImprimeDireto(ui::Printer::padrao(),
                          ArmadilhaErro::comum().falhaImpressao(n("Korvandile - Histórico Escolar - Verso")),
                          [&](ui::Printer &p) { imprimeVerso(p, anosDoVerso(), txtobs->text(), ui::Relogio::hoje()); });
    });
}

void frmhistorico::cmdexcluir_Click()
{
    // Nothing is deleted without the delete right.
    if (!VerificaAcesso(acessoExclui)) return;
    QStringList legendas;
    // All ten captions go in, so unused tabs contribute their blank caption as well.
    for (int i = 0; i < nAbas; ++i)
        legendas << SSnotas->tabText(i);
    // Starts as Parou, so an error trapped by ComArmadilha leaves the list untouched.
    Exclusao r = Exclusao::Parou;
    const QString item = cbonome->currentText();
    ComArmadilha(ArmadilhaErro::comum(), [&] {
        // One confirmation per matching row, naming the chosen item; a No stops the deletions that
        // remain.
        r = excluiAnos(txtmatrícula->text(), legendas, [&] {
            return MsgBox(n("Tem certeza em excluir histórico de: ") + item, vbYesNo | vbDefaultButton2) == vbYes;
        });
    });
    if (r == Exclusao::Parou)
        return;
    // After a completed delete or an empty table the list is cleared; only a completed delete
    // reads it again.
    cbonome->clear();
    if (r == Exclusao::Concluida)
        preencheLista();
    cbonome->setFocus();
}

void frmhistorico::cmdobs_Click() { Form<frmobs>().ShowModal(); }

void frmhistorico::cmdalterar_Click()
{
    // Opening the years to typing asks for the right to alter; closing them asks for nothing.
    bool abre = false;
    // abre is true when any tab's subject frame is closed; only then is the alter right checked.
    for (int t = 0; t < nAbas; ++t) abre = abre || !quadroHabilitado(framenotas[t]);
    if (abre && !VerificaAcesso(acessoAltera)) return;
    for (int t = 0; t < nAbas; ++t) {
        // Each tab flips its own state; because the frames are always set together, all tabs open
        // or close as one.
        const bool novo = !quadroHabilitado(framenotas[t]);
        for (QGroupBox *f : {framenotas[t], Frame2[t], Frame3[t], Frame4[t]})
            habilitaQuadro(f, novo);
    }
}

void frmhistorico::cmddeclaracao_Click()
{
    if (anos_.isEmpty())
        return;
    // The most recent shown year supplies the student's data.
    const Ano &a = anos_.last();
    // The global value when it is not blank; otherwise the field of the first company row, blank
    // when that table is closed, empty or Null there.
    auto empresa = [](const Variant &fixo, const char *campo) {
        if (!fixo.toString().trimmed().isEmpty())
            return fixo.toString();
        auto &rs = g.rsempresa;
        if (!rs.isOpen() || rs.recordCount() == 0)
            return QString();
        rs.moveFirst();
        const Variant v = rs.value(n(campo));
        return v.isNull() ? QString() : v.toString();
    };
    DadosDeclaracao d;
    d.escola = empresa(g.nomefantasia, "fantasia");
    d.razaoSocial = empresa(g.razaosocial, "razão_social");
    // An empty Variant, so the school's city is always taken from the company table.
    d.cidadeEscola = empresa(Variant(), "cidade");
    d.nome = a.nome;
    // The declaration takes the trimmed registration, while the search used it as typed.
    d.matricula = txtmatrícula->text().trimmed();
    d.curso = a.curso;
    d.serie = a.serie;
    d.ano = QString::number(a.ano);
    // Tabs are filled in the same order as anos_, so tab anos_.size() - 1 holds the last year's
    // completion date.
    d.conclusao = txtdatadeconclusão[anos_.size() - 1]->text();
    d.cidade = a.cidade;
    d.hoje = ui::Relogio::hoje();
    try {
        escreveDeclaracao(d);
    } catch (const office::ErroDocumento &e) {
        // A document error is shown with its text; the declaration then is neither written nor
        // opened.
        MsgBox(n("Não foi possível gravar a declaração: ") + e.texto(), vbCritical);
    }
}

// Nothing to give back: the declaration touches no other application's menus.
void frmhistorico::Command1_Click() {}

void frmhistorico::cmdsair_Click()
{
    // The report preview is closed before the window goes, so it does not stay open without it.
    CrystalReport1.fechaVisualizacao();
    Unload(this);
}

void frmhistorico::cbonome_GotFocus()
{
    // A single blank, which trims to empty: until leaving the list sets a registration, Localizar
    // refuses to search.
    txtmatrícula->setText(n(" "));
    // The shown year's buttons and frames go, so nothing of the last student stays beside a new
    // name.
    habilitaBotoes(false);
    for (int t = 0; t < nAbas; ++t)
        for (QGroupBox *f : {framenotas[t], Frame2[t], Frame3[t], Frame4[t], Frame5[t]})
            f->hide();
}

void frmhistorico::cbonome_LostFocus()
{
    const QString texto = cbonome->currentText();
    if (texto.trimmed().isEmpty())
        return;
    AbreBanco();
    // An empty table blanks the box and closes the window.
    if (g.rshistorico.recordCount() == 0) {
        cbonome->setEditText(n(" "));
        Unload(this);
        return;
    }
    // An item ends with the registration: the 50-character name, a blank and the 11-character
    // number, so right(11) is the number.
    const QString matricula = matriculaDoItem(texto);
    // The registration is set only when some row's key begins with it; typed text that is no item
    // leaves the registration blank.
    if (haMatricula(matricula))
        txtmatrícula->setText(matricula);
}

bool frmhistorico::eventFilter(QObject *obj, QEvent *e)
{
    if (obj == cbonome && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        // The list's own popup and another window coming to the front are no leaving of the box.
        const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
        // A focus change for any other reason counts as entering or leaving the box; leaving runs
        // through ExecutaTratador.
        if (r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason) {
            if (e->type() == QEvent::FocusIn)
                cbonome_GotFocus();
            else
                ExecutaTratador([this] { cbonome_LostFocus(); });
        }
    }
    // While the box is enabled, a press on it opens the OBS window and is consumed, so the box is
    // not typed into directly.
    if (obj == txtobs && e->type() == QEvent::MouseButtonPress && txtobs->isEnabled()) {
        cmdobs_Click();
        return true;
    }
    // Other objects and events go on to the base form's filter.
    return ui::Formulario::eventFilter(obj, e);
}
