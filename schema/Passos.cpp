/*
 * Carries out the schema steps on the program-wide database. sonda turns a column probe into
 * present, missing or give up. altera runs a change as one transaction and ends the program on a
 * storage error. pedeReinicio ends the program after a committed change. The column helpers add,
 * copy and rebuild columns, and are meant to run inside altera. Errors the system refused are
 * rethrown untouched by sonda and altera, so the caller can report them and try again.
 */
#include "schema/Passos.h"

#include "platform/dao/DaoError.h"
#include "platform/ui/CursorEspera.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/MsgBox.h"

namespace schema::passos {

dao::Database &banco() { return dao::Database::instance(); }

Sonda sonda(const QString &tabela, const QString &coluna, const TextosErro &textos)
{
    try {
        // A missing table gives Desiste rather than Falta, so the step adds nothing to it.
        if (!banco().tableExists(tabela)) return Sonda::Desiste;    // 3078: nothing to upgrade
        return banco().fieldExists(tabela, coluna) ? Sonda::Presente : Sonda::Falta;
    } catch (const dao::DaoError &e) {
        // Refused reads and openings pass up before any message is shown.
        if (e.refusedBySystem()) throw;
        QString texto;
        switch (e.number()) {
        case dao::errTableNotFound:
        case dao::errNoCurrentRecord:
            return Sonda::Desiste;
        case dao::errFieldExists:
            texto = textos.erro3380;
            break;
        case dao::errItemNotFound:
            return Sonda::Falta;
        case dao::errObjectNotSet:
            texto = textos.erro91;
            break;
        default:
            texto = textos.outro;
            break;
        }
        // An empty text from the step's TextosErro means no message. Otherwise the text is shown
        // followed by the error number.
        if (!texto.isEmpty()) MsgBox(texto + QString::number(e.number()));
        return Sonda::Desiste;
    }
}

void altera(const std::function<void()> &mudanca)
{
    try {
        dao::Transacao t(banco());
        // The commit is reached only when `mudanca` returns normally. An exception skips it.
        mudanca();
        t.commit();
    } catch (const dao::DaoError &e) {
        // Undone whole; a read or an opening the system refused is told by the caller, and tried again.
        if (e.refusedBySystem()) throw;
        MsgBox(QStringLiteral("O Sistema Korvandile não pôde ser atualizado; o banco de dados ficou como "
                              "estava. O erro é -> ")
                   + QString::number(e.number()) + QStringLiteral(" (") + e.description() + QStringLiteral(")"),
               vbCritical);
        // Ends the program after the message, so nothing continues with the schema left unchanged.
        EncerraPrograma();
    }
}

void pedeReinicio(const QString &mensagem)
{
    ui::CursorEspera ampulheta;   // left on: the program ends under it
    MsgBox(mensagem, vbInformation);
    EncerraPrograma();
}

void adicionaFaltantes(const QString &tabela, const QList<dao::FieldDef> &colunas)
{
    for (const auto &c : colunas)
        if (!banco().fieldExists(tabela, c.name)) banco().addField(tabela, c);
}

void copiaValores(const QString &tabela, const QString &de, const QString &para,
                  const std::function<dao::Variant(const dao::Variant &)> &converte)
{
    dao::Recordset rs = banco().openTable(tabela);
    // An empty table is left untouched. Otherwise each row is edited and updated in turn, from
    // first to last.
    if (rs.recordCount() > 0) {
        rs.moveFirst();
        while (!rs.eof()) {
            const dao::Variant v = rs.value(de);
            rs.edit();
            // With no `converte`, the value is copied unchanged.
            rs.setValue(para, converte ? converte(v) : v);
            rs.update();
            rs.moveNext();
        }
    }
    rs.close();
}

void recriaColuna(const QString &tabela, const dao::FieldDef &nova,
                  const std::function<dao::Variant(const dao::Variant &)> &converte)
{
    QList<dao::IndexDef> refazer;
    // Indexes on the column, matched by name ignoring case, are remembered and dropped before the
    // column is dropped.
    for (const auto &i : banco().indexes(tabela))
        if (i.field.compare(nova.name, Qt::CaseInsensitive) == 0) {
            refazer << i;
            banco().dropIndex(tabela, i.name);
        }
    // The values wait in a scratch column of the old type while the column is rebuilt.
    dao::FieldDef antiga = nova;
    for (const auto &f : banco().fields(tabela))
        if (f.name.compare(nova.name, Qt::CaseInsensitive) == 0) antiga = f;
    const QString provisoria = nova.name + QStringLiteral("_provisória");
    // For example, curso from text 40 to 50: a scratch text-40 column is filled and curso is
    // dropped. Curso is then re-added at 50 at the end of the table and filled back through
    // `converte`. Finally the scratch column is dropped.
    banco().addField(tabela, {provisoria, antiga.type, antiga.size});
    copiaValores(tabela, nova.name, provisoria, {});
    banco().dropField(tabela, nova.name);
    banco().addField(tabela, nova);
    copiaValores(tabela, provisoria, nova.name, converte);
    banco().dropField(tabela, provisoria);
    // The saved indexes are made again on the new column, under their old names.
    for (auto i : refazer) {
        i.field = nova.name;
        banco().createIndex(tabela, i);
    }
}

void criaTabela(const TabelaLayout &layout)
{
    altera([&] { banco().createTable(layout.nome, layout.campos, layout.indices); });
}

} // namespace schema::passos
