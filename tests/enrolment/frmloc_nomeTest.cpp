// The person finder: its list items and lists by mode, the lookups of modes 1 and 2, and the
// recovery from the archive of an employee (with its rollbacks) and of a student.
#include "FixtureMatricula.h"

#include "core/ListaPessoas.h"
#include "courses/frmescolhaturma.h"
#include "enrolment/AbreMatricula.h"
#include "enrolment/Localiza.h"
#include "enrolment/frmloc_nome.h"
#include "platform/ui/MsgBox.h"
#include "registration/frmcadastraaluno.h"
#include "tests/support/Modal.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace localiza;

namespace {

// Each item is the name padded with spaces to at least 50 characters, then one space, then the
// 11-character number, and a longer name is not cut. For k = 3 the item is 50 + 1 + 11 = 62
// characters long, and for k = 60 it is 60 + 1 + 11 = 72.
TEST(ItemDaLista, NomeCompletadoA50EMatriculaNoFim)
{
    const QString m = u("A2024-00001");
    for (int k : {0, 3, 49, 50, 51, 60}) {
        const QString nome(k, u'N');
        const QString item = ItemDaLista(nome, m);
        EXPECT_EQ(item.size(), qMax(k, 50) + 1 + 11) << k;
        EXPECT_EQ(item.right(11), m) << k;
        EXPECT_TRUE(item.startsWith(nome + u' ')) << k;
    }
}

class Localizador : public FixtureMatricula {
protected:
    void SetUp() override
    {
        FixtureMatricula::SetUp();
        // The three people are added out of name order, so the tests can show that the lists come
        // out sorted by name: ANA, BRUNO, CARLA.
        pessoa(u("A2024-00002"), u("CARLA"));
        pessoa(u("F2024-00001"), u("BRUNO"));
        pessoa(u("A2024-00001"), u("ANA"));
        // The rows are written before abreBanco, so they are already there when it opens the
        // database.
        abreBanco();
    }
    frmloc_nome &f() { return Form<frmloc_nome>(); }
    QStringList itens()
    {
        QStringList l;
        for (int i = 0; i < f().cbonome->count(); ++i) l << f().cbonome->itemText(i);
        return l;
    }
    // The table name is pasted into the SQL in double quotes, while the number is bound as a
    // parameter.
    qint64 conta(const char *tabela, const char *matricula)
    {
        return db().scalar(u("SELECT COUNT(*) FROM \"") + u(tabela) + u("\" WHERE \"matrícula\" = ?"), {u(matricula)})
            .toLong();
    }
};

// Mode 1 lists everyone in "pessoal". Mode 2 lists only the A-numbers, so BRUNO's F-number is left
// out. Mode 5 lists the archived rows.
TEST_F(Localizador, ListasPorModo)
{
    arquivado(u("A2020-00001"), u("ZÉ"));
    arquivado(u("F2020-00001"), u("ALICE"));
    EXPECT_EQ(ItensDoModo(1), (QStringList{ItemDaLista(u("ANA"), u("A2024-00001")), ItemDaLista(u("BRUNO"), u("F2024-00001")),
                                           ItemDaLista(u("CARLA"), u("A2024-00002"))}));
    EXPECT_EQ(ItensDoModo(2), (QStringList{ItemDaLista(u("ANA"), u("A2024-00001")), ItemDaLista(u("CARLA"), u("A2024-00002"))}));
    // The archive list is also sorted by name, not by number: ALICE (F2020-00001) comes before ZÉ
    // (A2020-00001).
    EXPECT_EQ(ItensDoModo(5), (QStringList{ItemDaLista(u("ALICE"), u("F2020-00001")), ItemDaLista(u("ZÉ"), u("A2020-00001"))}));
}

// The mode 2 list holds only the two A-numbers. Even so, typed text that ends in an F-number is
// accepted: the number at the end becomes the result, and the finder closes with the mode
// unchanged.
TEST_F(Localizador, Modo2DevolveAMatriculaMesmoDeFuncionarioDigitado)
{
    g.modoescolha = 2;
    EXPECT_EQ(itens().size(), 2);
    f().cbonome->setEditText(u("QUALQUER F2024-00001"));
    f().cmdok->click();
    EXPECT_FALSE(IsLoaded<frmloc_nome>());
    EXPECT_EQ(g.resultadoescolha, Variant(u("F2024-00001")));
    EXPECT_EQ(g.modoescolha, Variant(2));
}

// An unknown number leaves the finder open and empties the box. The person table's index stays
// "indnome" both after the failed lookup and after the found one.
TEST_F(Localizador, Modo1MostraNoCadastroEFalhaLimpaACaixa)
{
    g.modoescolha = 1;
    f().cbonome->setEditText(u("NINGUEM    A2024-00099"));
    f().cmdok->click();
    ASSERT_TRUE(IsLoaded<frmloc_nome>());
    EXPECT_TRUE(f().cbonome->currentText().isEmpty());
    EXPECT_EQ(g.rspessoal.index().toLower(), u("indnome"));
    // Index 2 in the name-sorted list is CARLA, so the registration window shows her number,
    // A2024-00002.
    f().cbonome->setCurrentIndex(2);
    f().cmdok->click();
    EXPECT_FALSE(IsLoaded<frmloc_nome>());
    EXPECT_EQ(Form<frmcadastraaluno>().txtmatrícula->text(), u("A2024-00002"));
    EXPECT_EQ(g.rspessoal.index().toLower(), u("indnome"));
}

// OK with an empty box shows "Escolha o nome." and keeps the finder open. Sair then sets the mode
// to 0 and leaves the earlier result "antes" as it was.
TEST_F(Localizador, EmBrancoESair)
{
    g.modoescolha = 2;
    g.resultadoescolha = u("antes");
    caixas->espera(u("Escolha o nome."));
    f().cmdok->click();
    EXPECT_TRUE(IsLoaded<frmloc_nome>());
    f().cmdsair->click();
    EXPECT_EQ(g.modoescolha, Variant(0));
    EXPECT_EQ(g.resultadoescolha, Variant(u("antes")));
}

TEST_F(Localizador, Modo5FuncionarioVoltaSoComOsCamposCopiados)
{
    insere(u("morto"), {{u("Matrícula"), u("F2019-00004")}, {u("Nome"), u("DORA")}, {u("cargo"), u("PORTEIRA")},
                        {u("Nascimento"), QDate(1980, 2, 3)}, {u("Tel1"), u("(21) 5555-0000")}, {u("turma"), u("T9")},
                        {u("Ativo"), true}, {u("cpfpgt"), u("529 982 247-25")}});
    g.modoescolha = 5;
    caixas->espera(u("Recuperado com sucesso."));
    // DORA's is the only archived row, so index 0 selects her.
    f().cbonome->setCurrentIndex(0);
    f().cmdok->click();
    EXPECT_FALSE(IsLoaded<frmloc_nome>());
    // The archive row is gone once the person is back in "pessoal".
    EXPECT_EQ(conta("morto", "F2019-00004"), 0);
    const auto r = db().select(u("SELECT \"nome\", \"cargo\", \"nascimento\", \"tel1\", \"turma\", \"ativo\", \"cpfpgt\" "
                                 "FROM \"pessoal\" WHERE \"matrícula\" = 'F2019-00004'"));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0].toString(), u("DORA"));
    EXPECT_EQ(r.rows[0][1].toString(), u("PORTEIRA"));
    EXPECT_EQ(r.rows[0][2].toDateTime().date(), QDate(1980, 2, 3));
    EXPECT_EQ(r.rows[0][3].toString(), u("(21) 5555-0000"));
    // The archive had turma "T9", but the recovered row's turma is null because that field is not
    // copied.
    EXPECT_TRUE(r.rows[0][4].isNull());
    // `ativo` is not among them: it keeps the table's default (a Yes/No left unset reads No), not
    // the archive's Yes.
    EXPECT_FALSE(r.rows[0][5].toBool());
    EXPECT_EQ(r.rows[0][6].toString(), u("529 982 247-25"));
}

