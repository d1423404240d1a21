#include "core/ListaPessoas.h"

#include "platform/dao/Collation.h"
#include "platform/dao/Cursor.h"
#include "platform/dao/Database.h"

#include <QComboBox>
#include <QListView>
#include <algorithm>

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

ListaDePessoas PessoasPorNome(bool soAlunos)
{
    auto &db = dao::Database::instance();
    // The index is made by the layout and at every start; a file opened some other way may lack it,
    // and then the engine's own choice gives the same rows, only slower.
    const bool comIndice = db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                                     {QStringLiteral("pessoal_nome_matricula")})
                               .toLong() > 0;
    QString sql = QString::fromUtf8("SELECT \"nome\", \"matrícula\", rowid FROM \"pessoal\"");
    if (comIndice) sql += QStringLiteral(" INDEXED BY \"pessoal_nome_matricula\"");
    // In the index's order, equal names come by number; they are put back in the order they were
    // added here, as the rows come, which spares the engine a sort through the collation.
    sql += QStringLiteral(" ORDER BY \"nome\"");

    ListaDePessoas l;
    auto &pessoas = l.pessoas_;
    l.reservaConforme(QStringLiteral("pessoal"));
    size_t inicioIguais = 0;
    const auto ordenaIguais = [&] {
        if (pessoas.size() - inicioIguais > 1)
            std::sort(pessoas.begin() + qsizetype(inicioIguais), pessoas.end(),
                      [](const ListaDePessoas::Pessoa &a, const ListaDePessoas::Pessoa &b) { return a.ordem < b.ordem; });
        inicioIguais = pessoas.size();
    };
    const auto &colacao = dao::PtBrCollation::instance();
    bool anteriorNulo = false;
    dao::Cursor c(db, sql);
    while (c.step()) {
        const QByteArrayView matricula = c.utf8(1);
        // Students are the numbers that begin with "A"; read here rather than asked of the engine,
        // which would cut a piece of text out of every number.
        if (soAlunos && !matricula.startsWith('A')) continue;
        const QByteArrayView nome = c.utf8(0);
        const bool nulo = nome.isNull();
        if (!pessoas.empty()) {
            const ListaDePessoas::Pessoa &a = pessoas.back();
            const QByteArrayView anterior(l.texto_.constData() + a.inicio, a.nome);
            const bool igual = nulo || anteriorNulo
                                   ? nulo == anteriorNulo
                                   : nome == anterior
                                         || colacao.compareUtf8(anterior.data(), int(anterior.size()), nome.data(),
                                                                int(nome.size()))
                                                == 0;
            if (!igual) ordenaIguais();
        }
        anteriorNulo = nulo;
        l.acrescenta(nome, matricula, c.integer(2));
    }
    ordenaIguais();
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
    : QAbstractListModel(dono), lista_(std::move(lista))
{
}

int ModeloPessoas::rowCount(const QModelIndex &pai) const { return pai.isValid() ? 0 : int(lista_.size()); }

QVariant ModeloPessoas::data(const QModelIndex &indice, int papel) const
{
    if (!indice.isValid() || indice.row() >= lista_.size() || (papel != Qt::DisplayRole && papel != Qt::EditRole))
        return {};
    return lista_.item(indice.row());
}

bool ModeloPessoas::removeRows(int linha, int quantas, const QModelIndex &pai)
{
    if (pai.isValid() || linha < 0 || quantas < 1 || linha + quantas > lista_.size()) return false;
    beginRemoveRows(pai, linha, linha + quantas - 1);
    lista_.remove(linha, quantas);
    endRemoveRows();
    return true;
}

void PoeNaCaixa(QComboBox *caixa, QAbstractItemModel *lista)
{
    if (auto *v = qobject_cast<QListView *>(caixa->view())) v->setUniformItemSizes(true);
    caixa->setModel(lista);
    caixa->setCurrentIndex(-1);
    caixa->setEditText(QString());
}
