// Slip due dates and keys, the payment reports' scratch refills, the cash count of a period and the
// bank remittance file byte for byte.
#include "payments/Boletos.h"

#include "core/AbreBanco.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Recordset.h"
#include "tests/support/Ambiente.h"

using namespace pagamentos;
using dao::Variant;

// primeiroVencimento counts today itself: on 10/03 the 5th has passed, so the answer is 05/04, and
// on 05/03 it is 05/03. A date past its day in December moves to January of the next year. A day
// the month lacks becomes that month's last day, the 29th in 2024 and the 28th in 2023.
TEST(Vencimentos, Primeiro)
{
    // Each case holds the stored due day as text, today's date and the expected due date.
    struct Caso {
        const char *dia;
        QDate hoje, esperado;
    } casos[] = {
        {"05", QDate(2024, 3, 10), QDate(2024, 4, 5)},
        {"05", QDate(2024, 3, 5), QDate(2024, 3, 5)},
        {"01", QDate(2024, 8, 3), QDate(2024, 9, 1)},
        {"10", QDate(2024, 9, 15), QDate(2024, 10, 10)},
        {"10", QDate(2024, 12, 20), QDate(2025, 1, 10)},
        {"30", QDate(2024, 2, 10), QDate(2024, 2, 29)},   // no 30/02: the month's last day
        {"30", QDate(2023, 1, 31), QDate(2023, 2, 28)},
        {"30", QDate(2024, 12, 31), QDate(2025, 1, 30)},
    };
    // The day and date are streamed into the failure message, so a failing case names itself.
    for (const auto &c : casos)
        EXPECT_EQ(primeiroVencimento(u(c.dia), c.hoje), c.esperado) << c.dia << " " << c.hoje.toString().toStdString();
}

// vencimentosAteDezembro gives one date per month, from the starting month to December. Each date
// falls on the starting day, or on the month's last day when the month is shorter.
TEST(Vencimentos, AteDezembroSemDeriva)
{
    const QList<QDate> v = vencimentosAteDezembro(QDate(2024, 1, 31));
    ASSERT_EQ(v.size(), 12);
    // 2024 is a leap year, so February ends on the 29th.
    EXPECT_EQ(v[1], QDate(2024, 2, 29));
    EXPECT_EQ(v[2], QDate(2024, 3, 31));   // back to the 31st after the short month
    // April's 30 is the month's own last day, not a day carried over from February's 29.
    EXPECT_EQ(v[3], QDate(2024, 4, 30));
    EXPECT_EQ(v[11], QDate(2024, 12, 31));
    // Starting in December gives that one date alone.
    EXPECT_EQ(vencimentosAteDezembro(QDate(2024, 12, 5)), QList<QDate>{QDate(2024, 12, 5)});
    // chaveBoleto trims the registration and appends the due month and two-digit year: "
    // A2024-00001 " with 05/03/2025 gives "A2024-00001" + "0325".
    EXPECT_EQ(chaveBoleto(u(" A2024-00001 "), QDate(2025, 3, 5)), u("A2024-000010325"));
}

