/*
 * Lets the operator pick a class and then runs the operation the caller asked for through
 * g.modoescolha. Picking a class seeks it in g.rsturmas, finds its course by name in g.rscursos
 * and fills read-only boxes, including the vacancy count and the hidden shift. O&k reads those
 * boxes and either hands the choice back through globals (g.resultadoescolha, g.turmaescolhida,
 * g.escolhacancelada), opens the class form filled for editing, or runs an enrolment, a class
 * change or a recovery from the archive. Database failures during that work are caught in
 * cmdok_Click.
 */
#include "courses/frmescolhaturma.h"

#include "core/AbreBanco.h"
#include "core/ExecutaTratador.h"
#include "core/Globais.h"
#include "core/VerificaAcesso.h"
#include "courses/Turmas.h"
#include "courses/frmcadastraturma.h"
#include "platform/dao/DaoError.h"
#include "platform/ui/CabeTexto.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Teclado.h"
#include "registration/AbreCadastro.h"
#include "schema/confirmadados.h"
#include "platform/Texto.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {

QLabel *rotulo(QWidget *pai, const char *nome, const char *texto, int left, int top, int width = 1215,
               int height = 255)
{
    auto *l = ui::cria<QLabel>(pai, n(nome), left, top, width, height);
    l->setText(n(texto));
    // The face standing in for the narrow system font is a little wider: a caption that would lose
    // its last letters (the colon of "Código do curso:") is drawn a little narrower instead.
    ui::estreitaParaCaber(l, {l->text()});
    return l;
}

// Disabled, so the details are only shown and never typed.
QLineEdit *caixa(QWidget *pai, const char *nome, int left, int top, int width)
{
    auto *t = ui::cria<QLineEdit>(pai, n(nome), left, top, width, 285);
    t->setEnabled(false);
    return t;
}

} // namespace

