#include "enrolment/Localiza.h"
#include "core/ListaPessoas.h"

#include "platform/dao/Cursor.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/Texto.h"

#include <QHash>

namespace localiza {

namespace {

// What an employee takes back from the archive; everything else keeps the table's default.
constexpr const char *copiados[] = {
    "nome",     "matrícula",  "cargo",     "sexo",    "nascimento", "data_adm", "estado_nasc", "cidade_nasc",
    "endereço", "bairro",     "cidade_end", "sangue",  "cep",        "nome_mãe", "estado_mãe",  "nome_pai",
    "estado_pai", "tel1",     "tel2",      "observação", "resppgt",  "cpfpgt",   "tiporesppgt",
};

bool achaNoArquivo(dao::Recordset &rs, const QString &matricula)
{
    rs.setIndex(n("Primarykey"));
    rs.seek(n("="), matricula);
    return !rs.noMatch();
}

} // namespace

QStringList ItensDoModo(int modo)
{
    QStringList l;
    if (modo != 5) {
        return ItensPorNome(modo == 2);
    }
    // The archive: two walks that each read only an index (number, then name) instead of every wide row.
    auto &db = dao::Database::instance();
    const QString tabela = n("\"morto\"");
    QHash<qint64, QString> numeros;
    {
        dao::Cursor c(db, n("SELECT rowid, \"matrícula\" FROM ") + tabela + n(" ORDER BY \"matrícula\""));
        while (c.next()) numeros.insert(c.row()[0].toLong(), c.row()[1].toString());
    }
    l.reserve(numeros.size());
    dao::Cursor c(db, n("SELECT rowid, \"nome\" FROM ") + tabela + n(" ORDER BY \"nome\", rowid"));
    while (c.next()) {
        const QString matricula = numeros.value(c.row()[0].toLong());
        if (modo == 2 && !matricula.startsWith(u'A')) continue;
        l << ItemDaLista(c.row()[1].toString(), matricula);
    }
    return l;
}

Recuperacao RecuperaFuncionario(const QString &matricula)
{
    auto &db = dao::Database::instance();
    dao::Transacao t;
    dao::Recordset morto = db.openTable(n("morto"));
    if (!achaNoArquivo(morto, matricula)) return Recuperacao::NaoAchado;
    dao::Recordset pessoa = db.openTable(n("pessoal"));
    pessoa.setIndex(n("Primarykey"));
    pessoa.seek(n("="), morto[n("matrícula")].value());
    // The number went to somebody else while the person was archived: two people must not share it.
    if (!pessoa.noMatch()) return Recuperacao::JaCadastrado;
    pessoa.addNew();
    // Only the copied fields: `ativo` keeps the table's default, as the class columns do.
    for (const char *c : copiados) pessoa[n(c)] = morto[n(c)].value();
    pessoa.update();
    if (!achaNoArquivo(morto, matricula.trimmed())) return Recuperacao::NaoExcluido;
    morto.del();
    t.commit();
    return Recuperacao::Recuperado;
}

} // namespace localiza
