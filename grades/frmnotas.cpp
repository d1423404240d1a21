/*
 * The grade window: it lays out its widgets in twips, finds one student by name or enrolment
 * number, shows the valid subjects of the student's course packed into the top grid rows, loads
 * that year's grades, recomputes every row through notas::calculaLinha, and saves, prints or sends
 * the year to the history. Whether a slot holds a subject is kept only in whether its label is
 * hidden, and loading, recomputing, saving, printing and the history all read that. The student
 * and course records, the divisor and the workload flag live in the program-wide g. "&Localizar"
 * must fill the header and rows before CarregaNotas, because CarregaNotas loads only the rows that
 * are shown.
 */
#include "grades/frmnotas.h"
#include "core/ListaPessoas.h"

#include "core/AbreBanco.h"
#include "core/ExecutaTratador.h"
#include "core/EscolhaPessoa.h"
#include "core/Globais.h"
#include "core/VerificaAcesso.h"
#include "grades/CaixaNota.h"
#include "grades/FichaNotas.h"
#include "platform/dao/DaoError.h"
#include "platform/ui/Aparencia.h"
#include "platform/ui/BotaoComando.h"
#include "platform/ui/CabeTexto.h"
#include "platform/ui/CaixaMascara.h"
#include "platform/ui/CursorEspera.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Relogio.h"
#include "platform/ui/Teclado.h"
#include "reports/AbreRelatorio.h"
#include "platform/Texto.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>

using ui::cria;

namespace {

// The window's "blank": boxes are reset to one space, and the checks elsewhere trim before testing
// for emptiness, so a blank counts as empty.
const QString branco = QStringLiteral(" ");

// The background of each grade row's boxes, as red, green, blue (row 13: the window colour).
const QColor coresLinhas[18] = {
    {255, 192, 192}, {255, 224, 192}, {255, 255, 192}, {192, 255, 192}, {192, 255, 255}, {192, 192, 255},
    {224, 224, 224}, {255, 128, 128}, {255, 192, 128}, {255, 255, 128}, {128, 255, 128}, {128, 255, 255},
    {},              {128, 128, 255}, {255, 128, 255}, {255, 128, 128}, {255, 192, 192}, {255, 255, 192},
};
// The background of the lookup combo, the number box, the course, course code and year boxes, and
// the divisor list.
const QColor amareloClaro(255, 255, 192);

// Row tops in the same twips the cria coordinates take: index 0 is at 480 and each further row is
// 360 lower, so index 2 is at 1200. A caller that moves a widget directly converts the value with
// ui::twips.
int topoLinha(int indice) { return 480 + 360 * indice; }

void pinta(QWidget *w, const QColor &fundo)
{
    // A default-constructed colour, as in row 13's slot, leaves the palette alone, so that row
    // keeps the window's own colour.
    if (!fundo.isValid()) return;
    // Base colours an edit's or a combo's field and Window colours a widget that fills its
    // background, so one call serves every kind of widget here.
    QPalette p = w->palette();
    p.setColor(QPalette::Base, fundo);
    p.setColor(QPalette::Window, fundo);
    w->setPalette(p);
}

// WindowText inks labels and Text inks edits, so the same helper works for both.
void corTexto(QWidget *w, const QColor &cor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, cor);
    p.setColor(QPalette::Text, cor);
    w->setPalette(p);
}

// The one bold face used by labels, buttons and grid boxes alike.
QFont negrito() { return ui::fonteVB(n("MS Sans Serif"), 8.25, true); }

QLabel *rotulo(QWidget *pai, const char *nome, const char *texto, int l, int t, int w, int h)
{
    auto *r = cria<QLabel>(pai, n(nome), l, t, w, h);
    r->setText(n(texto));
    r->setFont(negrito());
    return r;
}

// A limit of zero leaves the QLineEdit's own default length.
QLineEdit *caixa(QWidget *pai, const QString &nome, int l, int t, int w, int h, int limite = 0)
{
    auto *c = cria<QLineEdit>(pai, nome, l, t, w, h);
    if (limite > 0) c->setMaxLength(limite);
    return c;
}

// Auto-default is switched off, so only the button made default explicitly ("&Localizar") answers
// Enter.
QPushButton *botao(QWidget *pai, const char *nome, const char *texto, int l, int t, int w, int h)
{
    auto *b = cria<ui::BotaoComando>(pai, n(nome), l, t, w, h);
    b->setText(n(texto));
    b->setFont(negrito());
    b->setAutoDefault(false);
    return b;
}

// A field of the student's row as the window shows it: dates in the short form, Null as nothing.
QString textoDoCampo(const dao::Variant &v)
{
    // A Null or empty field gives an empty text rather than a word or a zero.
    if (v.isNull() || v.isEmpty()) return QString();
    // Dates follow the system's short date form, not the stored form.
    if (v.type() == dao::Variant::Type::Date)
        return QLocale::system().toString(v.toDateTime().date(), QLocale::ShortFormat);
    return v.toString();
}

// Writing only when the text differs keeps textChanged, and with it CalculaMedias, from firing for
// a value that is already there.
void define(QLineEdit *c, const QString &texto)
{
    if (c->text() != texto) c->setText(texto);
}

} // namespace

