// The next free registration number over every table that keeps rows under a number, the check of
// one number, and the rules of the enrolment dialog's year and number boxes.
#include "FixtureMatricula.h"

#include "enrolment/Matricula.h"
#include "platform/ui/MsgBox.h"

using namespace matricula;

namespace {

// Adds nothing to FixtureMatricula; these tests use its helpers pessoa and arquivado and the
// database it opens.
class NumeroLivre : public FixtureMatricula {};

// ProximaLivre gives the lowest number not yet taken under the prefix, counting the people table
// and the archive alike. Numbers 1 to 3 in people and 4 archived give 5, while 1 and 3 give 2, so
// a gap is filled before the top is passed. Rows of another letter or year never count, but a
// lowercase a2024-00001 does.
TEST_F(NumeroLivre, LacunasArquivoEOutrasLetrasEAnos)
{
    struct Caso {
        const char *nome;
        std::vector<const char *> pessoal, morto;
        int esperado;
    };
    const Caso casos[] = {
        {"vazio", {}, {}, 1},
        {"seguidos e um no arquivo", {"A2024-00001", "A2024-00002", "A2024-00003"}, {"A2024-00004"}, 5},
        {"lacuna preenchida primeiro", {"A2024-00001", "A2024-00003"}, {}, 2},
        {"so no arquivo", {}, {"A2024-00001"}, 2},
        {"outra letra e outro ano", {"F2024-00001", "A2023-00001", "A2025-00001"}, {"F2024-00002"}, 1},
        {"letra minuscula guardada", {"a2024-00001"}, {}, 2},
    };
    // Both tables are emptied first because every case shares the fixture's one database; rows
    // left over would raise the next case's answer.
    for (const Caso &c : casos) {
        db().execute(u("DELETE FROM \"pessoal\""));
        db().execute(u("DELETE FROM \"morto\""));
        for (auto m : c.pessoal) pessoa(u(m));
        for (auto m : c.morto) arquivado(u(m));
        EXPECT_EQ(ProximaLivre(u("A2024")), c.esperado) << c.nome;
    }
}

// Any one of the eight tables holding A2024-00001 is enough to push the next number to 2, and
// UsoDe reports Outra for it, not Morto. The table is emptied again so that only one table holds
// the number at a time.
TEST_F(NumeroLivre, NumeroPresoEmQualquerOutraTabela)
{
    const std::pair<const char *, const char *> tabelas[] = {
        {"notas", "A2024-00001"},     {"pagamentos", "A2024-00001"}, {"boleto", "A2024-00001"},
        {"caixa", "A2024-00001"},     {"janeiro", "A2024-00001"},    {"dezembro", "A2024-00001"},
        {"historico", "A2024-00001"}, {"declara_e_diploma", "A2024-00001"},
    };
    for (const auto &[tabela, chave] : tabelas) {
        db().execute(u("INSERT INTO \"") + u(tabela) + u("\" (\"matrícula\") VALUES (?)"), {u(chave)});
        EXPECT_EQ(ProximaLivre(u("A2024")), 2) << tabela;
        EXPECT_EQ(UsoDe(u("A2024-00001")), Uso::Outra) << tabela;
        db().execute(u("DELETE FROM \"") + u(tabela) + u("\""));
    }
    // Transcripts keep the number at the start of a longer key.
    db().execute(u("INSERT INTO \"historico\" (\"matrícula\") VALUES (?)"), {u("A2024-00001 2023")});
    // With the key A2024-00001 2023, number 1 is still taken while 2 stays Livre, so the start of
    // the key decides, not its whole text.
    EXPECT_EQ(ProximaLivre(u("A2024")), 2);
    EXPECT_EQ(UsoDe(u("A2024-00001")), Uso::Outra);
    EXPECT_EQ(UsoDe(u("A2024-00002")), Uso::Livre);
}

// A number in the people table is Outra, one that is only archived is Morto, and one found nowhere
// is Livre. The same digits under F are Livre.
TEST_F(NumeroLivre, UsoDistingueArquivoDasOutras)
{
    pessoa(u("A2024-00001"));
    arquivado(u("A2024-00002"));
    EXPECT_EQ(UsoDe(u("A2024-00001")), Uso::Outra);
    EXPECT_EQ(UsoDe(u("A2024-00002")), Uso::Morto);
    EXPECT_EQ(UsoDe(u("A2024-00003")), Uso::Livre);
    EXPECT_EQ(UsoDe(u("F2024-00001")), Uso::Livre);
    // A key that only begins with the number is another person's in the people table.
    EXPECT_EQ(UsoDe(u("A2024-0000")), Uso::Livre);
}

TEST_F(NumeroLivre, FimDosNumerosDoAno)
{
    // The recursive query fills notas with A2024-00001 to A2024-99999, padding x to five digits (7
    // becomes 00007); with every number taken, ProximaLivre answers 0.
    db().execute(u("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 99999) "
                   "INSERT INTO \"notas\" (\"matrícula\") SELECT 'A2024-' || substr('0000' || x, -5) FROM c"));
    EXPECT_EQ(ProximaLivre(u("A2024")), 0);
    db().execute(u("DELETE FROM \"notas\" WHERE \"matrícula\" = 'A2024-99999'"));
    // Freeing only the last number gives 99999, and a full A2024 range still leaves F2024 starting
    // at 1.
    EXPECT_EQ(ProximaLivre(u("A2024")), 99999);
    EXPECT_EQ(ProximaLivre(u("F2024")), 1);
}

// NormalizaAno pads the digits after the letter to four (A5 gives A0005, a bare A gives A0000),
// gives F to text with no letter when aluno is false, and leaves empty or blank text as it is.
// CompletaNumero pads to five digits the same way. AnoClicado swaps the letter and keeps the
// digits of A2024 and A24, but A202477 keeps only the new letter.
TEST(CaixasDoDialogo, AnoENumeroNormalizados)
{
    const std::tuple<const char *, bool, const char *> anos[] = {
        {"A5", true, "A0005"},    {"A205", true, "A0205"}, {"A", true, "A0000"},   {"2004", false, "F0004"},
        {"A2004", true, "A2004"}, {"F2004", true, "F2004"}, {"", true, ""},        {"   ", true, "   "},
    };
    for (const auto &[texto, aluno, esperado] : anos) EXPECT_EQ(NormalizaAno(u(texto), aluno), u(esperado)) << texto;
    const std::pair<const char *, const char *> numeros[] = {
        {"17", "00017"}, {"1", "00001"}, {"1234", "01234"}, {"12345", "12345"}, {"", ""}, {" ", " "},
    };
    for (const auto &[texto, esperado] : numeros) EXPECT_EQ(CompletaNumero(u(texto)), u(esperado)) << texto;
    EXPECT_EQ(AnoClicado(u("A2024"), u'F'), u("F2024"));
    EXPECT_EQ(AnoClicado(u("A24"), u'F'), u("F24"));
    EXPECT_EQ(AnoClicado(u("A202477"), u'F'), u("F"));
}

// The cases are ordered so that the first failing check wins: with neither box ticked, only the
// Aluno-or-Funcionário message comes, though X is no year either. That message alone has no icon
// and no focus.
TEST(CaixasDoDialogo, ChecagensDoConfirmarEmOrdem)
{
    struct Caso {
        bool aluno, funcionario;
        const char *ano, *numero;
        const char *mensagem;
        int icone;
        const char *foco;
    };
    const Caso casos[] = {
        {false, false, "X", "0", "Informe Aluno ou Funcionário", 0, ""},
        {true, false, "B2024", "0", "Letra inicial da matrícula deve ser (F) para funcionário ou (A) para aluno.",
         vbCritical, "txtanomatrícula"},
        {true, false, "A1963", "00001", "Ano de matrícula inválido", vbCritical, "txtanomatrícula"},
        {true, false, "A2025", "00001", "Ano de matrícula inválido", vbCritical, "txtanomatrícula"},
        {true, false, "A0000", "00001", "Ano de matrícula inválido", vbCritical, "txtanomatrícula"},
        {true, false, "A20x4", "00001", "Ano de matrícula inválido", vbCritical, "txtanomatrícula"},
        {true, false, "A2024", "00000", "Matrícula ou cadastro Inválido", 0, "mskmatrícula"},
        {false, true, "F2024", "", "Matrícula ou cadastro Inválido", 0, "mskmatrícula"},
        {false, true, "F2024", "___", "Matrícula ou cadastro Inválido", 0, "mskmatrícula"},
    };
    for (const Caso &c : casos) {
        // The current year is passed in as 2024, so 1963 and 2025 fail against it whatever the
        // clock says.
        const auto r = ChecaAnoNumero(c.aluno, c.funcionario, u(c.ano), u(c.numero), 2024);
        // A passing case would leave r empty while the lines after it dereference r, so the
        // assertion ends the test there.
        ASSERT_TRUE(r.has_value()) << c.ano << " " << c.numero;
        EXPECT_EQ(r->mensagem, u(c.mensagem)) << c.ano;
        EXPECT_EQ(r->icone, c.icone) << c.ano;
        EXPECT_EQ(r->foco, u(c.foco)) << c.ano;
    }
    // The current year and the sixty before it are valid.
    EXPECT_FALSE(ChecaAnoNumero(true, false, u("A1964"), u("17"), 2024).has_value());
    EXPECT_FALSE(ChecaAnoNumero(true, false, u("A2024"), u("17"), 2024).has_value());
    EXPECT_FALSE(ChecaAnoNumero(false, true, u("F1964"), u("00017"), 2024).has_value());
}

} // namespace
