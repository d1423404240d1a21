// The class-list import on workbooks written by planilhas/gera.py: reading the sheet, the row
// checks, the numbers, the class's places and the all-or-nothing save.
#include "core/Globais.h"
#include "platform/sheet/Planilha.h"
#include "reports/Importacao.h"
#include "tests/reports/AmbienteRelatorio.h"
#include "tests/support/ArquivosHostis.h"

#include <QDate>

namespace {

QString planilha(const char *nome) { return QStringLiteral(KVD_PLANILHAS "/") + QString::fromUtf8(nome); }

class ImportacaoTest : public AmbienteRelatorio {
protected:
    void escola(int vagas = 30, int matriculados = 0)
    {
        insere(u("empresa"), {{u("firma"), u("ESCOLA")}, {u("cidade"), u("RECIFE")}});
        insere(u("cursos"), {{u("Cód_Curso"), u("001")}, {u("Nome_Curso"), u("INFANTIL")}});
        insere(u("turmas"), {{u("Turma"), u("1A")}, {u("curso"), u("INFANTIL")}, {u("turno"), u("MANHÃ")},
                             {u("série"), u("1ª")}, {u("máximodealuno"), vagas}, {u("totaldealuno"), matriculados}});
        abreBanco();
    }
    qint64 pessoas() { return db().scalar(u("SELECT COUNT(*) FROM pessoal")).toLong(); }
    qint64 lotacao() { return db().scalar(u("SELECT totaldealuno FROM turmas WHERE Turma = '1A'")).toLong(); }
};

} // namespace

TEST_F(ImportacaoTest, SheetReadsRowsBelowTheTitlesWithTheirCellTypes)
{
    sheet::Planilha v = sheet::Planilha::abre(planilha("varias.xls"), u("plan1"));
    ASSERT_EQ(v.recordCount(), 6);
    v.moveFirst();
    EXPECT_FALSE(v.bof());
    EXPECT_EQ(v.celula(0).toString(), u("Ana Souza"));
    EXPECT_EQ(v.celula(1).toDateTime().date(), QDate(2010, 3, 15));
    EXPECT_TRUE(v.celula(7).isNull());
    v.moveNext();
    EXPECT_TRUE(v.celula(0).isNull());
    v.moveLast();
    EXPECT_EQ(v.celula(0).toString(), u("Érica Müller"));
    v.moveNext();
    EXPECT_TRUE(v.eof());
    v.moveFirst();
    v.movePrevious();
    EXPECT_TRUE(v.bof());

    sheet::Planilha t = sheet::Planilha::abre(planilha("titulo.xls"), u("Plan1"));
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_TRUE(t.bof() && t.eof());

    auto motivo = [](const char *arquivo) {
        try {
            sheet::Planilha::abre(planilha(arquivo), u("Plan1"));
        } catch (const sheet::ErroPlanilha &e) {
            return int(e.motivo);
        }
        return -1;
    };
    EXPECT_EQ(motivo("semplan1.xls"), int(sheet::ErroPlanilha::SemFolha));
    EXPECT_EQ(motivo("corrompida.xls"), int(sheet::ErroPlanilha::NaoAbre));
    EXPECT_EQ(motivo("nenhuma.xls"), int(sheet::ErroPlanilha::NaoAbre));
    EXPECT_EQ(motivo("gera.py"), int(sheet::ErroPlanilha::NaoAbre));
}