frmnotas::frmnotas()
{
    setObjectName(n("frmnotas"));
    setWindowTitle(n("Korvandile - Notas"));
    // A dialog with a title bar and no close button, so the window is left through "Volta&r".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(ui::twips(9780), ui::twips(8265));

    Frame1 = cria<QGroupBox>(this, n("Frame1"), 120, 0, 9495, 855);
    Label1 = rotulo(Frame1, "Label1", "Escolha o aluno:", 120, 240, 1935, 255);
    cbonome = cria<QComboBox>(Frame1, n("cbonome"), 120, 480, 5175, 315);
    // Editable so a name can be typed; NoInsert keeps typed text out of the list of students.
    cbonome->setEditable(true);
    cbonome->setInsertPolicy(QComboBox::NoInsert);
    pinta(cbonome, amareloClaro);
    Label2 = rotulo(Frame1, "Label2", "ou a matrícula:", 2400, 240, 1335, 255);
    // Eleven characters, the length "&Localizar" demands and the length cbonome_LostFocus cuts
    // from the end of a list item.
    txtmatrícula = caixa(Frame1, n("txtmatrícula"), 3960, 120, 1335, 315, 11);
    pinta(txtmatrícula, amareloClaro);
    cmdlocalizar = botao(Frame1, "cmdlocalizar", "&Localizar", 5400, 240, 975, 495);
    // Enter in the window presses "&Localizar" while it is enabled; eventFilter lets Enter through
    // to it from the grid.
    cmdlocalizar->setDefault(true);
    Label3 = rotulo(Frame1, "Label3", "Curso:", 6600, 240, 2655, 255);
    txtcurso = caixa(Frame1, n("txtcurso"), 6480, 480, 2895, 285);
    txtcurso->setAlignment(Qt::AlignCenter);
    // Course, course code and year are only shown here; the search and CarregaNotas read them.
    txtcurso->setEnabled(false);
    pinta(txtcurso, amareloClaro);

    lblsérie = rotulo(this, "lblsérie", "Ano/Série: ", 120, 930, 9495, 255);
    lblsérie->setAlignment(Qt::AlignCenter);
    lblsérie->setAutoFillBackground(true);
    pinta(lblsérie, QColor(255, 224, 192));
    corTexto(lblsérie, QColor(0, 0, 255));

    Label13 = rotulo(this, "Label13", "Cód.Curso:", 8520, 1320, 1095, 255);
    txtcódigocurso = caixa(this, n("txtcódigocurso"), 8520, 1680, 1095, 285, 10);
    Label12 = rotulo(this, "Label12", "Ano letivo:", 8520, 2040, 1095, 255);
    txtano = caixa(this, n("txtano"), 8520, 2280, 1095, 285, 4);
    for (QLineEdit *c : {txtcódigocurso, txtano}) {
        c->setAlignment(Qt::AlignCenter);
        c->setEnabled(false);
        pinta(c, amareloClaro);
    }
    CmdVoltar = botao(this, "CmdVoltar", "Volta&r", 8520, 3480, 1095, 615);
    cmdconfirma = botao(this, "cmdconfirma", "Lançar &Notas", 8520, 4080, 1095, 615);
    cmdimprimir = botao(this, "cmdimprimir", "Im&primir", 8520, 4680, 1095, 615);
    cmdhistorico = botao(this, "cmdhistorico", "Enviar p/a &Histórico", 8520, 5280, 1095, 615);
    cmdindividual = botao(this, "cmdindividual", "Ficha Individual", 8520, 5880, 1095, 615);
    frmopt = cria<QGroupBox>(this, n("frmopt"), 8520, 6480, 1095, 735);
    frmopt->setTitle(n("Posição"));
    frmopt->setFont(negrito());
    opt1 = cria<QRadioButton>(frmopt, n("opt1"), 120, 300, 400, 255);
    opt1->setText(n("1"));
    // Position 1 is the default the printed sheet takes.
    opt1->setChecked(true);
    opt2 = cria<QRadioButton>(frmopt, n("opt2"), 600, 300, 400, 255);
    opt2->setText(n("2"));
    lblmediapor = rotulo(this, "lblmediapor", "Média por:", 8520, 7200, 1095, 255);
    cbomediapor = cria<QComboBox>(this, n("cbomediapor"), 8640, 7440, 855, 315);
    // The divisor list holds only 1 to 4, so cbomediapor_Change always reads a number from it.
    cbomediapor->addItems({n("1"), n("2"), n("3"), n("4")});
    pinta(cbomediapor, amareloClaro);
    blbmediapornota = rotulo(this, "blbmediapornota", "Nota(s)", 8520, 7800, 1095, 255);
    for (QLabel *r : {Label13, Label12, lblmediapor, blbmediapornota}) r->setAlignment(Qt::AlignCenter);
    // These wait until a student has been found by "&Localizar".
    for (QWidget *w : std::initializer_list<QWidget *>{cmdconfirma, cmdimprimir, cmdhistorico, cmdindividual, frmopt})
        w->setEnabled(false);

    Frame2 = cria<QGroupBox>(this, n("Frame2"), 120, 1200, 8295, 6975);
    // The grid stays disabled until "Lançar &Notas" turns it on for typing.
    Frame2->setEnabled(false);
    // The column headings start hidden; mostraCabecalhos shows them once a course with valid
    // subjects is found.
    auto cabecalho = [this](const char *nome, const char *texto, int l, int w) {
        QLabel *r = rotulo(Frame2, nome, texto, l, 120, w, 255);
        r->setAlignment(Qt::AlignCenter);
        corTexto(r, QColor(128, 64, 0));
        r->hide();
        return r;
    };
    lblmatéria = cabecalho("lblmatéria", "Matéria", 240, 2535);
    lblnota[0] = cabecalho("lblnota1", "Nota1", 3000, 615);
    lblnota[1] = cabecalho("lblnota2", "Nota2", 3600, 615);
    lblnota[2] = cabecalho("lblnota3", "Nota3", 4320, 615);
    lblnota[3] = cabecalho("lblnota4", "Nota4", 5040, 615);
    lblmédia = cabecalho("lblmédia", "Média", 5760, 615);
    lblrec = cabecalho("lblrec", "Rec.", 6480, 615);
    lblsituação = cabecalho("lblsituação", "Situação", 7200, 975);
    // The workload heading is not in mostraCabecalhos' list, so it never shows, like the workload
    // boxes.
    Lblcarga = cabecalho("Lblcarga", "C.Horária", 2040, 855);
    criaLinhas();

    // Hidden carriers.
    auto oculta = [this](const char *nome) {
        // Zero-sized hidden boxes carry the student's fields that printing and the history read
        // back.
        QLineEdit *c = caixa(this, n(nome), 0, 0, 0, 0);
        c->hide();
        return c;
    };
    txtturma = oculta("txtturma");
    txtsérie = oculta("txtsérie");
    txtturno = oculta("txtturno");
    txtnascimento = oculta("txtnascimento");
    txtpai = oculta("txtpai");
    txtmãe = oculta("txtmãe");
    txtcidadenasc = oculta("txtcidadenasc");
    txtestado = oculta("txtestado");
    txtdatamatricula = oculta("txtdatamatricula");
    txtdata_conclusão = oculta("txtdata_conclusão");
    msknascimento = cria<CaixaMascara>(this, n("msknascimento"), 0, 0, 0, 0);
    msknascimento->hide();

    ui::Teclado::selecionaAoFocar(txtmatrícula);
    ui::Teclado::maiusculas(txtmatrícula);
    // The blank the name box gets with the focus is selected however the focus came, a click
    // included, so that the first key typed takes its place.
    ui::Teclado::selecionaAoFocar(cbonome);
    ui::Teclado::maiusculas(cbonome);
    ordemTab();

    // The combo receives the focus events and its line edit receives the keys, so both are
    // watched.
    for (QObject *o : std::initializer_list<QObject *>{txtmatrícula, cbonome, cbonome->lineEdit()})
        o->installEventFilter(this);
    LigaTratador(cmdlocalizar, &QPushButton::clicked, this, &frmnotas::cmdlocalizar_Click);
    LigaTratador(cmdconfirma, &QPushButton::clicked, this, &frmnotas::cmdconfirma_Click);
    LigaTratador(cmdimprimir, &QPushButton::clicked, this, &frmnotas::cmdimprimir_Click);
    LigaTratador(cmdindividual, &QPushButton::clicked, this, &frmnotas::cmdindividual_Click);
    LigaTratador(cmdhistorico, &QPushButton::clicked, this, &frmnotas::cmdhistorico_Click);
    LigaTratador(CmdVoltar, &QPushButton::clicked, this, &frmnotas::CmdVoltar_Click);
    defineSaida(CmdVoltar);
    LigaTratador(cbomediapor, &QComboBox::currentTextChanged, this, &frmnotas::cbomediapor_Change);
    // Typing a number empties the name box to a blank, so the two never name different students.
    LigaTratador(txtmatrícula, &QLineEdit::textEdited, this, [this] { cbonome->setEditText(branco); });

    // The completion-date prompt compares with the enrolment date and hands its date back here.
    GanchosRelatorio::dataMatricula() = [this] { return txtdatamatricula->text(); };
    GanchosRelatorio::dataConclusao() = [this](const QString &d) { txtdata_conclusão->setText(d); };
}

