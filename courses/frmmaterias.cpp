/*
 * Builds and runs the window that edits one course's subject slots. The constructor lays out a
 * course-code combo with a search button, a disabled course-name box, a red notice, and a group of
 * per-row name, workload and active widgets, all locked until a course is found. cmdok_Click looks
 * the typed code up, keeps the row in g.rscursos and fills the grid from carregaGrade.
 * cmdconfirma_Click then works as a two-step toggle held in its own caption: the first press
 * unlocks the grid, and the second checks and saves it. Focusing the combo again clears everything
 * back to the locked state.
 */
#include "courses/frmmaterias.h"

#include "courses/Controles.h"
#include "courses/Cursos.h"
#include "platform/dao/DaoError.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Teclado.h"
#include "core/AbreBanco.h"
#include "core/ExecutaTratador.h"
#include "core/Globais.h"
#include "core/VerificaAcesso.h"
#include "platform/Texto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>

using namespace materias;
using cursos::rotulo;
using ui::cria;

namespace {

// A single space, not an empty string, is what limpaGrade writes into each box when it clears.
const QString branco = QStringLiteral(" ");
// The confirm button's caption doubles as its state: cmdconfirma_Click compares the text with
// legendaConfirmar to choose between unlocking and saving, so the two captions must stay distinct.
const QString legendaAlterar = QStringLiteral("Al&terar");
const QString legendaConfirmar = QStringLiteral("Con&firmar");

const QColor amareloClaro(255, 255, 192);

QFont fonte(double tamanho = 8.25, bool negrito = false, bool italico = false)
{
    return ui::fonteVB(QStringLiteral("MS Sans Serif"), tamanho, negrito, italico);
}

// Light yellow boxes, enabled or not.
void pintaAmarelo(QWidget *w)
{
    // Base is set in all three colour groups because txtcurso is always disabled and the grid
    // boxes are disabled while the group is locked; setting only the active group would leave
    // those boxes in the default colour.
    QPalette p = w->palette();
    for (auto grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(grupo, QPalette::Base, amareloClaro);
    w->setPalette(p);
}

QPushButton *botaoNegrito(QWidget *pai, const char *nome, const QString &texto, int left, int top, int width,
                          int height)
{
    QPushButton *b = cursos::botao(pai, nome, texto, left, top, width, height);
    b->setFont(fonte(8.25, true));
    return b;
}

QLabel *cabecalho(QWidget *pai, const char *nome, const char *texto, int left, int width)
{
    QLabel *l = rotulo(pai, nome, texto, left, 240, width, 255);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 192));
    l->setPalette(p);
    return l;
}

// The notice starts with 77 blanks, which push the wrapped text down and to the right.
QString aviso()
{
    return QString(77, u' ')
        + n("Após cadastradas as matérias as mesmas poderão ter seus nomes alterados, porém não poderão ser "
            "eliminadas. As notas já atribuídas aos alunos pertencerão as novas matérias caso seus nomes sejam "
            "alterados.");
}

// A wrapped label whose leading blanks wrap like words, so that they push the text down and to the
// right instead of hanging at the end of the first line.
class AvisoComRecuo : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Each leading blank becomes a no-break space followed by a zero-width space: the first
        // keeps its width instead of vanishing at a wrap, and the second offers a break after it.
        // Three leading blanks become three such pairs ahead of the first word.
        QString t = text();
        qsizetype brancos = 0;
        while (brancos < t.size() && t.at(brancos) == u' ') ++brancos;
        QString recuo;
        for (qsizetype i = 0; i < brancos; ++i) recuo += QStringLiteral("\u00A0\u200B");
        t = recuo + t.mid(brancos);
        // Only the text is drawn here; the grey background comes from autoFillBackground, which Qt
        // paints before paintEvent runs.
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(contentsRect(), int(alignment()) | Qt::TextWordWrap, t);
    }
};

} // namespace

