#include "enrolment/Pesquisa.h"

#include "platform/dao/Cursor.h"
#include "platform/dao/Database.h"
#include "platform/Texto.h"

#include <QDate>
#include <QDateTime>

namespace pesquisa {

namespace {

// The text as a pattern of LIKE: "*" any run and "?" any one character, as the operator types
// them; "%" and "_" typed are only themselves.
QString padrao(const QString &texto)
{
    QString p;
    for (QChar c : texto) {
        if (c == u'*')
            p += u'%';
        else if (c == u'?')
            p += u'_';
        else if (c == u'%' || c == u'_' || c == u'\\')
            p += u'\\' + QString(c);
        else
            p += c;
    }
    return p;
}

// A birth date as the boxes take it: day first, four-digit year.
bool leData(const QString &texto, QDate *d)
{
    *d = QDate::fromString(texto.trimmed(), n("dd/MM/yyyy"));
    return d->isValid();
}

} // namespace

Consulta MontaConsulta(const Criterios &c)
{
    Consulta q;
    if (!c.arquivo) {
        q.sql = n("SELECT \"numero_no_diário\", \"nome\", \"matrícula\", \"turma\", \"nascimento\" FROM \"pessoal\" "
                  "WHERE \"nome\" <> ' '");
    } else {
        // The archive keeps no diary number; its rows without a birth date are left out, as the
        // zero date is.
        q.sql = n("SELECT NULL, \"nome\", \"matrícula\", \"turma\", \"nascimento\" FROM \"morto\" "
                  "WHERE \"nascimento\" IS NOT NULL AND \"nascimento\" <> ?");
        q.valores << dao::Variant(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    }
    if (!c.nome.isEmpty()) {
        q.sql += n(" AND \"nome\" LIKE ? ESCAPE '\\'");
        q.valores << dao::Variant(padrao(c.nome) + u'%');
    }
    QDate d;
    if (!c.nascimentoInicial.isEmpty()) {
        if (leData(c.nascimentoInicial, &d)) {
            q.sql += n(" AND \"nascimento\" >= ?");
            q.valores << dao::Variant(QDateTime(d, QTime(0, 0)));
        } else {
            // An incomplete start date finds nobody until it is complete.
            q.sql += n(" AND \"nascimento\" = ?");
            q.valores << dao::Variant(QDateTime(QDate(1899, 12, 31), QTime(0, 0)));
        }
    }
    if (!c.nascimentoFinal.isEmpty() && leData(c.nascimentoFinal, &d)) {
        q.sql += n(" AND \"nascimento\" <= ?");
        q.valores << dao::Variant(QDateTime(d, QTime(0, 0)));
    }
    if (!c.turma.isEmpty()) {
        q.sql += n(" AND \"turma\" LIKE ? ESCAPE '\\'");
        q.valores << dao::Variant(u'%' + padrao(c.turma) + u'%');
    }
    switch (c.ordem) {
    case Ordem::Matricula:
    case Ordem::Nome: q.sql += n(" ORDER BY \"nome\""); break;
    case Ordem::Nascimento: q.sql += n(" ORDER BY \"nascimento\""); break;
    case Ordem::Turma: q.sql += n(" ORDER BY \"turma\""); break;
    }
    const QString direcao = c.crescente ? n(" ASC") : n(" DESC");
    q.sql += direcao + n(", rowid") + direcao;
    return q;
}

std::vector<Linha> Executa(const Consulta &q)
{
    std::vector<Linha> linhas;
    dao::Cursor c(dao::Database::instance(), q.sql, q.valores);
    while (c.next()) {
        const auto &r = c.row();
        const QDateTime nasc = r[4].isNull() ? QDateTime() : r[4].toDateTime();
        linhas.push_back({r[0].isNull() ? QString() : r[0].toString().rightJustified(15, u' '), r[1].toString(),
                          r[2].toString(), r[3].toString(), nasc.isValid() ? nasc.date().toString(n("dd/MM/yyyy")) : QString()});
    }
    return linhas;
}

QString TextoTotal(qsizetype k)
{
    if (k == 0) return n("Nenhum Registro");
    return QString::number(k) + (k == 1 ? n(" Registro") : n(" Registros"));
}

QString TituloAba(bool arquivo) { return arquivo ? n("Arquivo Morto") : n("Alunos ou Funcionários ativo"); }

} // namespace pesquisa
