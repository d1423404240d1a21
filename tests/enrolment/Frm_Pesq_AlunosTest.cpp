// The person search window: what it lists on opening, the boxes and options running the query,
// clearing, and its keys.
#include "FixtureMatricula.h"

#include "enrolment/Frm_Pesq_Alunos.h"
#include "platform/ui/MsgBox.h"
#include "tests/registration/JanelaCadastro.h"

#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

class JanelaPesquisa : public FixtureMatricula {
protected:
    void SetUp() override
    {
        FixtureMatricula::SetUp();
        pessoa(u("A2024-00002"), u("MARCOS"), u("13B"));
        pessoa(u("A2024-00001"), u("ANA"), u("T1"));
        pessoa(u("F2024-00001"), u("MARTA"), u("A3"));
        arquivado(u("A2010-00001"), u("ZÉ"));
    }
    Frm_Pesq_Alunos &f() { return Form<Frm_Pesq_Alunos>(); }
    QStringList nomes()
    {
        QStringList l;
        for (int i = 0; i < f().linhas(); ++i) l << f().celula(i, 1);
        return l;
    }
};

TEST_F(JanelaPesquisa, AbreComTodosEmOrdemDeNome)
{
    EXPECT_EQ(nomes(), (QStringList{u("ANA"), u("MARCOS"), u("MARTA")}));
    EXPECT_EQ(f().Lbl_Total->text(), u("3 Registros"));
    EXPECT_EQ(f().Tab_Beneficiarios->tabText(0), u("Alunos ou Funcionários ativo"));
    EXPECT_EQ(f().CTit_Top->property("Caption").toString(), u("Cadastros de alunos e funcionários"));
    EXPECT_TRUE(f().CTit_Top->property("SubCaption").toString().startsWith(u("Neste módulo")));
}

TEST_F(JanelaPesquisa, CaixasEOpcoesRefazemAConsulta)
{
    f().Txt_Campo[3]->setProperty("Text", u("MART"));
    f().Consulta();
    EXPECT_EQ(nomes(), QStringList{u("MARTA")});
    EXPECT_EQ(f().Lbl_Total->text(), u("1 Registro"));
    f().Txt_Campo[3]->setProperty("Text", u("XYZ"));
    f().Consulta();
    EXPECT_EQ(f().Lbl_Total->text(), u("Nenhum Registro"));
    f().Txt_Campo[8]->setProperty("Text", u("3"));
    f().Btn_Limpar_Click();
    EXPECT_EQ(f().Txt_Campo[3]->property("Text").toString(), QString());
    EXPECT_EQ(f().Txt_Campo[8]->property("Text").toString(), QString());
    EXPECT_EQ(nomes().size(), 3);
    f().Opt_Decrescente->click();
    EXPECT_EQ(nomes(), (QStringList{u("MARTA"), u("MARCOS"), u("ANA")}));
    f().Opt_Cancelados->click();
    EXPECT_EQ(nomes(), QStringList{u("ZÉ")});
    EXPECT_TRUE(f().celula(0, 0).isEmpty());
    EXPECT_EQ(f().Tab_Beneficiarios->tabText(0), u("Arquivo Morto"));
}

TEST_F(JanelaPesquisa, TeclasDaJanela)
{
    f().Show();
    QWidget *alvo = f().Grd_Pessoal;
    alvo->setFocus();
    QTest::keyPress(alvo, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(f().Btn_Sair->property("Caption").toString(), u("F8 - Sair"));
    EXPECT_EQ(f().Btn_Imprimir->property("Caption").toString(), u("F5 - Imprimir"));
    QTest::keyRelease(alvo, Qt::Key_Alt);
    EXPECT_EQ(f().Btn_Sair->property("Caption").toString(), u("Sair"));
    g.diraltera_A = false;
    caixas->espera(u("O Usuário ANA -  não tem Acesso  aos Módulos de ALTERAÇÃO  do Sistema ") + g.titulosistema.toString() +
                   u("."));
    QTest::keyRelease(alvo, Qt::Key_F3);
    QTest::keyRelease(alvo, Qt::Key_F2);
    QTest::keyRelease(alvo, Qt::Key_F8);
    QCoreApplication::processEvents();
    EXPECT_FALSE(IsLoaded<Frm_Pesq_Alunos>());
}

// F4 is the people's exclusion: it tests the registration's right to exclude, not the financial one.
TEST_F(JanelaPesquisa, F4TestaODireitoDeExcluirDoCadastro)
{
    f().Show();
    QWidget *alvo = f().Grd_Pessoal;
    struct Caso {
        bool excluiCadastro, excluiFinanceiro, recusa;
    } casos[] = {{false, true, true}, {true, false, false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.excluiCadastro);
        g.direxclui_A = c.excluiCadastro;
        g.direxclui_C = c.excluiFinanceiro;
        if (c.recusa)
            caixas->espera(u("O Usuário ANA -  não tem Acesso  aos Módulos de EXCLUSÃO  do Sistema ") +
                           g.titulosistema.toString() + u("."));
        QTest::keyRelease(alvo, Qt::Key_F4);
        EXPECT_CAIXAS_OK(*caixas);
        if (c.recusa && !caixas->vistas().isEmpty()) {
            EXPECT_EQ(caixas->vistas().last().titulo, u("Acesso Negado"));
            EXPECT_EQ(caixas->vistas().last().icone, vbExclamation);
        }
    }
}

} // namespace

namespace {

// The registration window and the search window over the same school.
class NomeDigitado : public JanelaCadastro {
protected:
    QStringList achados(const QString &nome)
    {
        auto &p = Form<Frm_Pesq_Alunos>();
        p.Txt_Campo[3]->setProperty("Text", nome);
        QStringList l;
        for (int i = 0; i < p.linhas(); ++i) l << p.celula(i, 1);
        return l;
    }
};

}   // namespace

// A name typed with its accent apart from its letter (as some keyboards and input methods send it)
// is stored as the name typed with one key for the letter is, and the search finds both people by
// the name, with its accent or without.
TEST_F(NomeDigitado, ComOAcentoApartadoGuardadoComoUmaLetraEAchadoPelaPesquisa)
{
    turma(u("T1"), 30);
    const std::pair<const char *, QString> pessoas[] = {
        {"A2024-00001", u("jose\u0301 silva")},   // "e", then the accent on a key of its own
        {"A2024-00002", u("jos\u00E9 souza")},
    };
    for (const auto &[matricula, digitado] : pessoas) {
        novoAluno(u(matricula));
        f().txtnome->selectAll();
        digita(f().txtnome, digitado);
        preencheMenosONome();
        caixas->espera(u("Confirma o cadastro ?"), vbYes).espera(u("Continuar Matriculando ?"), vbNo);
        COM_CAIXAS(f().sscmdmatricular_Click());
        ASSERT_CAIXAS_OK(*caixas);
    }
    EXPECT_EQ(db().scalar(u("SELECT nome FROM pessoal WHERE \"matrícula\" = 'A2024-00001'")).toString(),
              u("JOS\u00C9 SILVA"));
    for (const QString &procurado : {u("JOS\u00C9"), u("JOSE")})
        EXPECT_EQ(achados(procurado), (QStringList{u("JOS\u00C9 SILVA"), u("JOS\u00C9 SOUZA")}))
            << procurado.toStdString();
}