frmnotas::~frmnotas()
{
    // The hooks hold lambdas that capture this, so they are emptied when the window goes away.
    GanchosRelatorio::dataMatricula() = nullptr;
    GanchosRelatorio::dataConclusao() = nullptr;
}

void frmnotas::criaLinhas()
{
    // The left edges of the four grade boxes; the first one bounds the subject label's width.
    static const int esquerdas[4] = {2880, 3600, 4320, 5040};
    // The results the window writes show whole in their narrow boxes, the usual ones and the school's.
    const QStringList resultados{n("Aprovado"), n("Recuperação"), n("Reprovado"), g.textoaprovado.toString(),
                                 g.textorecuperacao.toString(), g.textoreprovado.toString()};
    for (int i = 0; i < 18; ++i) {
        const int k = i + 1;
        const QString sk = QString::number(k);
        Linha &l = linhas[i];
        // The first grade box covers the label's end: the name has the room up to it.
        const int largura = std::min(k == 1 ? 2655 : (k == 15 || k == 18) ? 2775 : 2895, esquerdas[0] - 120);
        // Row 1's label is named "Lbl1" and the rest "lbl" plus the number.
        l.lbl = cria<QLabel>(Frame2, k == 1 ? n("Lbl1") : n("lbl") + sk, 120, topoLinha(i), largura, 255);
        l.lbl->setText(sk);
        corTexto(l.lbl, QColor(0, 0, 192));
        // Workload boxes are never shown; they only carry the course's workload to printing and
        // the history.
        l.carga = caixa(Frame2, n("txtcarga") + sk, 2040, topoLinha(i), 975, 285);
        l.carga->setAlignment(Qt::AlignRight);
        l.carga->hide();
        for (int j = 0; j < 4; ++j)
            l.nota[j] = caixa(Frame2, n("txtmat") + sk + n("_nota") + QString::number(j + 1), esquerdas[j], topoLinha(i), 615, 285, 5);
        // Row 10's average and recovery boxes keep ten characters and the others five;
        // CalculaMedias passes the average box's length to the computation.
        l.media = caixa(Frame2, n("txtmat") + sk + n("_média1"), 5760, topoLinha(i), 615, 285, k == 10 ? 10 : 5);
        l.rec = caixa(Frame2, n("txtrec") + sk, 6480, topoLinha(i), 615, 285, k == 10 ? 10 : 5);
        l.situacao = caixa(Frame2, n("txtsituação") + sk, 7200, topoLinha(i), 975, 285);
        // Average and result are computed, never typed.
        l.media->setEnabled(false);
        l.situacao->setEnabled(false);
        for (QLineEdit *c : {l.nota[0], l.nota[1], l.nota[2], l.nota[3], l.media, l.rec, l.situacao}) {
            c->setAlignment(Qt::AlignCenter);
            c->setFont(negrito());
            pinta(c, coresLinhas[i]);
            // Disabled boxes keep their ink: the averages and results are read, not typed.
            QPalette p = c->palette();
            p.setColor(QPalette::Disabled, QPalette::Text, p.color(QPalette::Active, QPalette::Text));
            p.setColor(QPalette::Disabled, QPalette::Base, p.color(QPalette::Active, QPalette::Base));
            c->setPalette(p);
            ui::mantemTinta(c);
            c->hide();
        }
        ui::estreitaParaCaber(l.situacao, resultados);
        l.lbl->hide();
        // Only the four grade boxes and the recovery box are filtered and start a recomputation
        // when their text changes.
        for (QLineEdit *c : {l.nota[0], l.nota[1], l.nota[2], l.nota[3], l.rec}) {
            c->installEventFilter(this);
            ui::Teclado::selecionaAoFocar(c);
            LigaTratador(c, &QLineEdit::textChanged, this, &frmnotas::CalculaMedias);
        }
    }
}

