#include "enrolment/Localiza.h"

#include "platform/dao/Cursor.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

namespace localiza {

namespace {

QString n(const char *s) { return QString::fromUtf8(s); }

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

QString ItemDaLista(const QString &nome, const QString &matricula)
{
    return nome + QString(1 + qMax(0, 50 - int(nome.size())), u' ') + matricula;
}

QStringList ItensDoModo(int modo)
{
    const QString sql = modo == 5 ? n("SELECT \"nome\", \"matrícula\" FROM \"morto\" ORDER BY \"nome\", rowid")
                                  : n("SELECT \"nome\", \"matrícula\" FROM \"pessoal\" ORDER BY \"nome\", rowid");
    QStringList l;
    dao::Cursor c(dao::Database::instance(), sql);
    while (c.next()) {
        const QString matricula = c.row()[1].toString();
        if (modo == 2 && !matricula.startsWith(u'A')) continue;
        l << ItemDaLista(c.row()[0].toString(), matricula);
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
    for (const char *c : copiados) pessoa[n(c)] = morto[n(c)].value();
    pessoa[n("ativo")] = true;
    pessoa.update();
    if (!achaNoArquivo(morto, matricula.trimmed())) return Recuperacao::NaoExcluido;
    morto.del();
    t.commit();
    return Recuperacao::Recuperado;
}

} // namespace localiza
