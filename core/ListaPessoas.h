// The people in name order, as the windows that list everybody by name show them.
#pragma once

#include "platform/ui/AosPoucos.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <limits>
#include <type_traits>
#include <vector>

class QComboBox;
class QFontMetrics;

// The person pick-list item: the name padded to 50 characters and one blank (one blank after a
// longer name), then the registration number, always the last 11 characters.
QString ItemDaLista(const QString &nome, const QString &matricula);

// A name list as the stored texts; each item is made only when it is asked for, so a list of a
// hundred thousand people costs one copy of their names and numbers.
class ListaDePessoas {
public:
    qsizetype size() const { return qsizetype(pessoas_.size()); }
    bool isEmpty() const { return pessoas_.empty(); }
    QString item(qsizetype i) const;

    // Room for as many rows as the planner last counted in `tabela` (none when never counted): a
    // list grown as it is read would be copied over and over.
    void reservaConforme(const QString &tabela);
    // One more person at the end; `ordem` is when the person was added.
    void acrescenta(QByteArrayView nome, QByteArrayView matricula, qint64 ordem = 0);
    void remove(qsizetype i, qsizetype quantas);

    // The width of the widest item in `fm`, in pixels: the stored texts measured character by
    // character (no item is made), the widest one laid out whole. Of the items from `desde` on
    // when asked.
    int larguraMaisLarga(const QFontMetrics &fm, qsizetype desde = 0) const;

    // The first item that begins with `texto`, letter case aside, as a box completes what is typed
    // (-1 when there is none). The items that cannot begin with it are passed over by their first
    // letter, so that a list of hundreds of thousands is searched in a few milliseconds.
    qsizetype primeiroQueComeca(const QString &texto) const;

    // The first of the first `ate` items that is `texto` whole (-1 when none is), as the box looks
    // up its own text each time it is left. An item whose registration number does not end the text
    // is passed over by its stored bytes, so that no item but the likely ones is made.
    qsizetype indiceDoItem(const QString &texto, Qt::CaseSensitivity cs, qsizetype ate) const;

private:
    friend class LeituraPorNome;
    struct Pessoa {
        qint64 ordem;        // when the person was added
        qsizetype inicio;    // name, then number, in texto_
        int nome, matricula; // their lengths in bytes
    };
    QByteArray texto_;
    std::vector<Pessoa> pessoas_;
};

// Whether the item of `nome` and `matricula` begins with `texto`, letter case aside: the test of a
// box's completion.
bool ItemComeca(const QString &nome, const QString &matricula, const QString &texto);

// Where in the names' order (the Portuguese collation) the names of the items that begin with
// `texto` lie, ends included: such a name begins with the text's first 50 characters, the blanks
// at their end aside (the padding of a shorter name), so it comes between those characters and the
// same followed by U+FFFF, which the collation puts after every character. Blanks alone: the empty
// names and those that begin with a blank (`inicio` empty; Null names are for the caller).
struct FaixaDeNomes {
    QString inicio, fim;
};
FaixaDeNomes NomesQueComecam(const QString &texto);

// How far one reading of a long list goes: until `linhas` rows have been read or the steady clock
// (ui::agoraNs) has passed `ateNs`, whichever comes first, the clock looked at after every row. On a
// slow or busy disk a row may cost a read of the file: a reading bounded by the clock costs its time
// and one row's read, where a count of rows would cost as many reads as the disk makes it.
struct LimiteDeLeitura {
    qsizetype linhas = std::numeric_limits<qsizetype>::max();
    qint64 ateNs = std::numeric_limits<qint64>::max();

    // Whether a reading that has read `lidas` rows has gone far enough.
    bool passou(qsizetype lidas) const
    {
        return lidas >= linhas || (ateNs != std::numeric_limits<qint64>::max() && ui::agoraNs() >= ateNs);
    }
};

// Reads a long list a piece at a time: `le` appends to the list the people of the rows it reads until
// its limit has passed (a piece ends a little further on, never inside a run of equal keys, and reads
// one row at least) and tells whether any are left. `procura`, when there is one, answers a key typed
// before the list is whole: the first item not read yet that begins with the text (ItemComeca),
// found by a query on an index, "" when there is none.
struct LeitorPessoas {
    using Le = std::function<bool(ListaDePessoas &lista, const LimiteDeLeitura &limite)>;
    using Procura = std::function<QString(const QString &texto)>;