// Columns 0 to 3 are the grades and column 4 the recovery box; the row must be 0 to 17, and
// neither index is checked.
QLineEdit *frmnotas::caixaNota(int linha, int coluna) const
{
    return coluna < 4 ? linhas[linha].nota[coluna] : linhas[linha].rec;
}

// Tab runs down each column over all 18 rows, first grades, then second grades and so on, and the
// recovery boxes last.
void frmnotas::ordemTab()
{
    QList<QWidget *> ordem{cmdlocalizar, CmdVoltar, cbonome, txtmatrícula};
    for (int coluna = 0; coluna < 5; ++coluna)
        for (int i = 0; i < 18; ++i) ordem << caixaNota(i, coluna);
    ordem << cmdconfirma << cmdimprimir << cbomediapor << opt1 << opt2 << cmdhistorico << cmdindividual;
    // Each widget is chained to the next in the list.
    for (int i = 1; i < ordem.size(); ++i) setTabOrder(ordem[i - 1], ordem[i]);
}

void frmnotas::Form_Load()
{
    const QDate hoje = ui::Relogio::hoje();
    // The year is written with four digits, padded with zeros, and CarregaNotas and gravaNotas
    // compare it as text.
    txtano->setText(QString::number(hoje.year()).rightJustified(4, QLatin1Char('0')));
    // The divisor of the month; the list's change sets mediapor and recomputes.
    g.mediapor = qint16(notas::mediaPorMes(hoje.month()));
    {
        // The blocker keeps cbomediapor_Change from running while the list is set to the month's
        // divisor, which g.mediapor already holds.
        const QSignalBlocker b(cbomediapor);
        cbomediapor->setCurrentText(QString::number(g.mediapor));
    }
    auto &rs = g.rspessoal;
    rs.setIndex(n("indnome"));
    // With no students the list stays empty and the focus is not moved.
    if (rs.recordCount() == 0) {
        MsgBox(n("Não há registro no banco de dados"));
        return;
    }
    // The students in name order, each item the name padded to 51 characters and the number.
    PoeNaCaixa(cbonome, new ModeloPessoas(LeitorPorNome(true), cbonome));
    cmdlocalizar->setFocus();
}

// The slot number k is 1-based. isHidden reads the label's own flag, so the answer is right even
// before the window is shown.
bool frmnotas::linhaMostrada(int k) const { return !linhas[k - 1].lbl->isHidden(); }

// Every row is recomputed from its box texts, shown or not, with one reading of the rules for the
// whole run.
void frmnotas::CalculaMedias()
{
    // One run over the filled boxes: the computation's own writes into the boxes start no other.
    if (calculando_ || carregando_) return;
    calculando_ = true;
    // The rules, divisor included, are read once per run, so a change of the divisor takes effect
    // on the next run.
    const notas::RegrasNotas regras = notas::regrasAtuais();
    for (int i = 0; i < 18; ++i) {
        Linha &l = linhas[i];
        notas::LinhaNotas entrada;
        for (int j = 0; j < 4; ++j) entrada.notas[j] = l.nota[j]->text();
        entrada.rec = l.rec->text();
        entrada.limiteMedia = l.media->maxLength();
        const notas::ResultadoLinha r = notas::calculaLinha(entrada, regras);
        for (int j = 0; j < 4; ++j) define(l.nota[j], r.notas[j]);
        define(l.rec, r.rec);
        define(l.media, r.media);
        define(l.situacao, r.situacao);
        // A row without a subject keeps its recovery box hidden with the rest of the row.
        l.rec->setVisible(r.recVisivel && linhaMostrada(i + 1));
    }
    calculando_ = false;
}

