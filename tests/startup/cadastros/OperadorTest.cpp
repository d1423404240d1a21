// The operators window: who may save, the first administrator, logins, passwords kept as hashes,
// rights stored exactly, codes, deletion and its questions.
#include "platform/dao/Database.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "schema/Senhas.h"
#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "startup/Operadores.h"
#include "startup/frmoperador.h"
#include "tests/support/Ambiente.h"
#include "tests/support/Capturas.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <map>

namespace {

// One operator row to seed the table; direitos maps right column names to the value stored, and
// only the columns it names are written.
struct Linha {
    QString codigo, nome, login, cargo, senha;
    std::map<QString, bool> direitos;
};

// Each test starts on an empty, opened database with the current operator ADM holding the
// ADMINISTRADOR post, so by default the one saving is allowed to save.
class OperadorTest : public AmbienteTeste {
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        criaBancoVazio();
        ASSERT_FALSE(abreBanco());
        g.operadoratual = u("ADM");
        g.cargooperador = u("ADMINISTRADOR");
    }
    void TearDown() override
    {
        // The window is unloaded before the expected message boxes are checked, so every box a
        // test queued must have been shown by then.
        UnloadAll();
        EXPECT_CAIXAS_OK(*caixas);
        AmbienteTeste::TearDown();
    }

    // A row as an older session left it; the password is hashed as the window stores it.
    void poe(const Linha &l)
    {
        auto rs = db().openTable(u("opusua"));
        rs.addNew();
        rs[u("cod_operador")] = l.codigo;
        rs[u("operador")] = l.nome;
        rs[u("login_operador")] = l.login;
        rs[u("cargo")] = l.cargo;
        // An empty password is stored as a null value rather than as the hash of an empty string;
        // the fifty-operators test seeds its rows this way.
        rs[u("senha")] = l.senha.isEmpty() ? QString() : HashSenha(l.senha);
        for (const auto &[campo, valor] : l.direitos) rs[campo] = valor;
        rs.update();
    }
    void poeAdministrador() { poe({u("01"), u("ANA"), u("ANA"), u("ADMINISTRADOR"), u("ABC"), {}}); }

    Variant campo(const QString &codigo, const QString &nome)
    {
        // The column name is quoted into the SQL text and the code is bound as a parameter;
        // returns that operator's value in that column.
        return db().scalar(u("SELECT \"%1\" FROM opusua WHERE cod_operador = ?").arg(nome), {codigo});
    }
    qint64 linhas() { return db().count(u("opusua")); }

    frmoperador &janela() { return Form<frmoperador>(); }

    // The post goes in as edit text, so a post the list does not offer, or a blank, reaches the
    // checks as typed.
    void preenche(const QString &nome, const QString &cargo, const QString &login, const QString &senha)
    {
        auto &j = janela();
        j.txtoperador->setText(nome);
        j.cbocargo->setEditText(cargo);
        j.txtlogin->setText(login);
        j.txtsenha->setText(senha);
    }
};

TEST_F(OperadorTest, EmptyTableOpensWithOnlyNewAndExit)
{
    auto &j = janela();
    for (QLineEdit *t : {j.txtcódigo, j.txtoperador, j.txtlogin, j.txtsenha}) EXPECT_TRUE(t->text().isEmpty());
    EXPECT_TRUE(j.Cmdnovo->isEnabled());
    EXPECT_TRUE(j.cmdsair->isEnabled());
    for (QPushButton *b : {j.cmdalterar, j.cmdconfirmar, j.cmdexcluir, j.cmdesquerda, j.cmddireita})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Three posts are offered and the third is PROFESSOR; no post is preselected on an empty
    // table.
    EXPECT_EQ(j.cbocargo->count(), 3);
    EXPECT_EQ(j.cbocargo->itemText(2), u("PROFESSOR"));
    EXPECT_TRUE(j.cbocargo->currentText().isEmpty());
    // Only "Cadastros e Alterações" is offered.
    EXPECT_TRUE(j.SSTab1->isTabVisible(0));
    EXPECT_FALSE(j.SSTab1->isTabVisible(1));
    EXPECT_FALSE(j.SSTab1->isTabVisible(2));
}

