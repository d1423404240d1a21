#include "core/ListaPessoas.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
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

// A school of `quantas` people read a piece at a time, after `vazios` pieces that bring nobody.
LeitorPessoas leitorDeTeste(int quantas, int vazios = 0)
{
    return [quantas, vazios, lidas = 0, pedacos = 0](ListaDePessoas &l, qsizetype pedaco) mutable {
        if (pedacos++ < vazios) return true;
        for (qsizetype k = 0; k < pedaco && lidas < quantas; ++k, ++lidas)
            l.acrescenta(QStringLiteral("P%1").arg(lidas, 5, 10, QLatin1Char('0')).toUtf8(),
                         QStringLiteral("A2024-%1").arg(lidas, 5, 10, QLatin1Char('0')).toUtf8());
        return lidas < quantas;
    };
}

QString itemDeTeste(int i)
{
    return ItemDaLista(QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')),
                       QStringLiteral("A2024-%1").arg(i, 5, 10, QLatin1Char('0')));
}

// A list read a piece at a time: the box has the first piece at once and the rest while the event
// loop runs, every item in its place and nothing chosen; a key in the box reads the rest at once, a
// search of the items sees them all, and clear() stops the reading. A list whose first pieces bring
// nobody does not make the box choose its first item.
TEST(ModeloPessoas, ListaLidaAosPedacos)
{
    constexpr int total = 30000;
    {
        QComboBox caixa;
        caixa.setEditable(true);
        auto *m = new ModeloPessoas(leitorDeTeste(total, 3), &caixa);
        PoeNaCaixa(&caixa, m);
        EXPECT_GT(caixa.count(), 0);
        EXPECT_LT(caixa.count(), total);
        ASSERT_TRUE(QTest::qWaitFor([m] { return m->completo(); }, 10000));
        ASSERT_EQ(caixa.count(), total);
        for (int i : {0, 999, 1000, 12345, total - 1}) EXPECT_EQ(caixa.itemText(i), itemDeTeste(i)) << i;
        EXPECT_EQ(caixa.currentIndex(), -1);
        EXPECT_EQ(caixa.currentText(), QString());
    }
    {
        QComboBox caixa;
        caixa.setEditable(true);
        auto *m = new ModeloPessoas(leitorDeTeste(total), &caixa);
        PoeNaCaixa(&caixa, m);
        caixa.show();
        caixa.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&caixa));
        caixa.setFocus();
        QTest::keyClicks(&caixa, QStringLiteral("P2999"));
        EXPECT_TRUE(m->completo());
        EXPECT_EQ(caixa.count(), total);
        EXPECT_EQ(caixa.currentText(), itemDeTeste(29990));
    }
    {
        QComboBox caixa;
        caixa.setEditable(true);
        PoeNaCaixa(&caixa, new ModeloPessoas(leitorDeTeste(total), &caixa));
        EXPECT_EQ(caixa.findText(itemDeTeste(total - 2)), total - 2);
    }
    {
        QComboBox caixa;
        caixa.setEditable(true);
        auto *m = new ModeloPessoas(leitorDeTeste(total), &caixa);
        PoeNaCaixa(&caixa, m);
        caixa.clear();
        QTest::qWait(200);
        EXPECT_TRUE(m->completo());
        EXPECT_EQ(caixa.count(), 0);
    }
}

} // namespace
