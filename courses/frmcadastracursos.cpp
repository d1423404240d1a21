/*
 * Course entry window, used both to add a course and to change one, as chosen by g.modocurso. For
 * a change, FrmAlteraCursos fills the boxes, locks the code box and relabels the confirm button
 * before the window is shown. showEvent blanks the boxes when the mode is "Incluir". An event
 * filter on the fee box supplies "0,00" on focus, reformats the fee on leaving and caps its typed
 * length. cmdconfirma_Click runs confereCurso, checks for duplicates, then writes. A change calls
 * alteraCurso on g.rscursos, and an addition calls incluiCurso.
 */
#include "courses/frmcadastracursos.h"

#include "courses/Controles.h"
#include "courses/Cursos.h"
#include "platform/dao/DaoError.h"
#include "platform/ui/CursorEspera.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Teclado.h"
#include "core/AbreBanco.h"
#include "core/ExecutaTratador.h"
#include "core/Globais.h"
#include "core/VerificaAcesso.h"
#include "platform/Texto.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

using namespace cursos;
using ui::cria;

namespace {

const QString branco = QStringLiteral(" ");

// The fee box takes eight typed characters; a stored fee shown formatted may be longer.
constexpr int limiteValor = 8;

} // namespace

frmcadastracursos::frmcadastracursos()
{
    preparaJanela(this, "frmcadastracursos", "Cadastro de Cursos", 6255, 3930);

    frmcad_curso = cria<QGroupBox>(this, n("frmcad_curso"), 120, 120, 6015, 2895);
    lblcódigo = rotulo(frmcad_curso, "lblcódigo", "Código do Curso", 240, 480, 1815);
    TxtCód_Curso = cria<QLineEdit>(frmcad_curso, n("TxtCód_Curso"), 2160, 450, 615, 315);
    // Course codes are at most three characters.
    TxtCód_Curso->setMaxLength(3);
    lblnome = rotulo(frmcad_curso, "lblnome", "Nome do Curso", 240, 1260, 1815);
    TxtNome_Curso = cria<QLineEdit>(frmcad_curso, n("TxtNome_Curso"), 2160, 1230, 3615, 315);
    TxtNome_Curso->setMaxLength(50);
    lblvalor = rotulo(frmcad_curso, "lblvalor", "Valor do Curso", 240, 2040, 1815);
    txtvalor = cria<QLineEdit>(frmcad_curso, n("txtvalor"), 2160, 2010, 1335, 315);
    txtvalor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // No caption set here; FrmAlteraCursos sets "&Alterar" for a change.
    cmdconfirma = botao(this, "cmdconfirma", {}, 600, 3180, 1215, 495);
    cmdcancela = botao(this, "cmdcancela", n("Cancela&r"), 2520, 3180, 1215, 495);
    cmdsair = botao(this, "cmdsair", n("&Sair"), 4440, 3180, 1215, 495);
    LigaTratador(cmdconfirma, &QPushButton::clicked, this, &frmcadastracursos::cmdconfirma_Click);
    LigaTratador(cmdcancela, &QPushButton::clicked, this, &frmcadastracursos::cmdcancela_Click);
    LigaTratador(cmdsair, &QPushButton::clicked, this, &frmcadastracursos::cmdsair_Click);
    defineSaida(cmdsair);

    for (QLineEdit *t : {TxtCód_Curso, TxtNome_Curso}) ui::Teclado::padrao(t);
    ui::Teclado::selecionaAoFocar(txtvalor);
    ui::Teclado::enterComoTab(txtvalor);
    ui::Teclado::somenteDigitos(txtvalor, true);
    // Installed after the keyboard idiom, so it sees the focus and the keys first.
    txtvalor->installEventFilter(this);
    setTabOrder(TxtCód_Curso, TxtNome_Curso);
    setTabOrder(TxtNome_Curso, txtvalor);
    setTabOrder(txtvalor, cmdconfirma);
    setTabOrder(cmdconfirma, cmdcancela);
    setTabOrder(cmdcancela, cmdsair);
}

void frmcadastracursos::Form_Load()
{
    AbreBanco();
    // A public school keeps no fee, so the fee label and box are hidden.
    if (g.escolaPublica()) {
        lblvalor->hide();
        txtvalor->hide();
    }
}

void frmcadastracursos::showEvent(QShowEvent *e)
{
    // Blank when it opens to take a course; a repaint never wipes what is being typed.
    if (!e->spontaneous() && g.modocurso == Variant(n("Incluir"))) limpaCaixas();
    ui::Formulario::showEvent(e);
}

