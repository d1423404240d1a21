#include "core/ListaPessoas.h"

#include "core/ExecutaTratador.h"
#include "platform/dao/Collation.h"
#include "platform/dao/Cursor.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/ui/AosPoucos.h"
#include "schema/Esquema.h"

#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QHash>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScreen>
#include <QStringListModel>
#include <QStyle>
#include <algorithm>
#include <array>
#include <limits>

namespace {

// A list read a piece at a time shows its first piece at once: what a drop-down shows and a good
// deal more, read in well under a millisecond.
constexpr qsizetype primeiroPedaco = 1000;
// The rest starts a moment later, once the window has been painted; each later piece takes about
// this long (the clock looked at after every row), so that the window keeps answering while the
// rest comes, however slow the disk makes each row.
constexpr int esperaMs = 50;
constexpr qint64 pedacoNs = 8'000'000;

using ui::agoraNs;

}   // namespace

QString ItemDaLista(const QString &nome, const QString &matricula)
{
    return nome + QString(1 + qMax(0, 50 - int(nome.size())), u' ') + matricula;
}

bool ItemComeca(const QString &nome, const QString &matricula, const QString &texto)
{
    return ItemDaLista(nome, matricula).startsWith(texto, Qt::CaseInsensitive);
}

FaixaDeNomes NomesQueComecam(const QString &texto)
{
    QString inicio = texto.left(50);
    while (inicio.endsWith(u' ')) inicio.chop(1);
    return {inicio, (inicio.isEmpty() ? QStringLiteral(" ") : inicio) + QChar(0xFFFF)};
}

namespace {

// A text's width in one font as the sum of its characters' advances, each character measured
// once: a list is measured at the cost of reading it. The sum can be off by the kerning of a pair
// of letters, so the widest text it finds is laid out whole for the final figure.
class LarguraPorCaractere {
public:
    explicit LarguraPorCaractere(const QFontMetrics &fm) : fm_(fm)
    {
        for (int c = 0; c < 0x80; ++c) latin1_[size_t(c)] = fm_.horizontalAdvance(QChar(c));
        // The accented letters of the names, measured when first met.
        std::fill(latin1_.begin() + 0x80, latin1_.end(), -1);
    }

    int espaco() const { return latin1_[size_t(' ')]; }

    // The width of UTF-8 text; `unidades` gets its length in UTF-16 units, as a QString counts it.
    int utf8(QByteArrayView t, qsizetype *unidades = nullptr)
    {
        int l = 0;
        qsizetype n = 0;
        for (qsizetype i = 0; i < t.size(); ++n) {
            const auto b = static_cast<unsigned char>(t[i++]);
            if (b < 0x80) {
                l += latin1_[b];
                continue;
            }
            const int seguintes = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
            char32_t c = b & (0x3F >> seguintes);
            for (int k = 0; k < seguintes && i < t.size(); ++k)
                c = (c << 6) | (static_cast<unsigned char>(t[i++]) & 0x3F);
            if (c > 0xFFFF) ++n;
            l += caractere(c);
        }
        if (unidades) *unidades = n;
        return l;
    }
    int texto(QStringView t)
    {
        int l = 0;
        for (qsizetype i = 0; i < t.size(); ++i) {
            char32_t c = t[i].unicode();
            if (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(t[i], t[i + 1]);
                ++i;
            }
            l += caractere(c);
        }
        return l;
    }
    int exata(const QString &t) const { return fm_.horizontalAdvance(t); }

private:
    int caractere(char32_t c)
    {
        if (c < 0x100) {
            int &l = latin1_[c];
            if (l < 0) l = fm_.horizontalAdvance(QChar(c));
            return l;
        }
        auto i = outros_.constFind(c);
        if (i == outros_.cend()) i = outros_.insert(c, fm_.horizontalAdvance(QString::fromUcs4(&c, 1)));
        return *i;
    }

    QFontMetrics fm_;
    std::array<int, 0x100> latin1_{};
    QHash<char32_t, int> outros_;
};

}   // namespace