// Each test gets a newly created, empty database, opened before the helpers insert rows.
class Relatorios : public AmbienteTeste {
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        criaBancoVazio();
        abreBanco();
    }
    // Adds a row to the people table; the class defaults to T1.
    void pessoa(const char *matricula, const char *nome, const char *turma = "T1")
    {
        insere(u("pessoal"), {{u("matrícula"), u(matricula)}, {u("nome"), u(nome)}, {u("turma"), u(turma)}});
    }
    // The map comes by value with any month columns already set, so the registration and year can
    // be added to it before the insert.
    void pagamento(const char *matricula, int ano, std::map<QString, Variant> meses = {})
    {
        meses[u("Matrícula")] = u(matricula);
        meses[u("Ano")] = ano;
        insere(u("pagamentos"), meses);
    }
    // The scratch rows as "matrícula nome turma jan..dez" (amounts or "-"), in registration order.
    QStringList linhas()
    {
        // The last argument orders by registration, then by January's amount. In the expectations
        // below, a student's row with an empty January comes before the row that holds 300.
        dao::Recordset rs = db().openQuery(u("atemp_sempgt"), {}, {}, u("\"matrícula\", \"vlpg_jan\""));
        QStringList r;
        for (; !rs.eof(); rs.moveNext()) {
            QString l = rs.value(u("matrícula")).toString() + u(" ") + rs.value(u("nome")).toString() + u(" ") +
                        rs.value(u("turma")).toString();
            // Only January, February and December are read; the other nine months go unchecked
            // here.
            for (auto m : {"jan", "fev", "dez"}) {
                const Variant v = rs.value(u("vlpg_") + u(m));
                // A Null month shows as "-" and an amount as its text, which has a decimal comma,
                // as in "150,5".
                l += u(" ") + (v.isNull() ? u("-") : v.toString());
            }
            r << l;
        }
        return r;
    }
    // Five people and five payment rows, each placed so that one of the three fills must take it
    // or leave it.
    void escola()
    {
        pessoa("A2024-00001", "ANA");
        pessoa("A2024-00002", "ANA", "T2");             // same name: both listed
        pessoa("A2024-00003", "BRUNO");
        pessoa("F2024-00001", "CARLA");                 // an employee never appears
        // Two rows for the same student and year, one month each: the fill that copies payments
        // writes one line per row, not one per student.
        pagamento("A2024-00001", 2024, {{u("vlpg_jan"), dao::Currency::fromDouble(300)}});
        pagamento("A2024-00001", 2024, {{u("vlpg_fev"), dao::Currency::fromDouble(150.5)}});
        // ANA of T2 has only a 2023 row, so for 2024 she counts as unpaid.
        pagamento("A2024-00002", 2023, {{u("vlpg_dez"), dao::Currency::fromDouble(300)}});
        pagamento("A2024-00003", 1924);                 // a century old: not this year
        pagamento("F2024-00001", 2024);
    }
};

TEST_F(Relatorios, TresPreenchimentos)
{
    escola();
    // Two students have no payment in 2024: A2024-00002, with a 2023 row only, and A2024-00003,
    // with the 1924 row. A2024-00001 has 2024 rows, and the employee is left out.
    EXPECT_EQ(preencheSemPagamento(2024), 2);
    EXPECT_EQ(linhas(), (QStringList{u("A2024-00002 ANA T2 - - -"), u("A2024-00003 BRUNO T1 - - -")}));
    // Emptied before each refill.
    EXPECT_EQ(preencheSemPagamento(2024), 2);
    EXPECT_EQ(linhas().size(), 2);

    // Only the two 2024 rows of A2024-00001 are copied, with their amounts.
    EXPECT_EQ(preencheComPagamento(2024), 2);
    EXPECT_EQ(linhas(), (QStringList{u("A2024-00001 ANA T1 - 150,5 -"), u("A2024-00001 ANA T1 300 - -")}));

    // The class fill is the two sets together, 2 + 2 = 4, in the order linhas sorts them.
    EXPECT_EQ(preenchePorTurma(2024), 4);
    EXPECT_EQ(linhas(), (QStringList{u("A2024-00001 ANA T1 - 150,5 -"), u("A2024-00001 ANA T1 300 - -"),
                                     u("A2024-00002 ANA T2 - - -"), u("A2024-00003 BRUNO T1 - - -")}));
}

// A school with only an employee has nothing to list: both fills return zero and the table stays
// empty.
TEST_F(Relatorios, SemAlunos)
{
    pessoa("F2024-00001", "CARLA");
    EXPECT_EQ(preencheSemPagamento(2024), 0);
    EXPECT_EQ(preenchePorTurma(2024), 0);
    EXPECT_TRUE(linhas().isEmpty());
}

// contaMovimentos counts the cash rows dated from the first date to the second, both included.
TEST_F(Relatorios, MovimentosDoPeriodoComAsDuasPontas)
{
    for (QDate d : {QDate(2024, 3, 1), QDate(2024, 3, 2), QDate(2024, 3, 10), QDate(2024, 3, 10), QDate(2024, 3, 11)})
        insere(u("caixa"), {{u("data"), d}, {u("nome"), u("X")}});
    // A row without a date falls in no period.
    insere(u("caixa"), {{u("nome"), u("SEM DATA")}});
    // From 02/03 to 10/03 there are the 2nd and both rows of the 10th, so 3; the 1st and the 11th
    // fall outside.
    EXPECT_EQ(contaMovimentos(QDate(2024, 3, 2), QDate(2024, 3, 10)), 3);
    EXPECT_EQ(contaMovimentos(QDate(2024, 3, 12), QDate(2024, 3, 20)), 0);
    // A one-day period still counts that day's row.
    EXPECT_EQ(contaMovimentos(QDate(2024, 3, 1), QDate(2024, 3, 1)), 1);
}

