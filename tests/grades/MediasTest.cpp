// The grade arithmetic as tables: one row's outcome, the reading rule, the focus-out rewrite, the
// key filter and the month's divisor.
#include "grades/Medias.h"

#include "tests/support/Ambiente.h"

#include <gtest/gtest.h>

using namespace notas;

namespace {

// Builds a rule set whose defaults are the ones most table rows use: pass mark 5, band floor 3,
// minimum recovery grade 5, rounding "S" and divisor 4. The three situation texts set here are the
// ones the expected outcomes compare against.
RegrasNotas regras(double p = 5, double r = 3, double minRec = 5, const char *arred = "S", int divisor = 4)
{
    RegrasNotas x;
    x.aprovacao = p;
    x.recuperacao = r;
    x.minimaRec = minRec;
    x.textoAprovado = u("Aprovado");
    x.textoRecuperacao = u("Recuperação");
    x.textoReprovado = u("Reprovado");
    x.arredonda = u(arred);
    x.mediapor = divisor;
    return x;
}

// Builds a row from four grade boxes and a recovery text. The last field defaults to 5; the "cem
// na linha 10" case passes 10 and expects "100,00" where the default gives "100,0".
LinhaNotas linha(const char *n1, const char *n2, const char *n3, const char *n4, const char *rec = "", int limite = 5)
{
    return LinhaNotas{{u(n1), u(n2), u(n3), u(n4)}, u(rec), limite};
}

// One table row: a label for SCOPED_TRACE, the row and rules fed in, the expected average and
// situation texts, and whether the recovery box should show.
struct Caso {
    const char *nome;
    LinhaNotas linha;
    RegrasNotas regras;
    const char *media, *situacao;
    bool recVisivel;
};

} // namespace

