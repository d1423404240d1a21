/*
 * Opens the grade windows modally; both grade entry points refuse with a message when g.rspessoal
 * has no rows.
 */
#include "grades/AbreNotas.h"

#include "core/ExecutaTratador.h"
#include "core/Globais.h"
#include "grades/frmnotas.h"
#include "grades/frmsituacao.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QLineEdit>

void AbreNotas()
{
    if (!g.rspessoal.hasRows()) {
        MsgBox(QString::fromUtf8("Não há registros no banco de dados."));
        return;
    }
    Form<frmnotas>().ShowModal();
}

void AbreNotasPara(const QString &item, const QString &matricula)
{
    if (!g.rspessoal.hasRows()) {
        MsgBox(QString::fromUtf8("Não há registros no banco de dados."));
        return;
    }
    auto &f = Form<frmnotas>();
    // The first 50 characters of the item, trimmed, go in as the name.
    f.cbonome->setEditText(item.left(50).trimmed());
    f.txtmatrícula->setText(matricula);
    ExecutaTratador([&f] { f.cmdlocalizar_Click(); });
    // The lookup runs as a handler; if it unloaded the window, the window is not shown.
    if (IsLoaded<frmnotas>()) Form<frmnotas>().ShowModal();
}

void AbreSituacao() { Form<frmsituação>().ShowModal(); }
