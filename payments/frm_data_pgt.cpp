/*
 * Modal dialog that asks for the day a payment was received. Form_Load proposes today in a masked
 * box whose mask matches `formato()`, with a two- or four-digit year according to g.ano4digitos.
 * Ok parses that text and stores the day, at midnight, in g.datapagamento, then closes. Cancel
 * stores a fixed day in g.datapagamento and closes.
 */
#include "payments/frm_data_pgt.h"

#include "core/Globais.h"
#include "platform/ui/CaixaMascara.h"
#include "platform/ui/Controles.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Relogio.h"
#include "platform/ui/Teclado.h"
#include "platform/Texto.h"
#include "core/ExecutaTratador.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {
bool quatroDigitos() { return g.ano4digitos; }
// Must match the mask chosen in Form_Load, or `cmdok_Click` cannot parse what the box holds.
QString formato() { return quatroDigitos() ? n("dd/MM/yyyy") : n("dd/MM/yy"); }
} // namespace

frm_data_pgt::frm_data_pgt()
{
    ui::preparaJanela(this, "frm_data_pgt", "Data do Pagamento", 4200, 2295);
    cmdok = ui::botao(this, "cmdok", n("O&k"), 840, 1620, 1215, 495);
    cmdcancelar = ui::botao(this, "cmdcancelar", n("Cancela&r"), 2160, 1620, 1215, 495);
    Frame1 = ui::cria<QGroupBox>(this, n("Frame1"), 120, 60, 3975, 1395);
    mskdata = ui::cria<CaixaMascara>(Frame1, n("mskdata"), 1320, 840, 1335, 345);
    // Today is proposed: a click chooses the day, the month or the year to change.
    mskdata->cliqueEscolheParte();
    Label1 = ui::rotulo(Frame1, "Label1", "Informar a data do Pagamento", 120, 240, 3735, 435);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(ui::fonteVB(n("MS Sans Serif"), 12, true));
    Label1->setStyleSheet(n("color: rgb(0,0,255);"));
    // The focus starts on "O&k", so Enter accepts the date proposed.
    cmdok->setAutoDefault(true);
    cmdok->setDefault(true);
    // Tab goes from Ok to Cancel to the date box.
    setTabOrder(cmdok, cmdcancelar);
    setTabOrder(cmdcancelar, mskdata);
    // Enter in the date box moves on like Tab instead of pressing the default button.
    ui::Teclado::enterComoTab(mskdata);
    LigaTratador(cmdok, &QPushButton::clicked, this, &frm_data_pgt::cmdok_Click);
    LigaTratador(cmdcancelar, &QPushButton::clicked, this, &frm_data_pgt::cmdcancelar_Click);
    defineSaida(cmdcancelar);
}

void frm_data_pgt::Form_Load()
{
    // The mask has as many year digits as `formato()`, so the text read back parses with that same
    // format.
    mskdata->defineMascara(quatroDigitos() ? n("99/99/9999") : n("99/99/99"));
    mskdata->defineTexto(ui::Relogio::hoje().toString(formato()));
    cmdok->setFocus();
}

void frm_data_pgt::cmdok_Click()
{
    QDate d = QDate::fromString(mskdata->texto(), formato());
    // A "yy" year parses into the 1900s, so two-digit years below 30 are moved forward a century:
    // 25 reads 1925 and becomes 2025, while 45 stays 1945.
    if (d.isValid() && !quatroDigitos() && d.year() < 1930) d = d.addYears(100);
    if (!d.isValid()) {
        MsgBox(n("Data Inválida."), vbCritical);
        mskdata->setFocus();
        return;
    }
    g.datapagamento = QDateTime(d, QTime(0, 0));
    Unload(this);
}

void frm_data_pgt::cmdcancelar_Click()
{
    // A fixed day is written instead of leaving g.datapagamento as it was, so anything read after
    // cancel is that day.
    g.datapagamento = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    Unload(this);
}
