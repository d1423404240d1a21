// The program-wide block starts every run empty, in the loose sense the program's code relies on.
#include "core/Globais.h"

#include <gtest/gtest.h>

TEST(Globais, StartValuesAreEmptyInTheLooseSense)
{
    reiniciaGlobais();
    // Before any login there is no operator and no right.
    EXPECT_TRUE(g.operadoratual == Variant(""));
    EXPECT_TRUE(g.operadoratual == Variant(0));
    EXPECT_TRUE(g.cargooperador == Variant(""));
    EXPECT_FALSE(g.dirinclui_A.toBool());
    EXPECT_FALSE(g.diraltera_C.toBool());
    EXPECT_FALSE(g.dirvisualiza_A);
    // Numbers, texts and dates start at their zero values.
    EXPECT_EQ(g.ajustecontagem, 0);
    EXPECT_EQ(g.notaminimarec, 0);
    EXPECT_TRUE(g.tipoescola.isEmpty());
    EXPECT_FALSE(g.datapagamento.isValid());
    EXPECT_FALSE(g.rspessoal.isOpen());
    EXPECT_EQ(g.dbescola, nullptr);
}

TEST(Globais, SchoolTypeIsReadWhateverItsCase)
{
    reiniciaGlobais();
    for (const QString &t : {QStringLiteral("Público"), QStringLiteral("PÚBLICO")}) {
        g.tipoescola = t;
        EXPECT_TRUE(g.escolaPublica()) << t.toStdString();
    }
    for (const QString &t : {QStringLiteral("Privado"), QStringLiteral("PRIVADO"), QString()}) {
        g.tipoescola = t;
        EXPECT_FALSE(g.escolaPublica()) << t.toStdString();
    }
}

TEST(Globais, ResetDropsWhatTheLastWriterLeft)
{
    g.modoescolha = 65;
    g.senhadigitada = QStringLiteral("CANCELAR");
    g.tipoescola = QStringLiteral("Privado");
    reiniciaGlobais();
    EXPECT_TRUE(g.modoescolha == Variant(0));
    EXPECT_TRUE(g.senhadigitada.isEmpty());
    EXPECT_TRUE(g.tipoescola.isEmpty());
}