TEST_F(Localizador, RecuperacaoDesfeitaQuandoNaoPodeTerminar)
{
    // The number was given to somebody else meanwhile.
    arquivado(u("F2024-00001"), u("OUTRO"));
    // F2024-00001 is already BRUNO's in "pessoal" (added in SetUp), so recovery stops and both
    // rows stay as they were.
    EXPECT_EQ(RecuperaFuncionario(u("F2024-00001")), Recuperacao::JaCadastrado);
    EXPECT_EQ(conta("morto", "F2024-00001"), 1);
    EXPECT_EQ(conta("pessoal", "F2024-00001"), 1);
    // The archive row is not found again by the trimmed number.
    arquivado(u("F2024-0009 "), u("EVA"));
    // The row was copied into "pessoal" but its archive row could not be deleted, so the copy is
    // undone: no EVA is left in "pessoal" and the archive row remains.
    EXPECT_EQ(RecuperaFuncionario(u("F2024-0009 ")), Recuperacao::NaoExcluido);
    EXPECT_EQ(conta("morto", "F2024-0009 "), 1);
    EXPECT_EQ(db().scalar(u("SELECT COUNT(*) FROM \"pessoal\" WHERE \"nome\" = 'EVA'")).toLong(), 0);
    // A number that has no archive row gives NaoAchado.
    EXPECT_EQ(RecuperaFuncionario(u("F2024-00077")), Recuperacao::NaoAchado);
}

// For a student, the finder closes before the class chooser opens, and g.matriculamorto carries
// the archived number to it. Cancelling the chooser leaves the archive row in place and writes
// nothing to "pessoal".
TEST_F(Localizador, Modo5AlunoPelaEscolhaDeTurma)
{
    arquivado(u("A2020-00003"), u("ZECA"));
    turma(u("T1"));
    g.modoescolha = 5;
    bool abriu = false;
    quandoAbrir<frmescolhaturma>([&](frmescolhaturma &ch) {
        abriu = true;
        EXPECT_FALSE(IsLoaded<frmloc_nome>());
        EXPECT_EQ(g.matriculamorto, Variant(u("A2020-00003")));
        ch.cmdcancela->click();
    });
    f().cbonome->setCurrentIndex(0);
    f().cmdok->click();
    EXPECT_TRUE(abriu);
    EXPECT_EQ(conta("morto", "A2020-00003"), 1);
    EXPECT_EQ(conta("pessoal", "A2020-00003"), 0);
}

// SetUp archives nobody, so the menu entry only shows the message and never loads the finder.
TEST_F(Localizador, MenuSemArquivoAvisa)
{
    caixas->espera(u("Não há registro no arquivo morto."));
    RecuperaDoArquivoMorto();
    EXPECT_FALSE(IsLoaded<frmloc_nome>());
}

} // namespace
