// What the time clock and the attendance viewer do without a widget: the twelve month tables and
// their names, the recording of a day's entry and exit, the person pick-list item and the texts
// of a month's grid.
#pragma once

#include "platform/dao/Recordset.h"
#include "core/Globais.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>

namespace frequencia {

// One month table: its number, table, program-wide recordset, entry in the viewer's month list
// and the days the viewer shows (February always 29).
struct Mes {
    int numero;
    QString tabela;
    dao::Recordset Globais::*rs;
    QString entrada;
    int dias;

    dao::Recordset &recordset() const { return g.*rs; }
};

const std::array<Mes, 12> &meses();
const Mes &mesNumero(int numero);                // 1 to 12
const Mes *mesDaEntrada(const QString &entrada); // exact, with case; nullptr when none

// Dates and times as the system writes them: short date, long time (without a zone name).
QString dataCurta(const QDate &dia);
QString horaLonga(const QTime &hora);
// A field's value as the grid and the messages show it: text as stored, a time of day alone,
// a date alone, or both; Null and Empty give "".
QString textoValor(const dao::Variant &v);

// The name of a day's field: "5entrada", "31saida".
QString campoDia(int dia, bool saida);

// ---- Time clock ----

// What one confirmation of a registration number did.
struct Marcacao {
    enum Resultado { SemLinha, AdmissaoFutura, Entrada, Saida, JaRegistrado };
    Resultado resultado = SemLinha;
    QString nome;       // the month row's name (all but SemLinha)
    QString matricula;  // the month row's number and admission date, for AdmissaoFutura
    dao::Variant dataAdm;
    QString mensagem;   // what lblmensagem shows for Entrada, Saida and JaRegistrado
};

// Records `numero`'s entry, or else exit, of `agora`'s day in the month table of `agora`'s month,
// in one transaction. A row kept for another year starts afresh (every day field Null) and takes
// this year; a row without a year takes this year. An admission date after `agora`'s day writes
// nothing. A storage error rolls everything back and passes on.
Marcacao registraPonto(const QString &numero, const QDateTime &agora);

// ---- Viewer ----

// The texts of days 1 to `dias` of the current row of a month recordset, read in full before any
// box is written; " " for Null. With `mostraHoras` false (the row's times belong to another year)
// every day is " ".
struct GradeMes {
    int dias = 0;
    std::array<QString, 32> entrada, saida;   // index = day
};
GradeMes conteudoMes(const dao::Recordset &rs, int dias, bool mostraHoras);

// True when the current row of month `mes`'s recordset holds this year's times, as seen on `hoje`.
bool horasDoAno(const dao::Recordset &rs, int mes, const QDate &hoje);

// The registration number whose stored form is exactly the last 11 characters of `texto`, or ""
// when no person has it. One seek on the people recordset's `Primarykey`.
QString matriculaDoTexto(const QString &texto);

} // namespace frequencia
