/*
 * Maps the twelve months to their tables and program-wide recordsets, formats dates and times in
 * the system locale, and does the database work of the time clock and the viewer. registraPonto
 * seeks the person in the month table of the given day and turns away an admission date in the
 * future. Otherwise it writes the first free field of that day's entry and exit, inside one
 * transaction. conteudoMes and horasDoAno read a month row for the viewer, and matriculaDoTexto
 * turns the tail of a pick-list text into a registration number through the people recordset.
 */
#include "attendance/Frequencia.h"

#include "platform/dao/Database.h"
#include "schema/Layouts.h"
#include "platform/Texto.h"

#include <QHash>
#include <QLocale>

namespace frequencia {

namespace {

// Jet's day zero: a time of day is stored on it, without a date of its own.
const QDate diaZero(1899, 12, 30);

} // namespace

const std::array<Mes, 12> &meses()
{
    // Built once, on the first call. Each month's table name is taken by position from
    // schema::tabelasMeses, so that list must hold twelve names in calendar order.
    static const std::array<Mes, 12> m = [] {
        const QStringList &t = schema::tabelasMeses();
        return std::array<Mes, 12>{{
            {1, t[0], &Globais::rsjaneiro, n("Janeiro"), 31},
            {2, t[1], &Globais::rsfevereiro, n("Fevereiro"), 29},
            {3, t[2], &Globais::rsmarco, n("Março"), 31},
            {4, t[3], &Globais::rsabril, n("Abril"), 30},
            {5, t[4], &Globais::rsmaio, n("Maio"), 31},
            {6, t[5], &Globais::rsjunho, n("Junho"), 30},
            {7, t[6], &Globais::rsjulho, n("Julho"), 31},
            {8, t[7], &Globais::rsagosto, n("Agosto"), 31},
            {9, t[8], &Globais::rssetembro, n("Setembro"), 30},
            {10, t[9], &Globais::rsoutubro, n("Outubro"), 31},
            {11, t[10], &Globais::rsnovembro, n("Novembro"), 30},
            {12, t[11], &Globais::rsdezembro, n("Dezembro"), 31},
        }};
    }();
    return m;
}

// at() throws std::out_of_range for a number outside 1 to 12; for example, 3 gives index 2, March.
const Mes &mesNumero(int numero) { return meses().at(numero - 1); }

const Mes *mesDaEntrada(const QString &entrada)
{
    for (const Mes &m : meses())
        if (m.entrada == entrada) return &m;
    return nullptr;
}

QString dataCurta(const QDate &dia) { return QLocale::system().toString(dia, QLocale::ShortFormat); }

QString horaLonga(const QTime &hora)
{
    // The system's long time form names the time zone ("t"); the clock's times are local and
    // were never shown with one.
    QString formato = QLocale::system().timeFormat(QLocale::LongFormat);
    // trimmed() then removes the space left where the zone stood, so "HH:mm:ss t" becomes
    // "HH:mm:ss".
    formato.remove(u't');
    return hora.toString(formato.trimmed());
}

QString textoValor(const dao::Variant &v)
{
    if (v.type() != dao::Variant::Type::Date) return v.toString();
    const QDateTime d = v.toDateTime();
    if (!d.isValid()) return {};
    // A time of day is stored on diaZero, so only its time is shown. A value at midnight on any
    // other day shows as a date alone.
    if (d.date() == diaZero) return horaLonga(d.time());
    if (d.time() == QTime(0, 0)) return dataCurta(d.date());
    return dataCurta(d.date()) + u' ' + horaLonga(d.time());
}

QString campoDia(int dia, bool saida) { return QString::number(dia) + (saida ? n("saida") : n("entrada")); }


namespace {

// The day's entry, or else exit, written into the row being edited; a row of another year is
// started afresh first.
void marcaDia(dao::Recordset &rs, const QDateTime &agora, Marcacao &r)
{
    const QDate hoje = agora.date();
    const QString ano = schema::colunaMesAno().name;
    const dao::Variant anoLinha = rs.value(ano);
    // A Null year means a row never stamped: there is nothing to clear, and it takes this year
    // just below.
    if (!anoLinha.isNull() && anoLinha.toLong() != hoje.year()) {
        // Last year's times of this month would block today and show as this year's.
        for (int d = 1; d <= 31; ++d)
            for (bool saida : {false, true})
                if (rs.hasField(campoDia(d, saida))) rs.setValue(campoDia(d, saida), dao::Variant::null());
    }
    if (anoLinha.isNull() || anoLinha.toLong() != hoje.year()) rs.setValue(ano, hoje.year());

    const QString E = campoDia(hoje.day(), false), S = campoDia(hoje.day(), true);
    const dao::Variant e = rs.value(E), s = rs.value(S);
    const QTime hora(agora.time().hour(), agora.time().minute(), agora.time().second());
    // The value is stamped on diaZero so that textoValor later shows it as a time alone.
    // Milliseconds were dropped above, so whole seconds are stored.
    const dao::Variant valorHora(QDateTime(diaZero, hora, Qt::UTC));
    // Entry first, then exit, and a third confirmation changes nothing. For example, 08:00 fills
    // the entry, 17:00 fills the exit, and 17:05 reports both.
    if (e.isNull()) {
        rs.setValue(E, valorHora);
        r.resultado = Marcacao::Entrada;
        r.mensagem = n("Entrada as ") + horaLonga(hora);
    } else if (s.isNull()) {
        rs.setValue(S, valorHora);
        r.resultado = Marcacao::Saida;
        r.mensagem = n("Saída as ") + horaLonga(hora);
    } else {
        r.resultado = Marcacao::JaRegistrado;
        r.mensagem = n("Já registrado ") + textoValor(e) + n(" h. a entrada e ") + textoValor(s) + n(" h. a saída.");
    }
}

} // namespace


Marcacao registraPonto(const QString &numero, const QDateTime &agora)
{
    Marcacao r;
    const QDate hoje = agora.date();
    // The table follows agora's month, so a clock reading on 1 March writes the March row.
    dao::Recordset &rs = mesNumero(hoje.month()).recordset();
    dao::Transacao t;
    // The seek uses whatever index the month recordset is on. A miss returns SemLinha with the
    // transaction committed and nothing written.
    rs.seek(n("="), numero);
    if (rs.noMatch()) {
        t.commit();
        return r;
    }
    r.nome = rs.value(n("nome")).toString();
    const dao::Variant adm = rs.value(n("data_adm"));
    // The comparison is by date only, so an admission dated today is let through.
    if (!adm.isNull() && !adm.isEmpty() && adm.toDateTime().date() > hoje) {
        r.resultado = Marcacao::AdmissaoFutura;
        r.matricula = rs.value(n("matrícula")).toString();
        r.dataAdm = adm;
        t.commit();
        return r;
    }
    rs.edit();
    try {
        marcaDia(rs, agora, r);
        rs.update();
    } catch (...) {
        rs.cancelUpdate();   // no edit left pending on the shared recordset: the window stays usable
        throw;
    }
    t.commit();
    return r;
}

bool horasDoAno(const dao::Recordset &rs, int mes, const QDate &hoje)
{
    const dao::Variant ano = rs.value(schema::colunaMesAno().name);
    // The expected year comes from schema::anoDoMes for this month and hoje. A Null or Empty year
    // counts as not this year.
    return !ano.isNull() && !ano.isEmpty() && ano.toLong() == schema::anoDoMes(mes, hoje);
}

GradeMes conteudoMes(const dao::Recordset &rs, int dias, bool mostraHoras)
{
    GradeMes gm;
    gm.dias = dias;
    for (int d = 1; d <= dias; ++d) {
        for (bool saida : {false, true}) {
            const dao::Variant v = rs.value(campoDia(d, saida));   // read even when not shown: a missing day is an error
            const QString texto = (!mostraHoras || v.isNull()) ? n(" ") : textoValor(v);
            (saida ? gm.saida : gm.entrada)[d] = texto;
        }
    }
    return gm;
}

QString matriculaDoTexto(const QString &texto)
{
    // A pick-list text ends with the 11-character number. right() returns the whole text when it
    // is shorter.
    const QString chave = texto.right(11);
    dao::Recordset &rs = g.rspessoal;
    // Leaves g.rspessoal on the Primarykey index and, on a match, on the found person's row.
    rs.setIndex(n("Primarykey"));
    rs.seek(n("="), chave);
    if (rs.noMatch()) return {};
    const QString achada = rs.value(n("matrícula")).toString();
    // The exact comparison rejects a found row whose stored number is not the same 11 characters
    // that were asked for.
    return achada == chave ? achada : QString();
}

} // namespace frequencia
