/*
 * Lists the school's classes in a combo box and tells, on a button press, how many people of the
 * people table hold the chosen class. Form_Load fills the combo from the classes table, and the
 * click handler trims the choice and hands it to PessoasNaTurma, which counts with both sides
 * trimmed and case kept.
 */
#include "enrolment/frm_fotos_turmas.h"

#include "core/ExecutaTratador.h"
#include "platform/dao/Cursor.h"
#include "platform/dao/Database.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "platform/Texto.h"

#include <QComboBox>
#include <QPushButton>


qint64 PessoasNaTurma(const QString &turma)
{
    // trim() keeps the case: "t1" is another class than "T1".
    return dao::Database::instance()
        .scalar(n("SELECT COUNT(*) FROM \"pessoal\" WHERE trim(\"turma\") = ? COLLATE BINARY"), {turma.trimmed()})
        .toLong();
}

frm_fotos_turmas::frm_fotos_turmas()
{
    setObjectName(n("frm_fotos_turmas"));
    setWindowTitle(n("Form2"));
    // A window of the default make: control box, minimise and maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setFixedSize(ui::twips(9825), ui::twips(7395));
    cboturma = ui::cria<QComboBox>(this, n("cboturma"), 480, 360, 3975, 315);
    cmdlocalizar = ui::cria<QPushButton>(this, n("cmdlocalizar"), 5160, 360, 1215, 495);
    cmdlocalizar->setText(n("Command1"));
    LigaTratador(cmdlocalizar, &QPushButton::clicked, this, &frm_fotos_turmas::cmdlocalizar_Click);
}

void frm_fotos_turmas::Form_Load()
{
    dao::Cursor c(dao::Database::instance(), n("SELECT \"turma\" FROM \"turmas\" ORDER BY \"turma\", rowid"));
    while (c.next()) cboturma->addItem(c.row()[0].toString() + u' ');
    // No item is selected at first, so the text is empty and a click before a choice gets the
    // warning.
    cboturma->setCurrentIndex(-1);
}

void frm_fotos_turmas::cmdlocalizar_Click()
{
    // The trim drops the blank each item was given when the combo was filled, so "T1 " is counted
    // as "T1".
    const QString turma = cboturma->currentText().trimmed();
    if (turma.isEmpty()) {
        MsgBox(n("Favor escolher a turma."), vbCritical);
        cboturma->setFocus();
        return;
    }
    // A class with nobody in it still gets a message, "0 alunos."
    MsgBox(QString::number(PessoasNaTurma(turma)) + n(" alunos."));
}