void frmnotas::mostraCabecalhos(bool mostra)
{
    for (QLabel *r : {lblmatéria, lblnota[0], lblnota[1], lblnota[2], lblnota[3], lblmédia, lblrec, lblsituação})
        r->setVisible(mostra);
}

// Back to the lookup state: buttons off, headings and rows hidden, workloads blank and subject
// names forgotten. The grade texts stay in the hidden boxes until CarregaNotas resets them.
void frmnotas::LimpaGrade()
{
    txtcurso->setText(branco);
    txtcódigocurso->setText(branco);
    cmdconfirma->setText(n("Lançar &Notas"));
    cmdconfirma->setEnabled(false);
    cmdlocalizar->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{cmdimprimir, cmdhistorico, cmdindividual, frmopt})
        w->setEnabled(false);
    mostraCabecalhos(false);
    for (Linha &l : linhas) {
        for (QWidget *w : std::initializer_list<QWidget *>{l.lbl, l.nota[0], l.nota[1], l.nota[2], l.nota[3], l.media,
                                                           l.situacao, l.rec})
            w->hide();
        l.carga->setText(branco);
    }
    materias_ = {};
}

// Entering the number box starts a new search with an empty grid.
void frmnotas::txtmatricula_GotFocus() { LimpaGrade(); }

void frmnotas::cbonome_GotFocus()
{
    txtmatrícula->setText(branco);
    cbonome->setEditText(branco);
    cbonome->lineEdit()->selectAll();
    LimpaGrade();
}

void frmnotas::cbonome_LostFocus()
{
    const QString texto = cbonome->currentText();
    // The blank put into the box when it took the focus does not start a lookup.
    if (texto.trimmed().isEmpty()) return;
    AbreBanco();
    // A list item is the name padded to 51 characters followed by the number, so the last 11
    // characters are the number and left(50).trimmed() is the name.
    const QString matricula = texto.right(11);
    auto &rs = g.rspessoal;
    rs.seek(n("="), matricula);
    // The record reached must carry exactly that number; otherwise a typing error is reported with
    // the no-current-record error's number and text, and neither box is changed.
    if (rs.noMatch() || rs.value(n("matrícula")).toString() != matricula) {
        MsgBox(n("Houve um erro de digitação."));
        const auto e = dao::DaoError::make(dao::errNoCurrentRecord);
        MsgBox(QString::number(e.number()) + n(" - ") + e.description());
        return;
    }
    txtmatrícula->setText(matricula);
    cbonome->setEditText(texto.left(50).trimmed());
}

void frmnotas::cbomediapor_Change()
{
    // The list holds only 1 to 4, so toInt never sees another text here.
    g.mediapor = qint16(cbomediapor->currentText().toInt());
    CalculaMedias();
}

// Everything comes from the current student record, which "&Localizar" has just reached.
void frmnotas::preencheCabecalho()
{
    auto &rs = g.rspessoal;
    auto campo = [&rs](const char *nome) { return textoDoCampo(rs.value(n(nome))); };
    txtcurso->setText(campo("curso"));
    txtmatrícula->setText(campo("matrícula"));
    cbonome->setEditText(campo("nome"));
    txtturma->setText(campo("turma"));
    txtsérie->setText(campo("série"));
    txtturno->setText(campo("turno"));
    txtdatamatricula->setText(campo("data_adm"));
    txtnascimento->setText(campo("nascimento"));
    const QString mascara = n("99/99/9999");
    msknascimento->defineMascara(mascara);
    const QDate nascimento = rs.value(n("nascimento")).toDateTime().date();
    // The masked box gets the date as dd/MM/yyyy only when the stored date is valid; otherwise it
    // keeps only its mask.
    if (nascimento.isValid()) msknascimento->defineTexto(nascimento.toString(n("dd/MM/yyyy")));
    txtestado->setText(campo("estado_nasc"));
    txtcidadenasc->setText(campo("cidade_nasc"));
    txtpai->setText(campo("nome_pai"));
    txtmãe->setText(campo("nome_mãe"));
    // The completion date is cleared so that one student's date is never sent with another's.
    txtdata_conclusão->clear();
    lblsérie->setText(n("Ano/Série: ") + campo("série").trimmed());
}