// The first save must carry the ADMINISTRADOR post: any other is refused with a critical box and
// nothing written; then only the three boxes checked end up true among the right columns.
TEST_F(OperadorTest, FirstOperatorMustBeAdministratorAndIsStoredWithHashAndExactRights)
{
    auto &j = janela();
    j.Cmdnovo_Click();
    EXPECT_EQ(j.txtcódigo->text(), u("01"));
    EXPECT_EQ(j.cmdsair->text(), u("Cancela&r"));
    preenche(u("ANA"), u("USUARIO"), u("ANA"), u("SEGREDO"));
    caixas->espera(u("O primeiro operador a ser cadastrado deve ter o cargo de ADMINISTRADOR"));
    COM_CAIXAS(j.cmdconfirmar_Click());
    EXPECT_EQ(caixas->vistas().last().icone, vbCritical);
    EXPECT_EQ(linhas(), 0);

    j.cbocargo->setEditText(u("ADMINISTRADOR"));
    // Group A and "Acesso" can be granted; the rest stays as the boxes hold it.
    j.chk[u("inclui_A")]->setChecked(true);
    j.chk[u("visualiza_A")]->setChecked(true);
    j.chk[u("inclui_C")]->setChecked(true);
    COM_CAIXAS(j.cmdconfirmar_Click());
    ASSERT_EQ(linhas(), 1);
    // What is stored is not the typed text, but SenhaConfere still matches it against that text.
    const QString senha = campo(u("01"), u("senha")).toString();
    EXPECT_NE(senha, u("SEGREDO"));
    EXPECT_TRUE(SenhaConfere(u("SEGREDO"), senha));
    // Every right column is read back, so a right stored true that was never checked fails here.
    for (const QString &c : CamposDireitosOperador()) {
        const bool esperado = c == u("inclui_A") || c == u("visualiza_A") || c == u("inclui_C");
        EXPECT_EQ(campo(u("01"), c).toBool(), esperado) << c.toStdString();
    }
    EXPECT_EQ(campo(u("01"), u("operador")).toString(), u("ANA"));
    EXPECT_EQ(campo(u("01"), u("cargo")).toString(), u("ADMINISTRADOR"));
    // Back to browsing, and the password is not on screen.
    EXPECT_EQ(j.cmdsair->text(), u("Sai&r"));
    EXPECT_EQ(j.cmdconfirmar->text(), u("&Gravar"));
    EXPECT_FALSE(j.cmdconfirmar->isEnabled());
    EXPECT_FALSE(j.Frame1->isEnabled());
    EXPECT_TRUE(j.txtsenha->text().isEmpty());
}

// The post must match exactly: "ADMINISTRADOR " with a trailing blank is refused, SUPERVISOR may
// save, and CADASTRE passes only when the first-access flag of the run is set.
TEST_F(OperadorTest, OnlyAdministratorSupervisorOrFirstAccessMaySaveOrDelete)
{
    poeAdministrador();
    poe({u("02"), u("BIA"), u("BIA"), u("USUARIO"), u("XYZ"), {}});
    // The first access is a state of the run: an operator named "CADASTRE" is given nothing by his name.
    struct Caso {
        const char *operador, *cargo;
        bool primeiroAcesso, pode;
    } casos[] = {{"BIA", "USUARIO", false, false},      {"PROF", "PROFESSOR", false, false},
                 {"ANA", "ADMINISTRADOR ", false, false}, {"ANA", "ADMINISTRADOR", false, true},
                 {"MESTRE", "SUPERVISOR", false, true},   {"CADASTRE", "", true, true},
                 {"CADASTRE", "", false, false},          {"CADASTRE", "USUARIO", false, false}};
    const QString negado = u("Acesso negado. Não autorizado a cadastrar o cargo de ADMINISTRADOR.");
    for (const auto &c : casos) {
        SCOPED_TRACE(c.operador + std::string(" / ") + c.cargo);
        g.operadoratual = u(c.operador);
        g.cargooperador = u(c.cargo);
        g.primeiroacesso = c.primeiroAcesso;
        auto &j = janela();
        // The window opens on the first row, ANA, so one step right reaches BIA.
        j.cmddireita_Click();   // BIA
        ASSERT_EQ(j.txtoperador->text(), u("BIA"));
        j.cmdalterar_Click();
        j.txtoperador->setText(u("BIA NOVA"));
        if (!c.pode) caixas->espera(negado);
        COM_CAIXAS(j.cmdconfirmar_Click());
        EXPECT_EQ(campo(u("02"), u("operador")).toString(), c.pode ? u("BIA NOVA") : u("BIA"));
        if (!c.pode) {
            EXPECT_EQ(j.cmdsair->text(), u("Cancela&r"));   // the refusal keeps the editing state
            // After cancelling, the delete is tried too and is refused with the same message, so
            // both rows remain.
            j.cmdsair_Click();
            caixas->espera(negado);
            COM_CAIXAS(j.cmdexcluir_Click());
            EXPECT_EQ(linhas(), 2);
        }
        // BIA's name is put back in the table and AbreBanco runs again, so each case starts from
        // the same rows.
        Unload<frmoperador>();
        db().execute(u("UPDATE opusua SET operador = 'BIA' WHERE cod_operador = '02'"));
        AbreBanco();
    }
}

