// The class routines without windows: the class form's checks and save, the headcount moves, the
// class change, the recovery from the archive, counting, archiving and renumbering a class.
#include "FixtureTurmas.h"

#include "core/Lotacao.h"
#include "courses/Turmas.h"
#include "platform/dao/DaoError.h"

using namespace turmas;

namespace {

class Turmas : public FixtureTurmas {};

// valorNumerico reads an optional sign and the leading digits, and gives 0 when there are none. So
// "12a3" gives 12 and "-3" gives -3.
TEST(ValorNumerico, LeOsAlgarismosDoInicio)
{
    const std::pair<const char *, qint64> casos[] = {
        {"", 0}, {" ", 0}, {"abc", 0}, {"30", 30}, {" 12", 12}, {"12a3", 12}, {"-3", -3}, {"150 ", 150},
    };
    for (const auto &[texto, valor] : casos) EXPECT_EQ(valorNumerico(u(texto)), valor) << texto;
}

TEST(ChecaTurma, RecusasNaOrdemComTextoEFoco)
{
    // These fields pass every check. Each case then breaks two fields, so the message expected
    // shows which check runs first.
    const DadosTurma ok{u("T1"), u("MANHÃ"), u("FUNDAMENTAL"), u("1° ANO"), u("30"), u("0")};
    struct Caso {
        DadosTurma d;
        const char *mensagem;
        bool critica;
        const char *foco;
    };
    // com copies the valid fields and applies one case's change to the copy.
    auto com = [&](auto mudanca) {
        DadosTurma d = ok;
        mudanca(d);
        return d;
    };
    const Caso casos[] = {
        // The grade's length comes before everything, even an empty name.
        {com([](DadosTurma &d) { d.serie = u("12345678901"); d.turma = u(" "); }),
         "O Campo série/ano deve ter no máximo 10 caracteres", false, "CBOSÉRIE"},
        {com([](DadosTurma &d) { d.turma = u(" "); d.turno = u(" "); }), "Faltou o nome da turma", true, "txtturma"},
        {com([](DadosTurma &d) { d.turno = u(" "); d.maximo = u(" "); }), "Faltou o turno", true, "txtturno"},
        {com([](DadosTurma &d) { d.maximo = u(" "); d.curso = u(" "); }),
         "Faltou a quantidade máxima de alunos na turma.", true, "txtmáximo"},
        {com([](DadosTurma &d) { d.curso = u(" "); d.serie = u(" "); }), "Faltou o curso.", true, "CBOCURSO"},
        {com([](DadosTurma &d) { d.serie = u(" "); d.matriculado = u(" "); }), "Faltou a série ou o ano.", true, "CBOSÉRIE"},
        {com([](DadosTurma &d) { d.matriculado = u(" "); }), "Faltou a quantidade de alunos matriculados na turma.",
         true, "txtmáximo"},
        // Below the headcount is told before the range.
        {com([](DadosTurma &d) { d.matriculado = u("12"); d.maximo = u("11"); }),
         "A quantidade de vagas não pode ser menor do que a quantidade de alunos matriculados.", true, "txtmáximo"},
        {com([](DadosTurma &d) { d.maximo = u("5"); }), "Entre 10 e 150 alunos", true, "txtmáximo"},
        {com([](DadosTurma &d) { d.maximo = u("9"); }), "Entre 10 e 150 alunos", true, "txtmáximo"},
        {com([](DadosTurma &d) { d.maximo = u("151"); }), "Entre 10 e 150 alunos", true, "txtmáximo"},
        {com([](DadosTurma &d) { d.maximo = u("10"); }), "", false, ""},
        {com([](DadosTurma &d) { d.maximo = u("150"); d.serie = u("1234567890"); }), "", false, ""},
    };
    // The two checks are chained as the form chains them: checaDados runs only when
    // checaAntesDeReabrir did not refuse.
    for (const Caso &c : casos) {
        Recusa r = checaAntesDeReabrir(c.d);
        // The cases fix the range of places: 9 and 151 are refused, and 10 and 150 pass. A grade
        // of 10 characters passes, and one of 11 is refused.
        if (!r.recusada()) r = checaDados(c.d);
        EXPECT_EQ(r.mensagem, u(c.mensagem));
        EXPECT_EQ(r.critica, c.critica) << c.mensagem;
        EXPECT_EQ(r.foco, u(c.foco)) << c.mensagem;
    }
}

TEST_F(Turmas, GravaInclusaoComZeroEAlteracaoSemTocarNaLotacao)
{
    // Every field is padded with spaces to show that gravaTurma trims them; the grade is also
    // stored in capitals ("8º ano" becomes "8º ANO").
    const DadosTurma d{u(" T9 "), u(" NOITE "), u(" FUNDAMENTAL "), u(" 8º ano "), u("40"), u("0")};
    ASSERT_EQ(gravaTurma(d, false), Gravacao::Gravada);
    const auto r = db().select(u("SELECT \"Turma\", \"curso\", \"turno\", \"série\", \"máximodealuno\", \"totaldealuno\" "
                                 "FROM \"turmas\""));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0].toString(), u("T9"));
    EXPECT_EQ(r.rows[0][1].toString(), u("FUNDAMENTAL"));
    EXPECT_EQ(r.rows[0][2].toString(), u("NOITE"));
    EXPECT_EQ(r.rows[0][3].toString(), u("8º ANO"));
    EXPECT_EQ(r.rows[0][4].toLong(), 40);
    // A new class stores 0, not null.
    EXPECT_FALSE(r.rows[0][5].isNull());   // no one enrolled yet
    EXPECT_EQ(r.rows[0][5].toLong(), 0);
    // Saving the same name again as a new class is refused and adds no row.
    EXPECT_EQ(gravaTurma(d, false), Gravacao::JaCadastrada);

    db().execute(u("UPDATE \"turmas\" SET \"totaldealuno\" = 12"));
    DadosTurma e = d;
    e.maximo = u("45");
    e.turno = u("TARDE");
    e.matriculado = u("3");   // whatever the box shows, the stored count stays
    // A change writes the places and the shift, but leaves the stored headcount at 12.
    ASSERT_EQ(gravaTurma(e, true), Gravacao::Gravada);
    EXPECT_EQ(total(u("T9")), 12);
    EXPECT_EQ(db().scalar(u("SELECT \"turno\" FROM \"turmas\"")).toString(), u("TARDE"));
    e.turma = u("OUTRA");
    // A change to a name with no row reports it as not found, and inserts nothing.
    EXPECT_EQ(gravaTurma(e, true), Gravacao::NaoEncontrada);
    EXPECT_EQ(linhas(u("turmas")), 1);

    // The course box finds its course whatever the letter case; the class names the course as the
    // course writes itself, or a rename of the course would leave the class behind.
    e.turma = u("T9");
    e.curso = u("Fundamental ");
    ASSERT_EQ(gravaTurma(e, true), Gravacao::Gravada);
    // The class stores the course as the course table spells it.
    EXPECT_EQ(db().scalar(u("SELECT \"curso\" FROM \"turmas\"")).toString(), u("FUNDAMENTAL"));
}

