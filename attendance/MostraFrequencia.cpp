/*
 * Fills the viewer's day rows from the current row of a month recordset. frequencia::conteudoMes
 * computes every text first, and only then are the boxes written. Rows 29 to 31 are shown only
 * when the month has that many days. The twelve named fillers each only pick their month by
 * number.
 */
#include "attendance/MostraFrequencia.h"

#include "attendance/frmfrequencia.h"
#include "platform/ui/Form.h"
#include "platform/ui/Relogio.h"

#include <QLabel>
#include <QLineEdit>

void MostraFrequencia(const frequencia::Mes &mes)
{
    const dao::Recordset &rs = mes.recordset();
    const frequencia::GradeMes grade =
        frequencia::conteudoMes(rs, mes.dias, frequencia::horasDoAno(rs, mes.numero, ui::Relogio::hoje()));
    frmfrequencia &f = Form<frmfrequencia>();
    for (int d = 1; d <= grade.dias; ++d) {
        f.txtentrada[d]->setText(grade.entrada[d]);
        f.txtsaida[d]->setText(grade.saida[d]);
    }
    // Rows past the month's last day are hidden and keep their text.
    const std::array<QLabel *, 3> rotulos{f.lbldia29, f.lbldia30, f.lbldia31};
    // February's dias is 29, so only rows 30 and 31 hide for it; April hides only row 31.
    for (int d = 29; d <= 31; ++d) {
        const bool visivel = d <= grade.dias;
        rotulos[d - 29]->setVisible(visivel);
        f.txtentrada[d]->setVisible(visivel);
        f.txtsaida[d]->setVisible(visivel);
    }
}

// frmfrequencia calls these by month number through its preenchedores table.
void MostraFrequenciaJaneiro() { MostraFrequencia(frequencia::mesNumero(1)); }
void MostraFrequenciaFevereiro() { MostraFrequencia(frequencia::mesNumero(2)); }
void MostraFrequenciaMarco() { MostraFrequencia(frequencia::mesNumero(3)); }
void MostraFrequenciaAbril() { MostraFrequencia(frequencia::mesNumero(4)); }
void MostraFrequenciaMaio() { MostraFrequencia(frequencia::mesNumero(5)); }
void MostraFrequenciaJunho() { MostraFrequencia(frequencia::mesNumero(6)); }
void MostraFrequenciaJulho() { MostraFrequencia(frequencia::mesNumero(7)); }
void MostraFrequenciaAgosto() { MostraFrequencia(frequencia::mesNumero(8)); }
void MostraFrequenciaSetembro() { MostraFrequencia(frequencia::mesNumero(9)); }
void MostraFrequenciaOutubro() { MostraFrequencia(frequencia::mesNumero(10)); }
void MostraFrequenciaNovembro() { MostraFrequencia(frequencia::mesNumero(11)); }
void MostraFrequenciaDezembro() { MostraFrequencia(frequencia::mesNumero(12)); }
