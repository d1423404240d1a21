#include "schema/Esquema.h"

#include "platform/ChaveDistribuida.h"
#include "platform/dao/ConexaoPropria.h"
#include "platform/dao/Database.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/ForaDaJanela.h"
#include "schema/AlteraTabelas.h"
#include "schema/Layouts.h"
#include "schema/confirmadados.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <atomic>

namespace schema {

namespace {
bool atual = false;

const IndiceForaDosLayouts &indice(const QString &nome)
{
    for (const auto &i : indicesForaDosLayouts())
        if (i.nome == nome) return i;
    Q_UNREACHABLE();
}

// One grade row per student and year: the grade window edits the row of the year, and an older file
// may hold two or more of them, of which the window has always shown the last. That one is kept, the
// others go, and the pair becomes a unique index so that no save can add a second one again.
const char *const apagaNotasRepetidas =
    "DELETE FROM \"notas\" WHERE \"matrícula\" IS NOT NULL AND \"ano\" IS NOT NULL AND rowid NOT IN "
    "(SELECT MAX(rowid) FROM \"notas\" WHERE \"matrícula\" IS NOT NULL AND \"ano\" IS NOT NULL "
    "GROUP BY \"matrícula\", \"ano\")";

// What an older file lacks of the indexes above: the statement that makes it, the engine's steps it
// takes (the progress heard while it runs) and its share of the time. As measured on the benchmark
// schools, an index takes 10 steps a row of its table (reading the row, then writing its key) and
// about 8.5 microseconds; the grades' pair, which first looks for repeated rows, 54 steps a row in
// about 6.5 microseconds. The bar goes to 90 with the steps: sorting the keys between the reading and
// the writing, the save and the copy of the log into the file take the rest, after which it shows 100.
struct Obra {
    QString sql;
    double passos;
    double peso;
};
constexpr double kPassosPorLinha = 10, kPesoPorLinha = 1;
constexpr double kPassosPorLinhaDasNotas = 54, kPesoPorLinhaDasNotas = 0.75;
constexpr double kParteDosPassos = 90;

QList<Obra> indicesQueFaltam(dao::Database &db)
{
    // The rowid of the last row: as many rows as the table has held, read without counting them.
    auto linhas = [&db](const QString &tabela) {
        return double(db.scalar(QStringLiteral("SELECT max(rowid) FROM \"%1\"").arg(tabela)).toLong());
    };
    QList<Obra> obras;
    for (const auto &i : indicesForaDosLayouts())
        if (!i.unico && db.tableExists(i.tabela) && !temIndice(db, i.nome)) {
            const double n = linhas(i.tabela);
            obras.append({i.sql(), kPassosPorLinha * n, kPesoPorLinha * n});
        }
    const IndiceForaDosLayouts &unico = indice(QStringLiteral("notas_matricula_ano"));
    if (db.tableExists(unico.tabela) && !temIndice(db, unico.nome)) {
        const double n = linhas(unico.tabela);
        obras.append(
            {QStringLiteral("BEGIN IMMEDIATE; %1; %2; COMMIT").arg(QString::fromUtf8(apagaNotasRepetidas), unico.sql()),
             kPassosPorLinhaDasNotas * n, kPesoPorLinhaDasNotas * n});
    }
    return obras;
}

// Makes what indicesQueFaltam found missing. On a large school that takes seconds (four seconds for
// the transcripts' million rows), which nobody must spend before a blank screen: the work runs on a
// connection of its own off the window's thread while the window's loop turns, its progress told
// through andamentoDaAtualizacao(); the program's connection waits, idle.
void constroiIndicesQueFaltam(dao::Database &db)
{
    const QList<Obra> obras = indicesQueFaltam(db);
    if (obras.isEmpty()) return;
    double total = 0;
    for (const Obra &o : obras) total += o.peso;
    total = qMax(1.0, total);
    const auto &aviso = andamentoDaAtualizacao();
    if (aviso) aviso(0);
    // Told on the window's thread, each percent once.
    std::atomic<int> mostrado{0};
    auto avisa = [&aviso, &mostrado](int percentual) {
        if (!aviso || mostrado.exchange(percentual) == percentual) return;
        QMetaObject::invokeMethod(
            qApp,
            [percentual] {
                if (const auto &a = andamentoDaAtualizacao()) a(percentual);
            },
            Qt::QueuedConnection);
    };
    dao::ConexaoPropria conexao(db);
    ui::foraDaJanela([&] {
        double feito = 0;
        for (const Obra &o : obras) {
            conexao.executa(o.sql, [&](qint64 passos) {
                const double parte = o.peso * qMin(1.0, double(passos) / qMax(1.0, o.passos));
                avisa(int(kParteDosPassos * (feito + parte) / total));
            });
            feito += o.peso;
            avisa(int(kParteDosPassos * feito / total));
        }
        conexao.assenta();
    });
    if (aviso) aviso(100);
}
}   // namespace

std::function<void(int)> &andamentoDaAtualizacao()
{
    static std::function<void(int)> f;
    return f;
}

QString IndiceForaDosLayouts::sql() const
{
    return QStringLiteral("CREATE %1INDEX \"%2\" ON \"%3\" %4")
        .arg(unico ? QStringLiteral("UNIQUE ") : QString(), nome, tabela, colunas);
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
        // One grade row per student and year (see apagaNotasRepetidas).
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
    constroiIndicesQueFaltam(dao::Database::instance());
    AtualizaMesesAno();
    atual = true;
}

namespace {
void escreveBancoVazio(const QString &caminho, const QString &senha)
{
    auto &db = dao::Database::instance();
    db.open(caminho, senha, true);
    {
        dao::Transacao t(db);
        for (const auto &l : layoutsAtuais()) db.createTable(l.nome, l.campos, l.indices);
        for (const auto &i : indicesForaDosLayouts()) db.execute(i.sql());
        t.commit();
    }
    db.close();
}
}   // namespace

void criaBancoVazio(const QString &caminho, const QString &senha)
{
    if (const QString recusa = recusaDaChaveDistribuida(senha, {}); !recusa.isEmpty())
        throw dao::DaoError(dao::errGeneric, recusa);
    escreveBancoVazio(caminho, senha);
}

void criaBancoDistribuido(const QString &caminho)
{
    const QString pasta = QFileInfo(QFileInfo(caminho).absolutePath()).canonicalFilePath();
    if (!pasta.isEmpty() && pasta == QFileInfo(ui::Configuracao::pastaPrograma()).canonicalFilePath())
        throw dao::DaoError(dao::errGeneric,
                            QStringLiteral("o banco de dados vazio com a chave com que o programa é distribuído não "
                                           "vai para a pasta do programa: ") +
                                recusaDaChaveDistribuida(chaveDistribuida(), {}));
    escreveBancoVazio(caminho, chaveDistribuida());
}

} // namespace schema