TEST_F(Turmas, LotacaoNuncaFicaNegativa)
{
    turma(u("T1"), u("1° ANO"), 30, 1);
    turma(u("VAZIA"), u("1° ANO"), 30, 0);
    // A null headcount is treated as 0.
    db().execute(u("UPDATE \"turmas\" SET \"totaldealuno\" = NULL WHERE \"Turma\" = 'VAZIA'"));
    // The name is trimmed. T1 goes from 1 to 0, and the second -1 is clamped, so it stays at 0.
    moveLotacao(u(" T1 "), -1);
    moveLotacao(u("T1"), -1);
    moveLotacao(u("VAZIA"), -1);
    // A class with no row is ignored, without an error.
    moveLotacao(u("NENHUMA"), +1);
    EXPECT_EQ(total(u("T1")), 0);
    EXPECT_EQ(total(u("VAZIA")), 0);
    moveLotacao(u("VAZIA"), +1);
    EXPECT_EQ(total(u("VAZIA")), 1);
}

TEST_F(Turmas, TrocaDeTurmaNumaTransacao)
{
    turma(u("T1"), u("1° ANO"), 30, 0);
    turma(u("T2"), u("2° ANO"), 30, 5, u("FUNDAMENTAL"), u("TARDE"));
    pessoa(u("A2024-00001"), u("ANA"), u("T1"));
    // The person's number is trimmed. The person takes the new class's name, grade and shift in
    // one transaction.
    ASSERT_TRUE(trocaTurma({u(" A2024-00001 "), u("T2"), u("FUNDAMENTAL"), u("2° ANO"), u("TARDE"), u("T1")}));
    EXPECT_EQ(campo(u("pessoal"), u("turma"), u("A2024-00001")).toString(), u("T2"));
    EXPECT_EQ(campo(u("pessoal"), u("série"), u("A2024-00001")).toString(), u("2° ANO"));
    EXPECT_EQ(campo(u("pessoal"), u("turno"), u("A2024-00001")).toString(), u("TARDE"));
    // T2 goes from 5 to 6. T1's -1 is clamped at 0.
    EXPECT_EQ(total(u("T2")), 6);
    EXPECT_EQ(total(u("T1")), 0);   // was already 0

    const QString antes = fotografia();
    // An unknown person is refused, with nothing written.
    EXPECT_FALSE(trocaTurma({u("A2024-00009"), u("T1"), u("FUNDAMENTAL"), u("1° ANO"), u("MANHÃ"), u("T2")}));
    falhaAo("UPDATE", "turmas");
    EXPECT_THROW(trocaTurma({u("A2024-00001"), u("T1"), u("FUNDAMENTAL"), u("1° ANO"), u("MANHÃ"), u("T2")}),
                 dao::DaoError);
    // The failing class update also undoes the person's change already made, so every table
    // matches the snapshot.
    EXPECT_EQ(fotografia(), antes);
}