TEST_F(ImportacaoTest, NamedValidRowsBecomeStudentsOfTheClass)
{
    escola();
    // An archived person holds number 1 and someone else number 2: they are passed over.
    insere(u("morto"), {{u("Matrícula"), u("A2024-00001")}, {u("nome"), u("ANTIGO")}});
    insere(u("pessoal"), {{u("matrícula"), u("A2024-00002")}, {u("nome"), u("ATUAL")}});
    const sheet::Planilha p = sheet::Planilha::abre(planilha("varias.xls"), u("Plan1"));
    const importacao::Resultado r = importacao::importa(p, u("  1A "));
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
    EXPECT_EQ(r.matriculas, (QStringList{u("A2024-00003"), u("A2024-00004"), u("A2024-00005")}));
    EXPECT_EQ(r.mensagem, u("3 aluno(s) importado(s) para a turma 1A.\n3 linha(s) não importada(s):\n"
                            "Linha 3: sem nome\nLinha 5: data de nascimento inválida\nLinha 6: nome com mais de 50 letras"));
    const dao::QueryResult q = db().select(
        u("SELECT \"matrícula\", nome, turma, curso, \"série\", turno, nascimento, estado_nasc, cidade_end "
          "FROM pessoal WHERE \"matrícula\" >= 'A2024-00003' ORDER BY \"matrícula\""));
    ASSERT_EQ(q.rows.size(), 3u);
    EXPECT_EQ(q.rows[0][1].toString(), u("ANA SOUZA"));
    EXPECT_EQ(q.rows[0][2].toString(), u("1A"));
    EXPECT_EQ(q.rows[0][3].toString(), u("INFANTIL"));
    EXPECT_EQ(q.rows[0][4].toString(), u("1ª"));
    EXPECT_EQ(q.rows[0][5].toString(), u("MANHÃ"));
    EXPECT_EQ(q.rows[0][6].toDateTime().date(), QDate(2010, 3, 15));
    EXPECT_EQ(q.rows[0][7].toString(), u("--"));
    EXPECT_EQ(q.rows[0][8].toString(), u("RECIFE"));
    EXPECT_TRUE(q.rows[1][6].isNull());                         // no birth date
    EXPECT_EQ(q.rows[2][1].toString(), u("ÉRICA MÜLLER"));
    EXPECT_EQ(q.rows[2][6].toDateTime().date(), QDate(2012, 4, 2));
    EXPECT_EQ(lotacao(), 3);
    // The registration window's companion rows come with each student.
    EXPECT_EQ(db().scalar(u("SELECT COUNT(*) FROM documentos WHERE \"matrícula\" >= 'A2024-00003'")).toLong(), 3);

    // The same sheet again adds the same people again, with new numbers.
    const importacao::Resultado de_novo = importacao::importa(p, u("1A"));
    EXPECT_EQ(de_novo.matriculas, (QStringList{u("A2024-00006"), u("A2024-00007"), u("A2024-00008")}));
    EXPECT_EQ(lotacao(), 6);
}

TEST_F(ImportacaoTest, NothingIsWrittenWhenTheClassCannotTakeTheRowsOrASaveFails)
{
    escola(4, 2);
    const sheet::Planilha p = sheet::Planilha::abre(planilha("varias.xls"), u("Plan1"));
    importacao::Resultado r = importacao::importa(p, u("1A"));
    EXPECT_FALSE(r.gravado);
    EXPECT_EQ(r.mensagem, u("A turma 1A tem 2 vaga(s) e a planilha traz 3 aluno(s). Nada foi importado."));
    EXPECT_EQ(pessoas(), 0);
    EXPECT_EQ(lotacao(), 2);

    r = importacao::importa(p, u("9Z"));
    EXPECT_FALSE(r.gravado);
    EXPECT_EQ(r.mensagem, u("Não há turma."));

    // The third person's save fails: the first two go as well.
    db().execute(u("UPDATE turmas SET máximodealuno = 30"));
    db().execute(u("CREATE TRIGGER falha BEFORE INSERT ON pessoal WHEN NEW.nome = 'ÉRICA MÜLLER' "
                   "BEGIN SELECT RAISE(ABORT, 'recusada'); END"));
    EXPECT_ANY_THROW(importacao::importa(p, u("1A")));
    EXPECT_EQ(pessoas(), 0);
    EXPECT_EQ(lotacao(), 2);
    EXPECT_EQ(db().scalar(u("SELECT COUNT(*) FROM documentos")).toLong(), 0);

    // A title row alone imports nobody.
    db().execute(u("DROP TRIGGER falha"));
    r = importacao::importa(sheet::Planilha::abre(planilha("titulo.xls"), u("Plan1")), u("1A"));
    EXPECT_TRUE(r.gravado);
    EXPECT_EQ(r.mensagem, u("0 aluno(s) importado(s) para a turma 1A."));
    EXPECT_EQ(lotacao(), 2);
}