QString ListaDePessoas::item(qsizetype i) const
{
    const Pessoa &p = pessoas_[size_t(i)];
    const QByteArrayView nome(texto_.constData() + p.inicio, p.nome);
    const QByteArrayView matricula(texto_.constData() + p.inicio + p.nome, p.matricula);
    const auto soAscii = [](QByteArrayView t) {
        return std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    if (soAscii(nome) && soAscii(matricula)) {
        const qsizetype brancos = 1 + qMax(qsizetype(0), 50 - nome.size());
        QString item(nome.size() + brancos + matricula.size(), Qt::Uninitialized);
        char16_t *d = reinterpret_cast<char16_t *>(item.data());
        d = std::copy(nome.begin(), nome.end(), d);
        d = std::fill_n(d, brancos, u' ');
        std::copy(matricula.begin(), matricula.end(), d);
        return item;
    }
    // Accents: the name's length in characters is known only once it is decoded.
    return ItemDaLista(QString::fromUtf8(nome), QString::fromUtf8(matricula));
}

int ListaDePessoas::larguraMaisLarga(const QFontMetrics &fm, qsizetype desde) const
{
    LarguraPorCaractere medida(fm);
    int maior = 0;
    qsizetype qual = -1;
    for (qsizetype i = desde; i < size(); ++i) {
        const Pessoa &p = pessoas_[size_t(i)];
        qsizetype unidades = 0;
        const int nome = medida.utf8(QByteArrayView(texto_.constData() + p.inicio, p.nome), &unidades);
        const int l = nome + int(1 + qMax(qsizetype(0), 50 - unidades)) * medida.espaco() +
                      medida.utf8(QByteArrayView(texto_.constData() + p.inicio + p.nome, p.matricula));
        if (l > maior) {
            maior = l;
            qual = i;
        }
    }
    return qual < 0 ? 0 : qMax(maior, medida.exata(item(qual)));
}

namespace {

// The first character of UTF-8 text (a blank for empty text: the padding an item begins with then).
char32_t primeiroCaractere(QByteArrayView t)
{
    if (t.isEmpty()) return U' ';
    const auto b = static_cast<unsigned char>(t[0]);
    if (b < 0x80) return b;
    const int seguintes = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    char32_t c = b & (0x3F >> seguintes);
    for (qsizetype i = 1; i <= seguintes && i < t.size(); ++i) c = (c << 6) | (static_cast<unsigned char>(t[i]) & 0x3F);
    return c;
}

}   // namespace

qsizetype ListaDePessoas::primeiroQueComeca(const QString &texto) const
{
    if (texto.isEmpty()) return isEmpty() ? -1 : 0;
    // Letter case aside, texts are compared character by character folded: an item whose first
    // character folds otherwise cannot begin with the text.
    const bool pelaPrimeira = !texto.front().isSurrogate();
    const char32_t primeira = QChar::toCaseFolded(char32_t(texto.front().unicode()));
    for (qsizetype i = 0; i < size(); ++i) {
        const Pessoa &p = pessoas_[size_t(i)];
        if (pelaPrimeira) {
            const char32_t c = primeiroCaractere(QByteArrayView(texto_.constData() + p.inicio, p.nome));
            if (c <= 0xFFFF && QChar::toCaseFolded(c) != primeira) continue;
        }
        if (item(i).startsWith(texto, Qt::CaseInsensitive)) return i;
    }
    return -1;
}

qsizetype ListaDePessoas::indiceDoItem(const QString &texto, Qt::CaseSensitivity cs, qsizetype ate) const
{
    const QByteArray alvo = texto.toUtf8();
    const auto minuscula = [](uchar c) { return c >= 'A' && c <= 'Z' ? uchar(c - 'A' + 'a') : c; };
    for (qsizetype i = 0; i < qMin(ate, size()); ++i) {
        const Pessoa &p = pessoas_[size_t(i)];
        // The item ends with the number: compared from the end, byte for byte while both are plain
        // letters and digits (whose case alone may differ when it does not count); past a byte of
        // another character the item is made and compared whole.
        const uchar *numero = reinterpret_cast<const uchar *>(texto_.constData() + p.inicio + p.nome);
        const uchar *fim = reinterpret_cast<const uchar *>(alvo.constData() + alvo.size());
        bool talvez = p.matricula <= alvo.size();
        for (int k = 1; talvez && k <= p.matricula; ++k) {
            const uchar a = numero[p.matricula - k], b = fim[-k];
            if (a >= 0x80 || b >= 0x80) break;
            talvez = a == b || (cs == Qt::CaseInsensitive && minuscula(a) == minuscula(b));
        }
        if (talvez && item(i).compare(texto, cs) == 0) return i;
    }
    return -1;
}

void ListaDePessoas::reservaConforme(const QString &tabela)
{
    const std::optional<qint64> linhas = dao::Database::instance().analyzedRows(tabela);
    if (!linhas) return;
    const qsizetype contadas = qBound(qsizetype(0), qsizetype(*linhas), qsizetype(1) << 22);
    pessoas_.reserve(size_t(contadas));
    texto_.reserve(contadas * 48);
}

void ListaDePessoas::acrescenta(QByteArrayView nome, QByteArrayView matricula, qint64 ordem)
{
    pessoas_.push_back({ordem, texto_.size(), int(nome.size()), int(matricula.size())});
    texto_.append(nome).append(matricula);
}

void ListaDePessoas::remove(qsizetype i, qsizetype quantas)
{
    pessoas_.erase(pessoas_.begin() + i, pessoas_.begin() + i + quantas);
    if (pessoas_.empty()) texto_.clear();
}

namespace {

// Whether two names are equal in the collation, a Null name equal to a Null one only. Most
// neighbours in the name order first differ in a plain character (a digit, a letter other than by
// case): they differ in the collation too, which is then not asked.
bool mesmoNome(const dao::PtBrCollation &colacao, QByteArrayView a, bool aNulo, QByteArrayView b, bool bNulo)
{
    if (aNulo || bNulo) return aNulo == bNulo;
    const auto simples = [](char c) { return c >= 0x20 && c < 0x7F; };
    const auto dobra = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] == b[i] || dobra(a[i]) == dobra(b[i])) continue;
        if (simples(a[i]) && simples(b[i])) return false;
        break;
    }
    return a == b || colacao.compareUtf8(a.data(), int(a.size()), b.data(), int(b.size())) == 0;
}

