// Operator password hashes.
#include "schema/Senhas.h"

#include <gtest/gtest.h>

// Matching is case-sensitive, an empty password never matches, and a stored value held in clear
// text is refused even when it equals what is typed.
TEST(Senhas, HashConfereSoComASenhaCertaENuncaComTextoClaro)
{
    const QString hash = HashSenha(QString::fromUtf8("Ação#1"));
    EXPECT_TRUE(EhHashSenha(hash));
    EXPECT_LE(hash.size(), 128);
    EXPECT_NE(hash, HashSenha(QString::fromUtf8("Ação#1")));   // salted
    EXPECT_TRUE(SenhaConfere(QString::fromUtf8("Ação#1"), hash));
    EXPECT_FALSE(SenhaConfere(QString::fromUtf8("ação#1"), hash));
    EXPECT_FALSE(SenhaConfere(QString(), hash));
    EXPECT_FALSE(SenhaConfere(QStringLiteral("segredo"), QStringLiteral("segredo")));   // a clear value
    EXPECT_FALSE(SenhaConfere(QString(), QString()));
}
