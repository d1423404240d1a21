/*
 * Proposes and checks a new registration number made of a kind letter (A for a student, F for an
 * employee), the four-digit year, a hyphen and five digits, such as A2024-00017. Choosing an
 * option runs BuscaMatriculaLivre, which fills the year box, may empty the registration window and
 * asks ProximaLivre for the first free number. The event filter keeps the year box to digits and
 * rewrites both boxes when they lose focus. Confirming runs ChecaAnoNumero and then UsoDe on the
 * full number; only a free number hides the dialog and reaches NovoCadastro. The anoclicado flag,
 * set by a mouse press on the year box, changes how the proposal is finished.
 */
#include "enrolment/frmmatricula.h"

#include "core/ExecutaTratador.h"
#include "core/Globais.h"
#include "courses/AbreCursos.h"
#include "enrolment/Matricula.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/ui/CursorEspera.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Relogio.h"
#include "platform/ui/Teclado.h"
#include "registration/AbreCadastro.h"
#include "platform/Texto.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace matricula;

namespace {

// Boxes are reset to this single space, not to an empty string.
const QString branco = QStringLiteral(" ");

} // namespace

frmmatrícula::frmmatrícula()
{
    setObjectName(n("frmmatrícula"));
    setWindowTitle(n("Confirmação de matrícula e cadastro"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(ui::twips(4815), ui::twips(3195));
    setFont(ui::fonteVB(n("MS Sans Serif"), 8.25));

    txtanomatrícula = ui::cria<QLineEdit>(this, n("txtanomatrícula"), 1320, 1335, 1095, 390);
    // Five characters: the kind letter plus the four-digit year.
    txtanomatrícula->setMaxLength(5);
    txtanomatrícula->setFont(ui::fonteVB(n("MS Sans Serif"), 12));
    mskmatrícula = ui::cria<QLineEdit>(this, n("mskmatrícula"), 2640, 1320, 975, 375);
    mskmatrícula->setMaxLength(5);
    mskmatrícula->setFont(ui::fonteVB(n("MS Sans Serif"), 12));
    ui::Teclado::somenteDigitos(mskmatrícula);
    ui::Teclado::selecionaAoFocar(mskmatrícula);
    ui::Teclado::enterComoTab(mskmatrícula);
    cmdconfirma = ui::cria<QPushButton>(this, n("cmdconfirma"), 720, 2160, 1095, 375);
    cmdconfirma->setText(n("&Confirmar"));
    cmdcancelar = ui::cria<QPushButton>(this, n("cmdcancelar"), 3000, 2160, 1095, 375);
    cmdcancelar->setText(n("Cancela&r"));
    Optalun = ui::cria<QRadioButton>(this, n("Optalun"), 1320, 240, 2655, 375);
    Optalun->setText(n("Aluno"));
    Optfun = ui::cria<QRadioButton>(this, n("Optfun"), 1320, 720, 2655, 375);
    Optfun->setText(n("Funcionário"));
    for (QRadioButton *o : {Optalun, Optfun}) o->setFont(ui::fonteVB(n("MS Sans Serif"), 12, true));
    auto *grupo = new QButtonGroup(this);
    grupo->addButton(Optalun);
    grupo->addButton(Optfun);

    setTabOrder(txtanomatrícula, mskmatrícula);
    setTabOrder(mskmatrícula, cmdconfirma);
    setTabOrder(cmdconfirma, cmdcancelar);
    setTabOrder(cmdcancelar, Optalun);
    setTabOrder(Optalun, Optfun);

    // Both boxes go through eventFilter, which handles the year box's keys and the focus loss of
    // each box.
    txtanomatrícula->installEventFilter(this);
    mskmatrícula->installEventFilter(this);
    LigaTratador(Optalun, &QRadioButton::clicked, this, &frmmatrícula::Optalun_Click);
    LigaTratador(Optfun, &QRadioButton::clicked, this, &frmmatrícula::Optfun_Click);
    LigaTratador(cmdconfirma, &QPushButton::clicked, this, &frmmatrícula::cmdconfirma_Click);
    LigaTratador(cmdcancelar, &QPushButton::clicked, this, &frmmatrícula::cmdcancelar_Click);
    defineSaida(cmdcancelar);
}

void frmmatrícula::Form_Load()
{
    anoatual = QString::number(ui::Relogio::hoje().year());
    // The year box and Confirm stay off until an option is chosen; BuscaMatriculaLivre enables
    // them.
    txtanomatrícula->setEnabled(false);
    txtanomatrícula->setText(branco);
    mskmatrícula->setText(branco);
    cmdconfirma->setEnabled(false);
}

bool frmmatrícula::eventFilter(QObject *obj, QEvent *e)
{
    if (obj == txtanomatrícula) {
        switch (e->type()) {
        // Read by BuscaMatriculaLivre; cleared again on a successful confirm and on cancel.
        case QEvent::MouseButtonPress: anoclicado = true; break;
        case QEvent::FocusIn:
            // The kind letter stays out of the selection.
            QTimer::singleShot(0, txtanomatrícula, [t = txtanomatrícula] { t->setSelection(1, t->text().size()); });
            break;
        case QEvent::FocusOut: txtanomatricula_LostFocus(); break;
        case QEvent::KeyPress: {
            auto *k = static_cast<QKeyEvent *>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // Consumed, so the line edit never sees Enter.
                ui::Teclado::proximoCampo(txtanomatrícula);
                return true;
            }
            const QString t = k->text();
            const bool edicao = k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete || k->key() == Qt::Key_Left ||
                                k->key() == Qt::Key_Right || k->key() == Qt::Key_Home || k->key() == Qt::Key_End ||
                                k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
            // Anything but an editing key or one digit is beeped and swallowed, so the year part
            // takes only digits typed from the keyboard.
            if (!edicao && !(t.size() == 1 && t[0] >= u'0' && t[0] <= u'9')) {
                QApplication::beep();
                return true;
            }
            break;
        }
        default: break;
        }
    } else if (obj == mskmatrícula && e->type() == QEvent::FocusOut) {
        mskmatricula_LostFocus();
    }
    // Events not consumed above go on to the base filter.
    return ui::Formulario::eventFilter(obj, e);
}

void frmmatrícula::txtanomatricula_LostFocus()
{
    const QString t = NormalizaAno(txtanomatrícula->text(), Optalun->isChecked());
    txtanomatrícula->setText(t);
    // An empty normalized year pulls the focus back, queued so it comes after the focus change in
    // progress.
    if (t.isEmpty()) QTimer::singleShot(0, txtanomatrícula, [t = txtanomatrícula] { t->setFocus(); });
}

void frmmatrícula::mskmatricula_LostFocus() { mskmatrícula->setText(CompletaNumero(mskmatrícula->text())); }

void frmmatrícula::BuscaMatriculaLivre(bool aluno)
{
    const QChar letra = aluno ? u'A' : u'F';
    // The year is read from the clock again on every option click.
    anoatual = QString::number(ui::Relogio::hoje().year());
    txtanomatrícula->setToolTip(aluno ? n("Ano de matrícula do aluno") : n("Ano de cadastro do funcionário"));
    mskmatrícula->setToolTip(aluno ? n("Número da matrícula do aluno") : n("Número de cadastro do funcionário"));
    txtanomatrícula->setEnabled(true);
    mskmatrícula->setEnabled(true);
    int livre = 0;
    {
        ui::CursorEspera espera;
        // The box is written first because the query key and ProximaLivre are both built from its
        // text.
        txtanomatrícula->setText(letra + anoatual);
        // The registration window is emptied only when the year's first number is not a person's:
        // a person it shows (just saved, say) stays there while the operator may still cancel.
        const QString primeiro = txtanomatrícula->text() + u'-' + CincoDigitos(1);
        if (dao::Database::instance()
                .scalar(n("SELECT COUNT(*) FROM \"pessoal\" WHERE \"matrícula\" = ?"), {primeiro})
                .toLong() == 0)
            LimpaCadastroParaNovo();
        // ProximaLivre returns 0 when no number is free, the case handled below.
        livre = ProximaLivre(txtanomatrícula->text());
    }
    if (livre == 0) {
        // Every number of the year is held: nothing is proposed and nothing can be confirmed.
        mskmatrícula->setText(branco);
        cmdconfirma->setEnabled(false);
        MsgBox(n("Não há número livre para este ano."), vbExclamation);
        return;
    }
    mskmatrícula->setText(CincoDigitos(livre));
    cmdconfirma->setEnabled(true);
    // Without a click on the year box, the year is reset and the focus jumps to the number. After
    // a click, the year text goes through AnoClicado and the focus is left where it is.
    if (!anoclicado) {
        txtanomatrícula->setText(letra + anoatual);
        mskmatrícula->setFocus();
    } else {
        txtanomatrícula->setText(AnoClicado(txtanomatrícula->text(), letra));
    }
}

void frmmatrícula::LimpaParaNovaMatricula()
{
    // An exclusive group keeps its checked button checked: both are cleared with the rule off.
    QButtonGroup *grupo = Optalun->group();
    grupo->setExclusive(false);
    for (QRadioButton *o : {Optalun, Optfun}) o->setChecked(false);
    grupo->setExclusive(true);
    txtanomatrícula->setText(branco);
    mskmatrícula->setText(branco);
}

void frmmatrícula::Optalun_Click() { BuscaMatriculaLivre(true); }

void frmmatrícula::Optfun_Click() { BuscaMatriculaLivre(false); }

void frmmatrícula::cmdconfirma_Click()
{
    // A refusal carries its message, its icon and the name of the box to focus; no refusal means
    // the checks passed.
    const auto recusa = ChecaAnoNumero(Optalun->isChecked(), Optfun->isChecked(), txtanomatrícula->text(),
                                       mskmatrícula->text(), anoatual.toInt());
    if (recusa) {
        MsgBox(recusa->mensagem, recusa->icone);
        if (recusa->foco == n("txtanomatrícula")) txtanomatrícula->setFocus();
        if (recusa->foco == n("mskmatrícula")) mskmatrícula->setFocus();
        return;
    }
    // The number is completed again here, so the key is built from the completed form even if the
    // focus-out rewrite has not run.
    mskmatrícula->setText(CompletaNumero(mskmatrícula->text()));
    matriculanova = txtanomatrícula->text() + u'-' + mskmatrícula->text();
    Uso uso;
    try {
        // On a database error the dialog is left as it is.
        uso = UsoDe(matriculanova);
    } catch (const dao::DaoError &) {
        return;
    }
    // The registration window is emptied before the use check, so it is cleared even when the
    // number is refused.
    LimpaCadastroParaNovo();
    if (uso != Uso::Livre) {
        MsgBox(uso == Uso::Morto ? n("Matrícula já Cadastrada e no arquivo morto") : n("Matrícula já Cadastrada"));
        mskmatrícula->setFocus();
        return;
    }
    // The dialog is hidden, not unloaded, so matriculanova and the option state stay available to
    // NovoCadastro and to LimpaParaNovaMatricula.
    Hide();
    anoclicado = false;
    NovoCadastro();
}

void frmmatrícula::NovoCadastro()
{
    const bool aluno = Optalun->isChecked();
    QString curso, serie;
    if (aluno) {
        // With no class registered, a student cannot be enrolled and the dialog is unloaded.
        if (dao::Database::instance().count(n("turmas")) == 0) {
            MsgBox(n("Não existe turma cadastrada."));
            Unload(this);
            return;
        }
        g.modoescolha = 1;
        AbreEscolhaTurma();
        // A cancelled class choice returns with the dialog hidden and no new record started.
        if (g.escolhacancelada == Variant(n("S"))) return;
        // Course and series are read from the class record where the chooser left g.rsturmas; an
        // employee gets both empty.
        curso = g.rsturmas[n("curso")].toString();
        serie = g.rsturmas[n("série")].toString();
    }
    AbreNovoCadastro(matriculanova, curso, serie);
    // After the hand-over the boxes and Confirm are disabled; an option click enables them again.
    for (QWidget *w : std::initializer_list<QWidget *>{txtanomatrícula, mskmatrícula, cmdconfirma}) w->setEnabled(false);
}

void frmmatrícula::cmdcancelar_Click()
{
    anoclicado = false;
    txtanomatrícula->setText(branco);
    mskmatrícula->setText(branco);
    Unload(this);
    // The main hook runs only when one is set.
    if (GanchosCadastro::principal()) GanchosCadastro::principal()();
}