// Whether the file has the index of names and numbers the name lists read: it is made by the layout
// and at every start, but a file opened some other way may lack it.
bool temIndiceDeNomes()
{
    return schema::temIndice(dao::Database::instance(), QStringLiteral("pessoal_nome_matricula"));
}

}   // namespace

// The people by name a piece at a time. Each piece is one walk of the index on (nome, matrícula)
// from the name after the last piece's on, and ends only where the name changes: the rows of equal
// names come by number in the index, and are put back in the order they were added here, as the
// rows come, which spares the engine a sort through the collation.
class LeituraPorNome {
public:
    explicit LeituraPorNome(bool soAlunos) : soAlunos_(soAlunos) {}

    bool operator()(ListaDePessoas &l, const LimiteDeLeitura &limite)
    {
        auto &db = dao::Database::instance();
        QString sql = selecao();
        QList<dao::Variant> valores;
        if (!comecou_) {
            comecou_ = true;
            l.reservaConforme(QStringLiteral("pessoal"));
        }
        if (temUltimo_) {
            sql += QString::fromUtf8(" WHERE \"nome\" > ?");
            valores << QString::fromUtf8(ultimo_);
        }
        sql += QStringLiteral(" ORDER BY \"nome\"");

        auto &pessoas = l.pessoas_;
        size_t inicioIguais = pessoas.size();
        const auto ordenaIguais = [&] {
            if (pessoas.size() - inicioIguais > 1)
                std::sort(
                    pessoas.begin() + qsizetype(inicioIguais), pessoas.end(),
                    [](const ListaDePessoas::Pessoa &a, const ListaDePessoas::Pessoa &b) { return a.ordem < b.ordem; });
            inicioIguais = pessoas.size();
        };
        const auto &colacao = dao::PtBrCollation::instance();
        // The last row read, listed or not: equal names are told apart from it.
        QByteArray anterior;
        bool temAnterior = false, anteriorNulo = false, basta = false;
        qsizetype lidas = 0;
        dao::Cursor c(db, sql, valores);
        while (c.step()) {
            const QByteArrayView nome = c.utf8(0);
            const bool nulo = nome.isNull();
            if (temAnterior) {
                if (!mesmoNome(colacao, anterior, anteriorNulo, nome, nulo)) {
                    ordenaIguais();
                    // Nulls come first, all together; the next piece starts after a name.
                    if (basta && !anteriorNulo) {
                        ultimo_ = anterior;
                        temUltimo_ = true;
                        return true;
                    }
                }
            }
            basta = basta || limite.passou(++lidas);
            temAnterior = true;
            anteriorNulo = nulo;
            // Copied into the same buffer each time: a new one for each of a hundred thousand rows costs.
            anterior.resize(nome.size());
            std::copy(nome.begin(), nome.end(), anterior.data());
            const QByteArrayView matricula = c.utf8(1);
            // Students are the numbers that begin with "A"; read here rather than asked of the
            // engine, which would cut a piece of text out of every number.
            if (soAlunos_ && !matricula.startsWith('A')) continue;
            l.acrescenta(nome, matricula, c.integer(2));
        }
        ordenaIguais();
        temUltimo_ = false;
        return false;
    }