TEST(CalculaLinha, TabelaDeResultados)
{
    // Worked case "faixa, rec abaixo": four 4s sum to 16, and 16 / 4 gives 4,00. That lies between
    // floor 3 and pass mark 5, so it is in the band and the recovery box shows. The recovery grade
    // 4,9 is under the minimum 5, so the row fails. With rounding on, 4,9 becomes 5,00 before the
    // comparison and passes. Divisor 0 gives empty average and situation texts.
    const Caso casos[] = {
        // The outcome table: pass, band with each recovery state, fail.
        {"passa", linha("6", "6", "6", "6"), regras(), "6,00", "Aprovado", false},
        {"faixa, rec acima", linha("4", "4", "4", "4", "6"), regras(), "4,00", "Aprovado", true},
        {"faixa, rec igual ao minimo", linha("4", "4", "4", "4", "5"), regras(), "4,00", "Aprovado", true},
        {"faixa, rec abaixo", linha("4", "4", "4", "4", "4,9"), regras(), "4,00", "Reprovado", true},
        {"faixa, rec em branco", linha("4", "4", "4", "4", "  "), regras(), "4,00", "Recuperação", true},
        {"faixa, minimo 0", linha("4", "4", "4", "4"), regras(5, 3, 0), "4,00", "Aprovado", true},
        {"abaixo do piso", linha("2", "2", "2", "2", "9"), regras(), "2,00", "Reprovado", false},
        // Boundaries: the pass mark passes, the floor is in the band, just below the floor fails.
        {"igual a aprovacao", linha("5", "5", "5", "5"), regras(), "5,00", "Aprovado", false},
        {"igual ao piso", linha("3", "3", "3", "3"), regras(), "3,00", "Recuperação", true},
        {"logo abaixo do piso", linha("2,99", "2,99", "2,99", "2,99"), regras(5, 3, 5, "N"), "2,99", "Reprovado", false},
        // Decimal pass mark against the full average.
        {"6,75 com 6,5", linha("6,75", "6,75", "6,75", "6,75"), regras(6.5, 3, 5, "N"), "6,75", "Aprovado", false},
        {"6,50 com 6,5", linha("6,5", "6,5", "6,5", "6,5"), regras(6.5, 3, 5, "N"), "6,50", "Aprovado", false},
        {"6,49 com 6,5", linha("6,49", "6,49", "6,49", "6,49"), regras(6.5, 3, 5, "N"), "6,49", "Recuperação", true},
        // A decimal minimum recovery grade is kept: 5,5 is not 6.
        {"rec 5,5 com minimo 5,5", linha("4", "4", "4", "4", "5,5"), regras(5, 3, 5.5), "4,00", "Aprovado", true},
        {"rec 5,4 com minimo 5,5", linha("4", "4", "4", "4", "5,4"), regras(5, 3, 5.5), "4,00", "Reprovado", true},
        // Rounding on, off and a small "s".
        {"7,63 sobe", linha("7,63", "7,63", "7,63", "7,63"), regras(), "8,00", "Aprovado", false},
        {"7,51 sobe", linha("7,51", "7,51", "7,51", "7,51"), regras(), "8,00", "Aprovado", false},
        {"7,49 meio", linha("7,49", "7,49", "7,49", "7,49"), regras(), "7,50", "Aprovado", false},
        {"7,01 meio", linha("7,01", "7,01", "7,01", "7,01"), regras(), "7,50", "Aprovado", false},
        {"9,99 dez", linha("9,99", "9,99", "9,99", "9,99"), regras(), "10,00", "Aprovado", false},
        {"7,50 fica", linha("7,5", "7,5", "7,5", "7,5"), regras(), "7,50", "Aprovado", false},
        {"7,00 fica", linha("7", "7", "7", "7"), regras(), "7,00", "Aprovado", false},
        {"arredonda para a faixa nao", linha("4,9", "4,9", "4,9", "4,9"), regras(), "5,00", "Aprovado", false},
        {"N nao arredonda", linha("7,63", "7,63", "7,63", "7,63"), regras(5, 3, 5, "N"), "7,63", "Aprovado", false},
        {"s pequeno nao arredonda", linha("4,9", "4,9", "4,9", "4,9"), regras(5, 3, 5, "s"), "4,90", "Recuperação", true},
        // Half up at the third decimal.
        {"7,625", linha("7,625", "7,625", "7,625", "7,625"), regras(5, 3, 5, "N"), "7,63", "Aprovado", false},
        // Divisors: the sum over four boxes, whatever was typed.
        {"divisor 1", linha("2", "1", "", ""), regras(5, 3, 5, "N", 1), "3,00", "Recuperação", true},
        {"divisor 2", linha("2", "4", "", ""), regras(5, 3, 5, "N", 2), "3,00", "Recuperação", true},
        {"divisor 3, quarta vazia", linha("7", "8", "6", ""), regras(5, 3, 5, "N", 3), "7,00", "Aprovado", false},
        {"divisor 4", linha("10", "10", "10", "10"), regras(5, 3, 5, "N", 4), "10,00", "Aprovado", false},
        {"divisor 0", linha("10", "10", "10", "10"), regras(5, 3, 5, "N", 0), "", "", false},
        // An average of 100 keeps five characters, ten in row 10.
        {"cem", linha("100", "100", "100", "100"), regras(), "100,0", "Aprovado", false},
        {"cem na linha 10", linha("100", "100", "100", "100", "", 10), regras(), "100,00", "Aprovado", false},
        // Reading: 7,5,3 counts 7.5, letters 0, blanks "0.00".
        {"texto estranho", linha("7,5,3", "abc", "", ""), regras(5, 3, 5, "N", 1), "7,50", "Aprovado", false},
        {"piso 0 mostra rec", linha("", "", "", ""), regras(5, 0, 5), "0,00", "Recuperação", true},
        {"piso acima da aprovacao", linha("5,5", "5,5", "5,5", "5,5"), regras(6, 7, 5, "N"), "5,50", "Reprovado", false},
    };
    // SCOPED_TRACE tags every failure inside the loop with the case label, so a broken row is
    // named in the output.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The result carries the average text, the situation text and the recovery-box visibility
        // checked below, plus the rewritten boxes used in the next test.
        const ResultadoLinha r = calculaLinha(c.linha, c.regras);
        EXPECT_EQ(r.media, u(c.media));
        EXPECT_EQ(r.situacao, u(c.situacao));
        EXPECT_EQ(r.recVisivel, c.recVisivel);
    }
}

