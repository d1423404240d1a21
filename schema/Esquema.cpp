#include "schema/Esquema.h"

#include "platform/dao/Database.h"
#include "schema/AlteraTabelas.h"
#include "schema/Layouts.h"
#include "schema/confirmadados.h"

namespace schema {

namespace {
bool atual = false;

const IndiceForaDosLayouts &indice(const QString &nome)
{
    for (const auto &i : indicesForaDosLayouts())
        if (i.nome == nome) return i;
    Q_UNREACHABLE();
}

// The indexes outside the layouts that need no more than to be made where they are missing; making
// them needs no restart, as nothing of the program sees them but the engine's planner. A unique one
// has its own step, which first takes away the rows it would refuse.
void garanteIndicesForaDosLayouts(dao::Database &db)
{
    for (const auto &i : indicesForaDosLayouts())
        if (!i.unico && db.tableExists(i.tabela)) db.execute(i.sql(true));
}

// One grade row per student and year: the grade window edits the row of the year, and an older file
// may hold two or more of them, of which the window has always shown the last. That one is kept, the
// others go, and the pair becomes a unique index so that no save can add a second one again.
void garanteNotasUnicas(dao::Database &db)
{
    if (!db.tableExists(QStringLiteral("notas"))) return;
    const IndiceForaDosLayouts &unico = indice(QStringLiteral("notas_matricula_ano"));
    if (temIndice(db, unico.nome)) return;
    dao::Transacao t(db);
    db.execute(QString::fromUtf8(
        "DELETE FROM \"notas\" WHERE \"matrícula\" IS NOT NULL AND \"ano\" IS NOT NULL AND rowid NOT IN "
        "(SELECT MAX(rowid) FROM \"notas\" WHERE \"matrícula\" IS NOT NULL AND \"ano\" IS NOT NULL "
        "GROUP BY \"matrícula\", \"ano\")"));
    db.execute(unico.sql());
    t.commit();
}
}

QString IndiceForaDosLayouts::sql(bool seFaltar) const
{
    return QStringLiteral("CREATE %1INDEX %2\"%3\" ON \"%4\" %5")
        .arg(unico ? QStringLiteral("UNIQUE ") : QString(), seFaltar ? QStringLiteral("IF NOT EXISTS ") : QString(),
             nome, tabela, colunas);
}

bool temIndice(dao::Database &db, const QString &nome)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"), {nome})
               .toLong() > 0;
}

const QList<IndiceForaDosLayouts> &indicesForaDosLayouts()
{
    static const QList<IndiceForaDosLayouts> l{
        // The class windows find the people of a class by their class name as compared trimmed;
        // without this index each such look-up would read every person. It is an expression, not a
        // field, so the program's own index lists never show it. The reports of one class compare
        // the name as stored, in the texts' order, and read the class through the second one.
        {QStringLiteral("pessoal"), QStringLiteral("pessoal_turma_aparada"), QStringLiteral("(TRIM(\"turma\"))")},
        {QStringLiteral("pessoal"), QStringLiteral("pessoal_turma"), QStringLiteral("(\"turma\")")},
        // The windows that list every person by name read the name and the number from this index
        // alone, never the wide rows (see core/ListaPessoas.h); the transcript window lists its
        // students, by number, from the next, and looks a typed name up in the one after it while
        // it reads them.
        {QStringLiteral("pessoal"), QStringLiteral("pessoal_nome_matricula"),
         QString::fromUtf8("(\"nome\", \"matrícula\")")},
        {QStringLiteral("historico"), QStringLiteral("historico_matricula_nome"),
         QString::fromUtf8("(\"matrícula\", \"Nome\")")},
        {QStringLiteral("historico"), QStringLiteral("historico_nome"), QString::fromUtf8("(\"Nome\", \"matrícula\")")},
        // One grade row per student and year (garanteNotasUnicas).
        {QStringLiteral("notas"), QStringLiteral("notas_matricula_ano"), QString::fromUtf8("(\"matrícula\", \"ano\")"),
         true},
    };
    return l;
}

bool esquemaAtual() { return atual; }
void esqueceEsquemaAtual() { atual = false; }

std::function<void()> &reabreBanco()
{
    static std::function<void()> f;
    return f;
}

void atualizaEsquema()
{
    // Nothing else changes the schema while the program runs, so once every step has passed the
    // probes are not repeated. A step that has something to change ends the program and never
    // gets here to set the flag.
    if (atual) return;
    // A step's change is one transaction of its own; inside a caller's transaction it could not
    // be, so the work waits for the next opening outside one.
    if (dao::Database::instance().transactionLevel() > 0) return;

    CriaTabelaHistorico();
    CriaTabelaMorto();
    CriaTabelaBoleto();
    AtualizaBoletoOutros();
    AtualizaCursosMaterias();
    AtualizaNotasMaterias();
    AtualizaHistoricoMaterias();
    AtualizaHistoricoConclusao();
    AtualizaHistoricoOperador();
    CriaTabelaAtempSempgt();
    CriaTabelaCaixa();
    AtualizaCaixaLancamento();
    AtualizaSituacaoTexto4();
    AtualizaEmpresaPublico();
    CriaTabelaDeclaraDiploma();
    AtualizaDocumentosObs();
    CriaTabelaOpusua();
    AtualizaOpusuaSenha();
    AtualizaPessoalNascimento();
    AtualizaPessoalDiario();
    AtualizaColunasJanelas();
    AtualizaFinanceiraTaxas();
    AtualizaPagamentosChaves();
    AtualizaCamposAlargados();
    garanteIndicesForaDosLayouts(dao::Database::instance());
    garanteNotasUnicas(dao::Database::instance());
    AtualizaMesesAno();
    atual = true;
}

void criaBancoVazio(const QString &caminho, const QString &senha)
{
    auto &db = dao::Database::instance();
    db.open(caminho, senha, true);
    {
        dao::Transacao t(db);
        for (const auto &l : layoutsAtuais()) db.createTable(l.nome, l.campos, l.indices);
        garanteIndicesForaDosLayouts(db);
        garanteNotasUnicas(db);
        t.commit();
    }
    db.close();
}

} // namespace schema