    // The first item not read yet that begins with `texto`: only the stretch of the index where
    // its name can be is read, from where the reading stopped. Of equal names, the one added first.
    QString procura(const QString &texto)
    {
        if (comecou_ && !temUltimo_) return {};   // all read
        const auto [inicio, fim] = NomesQueComecam(texto);
        const auto &colacao = dao::PtBrCollation::instance();
        QString sql = selecao();
        QList<dao::Variant> valores;
        if (temUltimo_ && colacao.compare(QString::fromUtf8(ultimo_), inicio) >= 0) {
            sql += QString::fromUtf8(" WHERE \"nome\" > ? AND \"nome\" <= ?");
            valores << QString::fromUtf8(ultimo_) << fim;
        } else if (comecou_ || !inicio.isEmpty()) {
            sql += QString::fromUtf8(" WHERE \"nome\" >= ? AND \"nome\" <= ?");
            valores << inicio << fim;
        }
        // (Nothing read yet and blanks typed: from the start, the Nulls that come first included.)
        sql += QStringLiteral(" ORDER BY \"nome\"");

        QByteArray nomeAchado;
        bool achou = false, achadoNulo = false;
        qint64 ordemAchada = 0;
        QString achado;
        dao::Cursor c(dao::Database::instance(), sql, valores);
        const bool semLimite = valores.isEmpty();
        const QByteArray fimUtf8 = fim.toUtf8();
        while (c.step()) {
            const QByteArrayView nome = c.utf8(0);
            if (semLimite && !nome.isNull() &&
                colacao.compareUtf8(nome.data(), int(nome.size()), fimUtf8.constData(), int(fimUtf8.size())) > 0)
                break;
            if (achou && !mesmoNome(colacao, nomeAchado, achadoNulo, nome, nome.isNull()))
                break;   // past the equal names of the first one found
            const QByteArrayView matricula = c.utf8(1);
            if (soAlunos_ && !matricula.startsWith('A')) continue;
            const QString oNome = QString::fromUtf8(nome), numero = QString::fromUtf8(matricula);
            if (!ItemComeca(oNome, numero, texto)) continue;
            if (!achou || c.integer(2) < ordemAchada) {
                achado = ItemDaLista(oNome, numero);
                ordemAchada = c.integer(2);
            }
            if (!achou) {
                achou = true;
                achadoNulo = nome.isNull();
                nomeAchado = nome.toByteArray();
            }
        }
        return achado;
    }

private:
    // The query's start, through the index of names and numbers when the file has it (see
    // temIndiceDeNomes); without it the engine's own choice gives the same rows, only slower.
    QString selecao()
    {
        if (!indiceVisto_) {
            indiceVisto_ = true;
            comIndice_ = temIndiceDeNomes();
        }
        return QString::fromUtf8("SELECT \"nome\", \"matrícula\", rowid FROM \"pessoal\"") +
               (comIndice_ ? QStringLiteral(" INDEXED BY \"pessoal_nome_matricula\"") : QString());
    }