TEST_F(Turmas, RecuperacaoDoArquivo)
{
    turma(u("T1"), u("1° ANO"), 30, 3);
    arquivado(u("A2020-00001"), u("BIA"), u("VELHA"));
    arquivado(u("F2020-00002"), u("CAIO"), u("VELHA"));
    Variant antes;
    // turmaNoArquivo puts the archived class into the out argument and returns false when the
    // number is not in the archive.
    ASSERT_TRUE(turmaNoArquivo(u("A2020-00001"), antes));
    EXPECT_EQ(antes.toString(), u("VELHA"));
    EXPECT_FALSE(turmaNoArquivo(u("A2020-00009"), antes));

    // The new class and course are stored trimmed. Name, postal code, birth date, payer document
    // and sex come from the archive, and the person comes back active.
    ASSERT_TRUE(recuperaDoArquivo({u("A2020-00001"), u("T1 "), u(" FUNDAMENTAL "), u("1° ANO"), u("MANHÃ")}));
    const auto r = db().select(u("SELECT \"nome\", \"turma\", \"curso\", \"série\", \"turno\", \"ativo\", \"cep\", "
                                 "\"nascimento\", \"cpfpgt\", \"sexo\" FROM \"pessoal\" WHERE \"matrícula\" = ?"),
                               {u("A2020-00001")});
    ASSERT_EQ(r.rows.size(), 1u);
    const QStringList esperado{u("BIA"), u("T1"), u("FUNDAMENTAL"), u("1° ANO"), u("MANHÃ"), u("Verdadeiro"),
                               u("24 020-000"), u("02/01/2009"), u("529 982 247-25"), u("F")};
    // The active column is left out of the text comparison and is checked as a boolean below.
    for (int i = 0; i < esperado.size(); ++i)
        if (i != 5) {
            EXPECT_EQ(r.rows[0][size_t(i)].toString(), esperado[i]) << r.columns[i].toStdString();
        }
    EXPECT_TRUE(r.rows[0][5].toBool());
    // Bringing back this person raises T1's headcount from 3 to 4, and the archive row is deleted.
    EXPECT_EQ(total(u("T1")), 4);
    EXPECT_EQ(linhas(u("morto")), 1);

    // An employee comes back without a place in a class.
    ASSERT_TRUE(recuperaDoArquivo({u("F2020-00002"), u("T1"), u("FUNDAMENTAL"), u("1° ANO"), u("MANHÃ")}));
    // This recovery leaves the headcount at 4.
    EXPECT_EQ(total(u("T1")), 4);
    EXPECT_EQ(linhas(u("morto")), 0);
}