void frmnotas::cmdlocalizar_Click()
{
    try {
        // The workload flag starts as two spaces and becomes "NOK" when any valid subject lacks
        // its workload; printing reads it.
        g.cargaincompleta = n("  ");
        if (cbonome->currentText().trimmed().isEmpty() && txtmatrícula->text().trimmed().isEmpty()) {
            for (QWidget *w : std::initializer_list<QWidget *>{cmdconfirma, cmdimprimir, cmdhistorico, cmdindividual, frmopt})
                w->setEnabled(false);
            MsgBox(n("Você deve escolher um nome ou digitar uma matrícula."));
            cbonome->setFocus();
            return;
        }
        // A name chosen in the list has already put its number in the box, so this single check
        // covers both ways of choosing.
        if (txtmatrícula->text().trimmed().length() < 11) {
            MsgBox(n("Faltando caracter."), vbCritical);
            txtmatrícula->setFocus();
            return;
        }
        AbreBanco();
        auto &rs = g.rspessoal;
        rs.seek(n("="), txtmatrícula->text());
        if (rs.noMatch()) {
            AvisaPessoaNaoEncontrada(cbonome, txtmatrícula);
            return;
        }
        // Only numbers beginning with 'A' are accepted by this window.
        if (!rs.value(n("matrícula")).toString().startsWith(QLatin1Char('A'))) {
            MsgBox(n("Matrícula inválida."));
            txtmatrícula->setFocus();
            return;
        }
        cmdconfirma->setEnabled(true);
        preencheCabecalho();
        for (QWidget *w : std::initializer_list<QWidget *>{cmdimprimir, cmdhistorico, cmdindividual, frmopt})
            w->setEnabled(true);

        // The course by its name, as the name stands.
        g.rscursos = g.dbconsulta->openQuery(n("cursos"), n("\"Nome_Curso\" = ?"), {txtcurso->text()});
        auto &cursos = g.rscursos;
        // With no matching course, CarregaNotas still runs, so the boxes are reset to zero grades
        // and blank recoveries and recomputed.
        if (cursos.recordCount() == 0) {
            MsgBox(n("Curso não encontrado."));
            cmdlocalizar->setEnabled(true);
            for (QWidget *w : std::initializer_list<QWidget *>{cmdconfirma, cmdhistorico, cmdindividual})
                w->setEnabled(false);
            mostraCabecalhos(false);
            CarregaNotas();
            return;
        }
        cursos.moveFirst();
        // Slot k is valid when the course's "opt" field of that number is true.
        auto valida = [&cursos](int k) { return cursos.value(n("opt") + QString::number(k)).toBool(); };
        bool algumaValida = false;
        for (int k = 1; k <= 18 && !algumaValida; ++k) algumaValida = valida(k);
        // With no valid slot, "&Localizar" stays enabled and the grid headings stay hidden.
        if (!algumaValida) {
            MsgBox(n("Não existe Matéria cadastrada ou válida para este curso."));
            cmdconfirma->setEnabled(false);
            return;
        }
        cmdconfirma->setEnabled(true);
        // With "&Localizar" disabled, Enter in a grade box reaches the grade box's own handling
        // instead of the default button.
        cmdlocalizar->setEnabled(false);
        mostraCabecalhos(true);
        txtcódigocurso->setText(textoDoCampo(cursos.value(n("Cód_Curso"))));

        // The valid slots packed from the top, each row keeping its own slot's boxes.
        int posicao = 0;
        for (int k = 1; k <= 18; ++k) {
            if (!valida(k)) continue;
            Linha &l = linhas[k - 1];
            const dao::Variant carga = cursos.value(n("carga") + QString::number(k));
            if (carga.isNull() || carga.isEmpty()) g.cargaincompleta = n("NOK");
            // The row top is converted with ui::twips because move takes the widget's real
            // coordinates.
            const int topo = ui::twips(topoLinha(posicao++));
            for (QWidget *w : std::initializer_list<QWidget *>{l.lbl, l.nota[0], l.nota[1], l.nota[2], l.nota[3], l.media,
                                                               l.rec, l.situacao}) {
                w->move(w->x(), topo);
                w->show();
            }
            materias_[k - 1] = textoDoCampo(cursos.value(n("matéria") + QString::number(k)));
            // The whole name the subject grid takes, in a narrower face where it runs long.
            l.lbl->setFont(QFont());
            l.lbl->setText(materias_[k - 1]);
            ui::estreitaParaCaber(l.lbl, {materias_[k - 1]});
            // A missing workload shows as a blank; the flag above already records it.
            l.carga->setText(carga.isNull() || carga.isEmpty() ? branco : carga.toString());
        }
        CarregaNotas();
    } catch (const dao::DaoError &e) {
        // The fields that an older file lacked are added at start-up; meeting one missing here
        // is reported and changes nothing.
        if (e.number() != dao::errItemNotFound) throw;
        MsgBox(n("Erro ") + QString::number(e.number()) + n(" - Informe este erro ao programador."));
    }
}

void frmnotas::CarregaNotas()
{
    // All the student's grade records, of every year; the loop below picks the year in the year
    // box.
    g.rsnotas = g.dbconsulta->openQuery(n("notas"), n("\"matrícula\" = ?"), {txtmatrícula->text()});
    // While the boxes are filled CalculaMedias does nothing; it runs once at the end instead of
    // once for each box written.
    carregando_ = true;
    for (Linha &l : linhas) {
        // All 18 rows are reset, shown or not, so no grade from the previous student remains.
        for (QLineEdit *c : l.nota) define(c, n("0"));
        define(l.rec, branco);
    }
    auto &rs = g.rsnotas;
    if (rs.recordCount() > 0) {
        rs.moveFirst();
        while (!rs.eof()) {
            const dao::Variant ano = rs.value(n("ano"));
            // A record counts only when its year matches the year box as text; when several match,
            // the last one read wins.
            if (!ano.isNull() && ano.toString() == txtano->text()) {
                for (int k = 1; k <= 18; ++k) {
                    if (!linhaMostrada(k)) continue;
                    Linha &l = linhas[k - 1];
                    const QString sk = QString::number(k);
                    for (int j = 0; j < 4; ++j) {
                        const dao::Variant v = rs.value(n("matéria") + sk + n("_nota") + QString::number(j + 1));
                        // A Null grade shows as "0" and a Null recovery as a blank.
                        define(l.nota[j], v.isNull() ? n("0") : v.toString());
                    }
                    const dao::Variant r = rs.value(n("rec") + sk);
                    define(l.rec, r.isNull() ? branco : r.toString());
                }
            }
            rs.moveNext();
        }
    }
    carregando_ = false;
    CalculaMedias();
}