frmmatérias::frmmatérias()
{
    cursos::preparaJanela(this, "frmmatérias", "Korvandile - Matérias", 8865, 7095);

    CmdVoltar = botaoNegrito(this, "CmdVoltar", n("Volta&r"), 600, 6240, 975, 495);

    Frame1 = cria<QGroupBox>(this, n("Frame1"), 480, 480, 2775, 1695);
    Label1 = rotulo(Frame1, "Label1", "Escolha o código do curso:", 120, 240, 2535, 255);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label1->setFont(fonte(8.25, true));
    cbocursos = cria<QComboBox>(Frame1, n("cbocursos"), 480, 600, 1935, 315);
    cbocursos->setEditable(true);
    cbocursos->setInsertPolicy(QComboBox::NoInsert);
    cbocursos->setCompleter(nullptr);   // the typed text stays as typed
    pintaAmarelo(cbocursos);
    cmdok = botaoNegrito(Frame1, "cmdok", n("&Localizar"), 840, 1080, 1215, 495);

    Label2 = rotulo(this, "Label2", "Curso:", 120, 2400, 1695, 255);
    Label2->setFont(fonte(8.25, true));
    txtcurso = cria<QLineEdit>(this, n("txtcurso"), 120, 2640, 3375, 285);
    txtcurso->setEnabled(false);
    pintaAmarelo(txtcurso);

    Label3 = cria<AvisoComRecuo>(this, n("Label3"), 120, 3480, 3375, 2175);
    Label3->setText(aviso());
    Label3->setTextFormat(Qt::PlainText);
    Label3->setWordWrap(true);
    Label3->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label3->setFont(fonte(9.75, false, true));
    Label3->setAutoFillBackground(true);
    {
        QPalette p = Label3->palette();
        p.setColor(QPalette::Window, QColor(224, 224, 224));
        p.setColor(QPalette::WindowText, QColor(255, 0, 0));
        Label3->setPalette(p);
    }

    frammatérias = cria<QGroupBox>(this, n("frammatérias"), 3600, 0, 5175, 6975);
    frammatérias->setTitle(n("Matérias"));
    frammatérias->setFont(fonte(8.25, true));   // the caption only: the rows below get the plain font
    frammatérias->setEnabled(false);
    Label6 = cabecalho(frammatérias, "Label6", "Ativa", 120, 495);
    Label4 = cabecalho(frammatérias, "Label4", "Matéria", 1200, 2175);
    Label5 = cabecalho(frammatérias, "Label5", "Carga/Horária", 3960, 1095);
    for (int k = 1; k <= totalSlots; ++k) {
        // Rows are 360 apart from 480: row 1 sits at 480 and row 18 at 480 + 360 × 17 = 6600,
        // whose 285-high boxes end at 6885, inside the group's 6975 height.
        const int topo = 480 + 360 * (k - 1);
        const QString sufixo = QString::number(k);
        chk[k] = cria<QCheckBox>(frammatérias, n("chk") + sufixo, 240, topo, 255, 195);
        chk[k]->setText(n("Check1"));   // cut off by the box's width, as it always was
        ui::Teclado::enterComoTab(chk[k]);
        txtmatéria[k] = cria<QLineEdit>(frammatérias, n("txtmatéria") + sufixo, 720, topo, 3135, 285);
        txtmatéria[k]->setMaxLength(40);
        pintaAmarelo(txtmatéria[k]);
        ui::Teclado::padrao(txtmatéria[k]);
        txtcarga[k] = cria<QLineEdit>(frammatérias, n("txtcarga") + sufixo, 3960, topo, 1095, 285);
        // Whole hours only, five digits at most: the workload columns are integers.
        txtcarga[k]->setMaxLength(5);
        txtcarga[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        pintaAmarelo(txtcarga[k]);
        ui::Teclado::selecionaAoFocar(txtcarga[k]);
        ui::Teclado::enterComoTab(txtcarga[k]);
        ui::Teclado::somenteDigitos(txtcarga[k]);
    }

    // Resetting every direct child, headings included, to the plain font after the group got its
    // bold font is what keeps the bold to the caption.
    for (QWidget *w : frammatérias->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) w->setFont(fonte());

    cmdconfirma = botaoNegrito(this, "cmdconfirma", legendaAlterar, 2040, 6240, 975, 495);
    cmdconfirma->setEnabled(false);

    // Tab order: "Volta&r", the course combo, "&Localizar", then row by row name, workload and
    // "Ativa", and the confirm button last.
    QWidget *anterior = CmdVoltar;
    // Each call links the previous widget to w and moves the chain on, so the call order below is
    // the tab order.
    auto segue = [&](QWidget *w) {
        setTabOrder(anterior, w);
        anterior = w;
    };
    segue(cbocursos);
    segue(cmdok);
    for (int k = 1; k <= totalSlots; ++k) {
        segue(txtmatéria[k]);
        segue(txtcarga[k]);
        segue(chk[k]);
    }
    segue(cmdconfirma);

    cbocursos->installEventFilter(this);
    LigaTratador(cmdok, &QPushButton::clicked, this, &frmmatérias::cmdok_Click);
    LigaTratador(CmdVoltar, &QPushButton::clicked, this, &frmmatérias::CmdVoltar_Click);
    defineSaida(CmdVoltar);
    LigaTratador(cmdconfirma, &QPushButton::clicked, this, &frmmatérias::cmdconfirma_Click);
}

void frmmatérias::Form_Load()
{
    // The database is opened before g.rscursos is read; the loop walks from the recordset's
    // current row to its end, adding each course code.
    AbreBanco();
    auto &rs = g.rscursos;
    if (rs.recordCount() > 0)
        for (; !rs.eof(); rs.moveNext()) cbocursos->addItem(rs.value(n("Cód_Curso")).toString());
    cbocursos->setEditText(QString());
}

void frmmatérias::showEvent(QShowEvent *e)
{
    ui::Formulario::showEvent(e);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // focus moves to the back button only when the program itself shows the window.
    if (!e->spontaneous()) CmdVoltar->setFocus();
}

bool frmmatérias::eventFilter(QObject *obj, QEvent *e)
{
    // Each time the combo gains focus the grid is cleared and the confirm button disabled, so a
    // course loaded earlier cannot be saved after the code is edited. The event still goes on to
    // the base filter.
    if (obj == cbocursos && e->type() == QEvent::FocusIn) cbocursos_GotFocus();
    return ui::Formulario::eventFilter(obj, e);
}

void frmmatérias::limpaGrade()
{
    cmdconfirma->setEnabled(false);
    cmdconfirma->setText(legendaAlterar);
    txtcurso->setText(branco);
    for (int k = 1; k <= totalSlots; ++k) {
        txtmatéria[k]->setText(branco);
        txtcarga[k]->setText(branco);
    }
    for (int k = 1; k <= totalSlots; ++k) chk[k]->setChecked(false);
}

void frmmatérias::mostra(const Grade &grade)
{
    for (int k = 1; k <= totalSlots; ++k) {
        // Grade is indexed from 0 while the widget arrays start at row 1, hence k - 1.
        txtmatéria[k]->setText(grade[k - 1].nome);
        txtcarga[k]->setText(grade[k - 1].carga);
        chk[k]->setChecked(grade[k - 1].ativa);
    }
}

Grade frmmatérias::leGrade() const
{
    Grade grade;
    for (int k = 1; k <= totalSlots; ++k)
        grade[k - 1] = {txtmatéria[k]->text(), txtcarga[k]->text(), chk[k]->isChecked()};
    return grade;
}

void frmmatérias::cbocursos_GotFocus() { limpaGrade(); }

void frmmatérias::cmdok_Click()
{
    const QString codigo = cbocursos->currentText();
    // A code that is empty or only blanks clears the grid instead of searching.
    if (codigo.trimmed().isEmpty()) {
        limpaGrade();
        return;
    }
    // Looked up as it stands, blanks included; a code no course has changes nothing.
    dao::Recordset rs = cursos::cursoPorCodigo(codigo);
    if (rs.eof()) return;
    // From here on g.rscursos is the course row the confirm button will save to.
    g.rscursos = rs;
    cmdconfirma->setEnabled(true);
    cmdconfirma->setText(legendaAlterar);
    // A new search relocks the grid even if the previous course was left unlocked.
    frammatérias->setEnabled(false);
    txtcurso->setText(rs.value(n("nome_curso")).toString());
    mostra(carregaGrade(rs));
}

void frmmatérias::CmdVoltar_Click() { Unload(this); }

void frmmatérias::cmdconfirma_Click()
{
    // Any caption other than legendaConfirmar means the first step: the right to alter is checked,
    // then the grid is unlocked and the caption changed, with nothing saved.
    if (cmdconfirma->text() != legendaConfirmar) {
        if (!VerificaAcesso(acessoAltera)) return;
        cmdconfirma->setText(legendaConfirmar);
        frammatérias->setEnabled(true);
        return;
    }
    Grade grade = leGrade();
    // Whatever recompleta changes from the stored course row is shown before the check, so the
    // message refers to what the user can see.
    recompleta(grade, g.rscursos);
    mostra(grade);
    if (const auto falha = confereGrade(grade)) {
        MsgBox(falha->mensagem);
        // foco is an object name looked up among this window's children; if nothing matches, only
        // the message is shown.
        if (auto *w = findChild<QWidget *>(falha->foco)) w->setFocus();
        return;
    }
    try {
        gravaGrade(g.rscursos, grade);
    } catch (const dao::DaoError &x) {
        // Rolled back: the stored row is as it was and the grid stays open for a correction.
        cursos::mostraErroBanco(x);
        return;
    }
    // After a successful save the grid is shown again and relocked, and the caption goes back to
    // the first step.
    mostra(grade);
    cmdconfirma->setText(legendaAlterar);
    frammatérias->setEnabled(false);
}
