// The people in name order, as the windows that list everybody by name show them.
#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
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

// Reads a long list a piece at a time: appends to `lista` the next `quantas` people or so (a piece
// may end a little further on, never inside a run of equal keys) and tells whether any are left.
using LeitorPessoas = std::function<bool(ListaDePessoas &lista, qsizetype quantas)>;
// The whole list a reader gives, read at once.
ListaDePessoas ListaInteira(const LeitorPessoas &leitor);

// Every person of `pessoal` (or only the students: numbers that begin with "A") in name order, equal
// names in the order they were added. Read from the index on (nome, matrícula) alone: the people's
// rows themselves are wide, and going through them costs a page per few people.
ListaDePessoas PessoasPorNome(bool soAlunos);
// The same list read a piece at a time, for a window that opens before the whole school is read.
LeitorPessoas LeitorPorNome(bool soAlunos);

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
    // A search of the items (the box's findText) sees the whole list.
    QModelIndexList match(const QModelIndex &inicio, int papel, const QVariant &valor, int quantos,
                          Qt::MatchFlags como) const override;

    bool completo() const { return !leitor_; }
    // Reads what is left of the list now.
    void completa();

    const ListaDePessoas &lista() const { return lista_; }

private:
    // Reads on until `ate` (a steady-clock time in ns) has passed or the list is whole, and shows
    // what was read.
    void le(qint64 ate);
    void proximoPedaco();
    ListaDePessoas lista_;
    qsizetype mostradas_ = 0;   // the rows the views know of; the list may hold more, just read
    LeitorPessoas leitor_;      // empty once the list is whole
};

// Puts a long pick list into an editable box: the list replaces its items, nothing is chosen and
// the box is left empty. Every row of its drop-down is one line high, so the drop-down does not
// measure each of a hundred thousand items before it opens; the drop-down is as wide as the widest
// item (the screen's width at most), so that a long name keeps its registration number in sight,
// while the shut box may cut it. A list still being read widens the drop-down as the rest comes, and
// is read to its end as soon as a key is pressed in the box or its drop-down: typing and moving
// through the items always see all of them.
void PoeNaCaixa(QComboBox *caixa, QAbstractItemModel *lista);