    LeitorPessoas() = default;
    template <class F, std::enable_if_t<
                           !std::is_same_v<std::decay_t<F>, LeitorPessoas> && std::is_constructible_v<Le, F>, int> = 0>
    LeitorPessoas(F leitura, Procura busca = {}) : le(std::move(leitura)), procura(std::move(busca))
    {}

    bool operator()(ListaDePessoas &lista, const LimiteDeLeitura &limite) const { return le(lista, limite); }
    explicit operator bool() const { return bool(le); }

    Le le;
    Procura procura;
};
// The whole list a reader gives, read at once.
ListaDePessoas ListaInteira(const LeitorPessoas &leitor);

// Every person of `pessoal` (or only the students: numbers that begin with "A") in name order, equal
// names in the order they were added. Read from the index on (nome, matrícula) alone: the people's
// rows themselves are wide, and going through them costs a page per few people.
ListaDePessoas PessoasPorNome(bool soAlunos);
// The same list read a piece at a time, for a window that opens before the whole school is read; a
// key typed meanwhile is looked up in the same index, among the names it could begin.
LeitorPessoas LeitorPorNome(bool soAlunos);

// Once the program waits for the user (its main window painted), the index that PessoasPorNome and
// LeitorPorNome read is read into the connection's page cache, `pedacoNs` at a time on the event
// loop's turns from `esperaMs` on, so that the first list of everybody by name does not wait for its
// pages to be read from the file and decrypted. It goes with `dono`, and ends for good at the user's
// first key or click: it is work nobody asked for, and what the user asks for never waits behind it.
// Nothing more happens while one is under way.
void AntecipaIndiceDeNomes(QObject *dono, int esperaMs = 50, qint64 pedacoNs = 4'000'000);
// Whether that reading is under way: begun or waiting to begin, neither done nor ended by the user.
bool AntecipandoIndiceDeNomes();

// The items of PessoasPorNome, in its order.
QStringList ItensPorNome(bool soAlunos);

// A ListaDePessoas as the model of a pick-list box.
class ModeloPessoas : public QAbstractListModel {
public:
    ModeloPessoas(ListaDePessoas lista, QObject *dono);
    // A list too long to read while its window opens: the first piece is read here, the rest a
    // few milliseconds at a time while the program waits for the user, or at once by completa().
    ModeloPessoas(LeitorPessoas leitor, QObject *dono);
    int rowCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel) const override;
    // The box's clear() empties the list through this; nothing more is read after that.
    bool removeRows(int linha, int quantas, const QModelIndex &pai = {}) override;
    // A search of the items (the box's findText) sees the items read so far, or, with a reader
    // that cannot look up the rest, the whole list. The box's own search of a whole item, from the
    // top, is answered without making the items (ListaDePessoas::indiceDoItem).
    QModelIndexList match(const QModelIndex &inicio, int papel, const QVariant &valor, int quantos,
                          Qt::MatchFlags como) const override;

    bool completo() const { return !leitor_; }
    // Reads what is left of the list now.
    void completa();
    // Reads on until at least one more item is shown, or the list is whole.
    void leMais();
    // The first item that begins with `texto`, letter case aside, as in the whole list ("" when
    // there is none): among the items read so far, else by the reader's look-up of the rest; a
    // reader without one reads the rest first.
    QString primeiroQueComeca(const QString &texto);

    const ListaDePessoas &lista() const { return lista_; }

private:
    // Reads on until `ate` (a steady-clock time in ns) has passed or the list is whole, and shows
    // what was read.
    void le(qint64 ate);
    ListaDePessoas lista_;
    qsizetype mostradas_ = 0;   // the rows the views know of; the list may hold more, just read
    LeitorPessoas leitor_;      // empty once the list is whole
};

// Puts a long pick list into an editable box: the list replaces its items, nothing is chosen and
// the box is left empty. Every row of its drop-down is one line high, so the drop-down does not
// measure each of a hundred thousand items before it opens; the drop-down is as wide as the widest
// item (the screen's width at most), so that a long name keeps its registration number in sight,
// while the shut box may cut it. What is typed completes in the box to the first item that begins
// with it, letter case aside (a text no item begins with stays as typed): the one completion of
// every name box. A list still being read widens the drop-down as the rest comes; a key typed
// meanwhile is answered at once (ModeloPessoas::primeiroQueComeca), the arrow keys read on as far
// as they move, and the drop-down reads the rest when it opens, so that its scroll bar reaches the
// end.
void PoeNaCaixa(QComboBox *caixa, QAbstractItemModel *lista);