namespace {

// Truncation is on, so a longer text is cut to n and a shorter one is filled with blanks; each
// piece keeps its fixed width.
QString pad(const QString &s, int n) { return s.leftJustified(n, u' ', true); }

// Builds a student with fixed class data, address and CEP, and a Null payer and CPF; each test
// changes only what it needs.
PessoaRemessa aluno(const char *matricula, const char *nome, Variant curso)
{
    PessoaRemessa p;
    p.matricula = u(matricula);
    p.nome = u(nome);
    p.curso = curso;
    p.serie = u("1");
    p.turma = u("T1");
    p.turno = u("MANHA");
    p.resppgt = Variant::null();
    p.cpfpgt = Variant::null();
    p.endereco = u("RUA A, 10");
    p.cep = u("12.345-678");
    return p;
}

} // namespace

TEST(Remessa, ArquivoByteAByte)
{
    DadosRemessa d;
    // The name starts with two blanks and is longer than the header's 30 places. The expected
    // header holds its first 28 letters, up to "LTDA", with no leading blanks, padded to 30.
    d.razaosocial = u("  ESCOLA SÃO JOÃO DA MATA LTDA E FILIAIS REUNIDAS");
    d.identificacaoBanco = u("00060123401234567");
    d.cursos = {{u("INFANTIL"), dao::Currency::fromDouble(1234.5)}, {u("PRE"), dao::Currency::fromDouble(0.5)}};
    // An employee's registration gets no lines and is not reported as skipped.
    PessoaRemessa func = aluno("F2020-00001", "ANTONIO", u("INFANTIL"));
    PessoaRemessa b = aluno("A2024-00001", "BEATRIZ SOUZA", u("INFANTIL"));
    // The file carries the CPF's digits alone, followed by "---".
    b.cpfpgt = u("123.456.789-01");
    PessoaRemessa c = aluno("A2024-00007", "CARLOS", u("INFANTIL"));
    c.resppgt = u("");                           // not Null: the payer is blank
    // This CEP has fewer than five digits, so the file carries eight zeros.
    c.cep = u("1.2-");
    c.cpfpgt = u("   .   .   -  ");
    PessoaRemessa dn = aluno("A2024-00009", "DANIEL", u("PRE"));
    // É stays, being a Latin-1 letter; Ş is not Latin-1, and the expected line shows it as a plain
    // S.
    dn.resppgt = u("JOSÉ PAI ŞUKASZ");
    // A Null shift leaves nothing after the free text's "/Trn.".
    dn.turno = Variant::null();
    // A Null course and a course missing from the fee list are both skipped and reported as
    // "registration - name".
    PessoaRemessa semCurso = aluno("A2024-00010", "EDUARDO", Variant::null());
    PessoaRemessa outroCurso = aluno("A2024-00011", "FABIO", u("NADA"));
    d.pessoas = {func, b, c, dn, semCurso, outroCurso};

    QStringList pulados;
    // The header carries the first date (050724); each slip line carries the second as its due
    // date (200724).
    const QByteArray bytes = geraRemessa(d, QDate(2024, 7, 5), QDate(2024, 7, 20), &pulados);
    EXPECT_EQ(pulados, (QStringList{u("A2024-00010 - EDUARDO"), u("A2024-00011 - FABIO")}));

    const QString ident = u("00060123401234567");
    const QString comum = u("00000000002            2  01");
    const QString meio = u("00000000000000000000099N") + u("050724") + QString(62, u'0') + u("98");
    // A slip line holds, in order: type 1, the registration in 24 places, the nosso número and its
    // check digit, the last nine digits of the nosso número with the digit again, the due date,
    // the CPF, the payer and the address in 40 places each, the CEP, and 60 places of free text.
    auto titulo = [&](const char *mat, const char *nosso, const char *dv, const char *cpf, const char *pagador,
                      const char *cep, const char *livre) {
        return u("1") + u("00000 000000000000 ") + ident + pad(u(mat), 24) + u("000000000") + u(nosso) + u(dv) + comum +
               QString(u(nosso)).right(9) + u(dv) + u("200724") + meio + u(cpf) + pad(u(pagador), 40) +
               pad(u("RUA A, 10"), 40) + u("**Boleto-000") + u(cep) + pad(u(livre), 60);
    };
    // For a fee of 1.234,50 the three discounted amounts are 80, 88 and 92 per cent (987,60,
    // 1.086,36 and 1.135,74). The fine is 2 per cent (24,69) and the daily charge a thousandth
    // (1,2345, shown as 1,23). For 0,50 the amounts read ",40", ",44", ",46", ",01" and ",00",
    // with no zero before the comma.
    auto mensagens = [&](const char *d05, const char *d10, const char *d20, const char *instr) {
        auto m = [](const char *dia, const char *v) {
            return pad(u(" Valor a pagar com desconto até ") + u(dia) + u("/07/2024 R$ ") + u(v), 80);
        };
        return u("2") + m("05", d05) + m("10", d10) + m("20", d20) + u(instr);
    };
    // The file is the header, then a slip line and a message line for each of the three students
    // billed, then the trailer "9".
    const QStringList linhas = {
        u("01REMESSA01COBRANCA       00000000000000000000") + pad(u("ESCOLA SÃO JOÃO DA MATA LTDA"), 30) +
            u("237BRADESCO       ") + u("050724") + QString(8, u' ') + u("MX") + u("0050724"),
        titulo("A2024-00001", "02400001407", "7", "12345678901---", "BEATRIZ SOUZA", "12345678",
               "A2024-00001BEATRIZ SOUZA       -INFA-1    /Trm.T1  /Trn.MANH"),
        mensagens("987,60", "1.086,36", "1.135,74",
                  " APÓS 25/07/2024 - Cobrar 1.234,50 + multa de R$ 24,69 + R$ 1,23 ao Dia."),
        titulo("A2024-00007", "02400007407", "P", "00000000000---", "", "00000000",
               "A2024-00007CARLOS              -INFA-1    /Trm.T1  /Trn.MANH"),
        mensagens("987,60", "1.086,36", "1.135,74",
                  " APÓS 25/07/2024 - Cobrar 1.234,50 + multa de R$ 24,69 + R$ 1,23 ao Dia."),
        titulo("A2024-00009", "02400009407", "0", "00000000000---", "JOSÉ PAI SUKASZ", "12345678",
               "A2024-00009DANIEL              -PRE -1    /Trm.T1  /Trn."),
        mensagens(",40", ",44", ",46", " APÓS 25/07/2024 - Cobrar ,50 + multa de R$ ,01 + R$ ,00 ao Dia."),
        u("9"),
    };
    // Each record is padded to 394 characters, followed by a six-digit number counted from 000001
    // and CR LF, and encoded in Latin-1: 394 + 6 + 2 = 402 bytes.
    QByteArray esperado;
    int registro = 0;
    for (const QString &l : linhas)
        esperado += (pad(l, 394) + QString::number(++registro).rightJustified(6, u'0') + u("\r\n")).toLatin1();
    ASSERT_EQ(bytes.size(), 8 * 402);
    // Splitting at LF leaves each line with its CR, and both sides are split the same way.
    // value(i) gives an empty line past the end, so a short file fails instead of crashing.
    const QList<QByteArray> obtidas = bytes.split('\n');
    const QList<QByteArray> esperadas = esperado.split('\n');
    for (int i = 0; i < esperadas.size(); ++i) EXPECT_EQ(obtidas.value(i), esperadas[i]) << "linha " << i + 1;
    // The bank reads fields by position: a few of them counted from the bank's layout, not from
    // the pieces above.
    struct Campo {
        // Positions are 1-based and inclusive; mid takes de - 1 and the length ate - de + 1.
        int linha, de, ate;
        const char *valor;
    } campos[] = {
        {0, 95, 100, "050724"},       {0, 109, 117, "MX0050724"},  {1, 21, 37, "00060123401234567"},
        {1, 71, 82, "024000014077"}, {1, 93, 93, "2"},            {1, 106, 110, "2  01"},
        {1, 111, 126, "4000014077200724"},                        {1, 148, 156, "99N050724"},
        {1, 219, 234, "9812345678901---"},                        {1, 315, 334, "**Boleto-00012345678"},
        {1, 395, 400, "000002"},      {2, 1, 1, "2"},              {2, 82, 115, " Valor a pagar com desconto at\xe9 10"},
        {3, 82, 82, "P"},            {5, 82, 82, "0"},            {7, 1, 1, "9"},
    };
    // Among these, the second student's check digit at place 82 is the letter P and the third
    // student's is 0.
    for (const Campo &c : campos)
        EXPECT_EQ(obtidas.value(c.linha).mid(c.de - 1, c.ate - c.de + 1), QByteArray(c.valor))
            << "linha " << c.linha + 1 << " " << c.de << "-" << c.ate;
    EXPECT_TRUE(bytes.contains("at\xe9 05/07/2024"));   // one byte for the accented letter
    // The Ó of APÓS is also a single Latin-1 byte.
    EXPECT_TRUE(bytes.contains(" AP\xd3S 25/07"));
}

