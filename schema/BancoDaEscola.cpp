#include "schema/BancoDaEscola.h"

#include "platform/dao/CopiaOnline.h"
#include "platform/dao/Database.h"
#include "schema/Layouts.h"

#include <QFileInfo>

namespace schema {

const QStringList &tabelasDaEscola()
{
    static const QStringList tabelas = [] {
        QStringList t{QStringLiteral("pessoal"), QStringLiteral("empresa"), QStringLiteral("turmas")};
        t << tabelasMeses();
        t << QStringLiteral("cursos") << QStringLiteral("documentos") << QStringLiteral("financeira")
          << QStringLiteral("notas") << QStringLiteral("pagamentos") << QString::fromUtf8("situação");
        return t;
    }();
    return tabelas;
}

EstadoBanco examinaBanco(dao::Database &db, bool integridade)
{
    if (integridade && !dao::verificaIntegridade(db).isEmpty())
        return EstadoBanco::Danificado;
    for (const QString &t : tabelasDaEscola())
        if (!db.tableExists(t))
            return EstadoBanco::Estranho;
    return EstadoBanco::DaEscola;
}

void assentaArquivosLaterais(const QString &arquivo, const QString &senha)
{
    auto &db = dao::Database::instance();
    if (QFileInfo(arquivo).size() > 0 && !db.isOpen()) {
        try {
            db.open(arquivo, senha);
            if (examinaBanco(db, false) == EstadoBanco::DaEscola)
                db.checkpoint();
        } catch (const dao::DaoError &) {
            // Not a school's database that opens: its side files go below, unplayed.
        }
        db.close();
    }
    dao::Database::removeSideFiles(arquivo);
}

} // namespace schema