// Besides the outcome, calculaLinha returns the boxes as they should be written back into the
// window.
TEST(CalculaLinha, CaixasEmBrancoSaoPreenchidasERecDeEspacosEsvaziada)
{
    // Blank or space-only grade boxes come back as "0.00" with a dot, and "7" is kept as typed. A
    // recovery box of spaces comes back as a null QString. The average is 7 / 4 = 1,75, under
    // floor 3, so the row fails.
    const ResultadoLinha r = calculaLinha(linha("", " ", "7", "  ", "   "), regras(5, 3, 5, "N"));
    EXPECT_EQ(r.notas[0], u("0.00"));
    EXPECT_EQ(r.notas[1], u("0.00"));
    EXPECT_EQ(r.notas[2], u("7"));
    EXPECT_EQ(r.notas[3], u("0.00"));
    EXPECT_EQ(r.rec, QString());
    EXPECT_EQ(r.media, u("1,75"));
    EXPECT_EQ(r.situacao, u("Reprovado"));
    // A hidden recovery box keeps its grade.
    EXPECT_EQ(calculaLinha(linha("9", "9", "9", "9", "4"), regras()).rec, u("4"));
}

// leNota reads a comma as the decimal mark and ignores spaces, so " 1 0,5" reads 10.5. It stops at
// a second comma ("7,5,3" gives 7.5). Letters and empty text read 0.
TEST(Notas, LeituraDaNota)
{
    const std::pair<const char *, double> casos[] = {
        {"7,5", 7.5}, {"0.00", 0}, {"7,5,3", 7.5}, {"abc", 0}, {"", 0}, {" 1 0,5", 10.5}, {",5", 0.5}, {"12,", 12},
    };
    for (const auto &[t, v] : casos) EXPECT_DOUBLE_EQ(leNota(u(t)), v) << t;
}

// normalizaNota is the rewrite applied when a grade box loses focus. Some pinned results: "150"
// becomes "15", "1000" becomes "100", "12," becomes "12,00", "05,5" becomes "5,50" and "99,999"
// becomes "100,00". Shorter decimals such as "7,5" stay as typed.
TEST(Notas, NormalizacaoAoSair)
{
    const std::pair<const char *, const char *> casos[] = {
        {"7", "7"}, {"85", "85"}, {"100", "100"}, {"101", "10"}, {"150", "15"}, {"999", "99"}, {"1234", "12"},
        {"1000", "100"}, {"7,5", "7,5"}, {"7,25", "7,2"}, {",5", ",5"}, {"100,5", "100"}, {"10,5", "10,50"},
        {"12,", "12,00"}, {"05,5", "5,50"}, {"99,99", "99,99"}, {"0.00", "0.0"}, {"", ""}, {"99,999", "100,00"},
        {"abcde", "abc"}, {"12,,5", "12,00"},
    };
    for (const auto &[antes, depois] : casos) EXPECT_EQ(normalizaNota(u(antes)), u(depois)) << antes;
}

// filtraTeclaNota returns the key to keep, or 0 to drop it. The period (46) is turned into a comma
// (44), and digits 48–57 pass. Their neighbours 47 and 58, letters, space and minus are all
// dropped.
TEST(Notas, FiltroDeTeclas)
{
    const std::pair<int, int> casos[] = {
        {8, 8}, {13, 13}, {44, 44}, {46, 44}, {48, 48}, {57, 57}, {127, 127},
        {'a', 0}, {'A', 0}, {' ', 0}, {'-', 0}, {9, 0}, {22, 0}, {3, 0}, {47, 0}, {58, 0}, {0xE1, 0},
    };
    for (const auto &[tecla, fica] : casos) EXPECT_EQ(filtraTeclaNota(tecla), fica) << tecla;
}

// The divisor follows the month: 1 for months 1–3, 2 for 4–6, 3 for 7–8 and 4 for 9–12.
TEST(Notas, DivisorDoMes)
{
    const int esperado[] = {1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 4};
    for (int mes = 1; mes <= 12; ++mes) EXPECT_EQ(mediaPorMes(mes), esperado[mes - 1]) << mes;
}