bool frmcadastracursos::eventFilter(QObject *obj, QEvent *e)
{
    // Only the fee box is handled; other watched objects go to the base filter.
    if (obj != txtvalor) return ui::Formulario::eventFilter(obj, e);
    switch (e->type()) {
    case QEvent::FocusIn:
        // An empty fee box starts from "0,00" when it gets the focus.
        if (txtvalor->text().trimmed().isEmpty()) txtvalor->setText(n("0,00"));
        break;
    case QEvent::FocusOut: {
        dao::Currency v;
        // Reformatted only when valorBR can read the text; otherwise the typed text stays for
        // confereCurso to refuse.
        if (valorBR(txtvalor->text(), v)) txtvalor->setText(formataValor(v));
        break;
    }
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(e);
        const bool imprimivel = !k->text().isEmpty() && k->text().at(0).isPrint()
            && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // Selected text will be replaced, so it does not count. "12345,67" with nothing selected
        // eats the key (8 >= 8); with "67" selected, 6 remain and the key goes through. Returning
        // true drops the key.
        if (imprimivel && txtvalor->text().size() - txtvalor->selectedText().size() >= limiteValor) return true;
        break;
    }
    default: break;
    }
    // All other events, and allowed keys, continue to the box.
    return false;
}

void frmcadastracursos::limpaCaixas()
{
    // Each box gets one blank rather than an empty string.
    for (QLineEdit *t : {TxtCód_Curso, TxtNome_Curso, txtvalor}) t->setText(branco);
}

void frmcadastracursos::foca(const QString &nome)
{
    // Falha::foco holds an objectName; an unknown name leaves the focus where it is.
    if (auto *w = findChild<QWidget *>(nome)) w->setFocus();
}

void frmcadastracursos::cmdconfirma_Click()
{
    const QString modo = g.modocurso.toString().trimmed();
    const bool incluir = modo == n("Incluir");
    const bool alterar = modo == n("Alterar");
    // Modes other than "Incluir" and "Alterar" skip the access check.
    if ((incluir || alterar) && !VerificaAcesso(alterar ? acessoAltera : acessoInclui)) return;

    const EntradaCurso e{TxtCód_Curso->text(), TxtNome_Curso->text(), txtvalor->text(), g.escolaPublica()};
    // The question is passed in, and confereCurso decides whether a zero fee needs it.
    const auto falha = confereCurso(e, [] { return MsgBox(n("Curso com valor 0,00. Continua"), vbYesNo) == vbYes; });
    if (falha) {
        // A failure can be silent (mostra false) and still move the focus.
        if (falha->mostra) MsgBox(falha->mensagem, falha->botoes, falha->titulo);
        if (!falha->foco.isEmpty()) foca(falha->foco);
        return;
    }
    const dao::Currency valor = valorAGravar(e);
    // A failed write was rolled back as a whole; the window stays as it was for another try.
    auto grava = [](const auto &escreve) {
        try {
            escreve();
            return true;
        } catch (const dao::DaoError &x) {
            mostraErroBanco(x);
            return false;
        }
    };

    if (alterar) {
        // In a change the code box is locked, so only the new name can clash.
        if (existeNome(e.nome, g.rscursos.value(n("Cód_Curso")).toString())) {
            MsgBox(n("Curso já cadastrado."));
            TxtNome_Curso->setFocus();
            return;
        }
        // A new name is written into the row of every person of the course: at a large school,
        // thousands of rows spread over the whole file, a fifth of a second at 100,000 people.
        if (!grava([&] {
                // The wait cursor lasts for the lambda's body, through the whole update.
                ui::CursorEspera ampulheta;
                alteraCurso(g.rscursos, e.nome, valor);
            }))
            return;
        if (MsgBox(n("Curso alterado com sucesso. Deseja contiunar???"), vbYesNo + vbDefaultButton2) == vbYes) {
            continuaAlterando = true;
            // Hidden rather than unloaded, with continuaAlterando set for whoever shows the
            // window.
            hide();
        } else {
            Unload(this);
        }
        return;
    }

    // Checked for every mode except "Alterar", before the mode test below.
    if (existeCodigo(e.codigo)) {
        MsgBox(n("Curso já cadastrado."));
        TxtCód_Curso->setFocus();
        return;
    }
    // In any other mode, such as the blank mode left by Cancela, a free code only clears the
    // boxes.
    if (!incluir) {
        limpaCaixas();
        return;
    }
    if (existeNome(e.nome)) {
        MsgBox(n("Curso já cadastrado."));
        TxtNome_Curso->setFocus();
        return;
    }
    if (!grava([&] { incluiCurso(e.codigo, e.nome, valor); })) return;
    if (MsgBox(n("Curso cadastrado com sucesso. Deseja contiunar???"), vbYesNo + vbDefaultButton2) == vbYes) {
        MsgBox(n("Não esqueça de lançar as matérias para o(s) cursos(s) cadastrado(s)."));
        TxtCód_Curso->setFocus();
        // The window stays open and blank for the next course.
        limpaCaixas();
    } else {
        MsgBox(n("Não esqueça de lançar as matérias para este curso."));
        // Tables reopened so the windows that follow see the new course.
        AbreBanco();
        Unload(this);
    }
}

// The mode becomes " ": the next showing is not blanked, and Confirma then only checks the code
// and clears the boxes.
void frmcadastracursos::cmdcancela_Click() { g.modocurso = branco; }

void frmcadastracursos::cmdsair_Click()
{
    g.modocurso = branco;
    Unload(this);
}
