// The people in name order, as the windows that list everybody by name show them.
#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QString>
#include <QStringList>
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
    // character (no item is made), the widest one laid out whole.
    int larguraMaisLarga(const QFontMetrics &fm) const;

private:
    friend ListaDePessoas PessoasPorNome(bool soAlunos);
    struct Pessoa {
        qint64 ordem;        // when the person was added
        qsizetype inicio;    // name, then number, in texto_
        int nome, matricula; // their lengths in bytes
    };
    QByteArray texto_;
    std::vector<Pessoa> pessoas_;
};

// Every person of `pessoal` (or only the students: numbers that begin with "A") in name order, equal
// names in the order they were added. Read from the index on (nome, matrícula) alone: the people's
// rows themselves are wide, and going through them costs a page per few people.
ListaDePessoas PessoasPorNome(bool soAlunos);

// The items of PessoasPorNome, in its order.
QStringList ItensPorNome(bool soAlunos);

// A ListaDePessoas as the model of a pick-list box.
class ModeloPessoas : public QAbstractListModel {
public:
    ModeloPessoas(ListaDePessoas lista, QObject *dono);
    int rowCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel) const override;
    // The box's clear() empties the list through this.
    bool removeRows(int linha, int quantas, const QModelIndex &pai = {}) override;

    const ListaDePessoas &lista() const { return lista_; }

private:
    ListaDePessoas lista_;
};

// Puts a long pick list into an editable box: the list replaces its items, nothing is chosen and
// the box is left empty. Every row of its drop-down is one line high, so the drop-down does not
// measure each of a hundred thousand items before it opens; the drop-down is as wide as the widest
// item (the screen's width at most), so that a long name keeps its registration number in sight,
// while the shut box may cut it.
void PoeNaCaixa(QComboBox *caixa, QAbstractItemModel *lista);
