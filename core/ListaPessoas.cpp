#include "core/ListaPessoas.h"

#include "platform/dao/Cursor.h"
#include "platform/dao/Database.h"

std::vector<PessoaDaLista> PessoasPorNome(bool soAlunos)
{
    auto &db = dao::Database::instance();
    // The index is made by the layout and at every start; a file opened some other way may lack it,
    // and then the engine's own choice gives the same rows, only slower.
    const bool comIndice = db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                                     {QStringLiteral("pessoal_nome_matricula")})
                               .toLong() > 0;
    QString sql = QString::fromUtf8("SELECT \"nome\", \"matrícula\" FROM \"pessoal\"");
    if (comIndice) sql += QStringLiteral(" INDEXED BY \"pessoal_nome_matricula\"");
    if (soAlunos) sql += QString::fromUtf8(" WHERE substr(\"matrícula\", 1, 1) = 'A'");
    // Names in the index's order; only equal names are sorted again, by when they were added.
    sql += QStringLiteral(" ORDER BY \"nome\", rowid");
    std::vector<PessoaDaLista> r;
    dao::Cursor c(db, sql);
    while (c.next()) r.push_back({c.row()[0].toString(), c.row()[1].toString()});
    return r;
}

QString ItemDaLista(const QString &nome, const QString &matricula)
{
    return nome + QString(1 + qMax(0, 50 - int(nome.size())), u' ') + matricula;
}

QStringList ItensPorNome(bool soAlunos)
{
    QStringList itens;
    for (const PessoaDaLista &p : PessoasPorNome(soAlunos)) itens << ItemDaLista(p.nome, p.matricula);
    return itens;
}