// A CEP or a payer's CPF entered without its digits (the mask's "_" stored) never reaches the bank
// as "_": fewer than 5 digits are zeros, a short one its digits alone.
TEST(Remessa, CepECpfSoComDigitos)
{
    DadosRemessa d;
    d.razaosocial = u("ESCOLA");
    d.identificacaoBanco = u("00060123401234567");
    d.cursos = {{u("INFANTIL"), dao::Currency::fromDouble(100)}};
    // Each case pairs a CEP and a CPF, as the mask may store them, with what the file must carry.
    const struct {
        const char *cep, *cpf, *cepNoArquivo, *cpfNoArquivo;
    } casos[] = {{"__.___-___", "___.___.___-__", "00000000", "00000000000---"},
                 {"12.345-___", "123.456.78_-__", "12345   ", "12345678   ---"},
                 {"12.345-678", "123.456.789-01", "12345678", "12345678901---"}};
    for (const auto &c : casos) {
        PessoaRemessa p = aluno("A2024-00001", "ANA", u("INFANTIL"));
        p.cep = u(c.cep);
        p.cpfpgt = u(c.cpf);
        d.pessoas = {p};
        // No skip list is wanted here, so a null pointer is passed.
        const QList<QByteArray> linhas = geraRemessa(d, QDate(2024, 7, 5), QDate(2024, 7, 20), nullptr).split('\n');
        // Bytes 327 to 334 of the slip line hold the CEP. "12.345-___" has five digits and is
        // written as "12345" plus three blanks.
        EXPECT_EQ(linhas.value(1).mid(326, 8), QByteArray(c.cepNoArquivo)) << c.cep;
        // Bytes 221 to 234 hold the CPF's eleven places and "---". Eight digits give "12345678"
        // plus three blanks.
        EXPECT_EQ(linhas.value(1).mid(220, 14), QByteArray(c.cpfNoArquivo)) << c.cpf;
    }
}

