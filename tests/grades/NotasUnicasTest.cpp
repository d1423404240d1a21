// An older file's duplicate grade rows of one student and year are merged at start-up.
#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "tests/support/Ambiente.h"

#include <QFile>

using Variant = dao::Variant;

TEST_F(AmbienteTeste, NotasDuplicadasFicamComAUltimaEOParTornaSeUnico)
{
    criaBancoVazio();
    ASSERT_FALSE(abreBanco());
    // As an older file has it: no unique pair, two rows for the same year.
    db().execute(u("DROP INDEX \"notas_matricula_ano\""));
    insere(u("notas"), {{u("matrícula"), u("A2024-00001")}, {u("ano"), u("2024")}, {u("matéria1_nota1"), u("1")}});
    insere(u("notas"), {{u("matrícula"), u("A2024-00001")}, {u("ano"), u("2023")}, {u("matéria1_nota1"), u("2")}});
    insere(u("notas"), {{u("matrícula"), u("A2024-00001")}, {u("ano"), u("2024")}, {u("matéria1_nota1"), u("3")}});
    insere(u("notas"), {{u("matrícula"), u("A2024-00002")}, {u("ano"), u("2024")}, {u("matéria1_nota1"), u("4")}});

    reinicia();
    ASSERT_FALSE(abreBanco());
    const auto linhas = db().select(
        u("SELECT \"matrícula\", \"ano\", \"matéria1_nota1\" FROM \"notas\" ORDER BY rowid"));
    ASSERT_EQ(linhas.rows.size(), 3u);
    EXPECT_EQ(linhas.rows[0][1].toString(), u("2023"));
    EXPECT_EQ(linhas.rows[1][2].toString(), u("3"));   // the last of the year is the one kept
    EXPECT_EQ(linhas.rows[2][0].toString(), u("A2024-00002"));
    EXPECT_ANY_THROW(insere(u("notas"), {{u("matrícula"), u("A2024-00002")}, {u("ano"), u("2024")}}));
}

TEST_F(AmbienteTeste, NotaMinimaDeRecuperacaoCarregadaComDecimais)
{
    const std::pair<const char *, double> casos[] = {{"5,5", 5.5}, {"", 5}, {nullptr, 5}, {"6", 6}};
    for (const auto &[notarec, esperado] : casos) {
        SCOPED_TRACE(notarec ? notarec : "(nulo)");
        reinicia();
        QFile::remove(arquivoBanco());
        criaBancoVazio();
        ASSERT_FALSE(abreBanco());
        std::map<QString, Variant> linha{{u("nota1"), u("5")}};
        if (notarec) linha[u("notarec")] = u(notarec);
        insere(u("situação"), linha);
        AbreBanco();
        EXPECT_DOUBLE_EQ(g.notaminimarec, esperado);
    }
}
