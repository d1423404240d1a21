/*
 * Shows a fixed list of other debts in a three-column grid, totals the amount column into the
 * read-only total box, and on Voltar writes that total into the payment window's txtdívidas.
 * Form_Load builds the items in code, not from a table. soma recomputes from whatever the grid
 * holds, and cmdvoltar_Click parses the displayed total again before handing it on.
 */
#include "payments/frmdividas.h"

#include "core/Dinheiro.h"
#include "payments/frmpagamentos.h"
#include "platform/ui/Controles.h"
#include "platform/ui/Form.h"
#include "platform/Texto.h"
#include "core/ExecutaTratador.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>


frmdividas::frmdividas()
{
    ui::preparaJanela(this, "frmdividas", "Outras dívidas", 7380, 4500);
    grade = ui::cria<QTableWidget>(this, n("grade"), 120, 120, 7095, 3255);
    grade->setRowCount(3);
    grade->setColumnCount(3);
    grade->horizontalHeader()->hide();
    grade->verticalHeader()->hide();
    ui::rotulo(this, "Label1", "Total da dívida:", 2880, 3600, 1455);
    txtselecionado = ui::cria<QLineEdit>(this, n("txtselecionado"), 4440, 3540, 1335, 315);
    txtselecionado->setEnabled(false);
    txtselecionado->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cmdtotal = ui::botao(this, "cmdtotal", n("somar"), 120, 3540, 1215, 375);
    cmdtotal->hide();
    cmdvoltar = ui::botao(this, "cmdvoltar", n("&Voltar"), 5940, 3540, 1215, 375);
    LigaTratador(cmdtotal, &QPushButton::clicked, this, &frmdividas::soma);
    LigaTratador(cmdvoltar, &QPushButton::clicked, this, &frmdividas::cmdvoltar_Click);
    defineSaida(cmdvoltar);
}

void frmdividas::Form_Load()
{
    const int larguras[3] = {4500, 1200, 1200};
    for (int c = 0; c < 3; ++c) grade->setColumnWidth(c, ui::twips(larguras[c]));
    struct Item { QString nome; QString valor; };
    QList<Item> itens{{n(" Cantina "), n("35,00")}, {n(" Uniforme 1 "), n("3,00")}, {n(" Uniforme 2 "), n("45,25")},
                      {n(" Uniforme 3 "), n("5,50")}};
    // Items 4 to 10 carry no amount, so the list ends with eleven rows, and only the first four
    // show a value.
    for (int k = 4; k <= 10; ++k) itens << Item{n(" Uniforme ") + QString::number(k) + n(" "), QString()};
    for (int r = 0; r < itens.size(); ++r) {
        // The grid starts with three rows and grows by one row whenever the list runs past it.
        if (r >= grade->rowCount()) grade->setRowCount(r + 1);
        grade->setItem(r, 0, new QTableWidgetItem(itens[r].nome));
        auto *valor = new QTableWidgetItem(
            itens[r].valor.isEmpty() ? QString() : dinheiro::formataValor(dinheiro::leValor(itens[r].valor.right(10))));
        valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grade->setItem(r, 1, valor);
    }
    soma();
}

void frmdividas::soma()
{
    dao::Currency total;
    for (int r = 0; r < grade->rowCount(); ++r)
        if (auto *c = grade->item(r, 1); c && !c->text().isEmpty()) total.scaled += dinheiro::leValor(c->text()).scaled;
    txtselecionado->setText(dinheiro::formataValor(total));
}

void frmdividas::cmdvoltar_Click()
{
    // Overwrites whatever the payment window's other-amounts box held; the total is parsed and
    // formatted once more on the way.
    Form<frmpagamentos>().txtdívidas->setText(dinheiro::formataValor(dinheiro::leValor(txtselecionado->text())));
    Unload(this);
}