// Names as typed names are taken: a line break, a tab, NUL, a C1 control or a line separator is
// stored as a blank, so that no name can split a record of the bank's file; direction overrides and
// marks and zero-width characters leave, so that the name prints as it reads; and a name with no
// letter or digit (emoji, signs), which prints as an empty line, is refused for its row.
TEST_F(ImportacaoTest, NamesAreTakenAsTypedNamesAre)
{
    escola();
    const sheet::Planilha p = sheet::Planilha::abre(planilha("controles.xls"), u("Plan1"));
    const importacao::Resultado r = importacao::importa(p, u("1A"));
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
    EXPECT_EQ(r.mensagem, u("6 aluno(s) importado(s) para a turma 1A.\n3 linha(s) não importada(s):\n"
                            "Linha 8: nome sem letras\nLinha 9: nome sem letras\nLinha 10: nome sem letras"));
    QStringList nomes;
    for (const auto &l : db().select(u("SELECT nome FROM pessoal ORDER BY \"matrícula\"")).rows)
        nomes << l[0].toString();
    EXPECT_EQ(nomes, (QStringList{u("JOAO  SILVA"), u("ANA LIMA"), u("BIA COSTA"), u("CAIO REIS"), u("DORA MELO"),
                                  u("EVA SILVA JOSE")}));
}

// One name in A2 and one cell at row 65,536, column IV: the sheet is the one row that holds a name,
// and the import says one short line (the memory it costs is measured in bench_planilha).
TEST_F(ImportacaoTest, ACellInTheFarCornerAddsNoRows)
{
    escola();
    const sheet::Planilha p = sheet::Planilha::abre(planilha("canto.xls"), u("Plan1"));
    EXPECT_EQ(p.recordCount(), 1);
    EXPECT_TRUE(importacao::confere(p).isEmpty());
    const importacao::Resultado r = importacao::importa(p, u("1A"));
    EXPECT_TRUE(r.gravado);
    EXPECT_EQ(r.mensagem, u("1 aluno(s) importado(s) para a turma 1A."));
}

// The 32,767-character cell is read (and refused as a name too long), the name of 26 letters with
// combining accents counts 26 and is stored composed, a date cell of -5 is no date, empty rows are
// passed over in silence, and the refusals past the twentieth are counted, not listed.
TEST_F(ImportacaoTest, LongCellCombiningMarksNegativeDateAndALongRefusalList)
{
    escola();
    const sheet::Planilha p = sheet::Planilha::abre(planilha("limites.xls"), u("Plan1"));
    EXPECT_EQ(p.celula(0, 0).toString().size(), 32767);
    EXPECT_EQ(p.celula(4, 1).type(), dao::Variant::Type::Double);
    EXPECT_FALSE(importacao::dataDaCelula(p.celula(4, 1)).isValid());

    const QList<importacao::Recusa> recusas = importacao::confere(p);
    ASSERT_EQ(recusas.size(), 27);
    EXPECT_EQ(recusas[0].linha, 2);
    EXPECT_EQ(recusas[0].motivo, u("nome com mais de 50 letras"));
    EXPECT_EQ(recusas[1].linha, 6);
    EXPECT_EQ(recusas[1].motivo, u("data de nascimento inválida"));
    EXPECT_EQ(recusas[2].linha, 17);
    EXPECT_EQ(recusas[2].motivo, u("sem nome"));

    const importacao::Resultado r = importacao::importa(p, u("1A"));
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
    QString esperada = u("2 aluno(s) importado(s) para a turma 1A.\n27 linha(s) não importada(s):\n"
                         "Linha 2: nome com mais de 50 letras\nLinha 6: data de nascimento inválida");
    for (int linha = 17; linha < 35; ++linha)
        esperada += u("\nLinha %1: sem nome").arg(linha);
    esperada += u("\n… e mais 7 linha(s).");
    EXPECT_EQ(r.mensagem, esperada);
    QStringList nomes;
    for (const auto &l : db().select(u("SELECT nome FROM pessoal ORDER BY \"matrícula\"")).rows)
        nomes << l[0].toString();
    EXPECT_EQ(nomes, (QStringList{u("BRUNO LIMA"), QString(26, QChar(0xC9))}));
}