    bool soAlunos_;
    bool comecou_ = false, indiceVisto_ = false, comIndice_ = false;
    bool temUltimo_ = false;
    QByteArray ultimo_;   // the name the last piece ended on
};

LeitorPessoas LeitorPorNome(bool soAlunos)
{
    auto leitura = std::make_shared<LeituraPorNome>(soAlunos);
    return LeitorPessoas([leitura](ListaDePessoas &l, const LimiteDeLeitura &limite) { return (*leitura)(l, limite); },
                         [leitura](const QString &texto) { return leitura->procura(texto); });
}

namespace {

// Walks the index of names and numbers a piece at a time, each piece from the name after the last
// one's on (the other rows of that name are passed over: a page or so of them at the most), and so
// reads every page of it into the connection's page cache, which keeps them (32 MiB: the index of a
// school of 100,000 people takes some 7 MB). Nulls come first in the index, all together.
class AntecipacaoDeNomes {
public:
    // Reads on until `ate`; false once the whole index has been read.
    bool operator()(qint64 ate)
    {
        if (!comecou_) {
            comecou_ = true;
            if (!temIndiceDeNomes()) return false;
        }
        QString sql = QStringLiteral("SELECT \"nome\" FROM \"pessoal\" INDEXED BY \"pessoal_nome_matricula\"");
        QList<dao::Variant> valores;
        if (temUltimo_) {
            sql += QStringLiteral(" WHERE \"nome\" > ?");
            valores << QString::fromUtf8(ultimo_);
        } else if (passouNulos_) {
            sql += QStringLiteral(" WHERE \"nome\" IS NOT NULL");
        }
        sql += QStringLiteral(" ORDER BY \"nome\"");
        dao::Cursor c(dao::Database::instance(), sql, valores);
        // The clock is looked at every few rows: a page holds a dozen or more.
        for (int k = 1; c.step(); ++k) {
            if (k % 16 != 0 || agoraNs() < ate) continue;
            const QByteArrayView nome = c.utf8(0);
            if (nome.isNull()) {
                passouNulos_ = true;
            } else {
                ultimo_ = nome.toByteArray();
                temUltimo_ = true;
            }
            return true;
        }
        return false;
    }

private:
    bool comecou_ = false, passouNulos_ = false, temUltimo_ = false;
    QByteArray ultimo_;
};

QPointer<ui::AosPoucos> &antecipacao()
{
    static QPointer<ui::AosPoucos> a;
    return a;
}

}   // namespace

void AntecipaIndiceDeNomes(QObject *dono, int esperaMs, qint64 pedacoNs)
{
    if (AntecipandoIndiceDeNomes()) return;
    antecipacao() = ui::AosPoucos::inicia(dono, esperaMs, pedacoNs, [leitura = AntecipacaoDeNomes()](qint64 ate) mutable {
        // Nobody asked for this reading: a file closed or failing meanwhile ends it quietly, and
        // the list that reads the index next meets the failure where its handler reports it.
        try {
            return dao::Database::instance().isOpen() && leitura(ate);
        } catch (const dao::DaoError &) {
            return false;
        }
    });
    antecipacao()->terminaQuandoOUsuarioAgir();
}

bool AntecipandoIndiceDeNomes() { return antecipacao() && !antecipacao()->terminou(); }

ListaDePessoas ListaInteira(const LeitorPessoas &leitor)
{
    ListaDePessoas l;
    while (leitor(l, {})) {
    }
    return l;
}

ListaDePessoas PessoasPorNome(bool soAlunos) { return ListaInteira(LeitorPorNome(soAlunos)); }

QStringList ItensPorNome(bool soAlunos)
{
    const ListaDePessoas l = PessoasPorNome(soAlunos);
    QStringList itens;
    itens.reserve(l.size());
    for (qsizetype i = 0; i < l.size(); ++i) itens << l.item(i);
    return itens;
}

