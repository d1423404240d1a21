#include "schema/BancoDaEscola.h"

#include "platform/dao/CopiaOnline.h"
#include "platform/dao/Database.h"
#include "schema/Esquema.h"
#include "schema/Layouts.h"

#include <QHash>

#include <cerrno>
#include <sys/stat.h>

namespace schema {

namespace {

QStringList nomes(const QList<dao::FieldDef> &campos)
{
    QStringList r;
    for (const auto &c : campos) r << c.name;
    return r;
}

// The fields an upgrade step adds, by table: an older file may lack them.
bool passoAcrescenta(const QString &tabela, const QString &campo)
{
    static const QList<QPair<QString, QStringList>> acrescentados = [] {
        QList<QPair<QString, QStringList>> a{
            {QStringLiteral("boleto"), nomes(colunasBoletoOutros())},
            {QStringLiteral("cursos"), nomes(colunasCursosMaterias())},
            {QStringLiteral("notas"), nomes(colunasNotasMaterias() + colunasNotasRecuperacao())},
            {QStringLiteral("historico"),
             nomes(colunasHistoricoMaterias() + colunasHistoricoConclusao() + colunasHistoricoOperador().mid(1))},
            {QStringLiteral("caixa"), {QString::fromUtf8("data_lançamento")}},
            {QString::fromUtf8("situação"), {QStringLiteral("texto4"), colunaSituacaoNotarec().name}},
            {QStringLiteral("empresa"), {QStringLiteral("publico")}},
            {QStringLiteral("documentos"), {QStringLiteral("obs")}},
            // The people-table conversion makes its last four anew.
            {QStringLiteral("pessoal"), nomes(colunasPagador()) + QStringList{QStringLiteral("nascimento_ant"),
                                                                              QString::fromUtf8("numero_no_diário"),
                                                                              QString::fromUtf8("mudança_de_turma"),
                                                                              QStringLiteral("nascimento")}},
            {QStringLiteral("morto"), nomes(colunasPagador())},
            {QStringLiteral("financeira"), nomes(colunasFinanceiraTaxas())},
            {QStringLiteral("pagamentos"), {colunaPagamentosChave().name}},
        };
        for (const QString &mes : tabelasMeses()) a.append({mes, {colunaMesAno().name}});
        return a;
    }();
    for (const auto &[t, campos] : acrescentados)
        if (t.compare(tabela, Qt::CaseInsensitive) == 0 && campos.contains(campo, Qt::CaseInsensitive)) return true;
    return false;
}

bool mesmoCampo(const dao::FieldDef &a, const dao::FieldDef &b)
{
    return a.type == b.type && (a.type != dao::dbText || a.size == b.size);
}

// A field whose definition is not the latest layout's, but one an older version made and an upgrade
// step still converts: the transcript and slip tables as first created, the columns a step makes
// again whatever they held before, and the fields a later layout widened, at their older size.
bool definicaoAntiga(const QString &tabela, const dao::FieldDef &campo, const QStringList &doArquivo)
{
    auto e = [&](const char *t) { return tabela.compare(QString::fromUtf8(t), Qt::CaseInsensitive) == 0; };
    auto chamado = [&](const QString &nome) { return campo.name.compare(nome, Qt::CaseInsensitive) == 0; };
    for (const TabelaLayout *criacao : {&layoutHistoricoCriacao(), &layoutBoletoCriacao()})
        if (tabela.compare(criacao->nome, Qt::CaseInsensitive) == 0)
            if (const dao::FieldDef *antes = criacao->campo(campo.name); antes && mesmoCampo(*antes, campo))
                return true;
    if (e("opusua") && chamado(QStringLiteral("senha"))) return true;
    for (const CampoAlargado &a : camposAlargados())
        if (tabela.compare(a.tabela, Qt::CaseInsensitive) == 0 && chamado(a.campo) && campo.type == dao::dbText &&
            campo.size == a.antes)
            return true;
    if (e("financeira") && nomes(colunasFinanceiraTaxas()).contains(campo.name, Qt::CaseInsensitive)) return true;
    // The people table before its conversion, which runs while either of these two is missing.
    if (e("pessoal") && (chamado(QStringLiteral("nascimento")) || chamado(QString::fromUtf8("numero_no_diário")) ||
                         chamado(QString::fromUtf8("mudança_de_turma"))))
        return !doArquivo.contains(QStringLiteral("nascimento_ant"), Qt::CaseInsensitive) ||
               !doArquivo.contains(QString::fromUtf8("numero_no_diário"), Qt::CaseInsensitive);
    return false;
}

// The indexes of the layouts that a start makes when they are missing.
bool passoCriaIndice(const QString &tabela, const QString &indice, const QStringList &doArquivo)
{
    auto e = [&](const QString &t, const QString &i) {
        return tabela.compare(t, Qt::CaseInsensitive) == 0 && indice.compare(i, Qt::CaseInsensitive) == 0;
    };
    if (e(QStringLiteral("notas"), indiceNotasMatricula().name) ||
        e(QStringLiteral("pagamentos"), indicePagamentosChave().name))
        return true;
    // The transcript's key is made again by the step that widens it.
    return e(QStringLiteral("historico"), QStringLiteral("Primarykey")) &&
           !doArquivo.contains(QStringLiteral("operador"), Qt::CaseInsensitive);
}

QString aspas(const QString &nome) { return u'"' + nome + u'"'; }

// What in a file's layout is not the program's own schema, in words; empty when nothing.
QStringList diferencasDoEsquema(const dao::EsquemaDoArquivo &esquema)
{
    QStringList d;
    // Each index, by its name without case: its name and its statement; and the program's tables.
    QHash<QString, QPair<QString, QString>> indices;
    struct Tabela {
        const TabelaLayout *layout;
        QString nome, sql;
    };
    QList<Tabela> tabelas;
    for (const auto &o : esquema.objetos) {
        if (o.tipo == QLatin1String("index")) {
            indices.insert(o.nome.toLower(), {o.nome, o.sql});
        } else if (o.tipo == QLatin1String("trigger")) {
            d << QString::fromUtf8("há um gatilho (%1, na tabela %2), que o programa não cria")
                     .arg(aspas(o.nome), aspas(o.tabela));
        } else if (o.tipo == QLatin1String("view")) {
            d << QString::fromUtf8("há uma visão (%1), que o programa não cria").arg(aspas(o.nome));
        } else if (o.nome.compare(QLatin1String("sqlite_stat1"), Qt::CaseInsensitive) != 0) {
            // (the planner's statistics are the engine's own table, made by the program's ANALYZE)
            const TabelaLayout *layout = nullptr;
            for (const auto &l : layoutsAtuais())
                if (l.nome.compare(o.nome, Qt::CaseInsensitive) == 0) layout = &l;
            if (layout)
                tabelas.append({layout, o.nome, o.sql});
            else
                d << QString::fromUtf8("a tabela %1 não é do programa").arg(aspas(o.nome));
        }
    }

    for (const auto &[layout, tabela, sql] : std::as_const(tabelas)) {
        const QList<dao::FieldDef> campos = esquema.campos.value(tabela);
        const QStringList doArquivo = nomes(campos);
        const qsizetype antes = d.size();
        for (const auto &c : campos) {
            const dao::FieldDef *l = layout->campo(c.name);
            if (!l)
                d << QString::fromUtf8("o campo %1 da tabela %2 não é do programa").arg(aspas(c.name), aspas(tabela));
            else if (!mesmoCampo(*l, c) && !definicaoAntiga(tabela, c, doArquivo))
                d << QString::fromUtf8("o campo %1 da tabela %2 é de outro tipo").arg(aspas(c.name), aspas(tabela));
        }
        for (const auto &l : layout->campos)
            if (!doArquivo.contains(l.name, Qt::CaseInsensitive) && !passoAcrescenta(tabela, l.name))
                d << QString::fromUtf8("falta o campo %1 na tabela %2").arg(aspas(l.name), aspas(tabela));
        // Fields of the program's types may still carry what the program never declares (a CHECK, a
        // NOT NULL, a DEFAULT, another text order, UNIQUE): the table as a whole must be as the
        // program makes it, with the fields it holds.
        if (d.size() == antes && sql.compare(dao::Database::tableStatement(tabela, campos), Qt::CaseInsensitive) != 0)
            d << QString::fromUtf8("a definição da tabela %1 não é a do programa").arg(aspas(tabela));
        // Each index of its layout as the program makes it: on its one field, in the file's spelling.
        for (const auto &i : layout->indices) {
            const QString nome = tabela + u'.' + i.name;
            const auto feito = indices.constFind(nome.toLower());
            if (feito == indices.constEnd()) {
                if (!passoCriaIndice(tabela, i.name, doArquivo))
                    d << QString::fromUtf8("falta o índice %1 na tabela %2").arg(aspas(i.name), aspas(tabela));
                continue;
            }
            QString campo = i.field;
            for (const auto &c : campos)
                if (c.name.compare(i.field, Qt::CaseInsensitive) == 0) campo = c.name;
            const QString esperado =
                QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                    .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), aspas(nome), aspas(tabela), aspas(campo));
            if (feito->second.compare(esperado, Qt::CaseInsensitive) != 0)
                d << QString::fromUtf8("o índice %1 da tabela %2 não é o do programa")
                         .arg(aspas(i.name), aspas(tabela));
            indices.erase(feito);
        }
    }
    // The program's indexes outside the layouts, each as the program makes it; nothing else.
    for (const auto &i : indicesForaDosLayouts()) {
        const auto feito = indices.constFind(i.nome.toLower());
        if (feito == indices.constEnd()) continue;
        if (feito->second.compare(i.sql(), Qt::CaseInsensitive) != 0)
            d << QString::fromUtf8("o índice %1 não é o do programa").arg(aspas(i.nome));
        indices.erase(feito);
    }
    for (const auto &[nome, sql] : std::as_const(indices))
        d << QString::fromUtf8("o índice %1 não é do programa").arg(aspas(nome));
    return d;
}

}   // namespace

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