// A registration number too short for the nosso número's places reads blanks there: the line keeps
// its 400 characters and its fields their positions, and the blanks weigh nothing in the check digit.
TEST(Remessa, MatriculaCurtaLidaComBrancos)
{
    DadosRemessa d;
    d.identificacaoBanco = u("00060123401234567");
    d.cursos = {{u("INFANTIL"), dao::Currency::fromDouble(100)}};
    // "A24" and "A" are both shorter than the places the nosso número takes from the registration.
    d.pessoas = {aluno("A24", "GUTO", u("INFANTIL")), aluno("A", "HUGO", u("INFANTIL"))};
    QStringList pulados;
    const QByteArray bytes = geraRemessa(d, QDate(2024, 7, 5), QDate(2024, 7, 20), &pulados);
    // Short registrations are billed, not skipped.
    EXPECT_TRUE(pulados.isEmpty());
    const QList<QByteArray> linhas = bytes.split('\n');
    ASSERT_EQ(linhas.size(), 7);   // header, two lines per student, trailer, and the end after the last CR LF
    // Each of the six records is 400 characters plus the CR the split leaves.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(linhas[i].size(), 401) << i;
    // 0*2 + 6*7 from the carteira, 4*4 + 7*2 from the year and month: 72, remainder 6, digit 5.
    EXPECT_EQ(linhas[1].mid(70, 12), QByteArray("0       4075"));
    // The second student's line holds the same twelve characters as the first.
    EXPECT_EQ(linhas[3].mid(70, 12), QByteArray("0       4075"));
}

