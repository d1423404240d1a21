/*
 * Builds the class form and runs its two jobs: adding a class, or changing the class the chooser
 * loaded into it when the caller mode is 100. Form_Load fills the code and name lists from the
 * course recordset g.rscursos, and each showing in insert mode blanks the boxes. The code and name
 * boxes are kept in step: picking or leaving one looks the course up in g.rscursos, by the primary
 * key for a code and by the secondary key for a name, and writes the other box. Confirming runs
 * the turmas checks, the access check and the write, then clears the form.
 */
#include "courses/frmcadastraturma.h"

#include "core/AbreBanco.h"
#include "core/ExecutaTratador.h"
#include "core/Globais.h"
#include "core/VerificaAcesso.h"
#include "courses/Turmas.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Teclado.h"
#include "platform/Texto.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

namespace {

// The blank that every cleared box receives here, rather than an empty text.
const QString branco = QStringLiteral(" ");

// Light yellow boxes with dark blue bold text; dark purple bold labels.
void pintaCaixa(QWidget *w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, ui::corVB(0x00C0FFFF));
    p.setColor(QPalette::Text, ui::corVB(0x00800000));
    w->setPalette(p);
    w->setFont(ui::fonteVB(n("MS Sans Serif"), 8.25, true));
}

// Labels sit 45 units below their row's top so they line up with the taller box beside them.
QLabel *rotulo(QWidget *pai, const char *nome, const char *texto, int top)
{
    auto *l = ui::cria<QLabel>(pai, n(nome), 120, top + 45, 2775, 255);
    l->setText(n(texto));
    l->setFont(ui::fonteVB(n("MS Sans Serif"), 8.25, true));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, ui::corVB(0x00400040));
    l->setPalette(p);
    return l;
}

// A maximum of 0 leaves the length open; the limit and the total boxes pass 0.
QLineEdit *caixa(QWidget *pai, const char *nome, int top, int maximo)
{
    auto *t = ui::cria<QLineEdit>(pai, n(nome), 2940, top, 2655, 315);
    t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (maximo > 0) t->setMaxLength(maximo);
    pintaCaixa(t);
    return t;
}

// Editable so a code or name can be typed, but with NoInsert a typed text never becomes a new list
// entry; it is checked against the courses when the box is picked from or left.
QComboBox *lista(QWidget *pai, const char *nome, int top)
{
    auto *c = ui::cria<QComboBox>(pai, n(nome), 2940, top, 2655, 315);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    pintaCaixa(c);
    return c;
}