frmescolhaturma::frmescolhaturma()
{
    setObjectName(n("frmescolhaturma"));
    setWindowTitle(n("Escolha de turma"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(ui::twips(5220), ui::twips(4605));
    // The labels are sized for the narrow system font; where it is missing, the nearest face.
    QFont fonte = ui::fonteVB(n("MS Sans Serif"), 8.25);
    fonte.setFamilies({n("MS Sans Serif"), n("Liberation Sans")});
    setFont(fonte);

    Lblturma = rotulo(this, "Lblturma", "Escolha a Turma:", 480, 120, 4215, 255);
    Lblturma->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Lblturma->setFont(ui::fonteVB(n("Arial"), 12, true));
    QPalette azul = Lblturma->palette();
    azul.setColor(QPalette::WindowText, ui::corVB(0x00FF0000));
    Lblturma->setPalette(azul);
    lblturmaant = rotulo(this, "lblturmaant", "", 960, 480, 3375, 255);
    lblturmaant->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    cboturma = ui::cria<QComboBox>(this, n("cboturma"), 720, 840, 3975, 315);
    cboturma->setEditable(false);

    Label1 = rotulo(this, "Label1", "Código do curso:", 120, 1320);
    TxtCód_Curso = caixa(this, "TxtCód_Curso", 1560, 1320, 3375);
    Label2 = rotulo(this, "Label2", "Curso:", 120, 1680);
    txtcurso = caixa(this, "txtcurso", 1560, 1680, 3375);
    Label7 = rotulo(this, "Label7", "Ano ou Série:", 120, 2040);
    txtsérie = caixa(this, "txtsérie", 1560, 2040, 3375);
    Label3 = rotulo(this, "Label3", "Valor:", 120, 2400);
    txtvalor = caixa(this, "txtvalor", 1560, 2400, 1455);
    Line1 = ui::cria<QFrame>(this, n("Line1"), 120, 2625, 4920, 30);
    Line1->setAutoFillBackground(true);
    QPalette linha = Line1->palette();
    linha.setColor(QPalette::Window, ui::corVB(0x00FF0000));
    Line1->setPalette(linha);
    // Hidden until AjustaTipoEscola shows it for a public school.
    Line1->hide();
    Label5 = rotulo(this, "Label5", "Total de alunos:", 120, 2760);
    txttotaldealunos = caixa(this, "txttotaldealunos", 1560, 2760, 1455);
    Label6 = rotulo(this, "Label6", "Matriculados:", 120, 3120);
    txtmatriculados = caixa(this, "txtmatriculados", 1560, 3120, 1455);
    Label4 = rotulo(this, "Label4", "Vagas na turma:", 120, 3480);
    txtvagas = caixa(this, "txtvagas", 1560, 3480, 1455);
    // The class's shift travels with the choice but is never shown.
    txtturno = caixa(this, "txtturno", 3360, 2880, 1095);
    txtturno->hide();

    cmdok = ui::cria<QPushButton>(this, n("cmdok"), 720, 3960, 1335, 375);
    cmdok->setText(n("O&k"));
    cmdcancela = ui::cria<QPushButton>(this, n("cmdcancela"), 3000, 3960, 1335, 375);
    cmdcancela->setText(n("&Cancela"));

    ui::Teclado::enterComoTab(cboturma);
    setTabOrder(cboturma, cmdok);
    setTabOrder(cmdok, cmdcancela);
    LigaTratador(cboturma, &QComboBox::activated, this, &frmescolhaturma::cboturma_Click);
    LigaTratador(cmdok, &QPushButton::clicked, this, &frmescolhaturma::cmdok_Click);
    LigaTratador(cmdcancela, &QPushButton::clicked, this, &frmescolhaturma::cmdcancela_Click);
    defineSaida(cmdcancela);
}

void frmescolhaturma::Form_Load()
{
    // Each showing lists the classes as they are now: an entry is the name and one blank.
    for (const QString &nome : turmas::nomesTurmas()) cboturma->addItem(nome + u' ');
    // No class is chosen after loading, so textoDaEntrada is empty until the operator picks one.
    cboturma->setCurrentIndex(-1);
    AjustaTipoEscola();
}

void frmescolhaturma::paintEvent(QPaintEvent *e)
{
    // Run on each repaint as well as on load, so the fee row follows the school type while the
    // window is open.
    AjustaTipoEscola();
    ui::Formulario::paintEvent(e);
}

void frmescolhaturma::AjustaTipoEscola()
{
    const bool publica = g.escolaPublica();
    Label3->setVisible(!publica);
    txtvalor->setVisible(!publica);
    Line1->setVisible(publica);
}

QString frmescolhaturma::textoDaEntrada() const { return cboturma->currentText(); }

void frmescolhaturma::limpaDetalhes()
{
    // Nothing of an earlier choice may stay to be confirmed: the list has no choice either.
    for (QLineEdit *t : {TxtCód_Curso, txtcurso, txtsérie, txtvalor, txttotaldealunos, txtmatriculados, txtvagas, txtturno})
        t->clear();
    cboturma->setCurrentIndex(-1);
}

void frmescolhaturma::cboturma_Click()
{
    // The database is reopened before every lookup, so the details read are current.
    AbreBanco();
    const QString turma = textoDaEntrada().trimmed();
    if (turma.isEmpty()) {
        cboturma->setFocus();
        return;
    }
    auto &rt = g.rsturmas;
    // The seek uses whatever index g.rsturmas already carries; the entry's trailing blank was
    // trimmed off first.
    rt.seek(n("="), turma);
    if (rt.noMatch()) {
        MsgBox(n("Não há turma."));
        limpaDetalhes();
        return;
    }
    // The caller's course mode takes the class's course before the course lookup, so a course not
    // found still leaves it set.
    g.modocurso = rt[n("curso")].value();
    // Vacancies are maximum minus enrolled: a class of 30 with 28 enrolled shows 2, and an
    // overfull one a negative number.
    const qint64 vagas = rt[n("máximodealuno")].toLong() - rt[n("totaldealuno")].toLong();
    auto &rc = g.rscursos;
    rc.setIndex(n("secundarykey"));
    rc.seek(n("="), rt[n("curso")].toString().trimmed());
    if (rc.noMatch()) {
        MsgBox(n("Curso não encontrado"));
        limpaDetalhes();
        return;
    }
    txtcurso->setText(rc[n("nome_curso")].toString());
    // Shown in the system locale with two decimals, so 150 may read "150,00".
    txtvalor->setText(QLocale::system().toString(rc[n("valor_curso")].toDouble(), 'f', 2));
    TxtCód_Curso->setText(rc[n("cód_curso")].toString());
    txttotaldealunos->setText(rt[n("máximodealuno")].toString());
    txtvagas->setText(QString::number(vagas));
    txtmatriculados->setText(QString::number(rt[n("totaldealuno")].toLong()));   // a class never counted has 0
    txtturno->setText(rt[n("turno")].toString());
    txtsérie->setText(rt[n("série")].toString());
}

void frmescolhaturma::cmdok_Click()
{
    if (textoDaEntrada().trimmed().isEmpty()) {
        MsgBox(n("Você deve escolher uma turma."));
        cboturma->setFocus();
        return;
    }
    const qint64 modo = g.modoescolha.toLong();
    // Modes 100 (edit) and 3 (report) need no free seat; the others refuse a class whose vacancy
    // count is below 1, such as "0" or a negative count.
    if (turmas::valorNumerico(txtvagas->text()) < 1 && modo != 100 && modo != 3) {
        MsgBox(n("Não há vaga nesta Turma. Favor escolher outra."));
        cboturma->setFocus();
        return;
    }
    // A failed step stops the work: what it began is rolled back, the failure is told as it always
    // was, and the chooser stays open for another try.
    try {
        switch (modo) {
        case 1: return matricula();
        case 100: return alteraTurma();
        case 3:
            g.resultadoescolha = textoDaEntrada().trimmed();
            Unload(this);
            return;
        case 4: return trocaDeTurma();
        case 5: return recuperaDoArquivo();
        case 65:
            g.resultadoescolha = TxtCód_Curso->text().trimmed();
            g.turmaescolhida = textoDaEntrada().trimmed();
            Unload(this);
            return;
        default: Unload(this); return;
        }
    } catch (const dao::DaoError &e) {
        // A number of 0 or below ends the work without any message.
        if (e.number() <= 0) return;
        MsgBox(QString::number(e.number()) + n(" Para melhor desempenho seu programa está sendo atualizado."));
        if (e.number() == dao::errItemNotFound) AbreMorto();
        else MsgBox(e.description());
    }
}

void frmescolhaturma::matricula()
{
    // Stored trimmed: the list entry's trailing blank would break exact matches later.
    MatriculaNaTurma(textoDaEntrada().trimmed(), txtcurso->text(), txtturno->text().trimmed());
    // "N" tells the caller a class was taken; cancelling sets "S".
    g.escolhacancelada = n("N");
    Unload(this);
}

void frmescolhaturma::alteraTurma()
{
    auto &rt = g.rsturmas;
    // The class row still current in g.rsturmas from cboturma_Click is copied into the class form;
    // the course code comes from this window's box, not from the row.
    auto &f = Form<frmcadastraturma>();
    f.txtmatriculado->setText(QString::number(rt[n("totaldealuno")].toLong()));
    f.txtturma->setText(rt[n("turma")].toString());
    f.txtturno->setText(rt[n("turno")].toString());
    f.CBOCURSO->setEditText(rt[n("curso")].toString());
    f.CBOSÉRIE->setEditText(rt[n("série")].toString());
    f.txtmáximo->setText(rt[n("máximodealuno")].toString());
    f.cbocod_curso->setEditText(TxtCód_Curso->text());
    // Code, class name and grade cannot be changed in edit mode; the course name stays enabled,
    // which is why the class form's name check behaves differently in this mode.
    for (QWidget *w : std::initializer_list<QWidget *>{f.cbocod_curso, f.txtturma, f.CBOSÉRIE}) w->setEnabled(false);
    // Blocks until the class form hides or closes; since modoescolha is 100 its showEvent keeps
    // the copied values.
    f.ShowModal();
    Unload(this);
}

void frmescolhaturma::trocaDeTurma()
{
    const TurmaNoCadastro atual = LeTurmaDoCadastro();
    const QString nova = textoDaEntrada().trimmed();
    // Compared trimmed against the class read from the student's registration.
    if (nova == atual.turma) {
        MsgBox(n("Este(a) aluno(a) já está matriculado(a) nesta turma."), vbCritical);
        return;
    }
    const QString serieNova = txtsérie->text().trimmed();
    // The question names both grades when they differ, or both classes when the grade is the same.
    const QString pergunta = serieNova != atual.serie
        ? n("A série ou o ano é ") + atual.serie + n(". Transferir ") + atual.nome + n(" para ") + serieNova
            + n(", Turma:") + nova + n("?")
        : n("A série ou o ano é a mesma(o). Transferir ") + atual.nome + n(" da turma ") + atual.turma
            + n(" para a Turma ") + nova + n("?");
    if (MsgBox(pergunta, vbYesNo + vbCritical) != vbYes) return;
    // The access right is asked only after the operator agreed.
    if (!VerificaAcesso(acessoAltera)) return;
    const turmas::TrocaTurma t{atual.matricula, nova, txtcurso->text(), txtsérie->text(),
                               txtturno->text().trimmed(), atual.turma};
    if (!turmas::trocaTurma(t)) {
        MsgBox(n("Erro"));
        return;
    }
    // The registration window shows the change only once it is stored.
    MostraTrocaDeTurma(t.turmaNova, t.curso, t.turno, t.serie);
    Unload(this);
}

void frmescolhaturma::recuperaDoArquivo()
{
    const QString matricula = g.matriculamorto.toString();
    dao::Variant turmaAntes;
    // A false return stops here; turmaAntes stays null when the archived row has no class, and
    // then no question is asked.
    if (!turmas::turmaNoArquivo(matricula, turmaAntes)) {
        MsgBox(n("Erro"));
        return;
    }
    if (!turmaAntes.isNull() && turmaAntes.toString().trimmed() != textoDaEntrada().trimmed()) {
        const QString pergunta = n("A turma antes era ") + turmaAntes.toString() + n(". Transferir para a turma ")
            + textoDaEntrada() + n("?");
        if (MsgBox(pergunta, vbYesNo + vbCritical) == vbNo) return;
    }
    if (!VerificaAcesso(acessoInclui)) return;
    const turmas::Recuperacao r{matricula, textoDaEntrada().trimmed(), txtcurso->text(), txtsérie->text(),
                                txtturno->text()};
    if (!turmas::recuperaDoArquivo(r)) {
        // The chooser is unloaded before the message on failure, but after it on success.
        Unload(this);
        MsgBox(n("Não exluído nenhum nome do arquivo morto."));
        return;
    }
    MsgBox(n("Recuperado com sucesso."), vbExclamation);
    Unload(this);
}

void frmescolhaturma::cmdcancela_Click()
{
    // The mode is reset before unloading and the cancel flag set after, so a caller reading the
    // flags sees no operation pending and the choice cancelled.
    g.modoescolha = 0;
    Unload(this);
    g.escolhacancelada = n("S");
}