TEST_F(OperadorTest, LoginCannotBeTakenFromAnotherOperator)
{
    poeAdministrador();
    poe({u("02"), u("BIA"), u("BIA"), u("USUARIO"), u("XYZ"), {}});
    auto &j = janela();

    // A new operator with BIA's login.
    j.Cmdnovo_Click();
    // With codes 01 and 02 taken, the new operator is proposed 03.
    EXPECT_EQ(j.txtcódigo->text(), u("03"));
    preenche(u("BEATRIZ"), u("USUARIO"), u("BIA"), u("123"));
    caixas->espera(u("Já existe um operador com este LogIn."));
    COM_CAIXAS(j.cmdconfirmar_Click());
    EXPECT_EQ(linhas(), 2);
    // Cancelling shows the first row again, so one step right lands on BIA.
    j.cmdsair_Click();

    // BIA changed to ANA's login.
    j.cmddireita_Click();
    ASSERT_EQ(j.txtcódigo->text(), u("02"));
    j.cmdalterar_Click();
    j.txtlogin->setText(u("ANA"));
    caixas->espera(u("Já existe um operador com este LogIn."));
    COM_CAIXAS(j.cmdconfirmar_Click());
    // The clash leaves BIA's stored login as it was.
    EXPECT_EQ(campo(u("02"), u("login_operador")).toString(), u("BIA"));

    // Keeping her own login is no clash.
    j.txtlogin->setText(u("BIA"));
    j.txtoperador->setText(u("BIA SILVA"));
    COM_CAIXAS(j.cmdconfirmar_Click());
    // Saving her own login is accepted, and the window shows the saved name.
    EXPECT_EQ(campo(u("02"), u("operador")).toString(), u("BIA SILVA"));
    EXPECT_EQ(j.txtoperador->text(), u("BIA SILVA"));
}

// A blank password box on a change keeps the stored hash; a typed one replaces it, and the old
// password then no longer matches.
TEST_F(OperadorTest, EmptyPasswordOnChangeKeepsTheStoredOneAndATypedOneReplacesIt)
{
    poeAdministrador();
    const QString antes = campo(u("01"), u("senha")).toString();
    auto &j = janela();
    EXPECT_TRUE(j.txtsenha->text().isEmpty());   // the stored password is never shown

    j.cmdalterar_Click();
    j.txtoperador->setText(u("ANA MARIA"));
    COM_CAIXAS(j.cmdconfirmar_Click());
    EXPECT_EQ(campo(u("01"), u("senha")).toString(), antes);
    EXPECT_EQ(campo(u("01"), u("operador")).toString(), u("ANA MARIA"));

    j.cmdalterar_Click();
    // " AB " has four characters yet is refused, so the length is counted without the blanks: "AB"
    // is two, below the three required.
    j.txtsenha->setText(u(" AB "));
    caixas->espera(u("A senha deverá ter no mínimo três caracteres."));
    COM_CAIXAS(j.cmdconfirmar_Click());
    j.txtsenha->setText(u("NOVA"));
    COM_CAIXAS(j.cmdconfirmar_Click());
    const QString depois = campo(u("01"), u("senha")).toString();
    EXPECT_TRUE(SenhaConfere(u("NOVA"), depois));
    EXPECT_FALSE(SenhaConfere(u("ABC"), depois));
}

// Each case has one fault and its message; the blank password is reported even though every other
// box is filled.
TEST_F(OperadorTest, NewOperatorChecksInOrderAndNeedsAPassword)
{
    poeAdministrador();
    auto &j = janela();
    struct Caso {
        const char *nome, *cargo, *login, *senha, *mensagem;
    } casos[] = {
        {"ZE", "USUARIO", "ZE", "   ", "Faltou a senha."},
        {"  ", "USUARIO", "ZE", "123", "Faltou o nome do operador."},
        {"ZE", " ", "ZE", "123", "Faltou o cargo do operador."},
        {"ZE", "USUARIO", "", "123", "Faltou o login do operador."},
    };
    j.Cmdnovo_Click();
    for (const auto &c : casos) {
        preenche(u(c.nome), u(c.cargo), u(c.login), u(c.senha));
        caixas->espera(u(c.mensagem));
        COM_CAIXAS(j.cmdconfirmar_Click());
    }
    // Only the seeded administrator remains: no refused case wrote a row.
    EXPECT_EQ(linhas(), 1);
}