EstadoBanco examinaEsquema(const dao::EsquemaDoArquivo &esquema, QStringList *diferencas)
{
    for (const QString &t : tabelasDaEscola()) {
        bool tem = false;
        for (auto i = esquema.campos.cbegin(); i != esquema.campos.cend() && !tem; ++i)
            tem = i.key().compare(t, Qt::CaseInsensitive) == 0;
        if (!tem) return EstadoBanco::Estranho;
    }
    const QStringList d = diferencasDoEsquema(esquema);
    if (diferencas) *diferencas = d;
    return d.isEmpty() ? EstadoBanco::DaEscola : EstadoBanco::Alterado;
}

QString resumoDasDiferencas(const QStringList &diferencas)
{
    constexpr int mostradas = 3;
    QString quais = diferencas.mid(0, mostradas).join(QStringLiteral("; "));
    if (const qsizetype outras = diferencas.size() - mostradas; outras > 0)
        quais += QStringLiteral("; e mais %1 %2")
                     .arg(outras)
                     .arg(outras == 1 ? QString::fromUtf8("diferença") : QString::fromUtf8("diferenças"));
    return quais;
}

namespace {

// The look at every start on the file `arquivo` open on `db`: the whole schema, as a restore looks at
// it (nothing of it is run), and the structure as the interior pages of the trees show it
// (dao::olhaEstrutura: where each table and index begins, no page named twice by two of them or by one
// and the chain of free pages, no loop); the header was looked at before the engine was given the file.
// Some 10 ms on the benchmark's school of 2,000 people, 30 ms on that of 20,000 and 60 to 100 ms on
// that of 100,000, whose interior pages are some 50,000 of 2.5 million (BM_OlharDaPartida, eight
// cores). The rest (the leaves, a long text's chain) is the restore's full check: the engine's
// structure check alone took 36 s over the 2.5 GB of the school of 100,000 people, and 5 s over that
// of 20,000 (quick_check_ms of BM_RecuperaBackup), where the first window has half a second. False,
// the connection closed, when the file is no school's; closed however the look ends but well, since a
// connection left open would be taken for the school's.
bool examina(dao::Database &db, const QString &arquivo, bool estrutura = true)
{
    try {
        QStringList diferencas;
        const EstadoBanco estado = examinaEsquema(dao::leEsquema(db), &diferencas);
        if (estado == EstadoBanco::Estranho) {
            db.close();
            return false;
        }
        if (estado == EstadoBanco::Alterado)
            throw dao::DaoError::make(dao::errDamagedDatabase, arquivo, resumoDasDiferencas(diferencas));
        if (const QStringList danos = estrutura ? dao::olhaEstrutura(db) : QStringList(); !danos.isEmpty())
            throw dao::DaoError::make(dao::errDamagedDatabase, arquivo, danos.join(QStringLiteral("; ")));
        return true;
    } catch (...) {
        db.close();
        throw;
    }
}

// Opens `arquivo` on `db` for the look, nothing written into it: a log of saves is read, with the
// file, without the right to write (a connection that cannot write leaves the log's index it made
// beside the file, so a file without a log is opened as the program's connection is, which writes
// nothing before a save and takes what it made away as it closes). Whether a log is there.
bool abreParaOlhar(dao::Database &db, const QString &arquivo, const QString &senha)
{
    const bool comLog = dao::Database::hasLog(arquivo);
    if (comLog)
        db.openReadOnly(arquivo, senha);
    else
        db.open(arquivo, senha);
    return comLog;
}

}   // namespace