void frmnotas::cmdconfirma_Click()
{
    // Access is checked before either click, opening the grid as well as saving it.
    if (!VerificaAcesso(acessoAltera)) return;
    // The caption tells the two clicks apart: the first opens the grid for typing, the second
    // saves it.
    if (cmdconfirma->text() == n("Lançar &Notas")) {
        cmdconfirma->setText(n("Con&firma"));
        cmdimprimir->setEnabled(false);
        cmdhistorico->setEnabled(false);
        Frame2->setEnabled(true);
        Frame1->setEnabled(false);
        // The focus goes to the first grade box only when slot 1 holds a subject; otherwise it
        // stays where it was.
        if (linhaMostrada(1)) linhas[0].nota[0]->setFocus();
        return;
    }
    // A box being left is normalised before its grade is saved.
    notas::saiDaCaixaAtual(this);
    // Nothing can be typed, looked up or left while the row is written; a save that fails gives
    // the grid back as it stood, so the grades can be corrected and saved again.
    const bool grade = Frame2->isEnabled(), busca = Frame1->isEnabled(), volta = CmdVoltar->isEnabled();
    // The guard puts the three enabled states back on any early return.
    auto devolve = qScopeGuard([&] {
        Frame1->setEnabled(busca);
        Frame2->setEnabled(grade);
        CmdVoltar->setEnabled(volta);
    });
    Frame1->setEnabled(false);
    Frame2->setEnabled(false);
    CmdVoltar->setEnabled(false);
    if (!gravaNotas()) return;
    // After a successful save the guard is dismissed, so the grid stays disabled and the window
    // returns to searching and printing.
    devolve.dismiss();
    cmdconfirma->setText(n("Lançar &Notas"));
    cmdimprimir->setEnabled(true);
    cmdhistorico->setEnabled(true);
    Frame1->setEnabled(true);
    CmdVoltar->setEnabled(true);
}

bool frmnotas::gravaNotas()
{
    // The wait cursor lasts until the function returns.
    ui::CursorEspera espera;
    const QString matricula = txtmatrícula->text();
    const QString ano = txtano->text();
    try {
        // Reading, editing and updating the row all happen inside one transaction, committed only
        // after the update.
        dao::Transacao t(*g.wspadrao);
        // The student's row of the year, read again so that a row another save added is found.
        dao::Recordset rs = g.dbconsulta->openQuery(n("notas"), n("\"matrícula\" = ? AND \"ano\" = ?"), {matricula, ano});
        // One row per student and year: an existing row is edited, otherwise a new one gets the
        // number and the year.
        if (rs.recordCount() > 0) {
            rs.moveFirst();
            rs.edit();
        } else {
            rs.addNew();
            rs.setValue(n("matrícula"), matricula);
            rs.setValue(n("ano"), ano);
        }
        for (int k = 1; k <= 18; ++k) {
            if (!linhaMostrada(k)) continue;
            const Linha &l = linhas[k - 1];
            const QString sk = QString::number(k);
            for (int j = 0; j < 4; ++j) rs.setValue(n("matéria") + sk + n("_nota") + QString::number(j + 1), l.nota[j]->text());
            // An empty or blank recovery is stored as one space.
            rs.setValue(n("rec") + sk, l.rec->text().trimmed().isEmpty() ? branco : l.rec->text());
        }
        rs.update();
        t.commit();
    } catch (const dao::DaoError &e) {
        // A failure shows the error's number and text under the system's title and returns false,
        // so the caller gives the grid back.
        MsgBox(QString::number(e.number()) + n(" - ") + e.description(), vbOKOnly, g.titulosistema.toString());
        return false;
    }
    // g.rsnotas is opened again after the save, so a later read finds the saved row.
    g.rsnotas = g.dbconsulta->openQuery(n("notas"), n("\"matrícula\" = ?"), {matricula});
    return true;
}

void frmnotas::cmdimprimir_Click() { imprimeFicha(false); }

void frmnotas::cmdindividual_Click() { imprimeFicha(true); }

