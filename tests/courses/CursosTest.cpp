// The course rules without a window: fee checks, amounts, unique names, the rename carried into
// people and classes in one transaction, the delete guard and the picker's code.
#include "FixtureCursos.h"

#include "courses/Cursos.h"
#include "platform/dao/DaoError.h"
#include "platform/ui/MsgBox.h"

using namespace cursos;

namespace {

class Cursos : public FixtureCursos {};

TEST(CursosValor, ChecagensDoConfirmaNaOrdem)
{
    // Each case gives the form's fields and school type, the answer to the zero-fee question, and
    // the refusal expected from confereCurso.
    struct Caso {
        bool publica;
        const char *codigo, *nome, *valor;
        bool respostaZero;
        bool pergunta;          // the zero-fee question is asked
        const char *mensagem;   // "" = passes; "-" = stops silently after the No
        const char *foco;
        int botoes;
    };
    // The order is read from the rows. A private "1,2,3" with an empty code is refused for its
    // fee, so the fee format is checked before the code. An empty code with "0,00" and a Yes still
    // asks the question first. Every public row skips the fee checks: "-5" stops only at the blank
    // code, and "abc" passes.
    const Caso casos[] = {
        {false, "01", "MAT", "-5,00", true, false, "Valor zero", "", vbOKOnly},
        {false, "", "", "1,2,3", true, false, "Valor do curso inválido.", "txtvalor", vbOKOnly},
        {false, "01", "MAT", "0,00", false, true, "-", "txtvalor", 0},
        {false, "", "MAT", "0,00", true, true, "Faltou preencher o código do curso.", "TxtCód_Curso", vbCritical},
        {false, "01", " ", "10,00", true, false, "Faltou o nome do curso.", "TxtNome_Curso", vbCritical},
        {false, "01", "MAT", " ", true, false, "Faltou o valor do curso.", "txtvalor", vbCritical},
        {false, "01", "MAT", "0,50", false, false, "", "", 0},
        {true, " ", "MAT", "-5", true, false, "Faltou preencher o código do curso.", "TxtCód_Curso", vbCritical},
        {true, "01", "MAT", "abc", false, false, "", "", 0},
    };
    for (const Caso &c : casos) {
        // Several rows share a fee text, so the trace names the fee and the school type of the
        // failing row.
        SCOPED_TRACE(std::string(c.valor) + (c.publica ? " publica" : " privada"));
        bool perguntou = false;
        const EntradaCurso e{u(c.codigo), u(c.nome), u(c.valor), c.publica};
        // The lambda answers the zero-fee question with the case's answer and records that
        // confereCurso asked it.
        const auto f = confereCurso(e, [&] {
            perguntou = true;
            return c.respostaZero;
        });
        EXPECT_EQ(perguntou, c.pergunta);
        // An empty expected message means confereCurso returns no refusal at all.
        if (!*c.mensagem) {
            EXPECT_FALSE(f.has_value());
            continue;
        }
        ASSERT_TRUE(f.has_value());
        // The "-" rows expect a refusal that shows no box, which is the silent stop after a No.
        EXPECT_EQ(f->mostra, u(c.mensagem) != u("-"));
        if (f->mostra) {
            EXPECT_EQ(f->mensagem, u(c.mensagem));
        }
        EXPECT_EQ(f->foco, u(c.foco));
        EXPECT_EQ(f->botoes, c.botoes);
        // Only critical boxes carry the title "Atenção"; an OK-only box or a silent stop has an
        // empty title.
        EXPECT_EQ(f->titulo, c.botoes == vbCritical ? u("Atenção") : QString());
    }
    // "0,50" at a private school is stored as 5000, half a unit at four decimals. At a public
    // school the fee is stored as 0 whatever was typed.
    EXPECT_EQ(valorAGravar({u("01"), u("MAT"), u("0,50"), false}).scaled, 5000);
    EXPECT_EQ(valorAGravar({u("01"), u("MAT"), u("1.234,50"), true}).scaled, 0);
}

TEST(CursosValor, ValoresBrasileirosEFormato)
{
    // valorBR reads dots as thousands separators and a comma as the decimal mark, takes an
    // optional "R$ " prefix, and scales by 10000. So "12" gives 120000, ",50" gives 5000, and
    // "1.234.567,8912" keeps all four decimals as 12345678912.
    const std::pair<const char *, std::int64_t> aceitos[] = {
        {"1.234,50", 12345000}, {"1234,5", 12345000}, {"12", 120000}, {",50", 5000}, {"R$ 3,00", 30000},
        {"0,00", 0}, {"1.234.567,8912", 12345678912},
    };
    for (const auto &[texto, escalado] : aceitos) {
        dao::Currency v;
        EXPECT_TRUE(valorBR(u(texto), v)) << texto;
        EXPECT_EQ(v.scaled, escalado) << texto;
    }
    // These texts are refused: two commas, a dot used as the decimal mark, trailing letters, an
    // empty text, a thousands group of two digits, five decimals, and a lone comma.
    for (const char *texto : {"1,2,3", "1.5", "12a", "", "1.23,00", "1,23456", ","}) {
        dao::Currency v;
        EXPECT_FALSE(valorBR(u(texto), v)) << texto;
    }
    EXPECT_EQ(formataValor(dao::Currency{12345000}), u("1.234,50"));
    EXPECT_EQ(formataValor(dao::Currency{0}), u("0,00"));
    // The value is rounded to two decimals with the half going up. 1234567891250 is
    // 123456789.1250, which becomes "123.456.789,13".
    EXPECT_EQ(formataValor(dao::Currency{1234567891250}), u("123.456.789,13"));
    EXPECT_EQ(formataValor(dao::Currency{5000}), u("0,50"));
    // numeroInicial skips spaces and reads a leading number with a dot as the decimal point,
    // stopping at anything else. So "1 2.5x" gives 12.5, the comma in "0,50" leaves 0, and "abc"
    // gives 0.
    EXPECT_DOUBLE_EQ(numeroInicial(u(" -5,00")), -5.0);
    EXPECT_DOUBLE_EQ(numeroInicial(u("0,50")), 0.0);
    EXPECT_DOUBLE_EQ(numeroInicial(u("1 2.5x")), 12.5);
    EXPECT_DOUBLE_EQ(numeroInicial(u("abc")), 0.0);
}

TEST(CursosPicker, CodigoDoItemOuDigitado)
{
    // The code is the trimmed text before the first hyphen. Text without a hyphen is trimmed
    // whole, so "101-CURSO-TÉCNICO" gives "101".
    EXPECT_EQ(codigoEscolhido(u("01-MATEMÁTICA")), u("01"));
    EXPECT_EQ(codigoEscolhido(u(" 101 ")), u("101"));
    EXPECT_EQ(codigoEscolhido(u("101-CURSO-TÉCNICO")), u("101"));
    EXPECT_EQ(codigoEscolhido(u("7")), u("7"));
}

TEST_F(Cursos, NomeUnicoSemCaixaNemBrancos)
{
    curso(u("01"), u("MATEMÁTICA"));
    // existeCodigo trims its argument before it compares.
    EXPECT_TRUE(existeCodigo(u(" 01 ")));
    EXPECT_FALSE(existeCodigo(u("02")));
    // existeNome trims and ignores letter case, but not accents.
    EXPECT_TRUE(existeNome(u(" matemática ")));
    // The second argument leaves out the row of that code, so a course does not clash with its own
    // name.
    EXPECT_FALSE(existeNome(u("MATEMÁTICA"), u("01")));   // its own name
    EXPECT_FALSE(existeNome(u("MATEMATICA")));            // accents count
    // Code 02 now holds "Matemática " under another code; trimmed and case-folded, it clashes with
    // code 01's new name.
    curso(u("02"), u("Matemática "));
    EXPECT_TRUE(existeNome(u("MATEMÁTICA"), u("01")));
}

// alteraCurso changes the name in people and classes only where the stored course equals the old
// name exactly. "matemática", "MATEMÁTICA " and "Matemática" stay as they were.
TEST_F(Cursos, RenomeiaSoQuemTinhaONomeExato)
{
    curso(u("01"), u("MATEMÁTICA"), "100");
    curso(u("02"), u("FÍSICA"), "50");
    for (const auto &[mat, c] : {std::pair{"A1", "MATEMÁTICA"}, {"A2", "MATEMÁTICA"}, {"A3", "matemática"},
                                 {"A4", "MATEMÁTICA "}, {"A5", "FÍSICA"}})
        pessoa(u(mat), u(c));
    turma(u("T1"), u("MATEMÁTICA"));
    turma(u("T2"), u("MATEMÁTICA"));
    turma(u("T3"), u("Matemática"));

    dao::Recordset rs = cursoPorCodigo(u("01"));
    // The new name is stored trimmed. A fee of 125000 at four decimals reads back as "12,5".
    alteraCurso(rs, u(" ÁLGEBRA "), dao::Currency{125000});

    EXPECT_EQ(cursos(), (std::map<QString, QString>{{u("01"), u("ÁLGEBRA|12,5")}, {u("02"), u("FÍSICA|50")}}));
    EXPECT_EQ(cursoDe(u("pessoal")), (std::map<QString, QString>{{u("A1"), u("ÁLGEBRA")}, {u("A2"), u("ÁLGEBRA")},
                                                                 {u("A3"), u("matemática")}, {u("A4"), u("MATEMÁTICA ")},
                                                                 {u("A5"), u("FÍSICA")}}));
    EXPECT_EQ(cursoDe(u("turmas")), (std::map<QString, QString>{{u("T1"), u("ÁLGEBRA")}, {u("T2"), u("ÁLGEBRA")},
                                                                {u("T3"), u("Matemática")}}));
}

TEST_F(Cursos, RenomeacaoQueFalhaNaoMudaNada)
{
    curso(u("01"), u("MATEMÁTICA"), "100");
    pessoa(u("A1"), u("MATEMÁTICA"));
    turma(u("T1"), u("MATEMÁTICA"));
    // The classes are the last step: a failure there must take the course and the people back too.
    db().execute(u("CREATE TRIGGER falha BEFORE UPDATE ON \"turmas\" BEGIN SELECT RAISE(ABORT, 'falha'); END"));
    // The three tables are taken before the change, to compare once the failure has been rolled
    // back.
    const auto antes = std::tuple{cursos(), cursoDe(u("pessoal")), cursoDe(u("turmas"))};

    dao::Recordset rs = cursoPorCodigo(u("01"));
    EXPECT_THROW(alteraCurso(rs, u("ÁLGEBRA"), dao::Currency{0}), dao::DaoError);
    // No transaction is left open, and the recordset is out of edit mode, so a later change can
    // start cleanly.
    EXPECT_EQ(db().transactionLevel(), 0);
    EXPECT_EQ(rs.editMode(), int(dao::Recordset::dbEditNone));
    EXPECT_EQ((std::tuple{cursos(), cursoDe(u("pessoal")), cursoDe(u("turmas"))}), antes);

    // The same recordset still serves a change once the cause is gone.
    db().execute(u("DROP TRIGGER falha"));
    alteraCurso(rs, u("ÁLGEBRA"), dao::Currency{0});
    EXPECT_EQ(cursoDe(u("turmas")).at(u("T1")), u("ÁLGEBRA"));
}

TEST_F(Cursos, ExclusaoSoSemTurmaEInclusao)
{
    // incluiCurso stores the code and name trimmed, as the map on the next lines shows.
    incluiCurso(u(" 01 "), u(" MATEMÁTICA "), dao::Currency{125000});
    incluiCurso(u("02"), u("FÍSICA"), dao::Currency{0});
    turma(u("T9"), u("física"));   // the classes' course lookup ignores letter case
    turma(u("T1"), u("FÍSICA"));
    EXPECT_EQ(cursos(), (std::map<QString, QString>{{u("01"), u("MATEMÁTICA|12,5")}, {u("02"), u("FÍSICA|0")}}));
    EXPECT_EQ(primeiraTurmaDoCurso(u("FÍSICA")), u("T9"));

    dao::Recordset fisica = cursoPorCodigo(u("02"));
    // excluiCurso refuses while a class still names the course and returns that class's name; the
    // course row stays.
    EXPECT_EQ(excluiCurso(fisica), u("T9"));
    EXPECT_EQ(cursos().size(), 2u);
    dao::Recordset mat = cursoPorCodigo(u("01"));
    // An empty result means the course had no class and its row was deleted.
    EXPECT_EQ(excluiCurso(mat), QString());
    EXPECT_EQ(cursos(), (std::map<QString, QString>{{u("02"), u("FÍSICA|0")}}));
}

} // namespace
