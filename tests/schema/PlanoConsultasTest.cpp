// The program's frequent queries keep to their indexes on a school of some size once the file has
// its planner statistics, and the name lists read the index of names and numbers alone.
#include "FixtureEsquema.h"

#include "platform/dao/Connection.h"
#include "platform/dao/Database.h"
#include "core/ListaPessoas.h"
#include "tests/support/DiscoComFalhas.h"

#include <QComboBox>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <atomic>
#include <mutex>
#include <sqlcipher/sqlite3.h>
#include <thread>

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

class PlanoConsultasTest : public FixtureEsquema {
protected:
    // The plan's lines, one text.
    QString plano(const QString &sql, const QList<dao::Variant> &valores)
    {
        QStringList linhas;
        for (const auto &l : db().select(u("EXPLAIN QUERY PLAN ") + sql, valores).rows) linhas << l.back().toString();
        return linhas.join(QStringLiteral("\n"));
    }

    // A school of 500 people, not yet opened by the program (it has no statistics).
    void criaEscolaDe500()
    {
        criaBanco({}, [&] {
            dao::Transacao t;
            for (int i = 0; i < 500; ++i)
                db().execute(u("INSERT INTO pessoal (\"matrícula\", nome) VALUES (?, ?)"),
                             {QString(u("A2024-%1")).arg(i, 5, 10, QLatin1Char('0')), u("PESSOA %1").arg(i)});
            t.commit();
        });
    }

    // A school of a few thousand people with three years of payments, as AbreBanco leaves it.
    void criaEscola()
    {
        criaBanco({}, [&] {
            dao::Transacao t;
            for (int i = 0; i < 3000; ++i) {
                const QString numero = QString(u("A2024-%1")).arg(i, 5, 10, QLatin1Char('0'));
                db().execute(u("INSERT INTO pessoal (\"matrícula\", nome, turma) VALUES (?, ?, ?)"),
                             {numero, u("PESSOA %1").arg(i % 700), u("T%1").arg(i % 30)});
                for (int ano = 2022; ano <= 2024; ++ano)
                    db().execute(u("INSERT INTO pagamentos (\"Matrícula\", \"Ano\", \"Ano_Matrícula\") VALUES (?, ?, ?)"),
                                 {numero, ano, QString::number(ano) + numero});
            }
            t.commit();
        });
        ASSERT_FALSE(abre());   // opened; nothing ended the program
        AtualizaEstatisticas();   // the start's refresh of the statistics, ended
    }
};

// The statements the engine runs from here on, on every connection opened after, each with whether it
// ran on the thread that made the list.
class Rastro {
public:
    Rastro() : principal_(std::this_thread::get_id())
    {
        atual() = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Rastro::liga));
    }
    ~Rastro()
    {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Rastro::liga));
        atual() = nullptr;
    }
    // The statements that ran on the thread that made the list.
    QStringList noFioPrincipal() const
    {
        std::lock_guard<std::mutex> trava(mutex_);
        return principal_ls_;
    }

private:
    static Rastro *&atual()
    {
        static Rastro *r = nullptr;
        return r;
    }
    static int liga(sqlite3 *db, char **, const void *)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &Rastro::viu, nullptr);
        return SQLITE_OK;
    }
    static int viu(unsigned, void *, void *, void *sql)
    {
        Rastro *r = atual();
        if (r && std::this_thread::get_id() == r->principal_) {
            std::lock_guard<std::mutex> trava(r->mutex_);
            r->principal_ls_ << QString::fromUtf8(static_cast<const char *>(sql));
        }
        return 0;
    }

    const std::thread::id principal_;
    mutable std::mutex mutex_;
    QStringList principal_ls_;
};