TEST_F(Turmas, RecuperacaoDesfeitaPorInteiro)
{
    turma(u("T1"), u("1° ANO"), 30, 3);
    arquivado(u("A2020-00001"), u("BIA"), u("T1"));
    const QString antes = fotografia();
    // The archive row gone between the two look-ups: nothing of the recovery stays.
    db().execute(u("CREATE TEMP TRIGGER \"some\" AFTER INSERT ON \"pessoal\" BEGIN DELETE FROM \"morto\"; END"));
    // The archive row vanishes after the insert, so recovery reports false and the inserted person
    // is undone.
    EXPECT_FALSE(recuperaDoArquivo({u("A2020-00001"), u("T1"), u("FUNDAMENTAL"), u("1° ANO"), u("MANHÃ")}));
    EXPECT_EQ(fotografia(), antes);
    db().execute(u("DROP TRIGGER \"some\""));
    // The number already back in the people table: no second person under it.
    pessoa(u("A2020-00001"), u("BIA"), u("T1"));
    const QString comPessoa = fotografia();
    // A number already in the people table is refused, and nothing is written.
    EXPECT_FALSE(recuperaDoArquivo({u("A2020-00001"), u("T1"), u("FUNDAMENTAL"), u("1° ANO"), u("MANHÃ")}));
    EXPECT_EQ(fotografia(), comPessoa);
    db().execute(u("DELETE FROM \"pessoal\""));
    falhaAo("DELETE", "morto");
    // A failing archive delete raises DaoError and rolls back the insert and the headcount.
    EXPECT_THROW(recuperaDoArquivo({u("A2020-00001"), u("T1"), u("FUNDAMENTAL"), u("1° ANO"), u("MANHÃ")}),
                 dao::DaoError);
    EXPECT_EQ(fotografia(), antes);
}

TEST_F(Turmas, PessoasDaTurmaContadasPeloNomeAparado)
{
    turma(u("T1"), u("1° ANO"), 30, 0);
    pessoa(u("A2024-00001"), u("ANA"), u("T1"));
    pessoa(u("A2024-00002"), u("BIA"), u(" T1 "));
    pessoa(u("F2024-00003"), u("CAIO"), u("T1"), false);
    pessoa(u("A2024-00004"), u("DANI"), u("T10"));
    // Names are compared after trimming and inactive people are counted, so ANA, BIA and CAIO give
    // 3. "T10" is a different class.
    EXPECT_EQ(pessoasDaTurma(u("T1")), 3);
    // The argument is trimmed too, so "T10 " finds DANI.
    EXPECT_EQ(pessoasDaTurma(u("T10 ")), 1);
    EXPECT_EQ(pessoasDaTurma(u("T2")), 0);
    // The count reads the class's own people through the index, not the whole people table.
    const auto plano = db().select(u("EXPLAIN QUERY PLAN SELECT COUNT(*) FROM \"pessoal\" "
                                     "WHERE TRIM(\"turma\") = ?"), {u("T1")});
    QString texto;
    for (const auto &l : plano.rows)
        for (const auto &v : l) texto += v.toString() + u(" ");
    EXPECT_TRUE(texto.contains(u("pessoal_turma_aparada"))) << texto.toStdString();
    // One student takes the singular wording; any other count takes the plural.
    EXPECT_EQ(existemAlunos(1), u("Existe 1 aluno matriculado nesta turma."));
    EXPECT_EQ(existemAlunos(2), u("Existe 2 alunos matriculados nesta turma."));
}