ModeloPessoas::ModeloPessoas(ListaDePessoas lista, QObject *dono)
        : QAbstractListModel(dono), lista_(std::move(lista)), mostradas_(lista_.size())
{}

ModeloPessoas::ModeloPessoas(LeitorPessoas leitor, QObject *dono) : QAbstractListModel(dono), leitor_(std::move(leitor))
{
    // Read on until somebody is listed: a box that gains its first items with nothing chosen
    // chooses the first one.
    while (leitor_ && lista_.isEmpty())
        if (!leitor_(lista_, {.linhas = primeiroPedaco})) leitor_ = {};
    mostradas_ = lista_.size();
    if (leitor_)
        ui::AosPoucos::inicia(this, esperaMs, pedacoNs, [this](qint64 ate) {
            le(ate);
            return bool(leitor_);
        });
}

void ModeloPessoas::le(qint64 ate)
{
    if (!leitor_) return;
    // A failed read ends the reading; the error goes where a handler's would.
    auto leitor = std::move(leitor_);
    leitor_ = {};
    ExecutaTratador([&] {
        if (leitor(lista_, {.ateNs = ate})) leitor_ = std::move(leitor);
    });
    if (lista_.size() > mostradas_) {
        beginInsertRows({}, int(mostradas_), int(lista_.size() - 1));
        mostradas_ = lista_.size();
        endInsertRows();
    }
}

void ModeloPessoas::completa() { le(std::numeric_limits<qint64>::max()); }

void ModeloPessoas::leMais()
{
    const qsizetype antes = mostradas_;
    while (leitor_ && mostradas_ == antes) le(agoraNs() + pedacoNs);
}

QString ModeloPessoas::primeiroQueComeca(const QString &texto)
{
    // What has been read comes first in the list: an item found there is the first one.
    qsizetype i = lista_.primeiroQueComeca(texto);
    if (i < 0 && leitor_) {
        if (leitor_.procura) return leitor_.procura(texto);
        completa();
        i = lista_.primeiroQueComeca(texto);
    }
    return i < 0 ? QString() : lista_.item(i);
}

int ModeloPessoas::rowCount(const QModelIndex &pai) const { return pai.isValid() ? 0 : int(mostradas_); }

QVariant ModeloPessoas::data(const QModelIndex &indice, int papel) const
{
    if (!indice.isValid() || indice.row() >= mostradas_ || (papel != Qt::DisplayRole && papel != Qt::EditRole))
        return {};
    return lista_.item(indice.row());
}

bool ModeloPessoas::removeRows(int linha, int quantas, const QModelIndex &pai)
{
    if (pai.isValid() || linha < 0 || quantas < 1 || linha + quantas > mostradas_) return false;
    beginRemoveRows(pai, linha, linha + quantas - 1);
    lista_.remove(linha, quantas);
    mostradas_ -= quantas;
    if (mostradas_ == 0) {
        // Emptied: whatever was still to come is not wanted.
        leitor_ = {};
        lista_ = {};
    }
    endRemoveRows();
    return true;
}