void frmnotas::imprimeFicha(bool individual)
{
    FichaNotas f;
    f.individual = individual;
    // Position 2 only when its option is checked; otherwise 1.
    f.posicao = opt2->isChecked() ? 2 : 1;
    f.nome = cbonome->currentText().trimmed();
    f.matricula = txtmatrícula->text().trimmed();
    f.curso = txtcurso->text().trimmed();
    f.serie = txtsérie->text().trimmed();
    f.turma = txtturma->text().trimmed();
    f.turno = txtturno->text().trimmed();
    f.ano = txtano->text();
    f.nascimento = txtnascimento->text();
    f.pai = txtpai->text();
    f.mae = txtmãe->text();
    f.cargaIncompleta = g.cargaincompleta.toString() == n("NOK");
    for (int k = 1; k <= 18; ++k) {
        if (!linhaMostrada(k)) continue;
        const Linha &l = linhas[k - 1];
        LinhaFicha lf;
        // A slot with no subject name prints its label's text, which is the slot number until
        // "&Localizar" sets a name.
        lf.materia = materias_[k - 1].isEmpty() ? l.lbl->text() : materias_[k - 1];
        for (int j = 0; j < 4; ++j) lf.notas[j] = l.nota[j]->text();
        lf.media = l.media->text();
        // isVisibleTo asks only whether the box is hidden within the grid, so a recovery box
        // hidden by the computation prints empty whether the window is on screen or not.
        lf.rec = l.rec->isVisibleTo(Frame2) ? l.rec->text() : QString();
        lf.situacao = l.situacao->text();
        lf.carga = l.carga->text().trimmed();
        f.linhas << lf;
    }
    ImprimeFichaNotas(f);
}

void frmnotas::cmdhistorico_Click()
{
    if (!VerificaAcesso(acessoAltera)) return;
    // The prompt hands its date back through the hook set in the constructor, so txtdata_conclusão
    // is filled before it is read below.
    if (!PedeDataConclusao()) return;
    TranscricaoAno t;
    t.matricula = txtmatrícula->text().trimmed();
    t.ano = txtano->text();
    t.nome = cbonome->currentText().trimmed();
    t.serie = txtsérie->text();
    t.curso = txtcurso->text().trimmed();
    t.pai = txtpai->text();
    t.mae = txtmãe->text();
    t.nascimento = txtnascimento->text();
    t.cidadeNasc = txtcidadenasc->text();
    t.estadoNasc = txtestado->text();
    t.conclusao = txtdata_conclusão->text();
    for (int k = 1; k <= 18; ++k) {
        if (!linhaMostrada(k)) continue;
        const Linha &l = linhas[k - 1];
        // Each subject goes with its original slot number, its average and its workload, not with
        // the row where it was shown.
        t.materias << SlotTranscricao{k, materias_[k - 1], l.media->text(), l.carga->text().trimmed()};
    }
    EnviaHistorico(t);
}

void frmnotas::CmdVoltar_Click() { Unload(this); }

bool frmnotas::eventFilter(QObject *obj, QEvent *e)
{
    // The boxes of the grid that watch their events are the grade and recovery boxes.
    auto *caixaNotaAtual = qobject_cast<QLineEdit *>(obj);
    // Only the grade and recovery boxes install this filter among the grid's edits, so an edit of
    // the grid here is one of those.
    if (caixaNotaAtual && caixaNotaAtual->parent() == Frame2) {
        // While "&Localizar" is enabled Enter is the default button's.
        if (e->type() == QEvent::KeyPress && cmdlocalizar->isEnabled()) {
            const int tecla = static_cast<QKeyEvent *>(e)->key();
            // Returning false lets Enter go on to the default button.
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) return false;
        }
        return notas::trataEventoCaixaNota(caixaNotaAtual, e);
    }
    if (obj == txtmatrícula) {
        if (e->type() == QEvent::FocusIn) {
            const auto motivo = static_cast<QFocusEvent *>(e)->reason();
            // Focus coming back from another window or a closed popup is not a new visit and does
            // not clear the grid.
            if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
                ExecutaTratador([this] { txtmatricula_GotFocus(); });
        } else if (e->type() == QEvent::KeyPress && ui::Teclado::digita(static_cast<QKeyEvent *>(e))) {
            // A typed character makes the number the choice; Tab and the arrows only move.
            auto *k = static_cast<QKeyEvent *>(e);
            cbonome->setEditText(branco);
            // After a course is shown and "&Localizar" is disabled, Enter in the number box is
            // dropped.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !cmdlocalizar->isEnabled()) return true;
        }
        return false;
    }
    if (obj == cbonome || obj == cbonome->lineEdit()) {
        // Only focus events have a reason; every other event counts as "other", which deVerdade
        // treats as real.
        const auto motivo = e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut
                                ? static_cast<QFocusEvent *>(e)->reason()
                                : Qt::OtherFocusReason;
        const bool deVerdade = motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason;
        // Focus changes are taken from the combo itself, not from its line edit, so each focus
        // change runs its handler once.
        if (e->type() == QEvent::FocusIn && obj == cbonome && deVerdade) {
            ExecutaTratador([this] { cbonome_GotFocus(); });
        } else if (e->type() == QEvent::FocusOut && obj == cbonome && deVerdade && isVisible()) {
            ExecutaTratador([this] { cbonome_LostFocus(); });
        } else if (e->type() == QEvent::KeyPress && ui::Teclado::digita(static_cast<QKeyEvent *>(e))) {
            // Typing a name empties the number box, so the two never name different students.
            txtmatrícula->setText(branco);
            auto *k = static_cast<QKeyEvent *>(e);
            // Once "&Localizar" is disabled, Enter in the name box moves the focus to the next
            // field instead of pressing a button.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !cmdlocalizar->isEnabled()) {
                ui::Teclado::proximoCampo(cbonome);
                return true;
            }
        }
    }
    // Events of every other watched object go to the base form's filter.
    return ui::Formulario::eventFilter(obj, e);
}