TEST_F(Turmas, ArquivarTurmaMoveTodosEZeraALotacao)
{
    turma(u("T1"), u("1° ANO"), 30, 2);
    turma(u("T10"), u("1° ANO"), 30, 1);
    pessoa(u("A2024-00001"), u("ANA"), u("T1"));
    pessoa(u("A2024-00002"), u("BIA"), u("T1 "), false);
    pessoa(u("F2024-00003"), u("CAIO"), u(" T1"));
    pessoa(u("A2024-00004"), u("DANI"), u("T10"));
    // Every person whose trimmed class is "T1" is archived, inactive ones too, and the count moved
    // is returned. DANI in T10 stays.
    EXPECT_EQ(arquivaTurma(u("T1 ")), 3);
    EXPECT_EQ(linhas(u("pessoal")), 1);
    EXPECT_EQ(linhas(u("morto")), 3);
    // T1's headcount is set to 0, T10 keeps its 1, and both class rows remain.
    EXPECT_EQ(total(u("T1")), 0);
    EXPECT_EQ(total(u("T10")), 1);
    EXPECT_EQ(linhas(u("turmas")), 2);
    const auto m = db().select(u("SELECT \"Nome\", \"turma\", \"Ativo\", \"Cep\", \"Nascimento\", \"cpfpgt\", \"turno\" "
                                 "FROM \"morto\" WHERE \"Matrícula\" = ?"), {u("A2024-00002")});
    ASSERT_EQ(m.rows.size(), 1u);
    EXPECT_EQ(m.rows[0][0].toString(), u("BIA"));
    // The archived class is copied as stored, padding included.
    EXPECT_EQ(m.rows[0][1].toString(), u("T1 "));
    EXPECT_FALSE(m.rows[0][2].toBool());
    EXPECT_EQ(m.rows[0][3].toString(), u("20 040-020"));
    EXPECT_EQ(m.rows[0][4].toDateTime().date(), QDate(2010, 5, 4));
    EXPECT_EQ(m.rows[0][5].toString(), u("529 982 247-25"));
    EXPECT_TRUE(m.rows[0][6].isNull());   // not carried

    // A failure part-way leaves everybody where they were.
    pessoa(u("A2024-00005"), u("EVA"), u("T10"));
    const QString antes = fotografia();
    // The delete from people fails after the archive inserts, and the whole move is undone.
    falhaAo("DELETE", "pessoal");
    EXPECT_THROW(arquivaTurma(u("T10")), dao::DaoError);
    EXPECT_EQ(fotografia(), antes);
}

TEST_F(Turmas, DiarioNumeradoEmOrdemDeNome)
{
    // numeroDiario pads to at least two digits and never cuts: 100 stays "100".
    EXPECT_EQ(numeroDiario(1), u("01"));
    EXPECT_EQ(numeroDiario(9), u("09"));
    EXPECT_EQ(numeroDiario(10), u("10"));
    EXPECT_EQ(numeroDiario(100), u("100"));

    // T1 holds 11 people, so the numbers reach "11" and show the padding stop.
    turma(u("T1"), u("1° ANO"), 30, 11);
    turma(u("T2"), u("1° ANO"), 30, 1);
    const char *nomes[] = {"KLARA", "ÁGATA", "BRUNO", "carla", "DIANA", "EDU", "FABIO", "GUGA", "HELENA", "IVO", "JOÃO"};
    for (int i = 0; i < 11; ++i)
        pessoa(QStringLiteral("A2024-%1").arg(i + 1, 5, 10, QChar(u'0')), u(nomes[i]), i == 3 ? u(" T1 ") : u("T1"));
    pessoa(u("A2024-00099"), u("AARON"), u("T2"));
    // People are numbered 01 onward in name order, ignoring accents and case: "ÁGATA" comes first,
    // "carla" third and "KLARA" last. The " T1 " row is included after trimming. The count
    // numbered is returned.
    EXPECT_EQ(renumeraDiario(u("T1")), 11);
    const auto r = db().select(u("SELECT \"nome\", \"numero_no_diário\" FROM \"pessoal\" WHERE TRIM(\"turma\") = 'T1' "
                                 "ORDER BY \"numero_no_diário\""));
    QStringList ordem;
    for (const auto &l : r.rows) ordem << l[1].toString() + u(":") + l[0].toString();
    EXPECT_EQ(ordem.join(QLatin1Char(' ')), u("01:ÁGATA 02:BRUNO 03:carla 04:DIANA 05:EDU 06:FABIO 07:GUGA 08:HELENA 09:IVO "
                                    "10:JOÃO 11:KLARA"));
    // A person in another class keeps the number 99 until that class is renumbered.
    EXPECT_EQ(campo(u("pessoal"), u("numero_no_diário"), u("A2024-00099")).toString(), u("99"));
    EXPECT_EQ(renumeraDiario(u("T2")), 1);
    EXPECT_EQ(campo(u("pessoal"), u("numero_no_diário"), u("A2024-00099")).toString(), u("01"));

    const QString antes = fotografia();
    // A failing update leaves every number as it was, including those already written.
    falhaAo("UPDATE", "pessoal");
    EXPECT_THROW(renumeraDiario(u("T1")), dao::DaoError);
    EXPECT_EQ(fotografia(), antes);
}

} // namespace