TEST_F(PlanoConsultasTest, ConsultasFrequentesUsamSeusIndices)
{
    criaEscola();
    // The statistics are there after the start.
    ASSERT_GT(db().scalar(u("SELECT count(*) FROM sqlite_stat1")).toLong(), 0);

    struct Caso {
        const char *descricao;
        QString sql;
        QList<dao::Variant> valores;
        const char *esperado;   // the index the plan names
    };
    const QList<Caso> casos = {
        {"pagamento por número e ano (Seek no índice geral)",
         u("SELECT rowid, * FROM \"pagamentos\" WHERE \"Ano_Matrícula\" >= ?1 ORDER BY \"Ano_Matrícula\", rowid"),
         {u("2023A2024-00010")},
         "INDEX pagamentos.IndGeral"},
        {"pagamento por número e ano (consulta)",
         u("SELECT rowid FROM \"pagamentos\" WHERE \"Matrícula\" = ? AND \"Ano\" = ?"),
         {u("A2024-00010"), 2023},
         "INDEX pagamentos.Primarykey"},
        {"lista de nomes",
         u("SELECT \"nome\", \"matrícula\", rowid FROM \"pessoal\" INDEXED BY \"pessoal_nome_matricula\" ORDER BY "
           "\"nome\""),
         {},
         "USING COVERING INDEX pessoal_nome_matricula"},
        {"lista do histórico",
         u("SELECT \"matrícula\", \"Nome\" FROM \"historico\" ORDER BY \"matrícula\", \"Nome\", rowid"),
         {},
         "USING COVERING INDEX historico_matricula_nome"},
        {"lista do histórico, pedaço seguinte",
         u("SELECT \"matrícula\", \"Nome\" FROM \"historico\" WHERE \"matrícula\" > ? ORDER BY \"matrícula\", "
           "\"Nome\", rowid"),
         {u("A2024-000102023")},
         "USING COVERING INDEX historico_matricula_nome"},
        // Its key is read from the index the list has just read whole, never from the rows.
        {"aluno escolhido na lista do histórico",
         u("SELECT \"matrícula\", min(rowid) FROM \"historico\" INDEXED BY \"historico_matricula_nome\" WHERE "
           "\"matrícula\" = (SELECT \"matrícula\" FROM \"historico\" INDEXED BY \"historico_matricula_nome\" "
           "WHERE \"matrícula\" >= ? ORDER BY \"matrícula\" LIMIT 1)"),
         {u("A2024-00010")},
         "USING COVERING INDEX historico_matricula_nome (Matrícula=?)\nEXECUTE SCALAR SUBQUERY 1\n"
         "SEARCH TABLE historico USING COVERING INDEX historico_matricula_nome (Matrícula>?)"},
        {"nome digitado na lista do histórico",
         u("SELECT \"matrícula\", \"Nome\", rowid FROM \"historico\" INDEXED BY \"historico_nome\" "
           "WHERE \"Nome\" >= ? AND \"Nome\" <= ? AND \"matrícula\" > ?"),
         {u("PESSOA 1"), u("PESSOA 1") + QChar(0xFFFF), u("A2024-000102023")},
         "USING COVERING INDEX historico_nome (Nome>? AND Nome<?)"},
        {"nome digitado na lista de nomes",
         u("SELECT \"nome\", \"matrícula\", rowid FROM \"pessoal\" INDEXED BY \"pessoal_nome_matricula\" "
           "WHERE \"nome\" >= ? AND \"nome\" <= ? ORDER BY \"nome\""),
         {u("PESSOA 1"), u("PESSOA 1") + QChar(0xFFFF)},
         "USING COVERING INDEX pessoal_nome_matricula (nome>? AND nome<?)"},
        {"lista de nomes, pedaço seguinte",
         u("SELECT \"nome\", \"matrícula\", rowid FROM \"pessoal\" INDEXED BY \"pessoal_nome_matricula\" "
           "WHERE \"nome\" > ? ORDER BY \"nome\""),
         {u("PESSOA 3")},
         "USING COVERING INDEX pessoal_nome_matricula (nome>?)"},
        {"pesquisa de todos",
         u("SELECT rowid FROM \"pessoal\" WHERE \"nome\" IS NOT NULL ORDER BY \"nome\" ASC, rowid ASC"),
         {},
         "USING COVERING INDEX pessoal.indnome"},
        {"nomes em branco da pesquisa", u("SELECT rowid FROM \"pessoal\" WHERE \"nome\" = ' '"), {}, "(nome=?)"},
        {"pesquisa por nome",
         u("SELECT rowid FROM \"pessoal\" WHERE \"nome\" IS NOT NULL AND \"nome\" LIKE ? ESCAPE '\\' "
           "ORDER BY \"nome\" DESC, rowid DESC"),
         {u("PESSOA 1%")},
         "USING COVERING INDEX pessoal.indnome"},
        {"pessoas da turma",
         u("SELECT COUNT(*) FROM \"pessoal\" WHERE TRIM(\"turma\") = ?"),
         {u("T3")},
         "INDEX pessoal_turma_aparada"},
        {"número livre",
         u("SELECT \"matrícula\" FROM \"pessoal\" WHERE \"matrícula\" >= ? ORDER BY \"matrícula\""),
         {u("A2024-")},
         "INDEX pessoal.Primarykey"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        const QString p = plano(c.sql, c.valores);
        EXPECT_TRUE(p.contains(u(c.esperado))) << p.toStdString();
        EXPECT_FALSE(p.contains(u("USE TEMP B-TREE FOR ORDER BY"))) << p.toStdString();
    }
}

// ANALYZE reads every index: it runs again only when the school has changed size enough to matter.
TEST_F(PlanoConsultasTest, EstatisticasRefeitasSoQuandoAEscolaMudaDeTamanho)
{
    criaEscola();
    auto contadas = [&] {
        return db().scalar(u("SELECT stat FROM sqlite_stat1 WHERE tbl = 'pessoal' LIMIT 1")).toString().section(u' ', 0, 0).toLongLong();
    };
    ASSERT_EQ(contadas(), 3000);
    auto acrescenta = [&](int de, int quantos) {
        dao::Transacao t;
        for (int i = de; i < de + quantos; ++i)
            db().execute(u("INSERT INTO pessoal (\"matrícula\", nome) VALUES (?, ?)"),
                         {QString(u("A2025-%1")).arg(i, 5, 10, QLatin1Char('0')), u("NOVA %1").arg(i)});
        t.commit();
    };
    acrescenta(0, 500);
    AtualizaEstatisticas();
    EXPECT_EQ(contadas(), 3000);   // a sixth more: the plans stand
    acrescenta(500, 300);
    AtualizaEstatisticas();
    EXPECT_EQ(contadas(), 3800);
}

// Taking the statistics reads every index of the file: seconds on a large school. The start leaves it
// to a thread and a connection of their own, and what they write is what the engine's ANALYZE writes.
TEST_F(PlanoConsultasTest, EstatisticasDaPartidaTomadasForaDoFioDaPartida)
{
    criaBanco({}, [&] {
        dao::Transacao t;
        for (int i = 0; i < 2000; ++i) {
            const QString numero = QString(u("A2024-%1")).arg(i, 5, 10, QLatin1Char('0'));
            db().execute(u("INSERT INTO pessoal (\"matrícula\", nome, turma) VALUES (?, ?, ?)"),
                         {numero, i % 9 ? dao::Variant(u("PESSOA %1").arg(i % 700)) : dao::Variant::null(),
                          u(" T%1 ").arg(i % 30)});
            db().execute(u("INSERT INTO notas (\"matrícula\", ano) VALUES (?, ?)"), {numero, 2024 - i % 3});
        }
        t.commit();
    });
    QStringList daPartida;
    {
        Rastro rastro;
        ASSERT_FALSE(abre());
        daPartida = rastro.noFioPrincipal();
        AtualizaEstatisticas();   // waits for the refresh under way
    }
    EXPECT_EQ(daPartida.filter(u("ANALYZE"), Qt::CaseInsensitive), QStringList());
    EXPECT_EQ(daPartida.filter(u("INDEXED BY"), Qt::CaseInsensitive), QStringList());

    // They are the engine's own.
    auto estatisticas = [&] {
        QStringList r;
        for (const auto &l : db().select(u("SELECT tbl, idx, stat FROM sqlite_stat1 ORDER BY 1, 2")).rows)
            r << l[0].toString() + QLatin1Char('|') + l[1].toString() + QLatin1Char('|') + l[2].toString();
        return r;
    };
    const QStringList tomadas = estatisticas();
    EXPECT_TRUE(tomadas.contains(u("pessoal|pessoal.Primarykey|2000 1")))
        << tomadas.join(QLatin1Char('\n')).toStdString();
    db().analyze();
    EXPECT_EQ(tomadas, estatisticas());
}

// On a disk slow for the refresh's thread (the refresh of a large school takes seconds), the start
// returns with the refresh under way, and the close stops it instead of waiting: it writes nothing,
// and the next start takes the statistics again.
TEST_F(PlanoConsultasTest, NemAPartidaNemOFechamentoEsperamAsEstatisticas)
{
    criaEscolaDe500();
    auto tomadas = [&] { return db().scalar(u("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'")); };
    {
        DiscoComFalhas disco;
        disco.lentoParaOutrosFios(u("escola.mdb"), 100);
        ASSERT_FALSE(abre());
        ASSERT_TRUE(disco.esperaLeituraLenta(20000)) << "a partida não começou a tomar as estatísticas";
        EXPECT_EQ(tomadas(), dao::Variant(qint64(0)));
        reinicia();   // the close
    }
    reabreParaConferir();
    EXPECT_EQ(tomadas(), dao::Variant(qint64(0)));
    reinicia();
    ASSERT_FALSE(abre());
    AtualizaEstatisticas();   // the next start's refresh, waited for here
    EXPECT_EQ(db().scalar(u("SELECT stat FROM sqlite_stat1 WHERE idx = 'pessoal.Primarykey'")),
              dao::Variant(u("500 1")));
}

// Watches every connection opened from here on: the first statement off this thread whose text is
// `texto` is noted, and waits before it runs until the close has begun (fechando()), and a while after.
class VigiaDoFio {
public:
    explicit VigiaDoFio(const char *texto)
    {
        texto_ = texto;
        principal_ = std::this_thread::get_id();
        viu_ = fechando_ = false;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&VigiaDoFio::liga));
    }
    ~VigiaDoFio() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&VigiaDoFio::liga)); }
    // Waits up to 20 s for the statement; whether it came.
    bool esperaVer()
    {
        for (int i = 0; i < 2000 && !viu_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return viu_;
    }
    void fechando() { fechando_ = true; }

private:
    static int liga(sqlite3 *db, char **, const void *)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &VigiaDoFio::viu, nullptr);
        return SQLITE_OK;
    }
    static int viu(unsigned, void *, void *, void *sql)
    {
        if (std::this_thread::get_id() == principal_ || viu_ ||
            qstrcmp(static_cast<const char *>(sql), texto_) != 0)
            return 0;
        viu_ = true;
        for (int i = 0; i < 2000 && !fechando_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return 0;
    }

    static inline const char *texto_ = "";
    static inline std::thread::id principal_;
    static inline std::atomic<bool> viu_{false}, fechando_{false};
};

