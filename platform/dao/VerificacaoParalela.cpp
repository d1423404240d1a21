#include "VerificacaoParalela.h"

#include "Collation.h"
#include "Connection.h"
#include "Database.h"
#include "FileLayer.h"
#include "LogRecord.h"
#include "SqlValue.h"
#include "SystemErrors.h"

#include <QHashFunctions>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

namespace dao {

namespace {

// A table's rows are read in pieces of this many rowids, so that the connections share even the
// largest table; a hundred pieces at most, whatever rowids a file holds.
constexpr quint64 kRowidsPorParte = 32768;
constexpr quint64 kPartesPorTabela = 100;
// Rows between two looks at whether the check is to stop, and two additions to the progress.
constexpr int kLinhasPorAviso = 256;

// How many connections work beside the one that checks the structure.
int conexoesAParte() { return int(std::clamp(std::thread::hardware_concurrency(), 2u, 4u)) - 1; }

// Frees a statement however its steps end.
struct Comando {
    sqlite3_stmt *st = nullptr;
    Comando() = default;
    Comando(sqlite3 *db, const QByteArray &sql)
    {
        sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
    }
    ~Comando() { sqlite3_finalize(st); }
    Comando(Comando &&o) noexcept : st(std::exchange(o.st, nullptr)) {}
    Comando &operator=(Comando &&o) noexcept
    {
        std::swap(st, o.st);
        return *this;
    }
    QString texto(int coluna) const
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, coluna)),
                                 sqlite3_column_bytes(st, coluna));
    }
};

// The plan the engine makes for `sql`, its lines joined by '|'.
QString plano(sqlite3 *db, const QByteArray &sql)
{
    QStringList linhas;
    Comando c(db, "EXPLAIN QUERY PLAN " + sql);
    while (c.st && sqlite3_step(c.st) == SQLITE_ROW) linhas << c.texto(3);
    return linhas.join(u'|');
}

// The text orders whose comparison this check makes as the engine makes it.
enum class Ordem { Binaria, SemCaixa, PtBr };

// An index of a table. One of fields alone, in a text order known here, is checked by one walk in
// its order: its entries in strictly increasing order (a b-tree whose keys, interior ones included,
// come in order is one every search finds its way in), none repeated in a unique one, and, as a
// whole, the same entries as its table's rows give (their number, and a sum of a keyed digest of
// each). Any other (an expression) has each row of its table looked up in it, and its entries counted.
struct Indice {
    QString nome;
    int chaves = 0;
    bool unico = false;
    bool emOrdem = false;
    std::vector<Ordem> ordens;        // per key, walked in order
    std::vector<bool> descendentes;   // per key, walked in order
    QByteArray campos;                // its keys as a row of its table gives them: "k1, k2"
    QByteArray leitura;               // walked in order: its entries, keys and rowid
    QByteArray procura;               // looked up: the row's entry, by its keys and its rowid
    QByteArray repetido;              // looked up, unique: the entries with the row's keys
    QByteArray conta;                 // looked up: every entry
    std::atomic<qint64> entradas{-1};
    std::atomic<quint64> somaDoIndice{0}, somaDaTabela{0};
};

struct Tabela {
    QString nome;
    QByteArray aspas;
    std::vector<std::unique_ptr<Indice>> indices;
    QStringList naoNulos;
    QByteArray leitura;   // the rows of a piece: rowid, every index's keys and the NOT NULL fields
    qint64 primeiro = 1, ultimo = 0;
    std::atomic<qint64> linhas{0};
};

// One piece of work for a connection: the rows of a table between two rowids, or an index's entries.
struct Parte {
    Tabela *tabela;
    Indice *indice;   // its entries, when set
    qint64 de, ate;
};