QModelIndexList ModeloPessoas::match(const QModelIndex &inicio, int papel, const QVariant &valor, int quantos,
                                     Qt::MatchFlags como) const
{
    // The box looks its text up this way when it is left; a list that answers keys without the
    // rest does not read the rest for it either: an item still unread stays chosen by its text.
    if (!leitor_.procura) const_cast<ModeloPessoas *>(this)->completa();
    // The box's search of its own text (findText: one item, the whole text, from the top): on a
    // list of a hundred thousand, making every item to compare it took a tenth of a second at
    // each leaving of the box.
    const Qt::MatchFlags tipo = como & Qt::MatchTypeMask;
    if ((papel == Qt::DisplayRole || papel == Qt::EditRole) &&
        (tipo == Qt::MatchExactly || tipo == Qt::MatchFixedString) && !(como & Qt::MatchWrap) && inicio.isValid() &&
        inicio.row() == 0 && inicio.column() == 0 && quantos == 1 &&
        valor.metaType() == QMetaType::fromType<QString>()) {
        const Qt::CaseSensitivity cs =
            tipo == Qt::MatchExactly || (como & Qt::MatchCaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
        const qsizetype i = lista_.indiceDoItem(valor.toString(), cs, mostradas_);
        return i < 0 ? QModelIndexList() : QModelIndexList{index(int(i), 0)};
    }
    return QAbstractListModel::match(inicio, papel, valor, quantos, como);
}

namespace {

// Keeps a drop-down wider than its box whole on the screen: the box places it by a width that
// leaves out the drop-down's frame, so one pushed against the screen's edge overhung it.
class GavetaNaTela : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        if (e->type() != QEvent::Show && e->type() != QEvent::Move && e->type() != QEvent::Resize) return false;
        auto *gaveta = static_cast<QWidget *>(obj);
        const QScreen *tela = gaveta->screen();
        if (!tela || !gaveta->isVisible()) return false;
        const QRect area = tela->availableGeometry();
        QRect g = gaveta->geometry();
        if (g.right() > area.right()) g.moveRight(area.right());
        if (g.left() < area.left()) g.moveLeft(area.left());
        if (g.topLeft() != gaveta->pos()) gaveta->move(g.topLeft());
        return false;
    }
};

int larguraMaisLarga(const QAbstractItemModel *lista, const QFontMetrics &fm)
{
    if (const auto *pessoas = dynamic_cast<const ModeloPessoas *>(lista)) return pessoas->lista().larguraMaisLarga(fm);
    LarguraPorCaractere medida(fm);
    int maior = 0;
    QString qual;
    for (int i = 0; i < lista->rowCount(); ++i) {
        const QString t = lista->index(i, 0).data().toString();
        if (const int l = medida.texto(t); l > maior) {
            maior = l;
            qual = t;
        }
    }
    return qMax(maior, medida.exata(qual));
}

// The drop-down's width for a list of `linhas` items whose widest text is `texto` pixels wide.
int larguraDaGaveta(QComboBox *caixa, int linhas, int texto)
{
    // An item's text keeps a margin on each side inside its row (and a pixel more for a width that
    // falls between two); the list adds its frame and, with more items than it shows, its scroll
    // bar, and the drop-down its own frame and margins. The screen's width bounds it all.
    QAbstractItemView *v = caixa->view();
    const int margem = 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1) + 1;
    const int barra =
        linhas > caixa->maxVisibleItems() ? v->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, v) : 0;
    QWidget *gaveta = v->parentWidget();
    int fora = 0;
    if (auto *quadro = qobject_cast<QFrame *>(gaveta)) fora += 2 * quadro->frameWidth();
    if (const QLayout *l = gaveta ? gaveta->layout() : nullptr)
        fora += l->contentsMargins().left() + l->contentsMargins().right();
    int largura = texto + margem + 2 * v->frameWidth() + barra + fora;
    if (const QScreen *tela = caixa->screen()) largura = qMin(largura, tela->availableGeometry().width());
    return largura;
}

}   // namespace

namespace {

// Reads on what a list still being read owes its box: the rest when the drop-down opens, so that its
// scroll bar reaches the end, and the next items when an arrow key moves past the last one read.
// A typed key needs none of it (CompletaPrimeiroItem).
class LeNaTecla : public QObject {
public:
    LeNaTecla(ModeloPessoas *modelo, QComboBox *caixa) : QObject(modelo), modelo_(modelo), caixa_(caixa) {}

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        if (e->type() == QEvent::Show && qobject_cast<QAbstractItemView *>(obj)) {
            modelo_->completa();
        } else if (e->type() == QEvent::KeyPress && obj == caixa_) {
            const auto *k = static_cast<QKeyEvent *>(e);
            if ((k->key() == Qt::Key_Down || k->key() == Qt::Key_PageDown) && !(k->modifiers() & Qt::AltModifier) &&
                caixa_->currentIndex() + 1 >= modelo_->rowCount())
                ExecutaTratador([this] { modelo_->leMais(); });
        }
        return false;
    }

private:
    ModeloPessoas *modelo_;
    QPointer<QComboBox> caixa_;
};

