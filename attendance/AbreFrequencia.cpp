/*
 * Opens the registration-number window and the attendance viewer, each modally. The time clock
 * sets the global modofrequencia to "SIM" around the modal opening and back to "NÃO" afterwards,
 * so the window's O&k records attendance only while the time clock has it open.
 */
#include "attendance/AbreFrequencia.h"

#include "attendance/Frequencia.h"
#include "attendance/frmfrequencia.h"
#include "attendance/frmlocalizar.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Relogio.h"
#include "core/Globais.h"

#include <QLabel>

void AbreRelogioPonto(const QString &data)
{
    Form<frmlocalizar>().lbldata->setText(data);
    Form<frmlocalizar>().ShowModal();
    // "Cancela&r" unloaded it; a window still loaded keeps the blank until its next opening.
    if (IsLoaded<frmlocalizar>()) Form<frmlocalizar>().lbldata->setText(QStringLiteral(" "));
}

void RegistraFrequencia()
{
    const QString hoje = frequencia::dataCurta(ui::Relogio::hoje());
    MsgBox(QString::fromUtf8("Data do sitema: ") + hoje);
    g.modofrequencia = QStringLiteral("SIM");
    AbreRelogioPonto(hoje);
    g.modofrequencia = QString::fromUtf8("NÃO");
}

void AbreLocalizaMatricula() { Form<frmlocalizar>().ShowModal(); }

void AbreVerificaFrequencia()
{
    // The viewer is not opened when the people recordset has no more rows than g.ajustecontagem.
    if (!g.rspessoal.hasMoreRowsThan(g.ajustecontagem)) {
        MsgBox(QString::fromUtf8("Não há registros no banco de dados."));
        return;
    }
    Form<frmfrequencia>().ShowModal();
}
