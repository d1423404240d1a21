#include "core/ListaPessoas.h"

#include "core/ExecutaTratador.h"
#include "platform/dao/Collation.h"
#include "platform/dao/Cursor.h"
#include "platform/dao/Database.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <limits>

namespace {

// A list read a piece at a time shows its first piece at once: what a drop-down shows and a good
// deal more, read in well under a millisecond.
constexpr qsizetype primeiroPedaco = 1000;
// The rest starts a moment later, once the window has been painted; each later piece takes about
// this long, so that the window keeps answering while the rest comes, and the clock is looked at
// after every so many people.
constexpr int esperaMs = 50;
constexpr qint64 pedacoNs = 8'000'000;
constexpr qsizetype pessoasPorLeitura = 2000;

qint64 agoraNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Reads the rest of a list the moment a key reaches its box or the box's drop-down.
class CompletaNaTecla : public QObject {
public:
    explicit CompletaNaTecla(ModeloPessoas *modelo) : QObject(modelo), modelo_(modelo) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::InputMethod) modelo_->completa();
        return false;
    }

private:
    ModeloPessoas *modelo_;
};

}   // namespace

QString ItemDaLista(const QString &nome, const QString &matricula)
{
    return nome + QString(1 + qMax(0, 50 - int(nome.size())), u' ') + matricula;
}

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

// The people by name a piece at a time. Each piece is one walk of the index on (nome, matrícula)
// from the name after the last piece's on, and ends only where the name changes: the rows of equal
// names come by number in the index, and are put back in the order they were added here, as the
// rows come, which spares the engine a sort through the collation.
class LeituraPorNome {
public:
    explicit LeituraPorNome(bool soAlunos) : soAlunos_(soAlunos) {}

    bool operator()(ListaDePessoas &l, qsizetype quantas)
    {
        auto &db = dao::Database::instance();
        QString sql = QString::fromUtf8("SELECT \"nome\", \"matrícula\", rowid FROM \"pessoal\"");
        QList<dao::Variant> valores;
        if (!comecou_) {
            comecou_ = true;
            // The index is made by the layout and at every start; a file opened some other way may
            // lack it, and then the engine's own choice gives the same rows, only slower.
            comIndice_ =
                db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                          {QStringLiteral("pessoal_nome_matricula")})
                    .toLong() > 0;
            l.reservaConforme(QStringLiteral("pessoal"));
        }
        if (comIndice_) sql += QStringLiteral(" INDEXED BY \"pessoal_nome_matricula\"");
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
        bool temAnterior = false, anteriorNulo = false;
        qsizetype lidas = 0;
        dao::Cursor c(db, sql, valores);
        while (c.step()) {
            const QByteArrayView nome = c.utf8(0);
            const bool nulo = nome.isNull();
            if (temAnterior) {
                const bool igual =
                    nulo || anteriorNulo
                        ? nulo == anteriorNulo
                        : nome == anterior || colacao.compareUtf8(anterior.constData(), int(anterior.size()),
                                                                  nome.data(), int(nome.size())) == 0;
                if (!igual) {
                    ordenaIguais();
                    // Nulls come first, all together; the next piece starts after a name.
                    if (lidas >= quantas && !anteriorNulo) {
                        ultimo_ = anterior;
                        temUltimo_ = true;
                        return true;
                    }
                }
            }
            ++lidas;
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
        return false;
    }

private:
    bool soAlunos_;
    bool comecou_ = false, comIndice_ = false;
    bool temUltimo_ = false;
    QByteArray ultimo_;   // the name the last piece ended on
};

LeitorPessoas LeitorPorNome(bool soAlunos) { return LeituraPorNome(soAlunos); }

ListaDePessoas PessoasPorNome(bool soAlunos)
{
    ListaDePessoas l;
    LeituraPorNome le(soAlunos);
    while (le(l, std::numeric_limits<qsizetype>::max())) {
    }
    return l;
}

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
        if (!leitor_(lista_, primeiroPedaco)) leitor_ = nullptr;
    mostradas_ = lista_.size();
    if (leitor_) QTimer::singleShot(esperaMs, this, &ModeloPessoas::proximoPedaco);
}

void ModeloPessoas::le(qint64 ate)
{
    if (!leitor_) return;
    // A failed read ends the reading; the error goes where a handler's would.
    auto leitor = std::move(leitor_);
    ExecutaTratador([&] {
        // With no time limit, the rest in one read.
        const qsizetype porLeitura = ate == std::numeric_limits<qint64>::max() ? ate : pessoasPorLeitura;
        bool resta = true;
        do resta = leitor(lista_, porLeitura);
        while (resta && agoraNs() < ate);
        if (resta) leitor_ = std::move(leitor);
    });
    if (lista_.size() > mostradas_) {
        beginInsertRows({}, int(mostradas_), int(lista_.size() - 1));
        mostradas_ = lista_.size();
        endInsertRows();
    }
}

void ModeloPessoas::proximoPedaco()
{
    le(agoraNs() + pedacoNs);
    if (leitor_) QTimer::singleShot(0, this, &ModeloPessoas::proximoPedaco);
}

void ModeloPessoas::completa() { le(std::numeric_limits<qint64>::max()); }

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
        leitor_ = nullptr;
        lista_ = {};
    }
    endRemoveRows();
    return true;
}

QModelIndexList ModeloPessoas::match(const QModelIndex &inicio, int papel, const QVariant &valor, int quantos,
                                     Qt::MatchFlags como) const
{
    const_cast<ModeloPessoas *>(this)->completa();
    return QAbstractListModel::match(inicio, papel, valor, quantos, como);
}

void PoeNaCaixa(QComboBox *caixa, QAbstractItemModel *lista)
{
    if (auto *v = qobject_cast<QListView *>(caixa->view())) v->setUniformItemSizes(true);
    caixa->setModel(lista);
    caixa->setCurrentIndex(-1);
    caixa->setEditText(QString());
    if (auto *m = dynamic_cast<ModeloPessoas *>(lista); m && !m->completo()) {
        // Goes with the list when another one takes its place.
        auto *vigia = new CompletaNaTecla(m);
        for (QObject *o : {static_cast<QObject *>(caixa), static_cast<QObject *>(caixa->lineEdit()),
                           static_cast<QObject *>(caixa->view())})
            if (o) o->installEventFilter(vigia);
    }
}
