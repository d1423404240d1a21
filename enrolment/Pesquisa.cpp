#include "enrolment/Pesquisa.h"

#include "platform/dao/Collation.h"
#include "platform/dao/Cursor.h"
#include "platform/dao/Database.h"
#include "platform/Texto.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <unordered_map>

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
    q.arquivo = c.arquivo;
    if (!c.arquivo) {
        // The names that are a single blank are found apart, with one look at the name index, and
        // left out as the ids come: in the query, the test would go through the collation for
        // every person.
        q.sql = n("SELECT rowid FROM \"pessoal\" WHERE \"nome\" IS NOT NULL");
        q.deixaDeFora = n("SELECT rowid FROM \"pessoal\" WHERE \"nome\" = ' '");
    } else {
        // Its rows without a birth date are left out, as the zero date is.
        q.sql = n("SELECT rowid FROM \"morto\" WHERE \"nascimento\" IS NOT NULL AND \"nascimento\" <> ?");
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
    q.todosPorNome = !c.arquivo && c.nome.isEmpty() && c.nascimentoInicial.isEmpty() && c.nascimentoFinal.isEmpty() &&
                     c.turma.isEmpty() && (c.ordem == Ordem::Nome || c.ordem == Ordem::Matricula);
    q.crescente = c.crescente;
    return q;
}

Resultado::Resultado(const Consulta &q) : arquivo_(q.arquivo)
{
    auto &db = dao::Database::instance();
    std::vector<qint64> foraDaLista;
    if (!q.deixaDeFora.isEmpty()) {
        dao::Cursor fora(db, q.deixaDeFora);
        while (fora.step()) foraDaLista.push_back(fora.integer(0));
        std::sort(foraDaLista.begin(), foraDaLista.end());
    }
    if (q.todosPorNome) {
        // Counted without a walk of the names: every person but those without a name and those
        // left out; the ids come as the grid reaches them.
        porNome_ = std::make_unique<PorNome>();
        porNome_->crescente = q.crescente;
        total_ = db.count(n("pessoal")) -
                 db.scalar(n("SELECT count(*) FROM \"pessoal\" WHERE \"nome\" IS NULL")).toLong() -
                 qsizetype(foraDaLista.size());
        porNome_->deFora = std::move(foraDaLista);
        blocos_.resize(size_t((total_ + porBloco - 1) / porBloco));
        return;
    }
    if (const std::optional<qint64> linhas = db.analyzedRows(arquivo_ ? n("morto") : n("pessoal")))
        ids_.reserve(size_t(qBound(qint64(0), *linhas, qint64(1) << 22)));
    dao::Cursor c(db, q.sql, q.valores);
    while (c.step())
        if (const qint64 id = c.integer(0); !std::binary_search(foraDaLista.begin(), foraDaLista.end(), id))
            ids_.push_back(id);
    total_ = qsizetype(ids_.size());
    blocos_.resize((ids_.size() + porBloco - 1) / porBloco);
}

void Resultado::leIdsAte(qsizetype i)
{
    if (!porNome_ || i < qsizetype(ids_.size())) return;
    // A piece at a time from where the last one ended, in the order of the name index: names
    // from the last one read on, the rows of that name already read passed over.
    constexpr qsizetype porPedaco = 1024;
    PorNome &p = *porNome_;
    const bool continua = p.comecou;
    QString sql = n("SELECT rowid, \"nome\" FROM \"pessoal\" WHERE \"nome\" IS NOT NULL");
    QList<dao::Variant> valores;
    if (continua) {
        sql += p.crescente ? n(" AND \"nome\" >= ?") : n(" AND \"nome\" <= ?");
        valores << QString::fromUtf8(p.nome);
    }
    sql += p.crescente ? n(" ORDER BY \"nome\" ASC, rowid ASC") : n(" ORDER BY \"nome\" DESC, rowid DESC");
    const auto &colacao = dao::PtBrCollation::instance();
    const qsizetype quer = qMin(total_, qMax(i + 1, qsizetype(ids_.size()) + porPedaco));
    bool naqueleNome = continua;
    dao::Cursor c(dao::Database::instance(), sql, valores);
    while (qsizetype(ids_.size()) < quer && c.step()) {
        const qint64 id = c.integer(0);
        const QByteArrayView nome = c.utf8(1);
        if (naqueleNome) {
            naqueleNome =
                colacao.compareUtf8(nome.data(), int(nome.size()), p.nome.constData(), int(p.nome.size())) == 0;
            if (naqueleNome && (p.crescente ? id <= p.id : id >= p.id)) continue;
        }
        p.comecou = true;
        p.nome = nome.toByteArray();
        p.id = id;
        if (!std::binary_search(p.deFora.begin(), p.deFora.end(), id)) ids_.push_back(id);
    }
}

const Linha &Resultado::linha(qsizetype i)
{
    auto &bloco = blocos_[size_t(i / porBloco)];
    if (!bloco) {
        const qsizetype inicio = i / porBloco * porBloco;
        leIdsAte(qMin(inicio + porBloco, size()) - 1);
        // Fewer ids than were counted only when the people changed meanwhile: the rest stays blank.
        const qsizetype fim = qMin(inicio + porBloco, qsizetype(ids_.size()));
        bloco = std::make_unique<std::vector<Linha>>(size_t(porBloco));
        if (fim <= inicio) return (*bloco)[size_t(i % porBloco)];
        QStringList marcas;
        QList<dao::Variant> valores;
        std::unordered_map<qint64, qsizetype> posicao;
        for (qsizetype k = inicio; k < fim; ++k) {
            marcas << n("?");
            valores << dao::Variant(ids_[size_t(k)]);
            posicao[ids_[size_t(k)]] = k - inicio;
        }
        // The archive keeps no diary number.
        const QString sql = n("SELECT rowid, ") + (arquivo_ ? n("NULL") : n("\"numero_no_diário\"")) +
                            n(", \"nome\", \"matrícula\", \"turma\", \"nascimento\" FROM ") +
                            (arquivo_ ? n("\"morto\"") : n("\"pessoal\"")) + n(" WHERE rowid IN (") +
                            marcas.join(n(", ")) + n(")");
        dao::Cursor c(dao::Database::instance(), sql, valores);
        while (c.next()) {
            const auto &r = c.row();
            const QDateTime nasc = r[5].isNull() ? QDateTime() : r[5].toDateTime();
            (*bloco)[size_t(posicao.at(r[0].toLong()))] = {
                r[1].isNull() ? QString() : r[1].toString().rightJustified(15, u' '), r[2].toString(), r[3].toString(),
                r[4].toString(), nasc.isValid() ? nasc.date().toString(n("dd/MM/yyyy")) : QString()};
        }
    }
    return (*bloco)[size_t(i % porBloco)];
}

QString TextoTotal(qsizetype k)
{
    if (k == 0) return n("Nenhum Registro");
    return QString::number(k) + (k == 1 ? n(" Registro") : n(" Registros"));
}

QString TituloAba(bool arquivo) { return arquivo ? n("Arquivo Morto") : n("Alunos ou Funcionários ativo"); }

} // namespace pesquisa