bool abreSeDaEscola(dao::Database &db, const QString &arquivo, const QString &senha, bool doPrograma)
{
    // Once the file and its log pass, the same file and log are opened for the program's saves.
    const bool comLog = abreParaOlhar(db, arquivo, senha);
    if (!examina(db, arquivo, !doPrograma)) return false;
    if (comLog) {
        db.close();
        db.open(arquivo, senha);
    }
    // Only now may the file be written: switching the journal writes its header.
    db.useWriteAheadLog();
    return true;
}

bool escolaQueAbre(dao::Database &db, const QString &arquivo, const QString &senha)
{
    abreParaOlhar(db, arquivo, senha);
    if (!examina(db, arquivo)) return false;
    db.close();
    return true;
}

QList<dao::Database::SideFile> assentaArquivosLaterais(const QString &arquivo, const QString &senha,
                                                       const QDateTime &agora, int *naoEntrou)
{
    if (naoEntrou) *naoEntrou = 0;
    // What lies beside a file another program has open is in use: the file cannot be replaced.
    dao::Database::refuseIfOpenElsewhere(arquivo);
    auto separados = dao::Database::setAsideSideFiles(arquivo, senha, agora);
    auto &db = dao::Database::instance();
    // Only a log or the undo of a save cut short has anything to go into the file: the program's own
    // close leaves neither, and the file is not opened again for nothing (the key takes a while).
    // (A look the system refused, at the journal or at the file, raises: never taken for an empty one,
    // which would leave the file's own saves out of it and put them aside, or remove its undo.)
    const auto naoVazio = [](const QString &f) {
        struct stat st {};
        return dao::Database::lookAt(f, st, true) && st.st_size > 0;
    };
    const bool temLado = dao::Database::hasLog(arquivo) || naoVazio(arquivo + QStringLiteral("-journal"));
    int porque = 0;
    if (temLado && naoVazio(arquivo) && !db.isOpen()) {
        try {
            if (abreSeDaEscola(db, arquivo, senha)) db.checkpoint({}, &porque);
        } catch (const dao::DaoError &e) {
            db.close();
            // A read or an opening the system refused says nothing of the file or its log: nothing is
            // put aside for it, and the refusal goes up.
            if (e.refusedBySystem()) throw;
            // Not a school's database that opens: its own log cannot go into it.
        }
        db.close();
    }
    // The file's own saves that the disk would not let go into it stay where they are, for the caller
    // to stop before anything moves.
    if (naoEntrou && dao::Database::hasLog(arquivo)) {
        *naoEntrou = porque ? porque : EIO;
        return separados;
    }
    separados += dao::Database::setAsideSideFiles(arquivo, senha, agora, true);
    dao::Database::removeSideFiles(arquivo);
    return separados;
}

} // namespace schema