// The one completion of the name boxes: what is typed completes in the box to the first item that
// begins with it, letter case aside, as an editable box's own completer does over its items; but
// the item is looked for by the list, so that a long list still being read answers at once. The
// box's completer is given a list of that one item, found each time the text is edited: the box's
// line edit signals the edit of a typed key before it asks its completer.
class CompletaPrimeiroItem : public QObject {
public:
    CompletaPrimeiroItem(QComboBox *caixa, QAbstractItemModel *lista)
            : QObject(caixa), lista_(lista), candidato_(new QStringListModel(this))
    {
        setObjectName(QStringLiteral("kvd_completa_item"));
        // The box's own completer, kept: putting another in its place would build the old one's
        // drop-down only to hide it.
        QCompleter *completa = caixa->completer();
        if (!completa) {
            completa = new QCompleter(caixa);
            caixa->setCompleter(completa);
        }
        completa->setModel(candidato_);
        completa->setCaseSensitivity(Qt::CaseInsensitive);
        completa->setCompletionMode(QCompleter::InlineCompletion);
        connect(caixa->lineEdit(), &QLineEdit::textEdited, this,
                [this](const QString &texto) { ExecutaTratador([&] { procura(texto); }); });
    }

private:
    void procura(const QString &texto)
    {
        QString item;
        if (texto.isEmpty() || !lista_) {
        } else if (auto *pessoas = dynamic_cast<ModeloPessoas *>(lista_.data())) {
            item = pessoas->primeiroQueComeca(texto);
        } else {
            for (int i = 0; i < lista_->rowCount() && item.isEmpty(); ++i)
                if (const QString t = lista_->index(i, 0).data(Qt::EditRole).toString();
                    t.startsWith(texto, Qt::CaseInsensitive))
                    item = t;
        }
        candidato_->setStringList(item.isEmpty() ? QStringList() : QStringList{item});
    }

    QPointer<QAbstractItemModel> lista_;
    QStringListModel *candidato_;
};

}   // namespace

void PoeNaCaixa(QComboBox *caixa, QAbstractItemModel *lista)
{
    QAbstractItemView *v = caixa->view();
    if (auto *lv = qobject_cast<QListView *>(v)) lv->setUniformItemSizes(true);
    // The drop-down itself is given the width, so that it is placed on the screen by its real width.
    QWidget *gaveta = v->parentWidget();
    QWidget *medido = gaveta ? gaveta : v;
    const int texto = larguraMaisLarga(lista, v->fontMetrics());
    medido->setMinimumWidth(larguraDaGaveta(caixa, lista->rowCount(), texto));
    if (gaveta &&
        !gaveta->findChild<GavetaNaTela *>(QStringLiteral("kvd_gaveta_na_tela"), Qt::FindDirectChildrenOnly)) {
        auto *vigia = new GavetaNaTela(gaveta);
        vigia->setObjectName(QStringLiteral("kvd_gaveta_na_tela"));
        gaveta->installEventFilter(vigia);
    }
    caixa->setModel(lista);
    caixa->setCurrentIndex(-1);
    caixa->setEditText(QString());
    // After the model: the box gives its own completer the new model.
    if (caixa->lineEdit()) {
        delete caixa->findChild<CompletaPrimeiroItem *>(QStringLiteral("kvd_completa_item"),
                                                        Qt::FindDirectChildrenOnly);
        new CompletaPrimeiroItem(caixa, lista);
    }
    if (auto *m = dynamic_cast<ModeloPessoas *>(lista); m && !m->completo()) {
        // Goes with the list when another one takes its place.
        auto *vigia = new LeNaTecla(m, caixa);
        caixa->installEventFilter(vigia);
        caixa->view()->installEventFilter(vigia);
        // The rest of the list widens the drop-down as it comes, its new items measured alone.
        QObject::connect(
            m, &QAbstractItemModel::rowsInserted, vigia,
            [caixa, m, medido, fm = v->fontMetrics(), maior = texto](const QModelIndex &, int primeira, int) mutable {
                maior = qMax(maior, m->lista().larguraMaisLarga(fm, primeira));
                medido->setMinimumWidth(larguraDaGaveta(caixa, m->rowCount(), maior));
            });
    }
}