// A list that sorts itself as text, whatever order the rows come in.
void ordena(QStringList &l)
{
    // Case is ignored, so "inglês" and "INGLÊS" sort side by side.
    std::sort(l.begin(), l.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

} // namespace

QStringList frmcadastraturma::series()
{
    // The eighth year has always carried the masculine ordinal sign; the other years the degree sign.
    return {n("NENHUMA"), n("NENHUM"), n("1° ANO"), n("2° ANO"), n("3° ANO"), n("4° ANO"), n("5° ANO"),
            n("6° ANO"), n("7° ANO"), n("8º ANO"), n("9° ANO"), n("10° ANO"), n("1ª SÉRIE"), n("2ª SÉRIE"),
            n("3ª SÉRIE"), n("4ª SÉRIE"), n("5ª SÉRIE"), n("6ª SÉRIE"), n("7ª SÉRIE"), n("8ª SÉRIE"),
            n("VI FASE"), n("VII FASE"), n("VIII FASE"), n("IX FASE")};
}

frmcadastraturma::frmcadastraturma()
{
    setObjectName(n("frmcadastraturma"));
    setWindowTitle(n("Cadastrando turma"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(ui::twips(6045), ui::twips(4290));

    Frame1 = ui::cria<QGroupBox>(this, n("Frame1"), 120, 60, 5805, 3375);
    int top = 300;
    const int passo = 420;
    // Rows start at 300 and step 420, so the seventh row, the headcount, sits at 300 + 6 × 420 =
    // 2820.
    Label1 = rotulo(Frame1, "Label1", "Tuma  ..................................... :", top);
    txtturma = caixa(Frame1, "txtturma", top, 50);
    top += passo;
    Label2 = rotulo(Frame1, "Label2", "Turno ..................................... :", top);
    txtturno = caixa(Frame1, "txtturno", top, 10);
    top += passo;
    Label3 = rotulo(Frame1, "Label3", "Código do Curso................. :", top);
    cbocod_curso = lista(Frame1, "cbocod_curso", top);
    top += passo;
    Label4 = rotulo(Frame1, "Label4", "Curso .................................... :", top);
    CBOCURSO = lista(Frame1, "CBOCURSO", top);
    top += passo;
    Label5 = rotulo(Frame1, "Label5", "Ano /  Série /  Fase.............. :", top);
    CBOSÉRIE = lista(Frame1, "CBOSÉRIE", top);
    CBOSÉRIE->addItems(series());
    CBOSÉRIE->setEditText(QString());
    top += passo;
    Label6 = rotulo(Frame1, "Label6", "Máximo de aluno na turma :", top);
    txtmáximo = caixa(Frame1, "txtmáximo", top, 0);
    top += passo;
    Label7 = rotulo(Frame1, "Label7", "Total matriculado ................ :", top);
    txtmatriculado = caixa(Frame1, "txtmatriculado", top, 0);
    // The headcount is shown but disabled; in edit mode the chooser writes the stored count into
    // it.
    txtmatriculado->setText(n("0"));
    txtmatriculado->setEnabled(false);

    cmdconfirma = ui::cria<QPushButton>(this, n("cmdconfirma"), 960, 3600, 1575, 435);
    cmdconfirma->setText(n("Con&firmar"));
    cmdcancela = ui::cria<QPushButton>(this, n("cmdcancela"), 3480, 3600, 1575, 435);
    cmdcancela->setText(n("Cancela&r"));
    for (QPushButton *b : {cmdconfirma, cmdcancela}) b->setFont(ui::fonteVB(n("MS Sans Serif"), 8.25, true));

    // The disabled headcount is left out of both the Enter-as-Tab list and the tab order.
    for (QWidget *w : std::initializer_list<QWidget *>{txtturma, txtturno, cbocod_curso, CBOCURSO, CBOSÉRIE, txtmáximo})
        ui::Teclado::enterComoTab(w);
    for (QWidget *w : std::initializer_list<QWidget *>{CBOSÉRIE, txtturma, txtturno}) ui::Teclado::maiusculas(w);
    ui::Teclado::somenteDigitos(txtmáximo);
    setTabOrder(txtturma, txtturno);
    setTabOrder(txtturno, cbocod_curso);
    setTabOrder(cbocod_curso, CBOCURSO);
    setTabOrder(CBOCURSO, CBOSÉRIE);
    setTabOrder(CBOSÉRIE, txtmáximo);
    setTabOrder(txtmáximo, cmdconfirma);
    setTabOrder(cmdconfirma, cmdcancela);

    // The filter catches the two course boxes losing focus, which leads to the LostFocus checks.
    cbocod_curso->installEventFilter(this);
    CBOCURSO->installEventFilter(this);
    LigaTratador(cbocod_curso, &QComboBox::activated, this, &frmcadastraturma::cbocod_curso_Click);
    LigaTratador(CBOCURSO, &QComboBox::activated, this, &frmcadastraturma::CBOCURSO_Click);
    LigaTratador(cmdconfirma, &QPushButton::clicked, this, &frmcadastraturma::cmdconfirma_Click);
    LigaTratador(cmdcancela, &QPushButton::clicked, this, &frmcadastraturma::cmdcancela_Click);
    defineSaida(cmdcancela);
}

void frmcadastraturma::Form_Load()
{
    QStringList nomes, codigos;
    auto &rs = g.rscursos;
    // The count is checked first so that an empty recordset leaves both lists empty instead of
    // moving on it.
    if (rs.recordCount() > 0) {
        rs.moveFirst();
        while (!rs.eof()) {
            nomes << rs[n("Nome_Curso")].toString();
            codigos << rs[n("Cód_Curso")].toString();
            rs.moveNext();
        }
    }
    // Names and codes are sorted apart, so an index in one list does not point at the same course
    // in the other; the click handlers match through the recordset and never by position.
    ordena(nomes);
    ordena(codigos);
    CBOCURSO->addItems(nomes);
    cbocod_curso->addItems(codigos);
    // No course is preselected after loading.
    CBOCURSO->setEditText(QString());
    cbocod_curso->setEditText(QString());
}

// Mode 100 is the class edit started from the chooser.
bool frmcadastraturma::edicao() const { return g.modoescolha == Variant(100); }

void frmcadastraturma::foca(const QString &nome)
{
    // Looks the control up by the object name the constructor gave it, such as "txtturma"; an
    // unknown name changes nothing.
    if (auto *w = findChild<QWidget *>(nome)) w->setFocus();
}

void frmcadastraturma::showEvent(QShowEvent *e)
{
    // In edit mode the values copied in by the chooser before ShowModal are kept.
    ui::Formulario::showEvent(e);
    // A fresh insert on every showing; a repaint, or the window system showing it again after the
    // desktop minimised it, leaves what is being typed alone.
    if (!e->spontaneous() && !edicao()) LimpaParaInclusao();
}

void frmcadastraturma::LimpaParaInclusao()
{
    for (QWidget *w : std::initializer_list<QWidget *>{txtturma, cbocod_curso, CBOCURSO, CBOSÉRIE}) w->setEnabled(true);
    txtturma->setFocus();
    txtturma->setText(branco);
    txtturno->setText(branco);
    txtmáximo->setText(branco);
    txtmatriculado->setText(n("0"));
    CBOSÉRIE->setEditText(branco);
    cbocod_curso->setEditText(branco);
}

bool frmcadastraturma::eventFilter(QObject *obj, QEvent *e)
{
    if (e->type() == QEvent::FocusOut && (obj == cbocod_curso || obj == CBOCURSO)) {
        // The box is left only when the focus lands on another control of this window. Opening the
        // box's own list (whichever way the platform moves the focus for it), a click that gives the
        // focus back, or another window taking the keyboard leave nothing to check; where the focus
        // lands is known once the change has run its course.
        QPointer<QComboBox> caixa(static_cast<QComboBox *>(obj));
        // Queued so it runs after the focus change is complete and QApplication::focusWidget
        // reports the new owner; the QPointer turns a box deleted in the meantime into a plain
        // return.
        QMetaObject::invokeMethod(this, [this, caixa] {
            QWidget *foco = QApplication::focusWidget();
            if (!caixa || !isVisible() || caixa->view()->isVisible() || !foco || foco->window() != this
                || foco == caixa || caixa->isAncestorOf(foco))
                return;
            if (caixa == cbocod_curso) ExecutaTratador([this] { cbocod_curso_LostFocus(); });
            else ExecutaTratador([this] { CBOCURSO_LostFocus(); });
        }, Qt::QueuedConnection);
    }
    // The event is passed on and never swallowed, so the box still handles its own focus-out.
    return ui::Formulario::eventFilter(obj, e);
}

void frmcadastraturma::cbocod_curso_Click()
{
    // An empty or blank code clears the name, so the two boxes never show a mismatched pair.
    const QString codigo = cbocod_curso->currentText().trimmed();
    if (codigo.isEmpty()) {
        CBOCURSO->setEditText(branco);
        return;
    }
    auto &rs = g.rscursos;
    rs.setIndex(n("Primarykey"));
    // Exact match on the primary key; for example picking "12" writes that course's stored name
    // into the name box.
    rs.seek(n("="), codigo);
    if (rs.noMatch()) {
        MsgBox(n("Não encontrado o nome do curso"));
        cbocod_curso->setEditText(branco);
        CBOCURSO->setEditText(branco);
        cbocod_curso->setFocus();
        return;
    }
    CBOCURSO->setEditText(rs[n("Nome_Curso")].toString());
}

void frmcadastraturma::CBOCURSO_Click()
{
    if (CBOCURSO->currentText().trimmed().isEmpty()) {
        cbocod_curso->setEditText(branco);
        return;
    }
    auto &rs = g.rscursos;
    rs.setIndex(n("Secundarykey"));
    // The name is sought as shown, without trimming.
    rs.seek(n("="), CBOCURSO->currentText());
    if (rs.noMatch()) {
        MsgBox(n("Não encontrado o nome do curso"));
        cbocod_curso->setEditText(branco);
        CBOCURSO->setEditText(branco);
        CBOCURSO->setFocus();
        return;
    }
    cbocod_curso->setEditText(rs[n("Cód_Curso")].toString());
}

void frmcadastraturma::cbocod_curso_LostFocus()
{
    auto &rs = g.rscursos;
    rs.setIndex(n("Primarykey"));
    rs.seek(n("="), cbocod_curso->currentText());
    // A stored code passes with nothing changed; anything else blanks both boxes so no half pair
    // is confirmed.
    if (!rs.noMatch()) return;
    MsgBox(n("Você deve escolher um código cadastrado."));
    cbocod_curso->setEditText(branco);
    CBOCURSO->setEditText(branco);
}

void frmcadastraturma::CBOCURSO_LostFocus()
{
    auto &rs = g.rscursos;
    rs.setIndex(n("Secundarykey"));
    rs.seek(n("="), CBOCURSO->currentText());
    if (!rs.noMatch()) return;
    // In edit mode the code box is disabled by the chooser, so only the name is blanked and the
    // focus returns to it; in insert mode both are blanked and the focus goes to the code box.
    if (edicao()) {
        MsgBox(n("Você deve escolher um curso cadastrado."));
        CBOCURSO->setEditText(branco);
        CBOCURSO->setFocus();
        return;
    }
    MsgBox(n("Você deve escolher um código cadastrado."));
    cbocod_curso->setEditText(branco);
    CBOCURSO->setEditText(branco);
    cbocod_curso->setFocus();
}

void frmcadastraturma::cmdconfirma_Click()
{
    // The class is stored with the course name; the code box only helps to find it.
    const turmas::DadosTurma d{txtturma->text(), txtturno->text(), CBOCURSO->currentText(),
                               CBOSÉRIE->currentText(), txtmáximo->text(), txtmatriculado->text()};
    // A refusal names the control that gets the focus; the critical flag picks the warning box
    // with its own title.
    const auto recusa = [this](const turmas::Recusa &r) {
        if (r.critica) MsgBox(r.mensagem, vbCritical, n("Atenção"));
        else MsgBox(r.mensagem);
        foca(r.foco);
    };
    // Runs before AbreBanco reopens the database, and checaDados after, so each check sees the
    // state it needs.
    if (const auto r = turmas::checaAntesDeReabrir(d); r.recusada()) return recusa(r);
    AbreBanco();
    if (const auto r = turmas::checaDados(d); r.recusada()) return recusa(r);
    const bool altera = edicao();
    // The access right asked for follows the mode: change in edit mode, insert otherwise.
    if (!VerificaAcesso(altera ? acessoAltera : acessoInclui)) return;

    switch (turmas::gravaTurma(d, altera)) {
    case turmas::Gravacao::JaCadastrada:
        return recusa({n("Turma já cadastrada."), false, n("txtturma")});
    case turmas::Gravacao::NaoEncontrada:
        return recusa({n("Turma não encontrada."), false, n("txtturma")});
    case turmas::Gravacao::Gravada:
        break;
    }
    // Said once the row is stored, never before.
    MsgBox(altera ? n("Turma Alterada com sucesso.") : n("Turma cadastrada com sucesso."));
    // The window is hidden rather than unloaded; in edit mode this ends the chooser's ShowModal
    // call, after which the chooser unloads itself.
    Hide();
    for (QLineEdit *t : {txtturma, txtturno, txtmáximo}) t->setText(branco);
    for (QComboBox *c : {CBOSÉRIE, CBOCURSO, cbocod_curso}) c->setEditText(branco);
    AbreBanco();
    // Only insert mode starts over for the next class, since the course name was just blanked too.
    if (!altera) LimpaParaInclusao();
}

void frmcadastraturma::cmdcancela_Click() { Unload(this); }
