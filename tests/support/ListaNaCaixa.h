// A long pick list typed into as a user types into it right after its window opened: the box made
// as the windows make it, a click into it, then the keys, with the rest of the list still unread.
#pragma once

#include "core/ListaPessoas.h"
#include "tests/support/Digita.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <algorithm>

struct DigitadoNaLista {
    QString texto;            // the box's text after the last key
    bool listaLida = false;   // whether the whole list had been read by then
};

// `leitor` gives the list `pedaco` people or so at a time; the event loop does not turn while the
// keys come, so nothing more is read unless a key makes it.
inline DigitadoNaLista digitaNaLista(const LeitorPessoas &leitor, qsizetype pedaco, const QString &teclas)
{
    QWidget janela;
    auto *caixa = new QComboBox(&janela);
    caixa->setEditable(true);
    caixa->setGeometry(10, 10, 300, 24);
    const LeitorPessoas aosPoucos(
        [le = leitor.le, pedaco](ListaDePessoas &l, qsizetype quantas) { return le(l, std::min(quantas, pedaco)); },
        leitor.procura);
    auto *lista = new ModeloPessoas(aosPoucos, caixa);
    PoeNaCaixa(caixa, lista);
    janela.show();
    QApplication::setActiveWindow(&janela);
    QTest::mouseClick(caixa->lineEdit(), Qt::LeftButton);
    digita(caixa, teclas);
    return {caixa->currentText(), lista->completo()};
}

// What the box holds after `teclas` typed over the whole list `itens`: the text as typed, then the
// rest of the first item that begins with it, letter case aside.
inline QString completadoNaListaInteira(const QStringList &itens, const QString &teclas)
{
    for (const QString &i : itens)
        if (i.startsWith(teclas, Qt::CaseInsensitive)) return teclas + i.mid(teclas.size());
    return teclas;
}