// The statistics are written in one short save, which a close that comes meanwhile waits for: stopped
// in the middle of the statement that makes their table, the engine kept part of it, ran it again and
// saved both, and the file's list of tables no longer opened.
TEST_F(PlanoConsultasTest, OFechamentoEsperaAGravacaoDasEstatisticas)
{
    criaEscolaDe500();
    VigiaDoFio vigia("ANALYZE sqlite_master");   // the statement that makes the table
    ASSERT_FALSE(abre());
    ASSERT_TRUE(vigia.esperaVer()) << "a partida não gravou as estatísticas";
    vigia.fechando();
    reinicia();   // the close, while the statistics are being written

    reabreParaConferir();
    EXPECT_EQ(db().scalar(u("PRAGMA integrity_check")), dao::Variant(u("ok")));
    EXPECT_EQ(db().scalar(u("SELECT count(*) FROM sqlite_master WHERE name IS NULL")), dao::Variant(qint64(0)));
    EXPECT_EQ(db().scalar(u("SELECT stat FROM sqlite_stat1 WHERE idx = 'pessoal.Primarykey'")),
              dao::Variant(u("500 1")));
}

// Until the save holds its lock it is stopped like the reads: a close that comes while another connection
// (another program's) keeps the save from beginning ends the wait, and nothing is written.
TEST_F(PlanoConsultasTest, OFechamentoNaoEsperaATravaDaGravacaoDasEstatisticas)
{
    criaEscolaDe500();
    sqlite3 *outro = nullptr;
    ASSERT_EQ(sqlite3_open_v2(arquivo().toUtf8().constData(), &outro, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const auto fechaOutro = qScopeGuard([&] { sqlite3_close_v2(outro); });
    const QByteArray chave = senha().toUtf8();
    sqlite3_key(outro, chave.constData(), int(chave.size()));
    VigiaDoFio vigia("BEGIN IMMEDIATE");
    ASSERT_FALSE(abre());
    ASSERT_TRUE(vigia.esperaVer()) << "a partida não gravou as estatísticas";
    sqlite3_busy_timeout(outro, dao::kBusyTimeoutMs);
    ASSERT_EQ(sqlite3_exec(outro, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    vigia.fechando();
    // The other program ends its save a second later: the close's own copy of the log waits for it.
    std::thread outroTermina([outro] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        sqlite3_exec(outro, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    reinicia();   // the close, while the save waits for the other connection's lock
    outroTermina.join();

    reabreParaConferir();
    EXPECT_EQ(db().scalar(u("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'")), dao::Variant(qint64(0)));
}

// The list reads the index alone and gives what the rows give: names in order, equal names in the
// order they were added (not by number), Nulls first; only students when asked; also without the
// index, and also read a few rows at a time.
TEST_F(PlanoConsultasTest, ListaDeNomesIgualALinhasNaOrdemDeInclusao)
{
    criaBanco({}, [&] {
        const QList<QPair<const char *, const char *>> pessoas = {
            {"A2024-00009", "MARIA"}, {"A2024-00002", "ana"}, {"F2024-00001", "ÁLVARO"}, {"A2024-00001", "ANA"},
            {"A2024-00005", "João"},  {"A2024-00003", nullptr}, {"F2024-00002", "ana"},  {"A2024-00004", "JOAO"},
            {"A2024-00008", ""},      {"A2024-00007", "JOÃO"},  {"A2024-00006", "joão"}, {"A2024-00010", nullptr}};
        for (const auto &[numero, nome] : pessoas)
            db().execute(u("INSERT INTO pessoal (\"matrícula\", nome) VALUES (?, ?)"),
                         {u(numero), nome ? dao::Variant(u(nome)) : dao::Variant::null()});
    });
    ASSERT_FALSE(abre());   // opened; nothing ended the program
    auto esperado = [&](bool soAlunos) {
        QStringList r;
        for (const auto &l : db().select(u("SELECT nome, \"matrícula\" FROM pessoal NOT INDEXED ORDER BY nome, rowid")).rows)
            if (!soAlunos || l[1].toString().startsWith(u'A')) r << ItemDaLista(l[0].toString(), l[1].toString());
        return r;
    };
    auto lista = [](bool soAlunos) { return ItensPorNome(soAlunos); };
    EXPECT_EQ(lista(false).mid(0, 3), (QStringList{ItemDaLista({}, u("A2024-00003")), ItemDaLista({}, u("A2024-00010")),
                                                   ItemDaLista({}, u("A2024-00008"))}));
    EXPECT_EQ(lista(false).mid(4, 3), (QStringList{ItemDaLista(u("ana"), u("A2024-00002")), ItemDaLista(u("ANA"), u("A2024-00001")),
                                                   ItemDaLista(u("ana"), u("F2024-00002"))}));
    EXPECT_EQ(lista(false).mid(8, 2), (QStringList{ItemDaLista(u("João"), u("A2024-00005")), ItemDaLista(u("JOÃO"), u("A2024-00007"))}));
    // In a pick-list box: the same items, nothing chosen, and a typed item is found.
    auto naCaixa = [](bool soAlunos) {
        QComboBox caixa;
        caixa.setEditable(true);
        PoeNaCaixa(&caixa, new ModeloPessoas(PessoasPorNome(soAlunos), &caixa));
        EXPECT_EQ(caixa.currentIndex(), -1);
        EXPECT_EQ(caixa.currentText(), QString());
        QStringList r;
        for (int i = 0; i < caixa.count(); ++i) r << caixa.itemText(i);
        if (!r.isEmpty()) {
            EXPECT_EQ(caixa.findText(r.last()), r.size() - 1);
        }
        return r;
    };
    // Read a few rows at a time, a piece never splits a run of equal names.
    auto aosPedacos = [](bool soAlunos, qsizetype pedaco) {
        ListaDePessoas l;
        const LeitorPessoas le = LeitorPorNome(soAlunos);
        while (le(l, {.linhas = pedaco})) {
        }
        QStringList r;
        for (qsizetype i = 0; i < l.size(); ++i) r << l.item(i);
        return r;
    };
    for (int semIndice = 0; semIndice < 2; ++semIndice) {
        SCOPED_TRACE(semIndice);
        EXPECT_EQ(lista(false), esperado(false));
        EXPECT_EQ(lista(true), esperado(true));
        EXPECT_EQ(naCaixa(false), esperado(false));
        EXPECT_EQ(naCaixa(true), esperado(true));
        for (qsizetype pedaco : {1, 2, 3, 5}) {
            EXPECT_EQ(aosPedacos(false, pedaco), esperado(false)) << pedaco;
            EXPECT_EQ(aosPedacos(true, pedaco), esperado(true)) << pedaco;
        }
        if (semIndice == 0) db().execute(u("DROP INDEX \"pessoal_nome_matricula\""));
    }
}

} // namespace
