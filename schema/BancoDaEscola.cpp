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

bool abreSeDaEscola(dao::Database &db, const QString &arquivo, const QString &senha)
{
    // Closed however the look ends: a connection left open would be taken for the school's.
    auto examina = [&] {
        try {
            const bool daEscola = examinaBanco(db, false) == EstadoBanco::DaEscola;
            if (!daEscola) db.close();
            return daEscola;
        } catch (...) {
            db.close();
            throw;
        }
    };
    if (dao::Database::hasLog(arquivo)) {
        db.openReadOnly(arquivo, senha);
        if (!examina()) return false;
        db.close();
    }
    db.open(arquivo, senha);
    if (!examina()) return false;
    // Only now may the file be written: switching the journal writes its header.
    db.useWriteAheadLog();
    return true;
}

QList<dao::Database::SideFile> assentaArquivosLaterais(const QString &arquivo, const QString &senha,
                                                       const QDateTime &agora)
{
    // What lies beside a file another program has open is in use: the file cannot be replaced.
    if (dao::Database::openElsewhere(arquivo)) throw dao::DaoError::make(dao::errFileInUse, arquivo);
    auto separados = dao::Database::setAsideSideFiles(arquivo, senha, agora);
    auto &db = dao::Database::instance();
    if (QFileInfo(arquivo).size() > 0 && !db.isOpen()) {
        try {
            if (abreSeDaEscola(db, arquivo, senha)) db.checkpoint();
        } catch (const dao::DaoError &) {
            // Not a school's database that opens: its own log cannot go into it.
        }
        db.close();
    }
    separados += dao::Database::setAsideSideFiles(arquivo, senha, agora, true);
    dao::Database::removeSideFiles(arquivo);
    return separados;
}

} // namespace schema