// The last ADMINISTRADOR cannot change post; once another row holds that post in the table, the
// same change is accepted.
TEST_F(OperadorTest, OnlyAdministratorKeepsThePost)
{
    poeAdministrador();
    poe({u("02"), u("BIA"), u("BIA"), u("USUARIO"), u("XYZ"), {}});
    auto &j = janela();
    ASSERT_EQ(j.txtcódigo->text(), u("01"));
    j.cmdalterar_Click();
    j.cbocargo->setEditText(u("USUARIO"));
    caixas->espera(u("Deve existir pelo menos um operador com cargo de ADMINISTRADOR"));
    COM_CAIXAS(j.cmdconfirmar_Click());
    // Changing the login in the same edit does not make her count as another administrator.
    j.txtlogin->setText(u("ANINHA"));
    caixas->espera(u("Deve existir pelo menos um operador com cargo de ADMINISTRADOR"));
    COM_CAIXAS(j.cmdconfirmar_Click());
    // Both refusals leave ANA's stored post as ADMINISTRADOR.
    EXPECT_EQ(campo(u("01"), u("cargo")).toString(), u("ADMINISTRADOR"));
    j.cmdsair_Click();

    // The post is set straight in the table; the save's check sees it without the window being
    // reloaded.
    db().execute(u("UPDATE opusua SET cargo = 'ADMINISTRADOR' WHERE cod_operador = '02'"));
    j.cmdalterar_Click();
    j.cbocargo->setEditText(u("USUARIO"));
    COM_CAIXAS(j.cmdconfirmar_Click());
    EXPECT_EQ(campo(u("01"), u("cargo")).toString(), u("USUARIO"));
}

TEST_F(OperadorTest, DeleteAsksTwiceAndKeepsTheOnlyAdministrator)
{
    poeAdministrador();
    poe({u("02"), u("BIA"), u("BIA"), u("USUARIO"), u("XYZ"), {}});
    auto &j = janela();
    // The only administrator cannot be deleted, whatever other rows exist.
    caixas->espera(u("Este é o único operador com cargo de ADMINISTRADOR. Não pode ser excluído"));
    COM_CAIXAS(j.cmdexcluir_Click());
    EXPECT_EQ(linhas(), 2);

    // The refused delete walked the table: the first click goes back to its start, the next shows BIA.
    j.cmddireita_Click();
    EXPECT_EQ(j.txtoperador->text(), u("ANA"));
    j.cmddireita_Click();
    ASSERT_EQ(j.txtoperador->text(), u("BIA"));
    caixas->espera(u("Tem certeza em excluir o registro de BIA ?"), vbNo);
    COM_CAIXAS(j.cmdexcluir_Click());
    // The first question's default is its second button, so pressing Enter answers No.
    EXPECT_EQ(caixas->vistas().last().botaoPadrao, 2);
    EXPECT_EQ(linhas(), 2);
    EXPECT_EQ(j.txtoperador->text(), u("BIA"));

    caixas->espera(u("Tem certeza em excluir o registro de BIA ?"), vbYes);
    // A Yes to the first question leads to a second one; a No there still deletes nothing.
    caixas->espera(u("     O registro de BIA será eliminado sem chance de recuperação.Realmente tem certeza? "), vbNo);
    COM_CAIXAS(j.cmdexcluir_Click());
    EXPECT_EQ(linhas(), 2);

    caixas->espera(u("Tem certeza em excluir o registro de BIA ?"), vbYes);
    caixas->espera(u("     O registro de BIA será eliminado sem chance de recuperação.Realmente tem certeza? "), vbYes);
    COM_CAIXAS(j.cmdexcluir_Click());
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(j.txtoperador->text(), u("ANA"));   // the first row is shown
}