// The key list of an index as its statement writes it ("CREATE INDEX n ON t (k1, k2)"), each key
// without its ASC/DESC; empty when the statement is not of that shape (a WHERE after the list).
QStringList chavesDoComando(const QString &sql)
{
    QStringList chaves;
    QString atual;
    int nivel = 0;
    bool fechou = false;
    QChar aspa;
    for (const QChar c : sql) {
        if (!aspa.isNull()) {
            if (c == aspa) aspa = QChar();
            if (nivel > 0) atual += c;
        } else if (fechou) {
            if (!c.isSpace()) return {};
        } else if (c == u'"' || c == u'\'' || c == u'`' || c == u'[') {
            aspa = c == u'[' ? QChar(u']') : c;
            if (nivel > 0) atual += c;
        } else if (c == u'(') {
            if (nivel++ > 0) atual += c;
        } else if (c == u')') {
            if (--nivel > 0) {
                atual += c;
            } else {
                chaves << atual;
                fechou = true;
            }
        } else if (c == u',' && nivel == 1) {
            chaves << atual;
            atual.clear();
        } else if (nivel > 0) {
            atual += c;
        }
    }
    if (!fechou) return {};
    static const QRegularExpression ordem(QStringLiteral("\\s+(ASC|DESC)\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (QString &k : chaves) k = k.remove(ordem).trimmed();
    return chaves;
}

// Reads the index `nome` of `tabela` and makes its statements: false when it is not one this check
// can follow, and the engine's own full check must be made instead.
bool preparaIndice(sqlite3 *db, Tabela &tabela, Indice &indice)
{
    const QByteArray aspas = SqlValue::quote(indice.nome);
    QStringList doComando;
    {
        Comando comando(db, "SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?1");
        const QByteArray nome = indice.nome.toUtf8();
        sqlite3_bind_text(comando.st, 1, nome.constData(), int(nome.size()), SQLITE_TRANSIENT);
        if (comando.st && sqlite3_step(comando.st) == SQLITE_ROW && sqlite3_column_type(comando.st, 0) != SQLITE_NULL)
            doComando = chavesDoComando(comando.texto(0));
    }
    QList<QByteArray> chaves, campos;
    indice.emOrdem = true;
    Comando x(db, "PRAGMA index_xinfo(" + aspas + ")");
    while (x.st && sqlite3_step(x.st) == SQLITE_ROW) {
        if (!sqlite3_column_int(x.st, 5)) continue;   // the rowid after the keys
        const QString colacao = x.texto(4);
        if (sqlite3_column_int(x.st, 1) >= 0) {
            const QByteArray campo = SqlValue::quote(x.texto(2));
            campos << campo;
            chaves << campo + " COLLATE " + SqlValue::quote(colacao);
        } else {
            // An expression, as its statement writes it, with its own text order.
            if (chaves.size() >= doComando.size()) return false;
            campos << doComando[chaves.size()].toUtf8();
            chaves << doComando[chaves.size()].toUtf8();
            indice.emOrdem = false;
        }
        if (colacao.compare(QLatin1String("BINARY"), Qt::CaseInsensitive) == 0)
            indice.ordens.push_back(Ordem::Binaria);
        else if (colacao.compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0)
            indice.ordens.push_back(Ordem::SemCaixa);
        else if (colacao.compare(QLatin1String("PTBR"), Qt::CaseInsensitive) == 0)
            indice.ordens.push_back(Ordem::PtBr);
        else
            indice.emOrdem = false;
        indice.descendentes.push_back(sqlite3_column_int(x.st, 3) != 0);
    }
    if (chaves.isEmpty() || (!doComando.isEmpty() && doComando.size() != chaves.size())) return false;
    indice.chaves = int(chaves.size());
    for (const QByteArray &c : std::as_const(campos)) indice.campos += (indice.campos.isEmpty() ? "" : ", ") + c;
    const QByteArray de = " FROM " + tabela.aspas + " INDEXED BY " + aspas;
    const QString noIndice = QStringLiteral(" INDEX %1").arg(indice.nome);
    // Each statement must be the engine's own walk or search of that index, or this is not the check.
    if (indice.emOrdem) {
        indice.leitura = "SELECT " + indice.campos + ", rowid" + de;
        return plano(db, indice.leitura).endsWith(QLatin1String("USING COVERING") + noIndice);
    }
    QByteArray onde;
    for (int k = 0; k < chaves.size(); ++k)
        onde += (k ? " AND " : "") + chaves[k] + " IS ?" + QByteArray::number(k + 1);
    indice.procura = "SELECT 1" + de + " WHERE " + onde + " AND rowid = ?" + QByteArray::number(chaves.size() + 1);
    indice.repetido = "SELECT count(*)" + de + " WHERE " + onde;
    indice.conta = "SELECT count(rowid)" + de;
    const QString procura = plano(db, indice.procura), repetido = plano(db, indice.repetido);
    return procura.contains(noIndice + QLatin1String(" (")) && procura.endsWith(QLatin1String("rowid=?)")) &&
           procura.count(QLatin1String("=?")) == chaves.size() + 1 && !procura.contains(u'|') &&
           (!indice.unico || (repetido.contains(noIndice + QLatin1String(" (")) &&
                              repetido.count(QLatin1String("=?")) == chaves.size())) &&
           plano(db, indice.conta).endsWith(QLatin1String("USING COVERING") + noIndice);
}

// Reads the tables and indexes of the file open on `db` into `tabelas`, with the statements that
// check them; false when one of them is not of a shape this check can follow.
bool preparaTabelas(sqlite3 *db, std::vector<std::unique_ptr<Tabela>> &tabelas)
{
    {
        Comando t(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND rootpage > 0 ORDER BY rowid");
        if (!t.st) return false;
        while (sqlite3_step(t.st) == SQLITE_ROW) {
            auto tabela = std::make_unique<Tabela>();
            tabela->nome = t.texto(0);
            tabela->aspas = SqlValue::quote(tabela->nome);
            tabelas.push_back(std::move(tabela));
        }
    }
    for (auto &tp : tabelas) {
        Tabela &tabela = *tp;
        QByteArray lidas = "rowid";
        {
            Comando c(db, "PRAGMA table_info(" + tabela.aspas + ")");
            while (c.st && sqlite3_step(c.st) == SQLITE_ROW)
                if (sqlite3_column_int(c.st, 3)) tabela.naoNulos << c.texto(1);
        }
        Comando lista(db, "PRAGMA index_list(" + tabela.aspas + ")");
        if (!lista.st) return false;
        while (sqlite3_step(lista.st) == SQLITE_ROW) {
            if (sqlite3_column_count(lista.st) < 5 || sqlite3_column_int(lista.st, 4)) return false;   // partial
            auto indice = std::make_unique<Indice>();
            indice->nome = lista.texto(1);
            indice->unico = sqlite3_column_int(lista.st, 2) != 0;
            if (!preparaIndice(db, tabela, *indice)) return false;
            tabela.indices.push_back(std::move(indice));
        }
        // The row's own values of every index's keys, in the order of the indexes.
        for (const auto &indice : tabela.indices) lidas += ", " + indice->campos;
        for (const QString &c : std::as_const(tabela.naoNulos)) lidas += ", " + SqlValue::quote(c);
        // (Read straight by rowid, or, in a table the planner's statistics show small, by a scan.)
        tabela.leitura = "SELECT " + lidas + " FROM " + tabela.aspas + " NOT INDEXED WHERE rowid BETWEEN ?1 AND ?2";
        Comando limites(db, "SELECT min(rowid), max(rowid) FROM " + tabela.aspas);
        if (!limites.st || sqlite3_step(limites.st) != SQLITE_ROW) return false;
        if (sqlite3_column_type(limites.st, 0) != SQLITE_NULL) {
            tabela.primeiro = sqlite3_column_int64(limites.st, 0);
            tabela.ultimo = sqlite3_column_int64(limites.st, 1);
        }
    }
    return true;
}

// The check under way: its pieces, what has been done of them and the problems found.
struct Verificacao {
    QString arquivo;
    QByteArray chave;
    size_t semente = 0;   // of the digest of each entry, drawn anew for each check
    std::vector<Parte> partes;
    std::atomic<size_t> proxima{0};
    std::atomic<double> feito{0};   // rows and entries gone past
    std::atomic<bool> parar{false};
    std::mutex trava;
    std::condition_variable terminou;
    int ativos = 0;
    QStringList achados;
    std::vector<sqlite3 *> conexoes;   // those at work, to be interrupted at the first problem
    // The system's error of the first read (or opening, or look) of the file or of what lies beside it
    // that it refused, on any connection: what the check found then says nothing of the file (the
    // engine's own check takes a page it could not get for a fault of the file's), and the check stops.
    // The file it refused, where it is known (guarded by `trava`).
    std::atomic<int> recusada{0};
    QString recusadoEm;

    void acha(const QString &problema)
    {
        std::lock_guard<std::mutex> l(trava);
        achados << problema;
        paraTodas();
    }
    void recusa(int erro, const QString &em = {})
    {
        int nenhum = 0;
        const bool primeira = recusada.compare_exchange_strong(nenhum, erro ? erro : EIO);
        std::lock_guard<std::mutex> l(trava);
        if (primeira) recusadoEm = em;
        paraTodas();
    }

private:
    void paraTodas()
    {
        parar = true;
        for (sqlite3 *c : conexoes) sqlite3_interrupt(c);
    }
};

// Tells `v` of a read of the file that the system refused on this thread since it was last asked
// (takeReadRefusal): the check's, whatever the engine made of it.
void contaRecusa(Verificacao &v)
{
    if (const int erro = takeReadRefusal()) v.recusa(erro);
}

// The digest of one entry, an index's keys and its rowid as the row or the index gives them, keyed
// by `semente`: a number equal to an integer (5.0 and 5) digests as that integer, as the engine
// takes them equal.
quint64 resumo(sqlite3_stmt *st, int de, int chaves, sqlite3_int64 rowid, size_t semente)
{
    size_t h = semente;
    for (int k = 0; k < chaves; ++k) {
        const int tipo = sqlite3_column_type(st, de + k);
        if (tipo == SQLITE_FLOAT) {
            const double r = sqlite3_column_double(st, de + k);
            if (r >= -9223372036854775808.0 && r < 9223372036854775808.0 && double(qint64(r)) == r)
                h = qHash(qint64(r), h ^ SQLITE_INTEGER);
            else
                h = qHashBits(&r, sizeof r, h ^ SQLITE_FLOAT);
        } else if (tipo == SQLITE_INTEGER) {
            h = qHash(qint64(sqlite3_column_int64(st, de + k)), h ^ SQLITE_INTEGER);
        } else if (tipo == SQLITE_NULL) {
            h = qHash(quint64(SQLITE_NULL), h);
        } else {
            const void *p = tipo == SQLITE_TEXT ? static_cast<const void *>(sqlite3_column_text(st, de + k))
                                                : sqlite3_column_blob(st, de + k);
            const int n = sqlite3_column_bytes(st, de + k);
            h = qHashBits(p, size_t(n), qHash(quint64(n), h ^ size_t(tipo)));
        }
    }
    return qHash(qint64(rowid), h);
}

// One value of an index's entry, kept for the next one to be compared with.
struct Valor {
    int tipo = SQLITE_NULL;
    sqlite3_int64 inteiro = 0;
    double real = 0;
    QByteArray bytes;

    void guarda(sqlite3_stmt *st, int coluna)
    {
        tipo = sqlite3_column_type(st, coluna);
        if (tipo == SQLITE_INTEGER)
            inteiro = sqlite3_column_int64(st, coluna);
        else if (tipo == SQLITE_FLOAT)
            real = sqlite3_column_double(st, coluna);
        else if (tipo != SQLITE_NULL) {
            const char *p = tipo == SQLITE_TEXT ? reinterpret_cast<const char *>(sqlite3_column_text(st, coluna))
                                                : static_cast<const char *>(sqlite3_column_blob(st, coluna));
            const int n = sqlite3_column_bytes(st, coluna);
            bytes.resize(n);   // within what it held before, once it has held a long one
            if (n > 0) std::memcpy(bytes.data(), p, size_t(n));
        }
    }
};

// How the engine orders two values of one key of an index: by kind (nothing, numbers, texts, bytes),
// numbers by value, texts in the key's text order, bytes as bytes.
int comparaValores(const Valor &a, sqlite3_stmt *st, int coluna, Ordem ordem)
{
    const int tb = sqlite3_column_type(st, coluna);
    auto classe = [](int t) {
        return t == SQLITE_NULL ? 0 : t == SQLITE_INTEGER || t == SQLITE_FLOAT ? 1 : t == SQLITE_TEXT ? 2 : 3;
    };
    if (classe(a.tipo) != classe(tb)) return classe(a.tipo) < classe(tb) ? -1 : 1;
    switch (classe(a.tipo)) {
    case 0: return 0;
    case 1: {
        if (a.tipo == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
            const sqlite3_int64 y = sqlite3_column_int64(st, coluna);
            return a.inteiro < y ? -1 : a.inteiro > y ? 1 : 0;
        }
        const double x = a.tipo == SQLITE_INTEGER ? double(a.inteiro) : a.real, y = sqlite3_column_double(st, coluna);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    default: {
        const char *y = tb == SQLITE_TEXT ? reinterpret_cast<const char *>(sqlite3_column_text(st, coluna))
                                          : static_cast<const char *>(sqlite3_column_blob(st, coluna));
        const int nx = int(a.bytes.size()), ny = sqlite3_column_bytes(st, coluna);
        if (tb == SQLITE_TEXT && ordem == Ordem::PtBr)
            return PtBrCollation::instance().compareUtf8(a.bytes.constData(), nx, y, ny);
        const int m = std::min(nx, ny);
        const int r = m == 0                                          ? 0
                      : tb == SQLITE_TEXT && ordem == Ordem::SemCaixa ? sqlite3_strnicmp(a.bytes.constData(), y, m)
                                                                      : std::memcmp(a.bytes.constData(), y, size_t(m));
        return r != 0 ? (r < 0 ? -1 : 1) : (nx < ny ? -1 : nx > ny ? 1 : 0);
    }
    }
}

// An index walked in its order: each entry after the one before it, none repeated in a unique one;
// its number and the sum of their digests, for the rows of its table to be compared with.
void percorreIndice(sqlite3 *db, Verificacao &v, Indice &indice)
{
    Comando leitura(db, indice.leitura);
    if (!leitura.st) return v.acha(QString::fromUtf8(sqlite3_errmsg(db)));
    const int n = indice.chaves;
    std::vector<Valor> antes;
    antes.resize(size_t(n));
    sqlite3_int64 rowidAntes = 0;
    quint64 soma = 0;
    qint64 entradas = 0;
    int rc;
    while ((rc = sqlite3_step(leitura.st)) == SQLITE_ROW) {
        const sqlite3_int64 rowid = sqlite3_column_int64(leitura.st, n);
        if (entradas > 0) {
            int c = 0;
            bool nulo = false;
            for (int k = 0; k < n && c == 0; ++k) {
                nulo = nulo || sqlite3_column_type(leitura.st, k) == SQLITE_NULL;
                c = comparaValores(antes[size_t(k)], leitura.st, k, indice.ordens[size_t(k)]);
                if (indice.descendentes[size_t(k)]) c = -c;
            }
            if (c == 0 && indice.unico && !nulo)
                return v.acha(QStringLiteral("non-unique entry in index %1").arg(indice.nome));
            if (c == 0) c = rowidAntes < rowid ? -1 : rowidAntes > rowid ? 1 : 0;
            if (c >= 0) return v.acha(QStringLiteral("row %1 out of order in index %2").arg(rowid).arg(indice.nome));
        }
        for (int k = 0; k < n; ++k) antes[size_t(k)].guarda(leitura.st, k);
        rowidAntes = rowid;
        soma += resumo(leitura.st, 0, n, rowid, v.semente);
        if (++entradas % kLinhasPorAviso == 0) {
            v.feito += kLinhasPorAviso;
            if (v.parar) return;
        }
    }
    if (rc != SQLITE_DONE) {
        if (!v.parar) v.acha(QString::fromUtf8(sqlite3_errmsg(db)));
        return;
    }
    v.feito += double(entradas % kLinhasPorAviso);
    indice.somaDoIndice = soma;
    indice.entradas = entradas;
}

void contaEntradas(sqlite3 *db, Verificacao &v, Indice &indice)
{
    Comando conta(db, indice.conta);
    const int rc = conta.st ? sqlite3_step(conta.st) : SQLITE_ERROR;
    if (rc != SQLITE_ROW) {
        if (!v.parar) v.acha(QString::fromUtf8(sqlite3_errmsg(db)));
        return;
    }
    indice.entradas = sqlite3_column_int64(conta.st, 0);
}

// The rows of a table between two rowids: each one's digest for every index walked in order, each
// one looked up in every other index, its NOT NULL fields checked.
void leLinhas(sqlite3 *db, Verificacao &v, Tabela &t, const Parte &p,
              std::vector<std::pair<Comando, Comando>> &comandos)
{
    Comando leitura(db, t.leitura);
    if (!leitura.st) return v.acha(QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_bind_int64(leitura.st, 1, p.de);
    sqlite3_bind_int64(leitura.st, 2, p.ate);
    std::vector<quint64> somas(t.indices.size(), 0);
    qint64 linhas = 0;
    double avisado = double(p.de);
    int rc;
    while ((rc = sqlite3_step(leitura.st)) == SQLITE_ROW) {
        const sqlite3_int64 rowid = sqlite3_column_int64(leitura.st, 0);
        int coluna = 1;
        for (size_t i = 0; i < t.indices.size(); ++i) {
            const Indice &indice = *t.indices[i];
            if (indice.emOrdem) {
                somas[i] += resumo(leitura.st, coluna, indice.chaves, rowid, v.semente);
                coluna += indice.chaves;
                continue;
            }
            auto &[procura, repetido] = comandos[i];
            bool nulo = false;
            for (int k = 0; k < indice.chaves; ++k) {
                sqlite3_value *valor = sqlite3_column_value(leitura.st, coluna + k);
                nulo = nulo || sqlite3_value_type(valor) == SQLITE_NULL;
                sqlite3_bind_value(procura.st, k + 1, valor);
                if (indice.unico) sqlite3_bind_value(repetido.st, k + 1, valor);
            }
            sqlite3_bind_int64(procura.st, indice.chaves + 1, rowid);
            const int achou = sqlite3_step(procura.st);
            sqlite3_reset(procura.st);
            if (achou != SQLITE_ROW) {
                if (achou != SQLITE_DONE) return v.acha(QString::fromUtf8(sqlite3_errmsg(db)));
                return v.acha(QStringLiteral("row %1 missing from index %2").arg(rowid).arg(indice.nome));
            }
            if (indice.unico && !nulo) {
                const int contou = sqlite3_step(repetido.st);
                const qint64 iguais = contou == SQLITE_ROW ? sqlite3_column_int64(repetido.st, 0) : 0;
                sqlite3_reset(repetido.st);
                if (contou != SQLITE_ROW) return v.acha(QString::fromUtf8(sqlite3_errmsg(db)));
                if (iguais > 1) return v.acha(QStringLiteral("non-unique entry in index %1").arg(indice.nome));
            }
            coluna += indice.chaves;
        }
        for (const QString &campo : std::as_const(t.naoNulos))
            if (sqlite3_column_type(leitura.st, coluna++) == SQLITE_NULL)
                return v.acha(QStringLiteral("NULL value in %1.%2").arg(t.nome, campo));
        if (++linhas % kLinhasPorAviso == 0) {
            v.feito += double(rowid) - avisado;
            avisado = double(rowid);
            if (v.parar) return;
        }
    }
    if (rc != SQLITE_DONE) {
        if (!v.parar) v.acha(QString::fromUtf8(sqlite3_errmsg(db)));
        return;
    }
    v.feito += double(p.ate) - avisado + 1;
    t.linhas += linhas;
    for (size_t i = 0; i < t.indices.size(); ++i) t.indices[i]->somaDaTabela += somas[i];
}

// Takes pieces on the connection `db` until none is left or the check stops.
void trabalha(sqlite3 *db, Verificacao &v)
{
    Tabela *preparada = nullptr;
    std::vector<std::pair<Comando, Comando>> comandos;
    for (size_t i; !v.parar && (i = v.proxima++) < v.partes.size();) {
        const Parte &p = v.partes[i];
        if (p.indice) {
            if (p.indice->emOrdem)
                percorreIndice(db, v, *p.indice);
            else
                contaEntradas(db, v, *p.indice);
            continue;
        }
        if (preparada != p.tabela) {
            comandos.clear();
            for (const auto &indice : p.tabela->indices) {
                if (indice->emOrdem) {
                    comandos.emplace_back();
                    continue;
                }
                comandos.emplace_back(Comando(db, indice->procura),
                                      indice->unico ? Comando(db, indice->repetido) : Comando());
                if (!comandos.back().first.st || (indice->unico && !comandos.back().second.st))
                    return v.acha(QString::fromUtf8(sqlite3_errmsg(db)));
            }
            preparada = p.tabela;
        }
        leLinhas(db, v, *p.tabela, p, comandos);
    }
}

// A connection of its own taking pieces beside the others, on a thread of its own. One that cannot be
// opened leaves its share to them; one that the system refused to read, open or look at (the file, or
// what lies beside it) stops the check, which tells the refusal.
void trabalhaAParte(Verificacao &v)
{
    // Named for whoever looks at the process (a debugger, top).
    pthread_setname_np(pthread_self(), "kvd-verifica");
    Connection c;
    try {
        c = openConnection(v.arquivo, v.chave, SQLITE_OPEN_READONLY);
    } catch (const DaoError &e) {
        if (e.refusedBySystem()) v.recusa(e.systemError(), e.file());
    }
    if (!c.db && (c.readRefused || (c.failedAt == Connection::Opened && c.systemError != 0 && !nothingThere(c.systemError))))
        v.recusa(c.systemError, c.refusedFile);
    if (c.db) {
        {
            std::lock_guard<std::mutex> l(v.trava);
            v.conexoes.push_back(c.db);
        }
        trabalha(c.db, v);
        contaRecusa(v);
    }
    std::lock_guard<std::mutex> l(v.trava);
    v.conexoes.erase(std::remove(v.conexoes.begin(), v.conexoes.end(), c.db), v.conexoes.end());
    sqlite3_close_v2(c.db);
    --v.ativos;
    v.terminou.notify_all();
}

// How far the check has come: the structure check reads every page of the file once (its reads
// are counted, on the thread that makes it), and the rest goes through every row and entry of the
// tables and indexes it follows (counted as they go). The figure stops at 99 until the check ends.
struct Andamento {
    const Verificacao *v = nullptr;
    double paginas = 1, trabalho = 0;
    qint64 lidos = 0;   // bytes read of the file by the structure check
    const std::function<void(int)> *progresso = nullptr;
    int ultimo = 0;
    bool estrutura = true;   // the structure check still under way

    void conta()
    {
        const double e = estrutura ? qMin(1.0, double(lidos) / (paginas * double(Database::pageSize))) : 1.0;
        const double l = trabalho > 0 ? qMin(1.0, v->feito / trabalho) : 1.0;
        const int percentual = qMin(99, int(99 * (e + l) / 2));
        if (percentual > ultimo && *progresso) {
            ultimo = percentual;
            (*progresso)(percentual);
        }
    }
};
// The check under way on this thread: the reads of its file land on the thread that makes it.
thread_local Andamento *andamento = nullptr;

// The files of the counting layer: the file beneath, and whether it is a database file itself.
struct ArquivoContado {
    sqlite3_file base;
    sqlite3_file *real;
    bool banco;
};

sqlite3_file *real(sqlite3_file *f) { return reinterpret_cast<ArquivoContado *>(f)->real; }

int fechaContado(sqlite3_file *f) { return closeBeneath(reinterpret_cast<ArquivoContado *>(f)->real); }

int leContado(sqlite3_file *f, void *b, int n, sqlite3_int64 o)
{
    auto *p = reinterpret_cast<ArquivoContado *>(f);
    const int rc = p->real->pMethods->xRead(p->real, b, n, o);
    if (p->banco && andamento) {
        andamento->lidos += n;
        andamento->conta();
    }
    return rc;
}

const sqlite3_io_methods metodosContados = FileLayer<real>::methods(fechaContado, nullptr, nullptr, leContado);

int abreContado(sqlite3_vfs *, const char *nome, sqlite3_file *f, int flags, int *saida)
{
    auto *p = reinterpret_cast<ArquivoContado *>(f);
    p->base.pMethods = nullptr;
    if (const int rc = openBeneath(sqlite3_vfs_find(recordingVfs()), nome, &p->real, flags, saida); rc != SQLITE_OK)
        return rc;
    p->banco = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    p->base.pMethods = &metodosContados;
    return SQLITE_OK;
}

}   // namespace

QStringList problemas(sqlite3 *db, const char *verificacao)
{
    QStringList achados;
    Comando c(db, verificacao);
    int rc = c.st ? SQLITE_ROW : SQLITE_ERROR;
    while (c.st && (rc = sqlite3_step(c.st)) == SQLITE_ROW)
        if (c.texto(0) != QLatin1String("ok")) achados << c.texto(0);
    if (rc != SQLITE_DONE) achados << QString::fromUtf8(sqlite3_errmsg(db));
    return achados;
}

const char *camadaQueConta()
{
    return registerLayer<abreContado>("korvandile-verificacao", int(sizeof(ArquivoContado)));
}

QStringList verificaEmParalelo(sqlite3 *primeira, const QString &arquivo, const QString &senha,
                               const std::function<void(int)> &progresso)
{
    Verificacao v;
    takeReadRefusal();   // what this thread met before is not the check's
    std::vector<std::unique_ptr<Tabela>> tabelas;
    const bool procurando = preparaTabelas(primeira, tabelas);
    v.arquivo = arquivo;
    v.chave = senha.toUtf8();
    v.semente = size_t(QRandomGenerator::system()->generate64());
    double trabalho = 0;
    if (procurando) {
        // The largest tables first, so that no connection is left with a long one at the end.
        std::vector<Tabela *> ordem;
        for (auto &t : tabelas) ordem.push_back(t.get());
        std::stable_sort(ordem.begin(), ordem.end(), [](Tabela *a, Tabela *b) {
            return quint64(a->ultimo) - quint64(a->primeiro) > quint64(b->ultimo) - quint64(b->primeiro);
        });
        for (Tabela *t : ordem) {
            if (t->indices.empty() && t->naoNulos.isEmpty()) continue;
            const bool vazia = t->ultimo < t->primeiro;
            // Unsigned, so that no file's rowids (negative ones, the largest) overflow.
            const quint64 alem = vazia ? 0 : quint64(t->ultimo) - quint64(t->primeiro);
            for (auto &i : t->indices) {
                v.partes.push_back({t, i.get(), 0, 0});
                if (i->emOrdem && !vazia) trabalho += double(alem) + 1;
            }
            if (vazia) continue;
            trabalho += double(alem) + 1;
            const quint64 partes = std::clamp<quint64>(alem / kRowidsPorParte + 1, 1, kPartesPorTabela);
            const quint64 tamanho = alem / partes + 1;
            for (quint64 de = 0;; de += tamanho) {
                const quint64 ate = alem - de < tamanho ? alem : de + tamanho - 1;
                v.partes.push_back({t, nullptr, qint64(quint64(t->primeiro) + de), qint64(quint64(t->primeiro) + ate)});
                if (ate == alem) break;
            }
        }
    }

    Andamento a;
    a.v = &v;
    a.trabalho = trabalho;
    a.progresso = &progresso;
    andamento = &a;
    struct Solta {
        ~Solta() { andamento = nullptr; }
    } solta;
    {
        Comando paginas(primeira, "PRAGMA page_count");
        if (paginas.st && sqlite3_step(paginas.st) == SQLITE_ROW)
            a.paginas = qMax<double>(1, double(sqlite3_column_int64(paginas.st, 0)));
    }
    if (!procurando) a.paginas *= 3;   // the full check reads much of the file again for its indexes

    std::vector<std::thread> fios;
    if (!v.partes.empty()) {
        const int n = conexoesAParte();
        v.ativos = n;
        for (int i = 0; i < n; ++i) fios.emplace_back(trabalhaAParte, std::ref(v));
    }
    {
        std::lock_guard<std::mutex> l(v.trava);
        v.conexoes.push_back(primeira);
    }
    const QStringList estrutura = problemas(primeira, procurando ? "PRAGMA quick_check" : "PRAGMA integrity_check");
    a.estrutura = false;
    contaRecusa(v);
    if (!estrutura.isEmpty() && !v.parar) v.acha(estrutura.first());
    // Then this connection takes what pieces are left, beside the others.
    trabalha(primeira, v);
    contaRecusa(v);
    {
        std::unique_lock<std::mutex> l(v.trava);
        while (v.ativos > 0) {
            v.terminou.wait_for(l, std::chrono::milliseconds(50));
            l.unlock();
            a.conta();
            l.lock();
        }
        v.conexoes.clear();
    }
    for (std::thread &f : fios) f.join();
    if (const int erro = v.recusada.load())
        throw DaoError::readFailure(v.recusadoEm.isEmpty() ? arquivo : v.recusadoEm, erro);

    QStringList achados = v.achados;
    if (achados.isEmpty())
        for (const auto &t : tabelas)
            for (const auto &i : t->indices) {
                if (i->entradas < 0) continue;
                if (i->entradas != t->linhas)
                    achados << QStringLiteral("wrong # of entries in index %1").arg(i->nome);
                else if (i->emOrdem && i->somaDoIndice != i->somaDaTabela)
                    achados << QStringLiteral("entries of index %1 differ from its rows").arg(i->nome);
            }
    // What the structure check said beside what stopped the rest.
    for (const QString &e : std::as_const(estrutura))
        if (!achados.contains(e)) achados << e;
    return achados;
}

}   // namespace dao