// The course's first four characters go into the free text as they stand: a leading blank stays, a
// shorter name is padded to four.
TEST(Remessa, CursoNoTextoLivreComoEsta)
{
    DadosRemessa d;
    d.identificacaoBanco = u("00060123401234567");
    d.cursos = {{u(" INF"), dao::Currency::fromDouble(100)}, {u("AB"), dao::Currency::fromDouble(100)},
                {u(" INFANTIL"), dao::Currency::fromDouble(100)}};
    d.pessoas = {aluno("A2024-00001", "ANA", u(" INF")), aluno("A2024-00002", "BIA", u("AB")),
                 aluno("A2024-00003", "CAIO", u(" INFANTIL"))};
    const QList<QByteArray> linhas = geraRemessa(d, QDate(2024, 7, 5), QDate(2024, 7, 20), nullptr).split('\n');
    ASSERT_GE(linhas.size(), 7);
    // Bytes 335 to 394 of a slip line are the free text.
    auto livre = [&](int linha) { return QString::fromLatin1(linhas[linha].mid(334, 60)); };
    // The free text is the registration, the name in 20 places, "-", the course's first four
    // characters, "-", the series, then the class and the shift.
    EXPECT_EQ(livre(1), pad(u("A2024-00001ANA                 - INF-1    /Trm.T1  /Trn.MANH"), 60));
    EXPECT_EQ(livre(3), pad(u("A2024-00002BIA                 -AB  -1    /Trm.T1  /Trn.MANH"), 60));
    // " INFANTIL" is cut to " INF", the same four characters as the first course.
    EXPECT_EQ(livre(5), pad(u("A2024-00003CAIO                - INF-1    /Trm.T1  /Trn.MANH"), 60));
}

// Older rows may hold control characters in any text the file carries: each becomes a blank, so
// that every record is 400 bytes and one CR LF, and no name can start a record of its own.
TEST(Remessa, ControlesViramBrancos)
{
    // The control texts are CR LF, tab, NUL, the Unicode next-line, line and paragraph separators,
    // ESC and DEL.
    const QString controles[] = {u("\r\n"), u("\t"), QString(QChar(u'\0')), QString(QChar(0x85)), QString(QChar(0x2028)),
                                 QString(QChar(0x2029)), u("\x1b"), u("\x7f")};
    DadosRemessa d;
    // The company name carries CR LF too, so the header is checked along with the students' lines.
    d.razaosocial = u("ESCOLA") + controles[0] + u("1ALFA");
    d.identificacaoBanco = u("00060123401234567");
    d.cursos = {{u("INFANTIL"), dao::Currency::fromDouble(100)}};
    int k = 0;
    for (const QString &c : controles) {
        // The registrations run from A2024-00001 to A2024-00008, one per control text, zero-filled
        // to five digits.
        PessoaRemessa p = aluno(QString(u("A2024-%1")).arg(++k, 5, 10, QChar(u'0')).toUtf8().constData(), "X", u("INFANTIL"));
        p.nome = u("JOAO") + c + u("1SILVA");
        p.resppgt = u("MAE") + c + u("MARIA");
        p.endereco = u("RUA") + c + u("B");
        p.serie = u("1") + c;
        p.turma = c + u("T1");
        p.turno = u("M") + c + u("A");
        d.pessoas.append(p);
    }
    QStringList pulados;
    const QByteArray bytes = geraRemessa(d, QDate(2024, 7, 5), QDate(2024, 7, 20), &pulados);
    EXPECT_TRUE(pulados.isEmpty());
    // The header, the trailer and two lines for each of the eight students make 18 records.
    const qsizetype registros = 2 + 2 * qsizetype(std::size(controles));
    ASSERT_EQ(bytes.size(), registros * 402);
    for (qsizetype i = 0; i < registros; ++i) {
        const QByteArray linha = bytes.mid(i * 402, 402);
        EXPECT_TRUE(linha.endsWith("\r\n")) << i;
        // None of the 400 bytes may be a C0 control, DEL or a C1 control (0x80 to 0x9F).
        for (char c : linha.left(400))
            EXPECT_TRUE(quint8(c) >= 0x20 && !(quint8(c) >= 0x7f && quint8(c) <= 0x9f)) << "linha " << i + 1 << " byte " << int(quint8(c));
        // The record number at the end of each line counts on with no gap.
        EXPECT_EQ(linha.mid(394, 6), QByteArray::number(i + 1).rightJustified(6, '0')) << i;
    }
    // CR LF appears only at the end of each record.
    EXPECT_EQ(bytes.count("\r\n"), registros);
    // CR LF is two characters, so it becomes two blanks.
    EXPECT_TRUE(bytes.contains("ESCOLA  1ALFA"));
    EXPECT_TRUE(bytes.contains("JOAO  1SILVA"));
    // A single control character becomes one blank.
    EXPECT_TRUE(bytes.contains("JOAO 1SILVA"));
}

