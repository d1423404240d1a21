#include "core/ListaPessoas.h"

#include "platform/dao/Collation.h"
#include "platform/dao/Cursor.h"
#include "platform/dao/Database.h"

#include <QStringDecoder>
#include <QVarLengthArray>
#include <algorithm>
#include <vector>

namespace {

// The pick-list item straight from the stored texts: one string, built once.
QString ItemDeUtf8(QByteArrayView nome, QByteArrayView matricula)
{
    const auto soAscii = [](QByteArrayView t) {
        return std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    if (soAscii(nome) && soAscii(matricula)) {
        const qsizetype brancos = 1 + qMax(qsizetype(0), 50 - nome.size());
        QString item(nome.size() + brancos + matricula.size(), Qt::Uninitialized);
        char16_t *p = reinterpret_cast<char16_t *>(item.data());
        p = std::copy(nome.begin(), nome.end(), p);
        p = std::fill_n(p, brancos, u' ');
        std::copy(matricula.begin(), matricula.end(), p);
        return item;
    }
    // UTF-16 never needs more units than UTF-8 has bytes.
    QVarLengthArray<QChar, 128> buf(nome.size() + 51 + matricula.size());
    QStringDecoder texto(QStringDecoder::Utf8);
    QChar *fim = texto.appendToBuffer(buf.data(), nome);
    const qsizetype letras = fim - buf.data();
    fim = std::fill_n(fim, 1 + qMax(qsizetype(0), 50 - letras), QChar(u' '));
    QStringDecoder numero(QStringDecoder::Utf8);
    fim = numero.appendToBuffer(fim, matricula);
    return QString(buf.data(), fim - buf.data());
}

} // namespace

QString ItemDaLista(const QString &nome, const QString &matricula)
{
    return nome + QString(1 + qMax(0, 50 - int(nome.size())), u' ') + matricula;
}

QStringList ItensPorNome(bool soAlunos)
{
    auto &db = dao::Database::instance();
    // The index is made by the layout and at every start; a file opened some other way may lack it,
    // and then the engine's own choice gives the same rows, only slower.
    const bool comIndice = db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                                     {QStringLiteral("pessoal_nome_matricula")})
                               .toLong() > 0;
    QString sql = QString::fromUtf8("SELECT \"nome\", \"matrícula\", rowid FROM \"pessoal\"");
    if (comIndice) sql += QStringLiteral(" INDEXED BY \"pessoal_nome_matricula\"");
    // In the index's order, equal names come by number; they are put back in the order they were
    // added here, as the rows come, which spares the engine a sort through the collation.
    sql += QStringLiteral(" ORDER BY \"nome\"");

    struct Linha {
        qint64 ordem;
        QString item;
    };
    std::vector<Linha> linhas;
    size_t inicioIguais = 0;
    const auto ordenaIguais = [&] {
        if (linhas.size() - inicioIguais > 1)
            std::sort(linhas.begin() + qsizetype(inicioIguais), linhas.end(),
                      [](const Linha &a, const Linha &b) { return a.ordem < b.ordem; });
        inicioIguais = linhas.size();
    };
    const auto &colacao = dao::PtBrCollation::instance();
    QByteArray anterior;
    bool anteriorNulo = false;
    dao::Cursor c(db, sql);
    while (c.step()) {
        // Students are the numbers that begin with "A"; read here rather than asked of the engine,
        // which would cut a piece of text out of every number.
        if (soAlunos && !c.utf8(1).startsWith('A')) continue;
        const bool nulo = c.isNull(0);
        const QByteArrayView nome = c.utf8(0);
        if (!linhas.empty()) {
            const bool igual = nulo || anteriorNulo
                                   ? nulo == anteriorNulo
                                   : nome == anterior
                                         || colacao.compareUtf8(anterior.constData(), int(anterior.size()), nome.data(),
                                                                int(nome.size()))
                                                == 0;
            if (!igual) ordenaIguais();
        }
        anterior.resize(nome.size());
        std::copy(nome.begin(), nome.end(), anterior.begin());
        anteriorNulo = nulo;
        linhas.push_back({c.integer(2), ItemDeUtf8(nome, c.utf8(1))});
    }
    ordenaIguais();

    QStringList itens;
    itens.reserve(qsizetype(linhas.size()));
    for (Linha &l : linhas) itens << std::move(l.item);
    return itens;
}
