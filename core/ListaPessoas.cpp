#include "core/ListaPessoas.h"

#include "platform/dao/Collation.h"
#include "platform/dao/Cursor.h"
#include "platform/dao/Database.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHash>
#include <QLayout>
#include <QListView>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <array>

QString ItemDaLista(const QString &nome, const QString &matricula)
{
    return nome + QString(1 + qMax(0, 50 - int(nome.size())), u' ') + matricula;
}

namespace {

// A text's width in one font as the sum of its characters' advances, each character measured
// once: a list is measured at the cost of reading it. The sum can be off by the kerning of a pair
// of letters, so the widest text it finds is laid out whole for the final figure.
class LarguraPorCaractere {
public:
    explicit LarguraPorCaractere(const QFontMetrics &fm) : fm_(fm)
    {
        for (int c = 0; c < 0x80; ++c) ascii_[size_t(c)] = fm_.horizontalAdvance(QChar(c));
    }

    int espaco() const { return ascii_[size_t(' ')]; }

    // The width of UTF-8 text; `unidades` gets its length in UTF-16 units, as a QString counts it.
    int utf8(QByteArrayView t, qsizetype *unidades = nullptr)
    {
        int l = 0;
        qsizetype n = 0;
        for (qsizetype i = 0; i < t.size(); ++n) {
            const auto b = static_cast<unsigned char>(t[i++]);
            if (b < 0x80) {
                l += ascii_[b];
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
        if (c < 0x80) return ascii_[c];
        auto i = outros_.constFind(c);
        if (i == outros_.cend()) i = outros_.insert(c, fm_.horizontalAdvance(QString::fromUcs4(&c, 1)));
        return *i;
    }

    QFontMetrics fm_;
    std::array<int, 0x80> ascii_{};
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

int ListaDePessoas::larguraMaisLarga(const QFontMetrics &fm) const
{
    LarguraPorCaractere medida(fm);
    int maior = 0;
    qsizetype qual = -1;
    for (qsizetype i = 0; i < size(); ++i) {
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

}   // namespace

void PoeNaCaixa(QComboBox *caixa, QAbstractItemModel *lista)
{
    QAbstractItemView *v = caixa->view();
    if (auto *lv = qobject_cast<QListView *>(v)) lv->setUniformItemSizes(true);
    // An item's text keeps a margin on each side inside its row (and a pixel more for a width that
    // falls between two); the list adds its frame and, with more items than it shows, its scroll
    // bar, and the drop-down its own frame and margins. The screen's width bounds it all. The
    // drop-down itself is given the width, so that it is placed on the screen by its real width.
    const int margem = 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1) + 1;
    const int barra = lista->rowCount() > caixa->maxVisibleItems()
                          ? v->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, v)
                          : 0;
    QWidget *gaveta = v->parentWidget();
    int fora = 0;
    if (auto *quadro = qobject_cast<QFrame *>(gaveta)) fora += 2 * quadro->frameWidth();
    if (const QLayout *l = gaveta ? gaveta->layout() : nullptr)
        fora += l->contentsMargins().left() + l->contentsMargins().right();
    int largura = larguraMaisLarga(lista, v->fontMetrics()) + margem + 2 * v->frameWidth() + barra + fora;
    if (const QScreen *tela = caixa->screen()) largura = qMin(largura, tela->availableGeometry().width());
    (gaveta ? gaveta : v)->setMinimumWidth(largura);
    if (gaveta &&
        !gaveta->findChild<GavetaNaTela *>(QStringLiteral("kvd_gaveta_na_tela"), Qt::FindDirectChildrenOnly)) {
        auto *vigia = new GavetaNaTela(gaveta);
        vigia->setObjectName(QStringLiteral("kvd_gaveta_na_tela"));
        gaveta->installEventFilter(vigia);
    }
    caixa->setModel(lista);
    caixa->setCurrentIndex(-1);
    caixa->setEditText(QString());
}
