/*
 * Base window for choosing one class by name before acting on all of its people. The constructor
 * lays out a label, an editable class list and two buttons, and Form_Load fills the list from the
 * rows g.rsturmas still has ahead of it. Each subclass supplies CmdComfirma_Click, normally
 * calling apontaTurmaEscolhida and then confirmaTodosAlunos. apontaTurmaEscolhida replaces
 * g.rsturmas with a one-class query, so Form_Load must have read the list before then.
 */
#include "courses/EscolhaTurmaLista.h"

#include "core/ExecutaTratador.h"
#include "core/Globais.h"
#include "courses/Turmas.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Teclado.h"
#include "platform/Texto.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
}

EscolhaTurmaLista::EscolhaTurmaLista(const QString &nome, const QString &titulo, const QString &rotulo)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    // A title bar with no close, minimise or maximise buttons, so the window is left through
    // "&Voltar".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(ui::twips(4575), ui::twips(2490));
    setFont(ui::fonteVB(n("MS Sans Serif"), 8.25, true));

    Frame1 = ui::cria<QGroupBox>(this, n("Frame1"), 120, 60, 4335, 1575);
    Lbl1 = ui::cria<QLabel>(Frame1, n("Lbl1"), 240, 300, 3855, 255);
    Lbl1->setText(rotulo);
    Cbo_turma = ui::cria<QComboBox>(Frame1, n("Cbo_turma"), 240, 720, 3855, 315);
    Cbo_turma->setEditable(true);
    // Typed text never becomes a list item; the combo only offers the stored classes.
    Cbo_turma->setInsertPolicy(QComboBox::NoInsert);
    Cbo_turma->lineEdit()->setMaxLength(50);
    ui::Teclado::enterComoTab(Cbo_turma);

    CmdComfirma = ui::cria<QPushButton>(this, n("CmdComfirma"), 600, 1800, 1335, 375);
    CmdComfirma->setText(n("&Confirma"));
    CmdVoltar = ui::cria<QPushButton>(this, n("CmdVoltar"), 2640, 1800, 1335, 375);
    CmdVoltar->setText(n("&Voltar"));
    LigaTratador(CmdComfirma, &QPushButton::clicked, this, &EscolhaTurmaLista::CmdComfirma_Click);
    LigaTratador(CmdVoltar, &QPushButton::clicked, this, &EscolhaTurmaLista::CmdVoltar_Click);
    defineSaida(CmdVoltar);
}

void EscolhaTurmaLista::Form_Load()
{
    auto &rs = g.rsturmas;
    // Reads the shared recordset forward and leaves it at its end.
    while (!rs.eof()) {
        Cbo_turma->addItem(rs[n("turma")].toString());
        rs.moveNext();
    }
    // Starts with no class shown, so the operator has to pick or type one.
    Cbo_turma->setEditText(QString());
}

void EscolhaTurmaLista::CmdVoltar_Click() { Unload(this); }

bool EscolhaTurmaLista::apontaTurmaEscolhida()
{
    if (Cbo_turma->currentText().trimmed().isEmpty()) {
        MsgBox(n("Farvor escolher a Turma"));
        Cbo_turma->setFocus();
        return false;
    }
    // The class's row alone, until the next AbreBanco; the name is a bound value, never SQL text.
    g.rsturmas = g.dbconsulta->openQuery(n("turmas"), n("\"Turma\" = ?"), {Cbo_turma->currentText()});
    // No message when no class row matches the text; the caller just stops.
    return !g.rsturmas.eof();
}

bool EscolhaTurmaLista::confirmaTodosAlunos(const QString &pergunta)
{
    // The headcount stored on the class row, not a count of people rows.
    const qint64 total = g.rsturmas[n("totaldealuno")].toLong();
    if (total <= 0) {
        MsgBox(n("Não existe aluno matriculado nesta turma."), vbInformation);
        return false;
    }
    MsgBox(turmas::existemAlunos(total));
    // vbDefaultButton2 makes No the default answer, so Enter alone does not confirm.
    return MsgBox(pergunta, vbYesNo + vbDefaultButton2) == vbYes;
}