// Codes 01, 02 and 04 are taken, so the gap 03 is proposed rather than 05; the boxes checked for
// ANA are all cleared for the new operator.
TEST_F(OperadorTest, NewOperatorTakesTheFirstFreeCodeAndStartsWithoutRights)
{
    poe({u("01"), u("ANA"), u("ANA"), u("ADMINISTRADOR"), u("ABC"),
         {{u("visualiza_A"), true}, {u("visualiza_C"), true}, {u("inclui_A"), true}}});
    poe({u("02"), u("BIA"), u("BIA"), u("USUARIO"), u("XYZ"), {}});
    poe({u("04"), u("CAIO"), u("CAIO"), u("USUARIO"), u("XYZ"), {}});
    auto &j = janela();
    ASSERT_TRUE(j.chk[u("visualiza_A")]->isChecked());
    j.Cmdnovo_Click();
    EXPECT_EQ(j.txtcódigo->text(), u("03"));
    for (QCheckBox *c : std::as_const(j.chk)) EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();
    preenche(u("DANI"), u("PROFESSOR"), u("DANI"), u("123"));
    COM_CAIXAS(j.cmdconfirmar_Click());
    for (const QString &c : CamposDireitosOperador()) EXPECT_FALSE(campo(u("03"), c).toBool()) << c.toStdString();
    // After the save the window stays on the new row.
    EXPECT_EQ(j.txtcódigo->text(), u("03"));
}

TEST_F(OperadorTest, FiftyOperatorsIsTheLimit)
{
    for (int i = 1; i <= 50; ++i)
        poe({CodigoOperador(i), u("OP"), u("OP") + QString::number(i), u("USUARIO"), QString(), {}});
    auto &j = janela();
    caixas->espera(u("Não suporta mais usuário."));
    // A fifty-first operator is refused at once and the window stays browsing, with Sai&r and Novo
    // still available.
    COM_CAIXAS(j.Cmdnovo_Click());
    EXPECT_TRUE(j.Cmdnovo->isEnabled());
    EXPECT_EQ(j.cmdsair->text(), u("Sai&r"));
    // Three-digit numbers are kept whole: 100 gives "100", not cut to two digits.
    EXPECT_EQ(CodigoOperador(100), u("100"));
}

// Cancelling a new operator writes nothing and goes back to the first row; a second click on the
// same button then closes the window.
TEST_F(OperadorTest, CancelShowsTheFirstRowAndWritesNothing)
{
    poeAdministrador();
    auto &j = janela();
    j.Cmdnovo_Click();
    preenche(u("ZE"), u("USUARIO"), u("ZE"), u("123"));
    j.cmdsair_Click();
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(j.txtoperador->text(), u("ANA"));
    EXPECT_EQ(j.cmdsair->text(), u("Sai&r"));
    EXPECT_TRUE(j.cmdalterar->isEnabled());
    j.cmdsair_Click();
    EXPECT_FALSE(IsLoaded<frmoperador>());
}

TEST_F(OperadorTest, NameTypedIsUpperCasedAndProposedAsLogin)
{
    auto &j = janela();
    j.Cmdnovo_Click();
    j.Show();
    QApplication::setActiveWindow(&j);
    j.txtoperador->setFocus();
    QTest::keyClicks(j.txtoperador, u("jo"));
    // The accented letter is sent as one key event carrying its text, so the upper-casing is
    // checked on ã as well.
    QTest::sendKeyEvent(QTest::Click, j.txtoperador, Qt::Key_Atilde, u("ã"), Qt::NoModifier);
    QTest::keyClicks(j.txtoperador, u("o"));
    EXPECT_EQ(j.txtoperador->text(), u("JOÃO"));
    QTest::keyClick(j.txtoperador, Qt::Key_Return);
    // Return copies the typed name into the login box and moves the focus on to the post.
    EXPECT_EQ(j.txtlogin->text(), u("JOÃO"));
    QWidget *foco = QApplication::focusWidget();
    // The post box is editable, so the focus may land on the box itself or on its inner line edit.
    EXPECT_TRUE(foco == j.cbocargo || foco == j.cbocargo->lineEdit());
}

TEST_F(OperadorTest, Captura)
{
    // Captures run only when KVD_CAPTURAS is set; the window is saved as an image while browsing
    // and while editing.
    if (qEnvironmentVariableIsEmpty("KVD_CAPTURAS")) GTEST_SKIP();
    poe({u("01"), u("ANA"), u("ANA"), u("ADMINISTRADOR"), u("ABC"), {{u("inclui_A"), true}, {u("inclui_C"), true}}});
    auto &j = janela();
    j.Show();
    j.grab().save(pastaCapturas() + u("frmoperador.png"));
    j.cmdalterar_Click();
    j.grab().save(pastaCapturas() + u("frmoperador_alterar.png"));
}

} // namespace