// The largest fee the remittance reads (fourteen digits and the cents): its discounts, fine and
// daily charge to the cent, not the 64-bit products of its ten-thousandths wrapped round.
TEST(Remessa, MaiorValorDoCursoSemEstouro)
{
    DadosRemessa d;
    d.identificacaoBanco = u("00060123401234567");
    // Currency counts ten-thousandths, so this fee is 99.999.999.999.999,99.
    d.cursos = {{u("INFANTIL"), dao::Currency{999999999999999900LL}}};
    d.pessoas = {aluno("A2024-00001", "ANA", u("INFANTIL"))};
    const QString mensagens =
        QString::fromLatin1(geraRemessa(d, QDate(2024, 7, 5), QDate(2024, 7, 20), nullptr).split('\n').value(2));
    for (const char *parte :
         {"05/07/2024 R$ 79.999.999.999.999,99 ", "10/07/2024 R$ 87.999.999.999.999,99 ",
          "20/07/2024 R$ 91.999.999.999.999,99 ",
          "Cobrar 99.999.999.999.999,99 + multa de R$ 2.000.000.000.000,00 + R$ 100.000.000.000,00 ao Dia."})
        EXPECT_TRUE(mensagens.contains(u(parte))) << parte << "\n" << mensagens.toStdString();
}

TEST(Remessa, SemAlunoNaoHaArquivo)
{
    DadosRemessa d;
    d.identificacaoBanco = u("00060123401234567");
    d.pessoas = {aluno("F2020-00001", "ANTONIO", u("INFANTIL"))};
    QStringList pulados;
    // With nothing billed the result is an empty array, not a header and a trailer.
    EXPECT_TRUE(geraRemessa(d, QDate(2024, 7, 5), QDate(2024, 7, 20), &pulados).isEmpty());
    // The file name is CB, the date as ddMMyy and ".rem".
    EXPECT_EQ(nomeArquivoRemessa(QDate(2024, 7, 5)), u("CB050724.rem"));
    // A bank identification of seventeen digits is accepted; sixteen digits, or a letter among
    // them, is refused.
    EXPECT_TRUE(identificacaoBancoValida(u("00060123401234567")));
    EXPECT_FALSE(identificacaoBancoValida(u("0006012340123456")));
    EXPECT_FALSE(identificacaoBancoValida(u("0006012340123456X")));
}

// The same empty database as Relatorios, plus a slip whose registration and name carry blanks.
class Linhas : public Relatorios {
protected:
    Boleto boleto()
    {
        Boleto b;
        b.matricula = u("A2024-00007 ");
        b.nome = u(" ANA ");
        b.cedente = u("ESCOLA");
        b.localpgt = u("SECRETARIA");
        // Amounts come as masked text, with thousands points and a decimal comma.
        b.valordoc = u("1.500,00");
        b.instrucao = u("NAO RECEBER APOS 10/04/2024");
        return b;
    }
    int contaBoletos() { return int(db().count(u("boleto"))); }
};

