#include "core/ListaPessoas.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// An item made from the stored texts is the item the windows have always shown, on the plain-ASCII
// path and on the one that decodes accents; and the box's clear() empties the list.
TEST(ListaDePessoas, ItensComoOsDaListaELimpezaDaCaixa)
{
    const QList<QPair<QString, QString>> casos = {
        {u("ANA"), u("A2024-00001")},          {u("CONCEIÇÃO"), u("A2024-00002")},
        {QString(20, u'Ç'), u("A2024-00003")}, {QString(50, u'B'), u("F2024-00001")},
        {QString(55, u'B'), u("A2024-00004")}, {QString(49, u'É'), u("A2024-00005")},
        {QString(), u("A2024-00006")},
    };
    ListaDePessoas l;
    for (const auto &[nome, matricula] : casos) l.acrescenta(nome.toUtf8(), matricula.toUtf8());
    ASSERT_EQ(l.size(), casos.size());
    for (qsizetype i = 0; i < l.size(); ++i) EXPECT_EQ(l.item(i), ItemDaLista(casos[i].first, casos[i].second)) << i;
    EXPECT_EQ(l.item(2).size(), 62);

    QComboBox caixa;
    caixa.setEditable(true);
    PoeNaCaixa(&caixa, new ModeloPessoas(l, &caixa));
    ASSERT_EQ(caixa.count(), casos.size());
    EXPECT_EQ(caixa.itemText(1), ItemDaLista(u("CONCEIÇÃO"), u("A2024-00002")));
    caixa.clear();
    EXPECT_EQ(caixa.count(), 0);
}

} // namespace