// A class whose course is gone: "Curso não encontrado" in a box of its own, then the import goes on
// and the students have no course, grade or shift.
TEST_F(ImportacaoTest, CourseNotFoundIsSaidBeforeTheImportGoesOn)
{
    escola();
    db().execute(u("UPDATE turmas SET curso = 'EXTINTO'"));
    caixas->espera(u("Curso não encontrado"));
    const importacao::Resultado r = importacao::importa(sheet::Planilha::abre(planilha("uma.xls"), u("Plan1")), u("1A"));
    EXPECT_TRUE(caixas->verificaFim().isEmpty()) << caixas->verificaFim().join(u("; ")).toStdString();
    ASSERT_TRUE(r.gravado);
    EXPECT_EQ(r.mensagem, u("1 aluno(s) importado(s) para a turma 1A."));
    EXPECT_TRUE(r.curso.isEmpty() && r.turno.isEmpty() && r.serie.isEmpty());
    const dao::QueryResult q = db().select(u("SELECT curso, turno, \"série\" FROM pessoal"));
    ASSERT_EQ(q.rows.size(), 1u);
    for (const auto &v : q.rows[0])
        EXPECT_TRUE(v.isNull() || v.toString().trimmed().isEmpty());
}

// A workbook of the 1904 date system: its dates are read as the days they are, up to 31/12/9999;
// a serial past that day (2,958,000 would be 23/09/10002) is no date the program can keep, and its
// row is refused with the reason while the others come in.
TEST_F(ImportacaoTest, DatesOfThe1904SystemPastTheYear9999AreRefusedForTheirRow)
{
    escola();
    const sheet::Planilha p = sheet::Planilha::abre(planilha("data1904.xls"), u("Plan1"));
    ASSERT_EQ(p.recordCount(), 3);
    EXPECT_EQ(importacao::dataDaCelula(p.celula(0, 1)), QDate(2010, 3, 15));
    EXPECT_FALSE(importacao::dataDaCelula(p.celula(1, 1)).isValid());
    EXPECT_EQ(importacao::dataDaCelula(p.celula(2, 1)), QDate(9999, 12, 31));

    const importacao::Resultado r = importacao::importa(p, u("1A"));
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
    EXPECT_EQ(r.mensagem.toStdString(), "2 aluno(s) importado(s) para a turma 1A.\n1 linha(s) não importada(s):\n"
                                        "Linha 3: data de nascimento inválida");
    QStringList guardados;
    for (const auto &l : db().select(u("SELECT nome, nascimento FROM pessoal ORDER BY \"matrícula\"")).rows)
        guardados << l[0].toString() + u(" ") + l[1].toDateTime().date().toString(u("dd/MM/yyyy"));
    EXPECT_EQ(guardados.join(u(" | ")).toStdString(), "ANA SOUZA 15/03/2010 | CARLA DIAS 31/12/9999");
}

// A named pipe in the workbook's place (the navigator's settings may name any path) is no workbook,
// and nothing waits on it.
TEST_F(ImportacaoTest, APipeIsNoWorkbook)
{
    const hostis::Cano cano(u("planilha.xls"));
    ASSERT_TRUE(cano.criado());
    try {
        sheet::Planilha::abre(cano.caminho(), u("Plan1"));
        ADD_FAILURE() << "abriu";
    } catch (const sheet::ErroPlanilha &e) {
        EXPECT_EQ(e.motivo, sheet::ErroPlanilha::NaoAbre);
    }
}