// gravaBoleto takes the slip, its due date and its issue date. The true passed in the second call
// makes it replace the stored row.
TEST_F(Linhas, NovaEDepoisSubstituidaSemSegundaLinha)
{
    Boleto b = boleto();
    b.outros = u("10,00");
    b.multas = u("2,00");
    gravaBoleto(b, QDate(2024, 3, 5), QDate(2024, 3, 1));
    // The key is the trimmed registration plus the due month and year: "A2024-00007" + "0324".
    auto guardado = procuraBoleto(u("A2024-000070324"));
    ASSERT_TRUE(guardado);
    EXPECT_EQ(guardado->valordoc, dao::Currency::fromDouble(1500));
    EXPECT_EQ(guardado->vencimento, QDate(2024, 3, 5));
    {
        dao::Recordset rs = db().openTable(u("boleto"));
        EXPECT_EQ(rs.value(u("matrícula")).toString(), u("A2024-00007"));
        EXPECT_EQ(rs.value(u("mesano")).toString(), u("0324"));
        EXPECT_EQ(rs.value(u("nome")).toString(), u("ANA"));
        // No discount was entered, so the column stays Null.
        EXPECT_TRUE(rs.value(u("valordesconto")).isNull());
        EXPECT_EQ(rs.value(u("valormultas")).toCurrency(), dao::Currency::fromDouble(2));
        EXPECT_EQ(rs.value(u("outros")).toCurrency(), dao::Currency::fromDouble(10));
    }
    // Replaced: an empty amount box keeps what is stored, the issue date moves, still one row, also
    // when the stored month-year was changed by hand.
    db().execute(u("UPDATE \"boleto\" SET \"mesano\" = ''"));
    Boleto c = boleto();
    c.valordoc = u("1.600,00");
    // An empty instruction is stored as a single blank, as checked below.
    c.instrucao.clear();
    gravaBoleto(c, QDate(2024, 3, 5), QDate(2024, 3, 15), true);
    EXPECT_EQ(contaBoletos(), 1);
    dao::Recordset rs = db().openTable(u("boleto"));
    EXPECT_EQ(rs.value(u("valordoc")).toCurrency(), dao::Currency::fromDouble(1600));
    // The fine box is empty this time, so the 2,00 stored first stays.
    EXPECT_EQ(rs.value(u("valormultas")).toCurrency(), dao::Currency::fromDouble(2));
    EXPECT_EQ(rs.value(u("emissão")).toDateTime().date(), QDate(2024, 3, 15));
    EXPECT_EQ(rs.value(u("instrução")).toString(), u(" "));
    EXPECT_EQ(rs.value(u("mesano")).toString(), u("0324"));
}

// A text that is no amount throws DaoError before any row is written.
TEST_F(Linhas, ValorInvalidoNaoGravaNada)
{
    Boleto b = boleto();
    b.juros = u("abc");
    EXPECT_THROW(gravaBoleto(b, QDate(2024, 3, 5), QDate(2024, 3, 1)), dao::DaoError);
    EXPECT_EQ(contaBoletos(), 0);
}

TEST(Boletos, NotaDeOutrosUmaVez)
{
    // instrucaoComOutros appends " R$ " and the other amount to the instruction.
    EXPECT_EQ(instrucaoComOutros(u("X"), u("10,00")), u("X R$ 10,00"));
    // If the instruction already holds that note, nothing is added, even when a label comes before
    // the amount.
    EXPECT_EQ(instrucaoComOutros(u("X R$ 10,00"), u("10,00")), u("X R$ 10,00"));
    EXPECT_EQ(instrucaoComOutros(u("X - Acrescentado: R$ 10,00"), u("10,00")), u("X - Acrescentado: R$ 10,00"));
    // A zero or blank amount leaves the instruction as it is.
    EXPECT_EQ(instrucaoComOutros(u("X"), u("0,00")), u("X"));
    EXPECT_EQ(instrucaoComOutros(u("X"), u(" ")), u("X"));
}
