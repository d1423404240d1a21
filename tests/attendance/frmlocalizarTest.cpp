// The registration-number window: its checks and messages, the time clock's recordings and the
// lookup for the registration window.
#include "FixtureFrequencia.h"

#include "attendance/frmlocalizar.h"
#include "platform/ui/MsgBox.h"
#include "registration/frmcadastraaluno.h"
#include "core/AbreBanco.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Fixture for the registration-number window: the tests open it in mode "SIM" for the time clock,
// or in "NÃO" for the lookup that fills frmcadastraaluno.
class Localizar : public FixtureFrequencia {
protected:
    frmlocalizar &f() { return Form<frmlocalizar>(); }
    // g.modofrequencia is set before Show, so the form opens in the chosen mode.
    void abre(const char *modo)
    {
        g.modofrequencia = u(modo);
        f().Show();
        QApplication::setActiveWindow(&f());
        f().txtmatrícula->setFocus();
    }
    // Sets the number directly, skipping the key handlers that upper-case typed text and clear the
    // labels, then presses OK through its handler.
    void confirma(const QString &numero)
    {
        f().txtmatrícula->setText(numero);
        f().sscmdok_Click();
    }
};

TEST_F(Localizar, AberturaPoeADataEOInicioDoNumero)
{
    abre("SIM");
    EXPECT_EQ(f().windowTitle(), u("   "));
    EXPECT_EQ(f().lbldata->text(), u("15/03/2024"));
    // The box opens with the six-character prefix. The 11-character limit fits one full number
    // such as A2024-00001, which is six characters plus five digits.
    EXPECT_EQ(f().txtmatrícula->text(), u("A2024-"));
    EXPECT_EQ(f().txtmatrícula->maxLength(), 11);
    EXPECT_EQ(f().Label1->text(), u("Digite o número da mátricula ou cadastro."));
    EXPECT_EQ(f().sscmdok->text(), u("O&k"));
    EXPECT_EQ(f().sscmdcancelar->text(), u("Cancela&r"));
    EXPECT_EQ(f().size(), QSize(312, 264));
}

TEST_F(Localizar, ChecagensNaOrdemComTextosEIcones)
{
    abre("SIM");
    // Nobody registered.
    caixas->espera(u("Não há arquivos no banco de dados."));
    confirma(u("A2024-00001"));

    pessoaComMeses(u("A2024-00001"), u("ANA"));
    pessoa(u("A2024-00002"), u("SEM MESES"));
    // Each case holds the number entered, the expected message and its icon, and whether the box
    // is expected to be emptied afterwards.
    struct Caso {
        const char *numero, *mensagem;
        int icone;
        bool esvazia;
    } casos[] = {
        {"A2024-", "Faltando caracter.", vbCritical, false},
        {" A2024-001 ", "Faltando caracter.", vbCritical, false},
        {"B2024-00001", "O codigo B2024-00001 não é válido para este estabelecimento", vbCritical, false},
        {"12024-00001", "O codigo 12024-00001 não é válido para este estabelecimento", vbCritical, false},
        {"A2024-99999", "Matrícula ou cadastro A2024-99999 não encontrado", vbOKOnly, false},
        {"F2024-99999", "Matrícula ou cadastro F2024-99999 não encontrado", vbOKOnly, false},
        {"A2024-00002", "Matrícula ou cadastro não encontrado", vbOKOnly, true},
    };
    // lblnome is set to "x" before each case, so any check that wrote a name would show.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.numero);
        caixas->limpa();
        caixas->espera(u(c.mensagem));
        f().lblnome->setText(u("x"));
        confirma(u(c.numero));
        ASSERT_CAIXAS_OK(*caixas);
        EXPECT_EQ(caixas->vistas()[0].icone, c.icone);
        // Only a number found without month rows is expected to empty the box; every other failure
        // keeps the entry for correcting.
        EXPECT_EQ(f().txtmatrícula->text(), c.esvazia ? QString() : u(c.numero));
        EXPECT_EQ(QApplication::focusWidget(), f().txtmatrícula);
        EXPECT_EQ(f().lblnome->text(), u("x"));
        EXPECT_TRUE(f().isVisible());
    }
    // No failed check may record an entry for 15 March or leave a transaction open.
    EXPECT_TRUE(campo(u("marco"), u("A2024-00001"), u("15entrada")).isNull());
    EXPECT_EQ(db().transactionLevel(), 0);
}

TEST_F(Localizar, RelogioRegistraEntradaSaidaEJaRegistrado)
{
    pessoaComMeses(u("A2024-00001"), u("ANA"));
    abre("SIM");
    struct {
        QTime hora;
        const char *mensagem;
    } passos[] = {{QTime(7, 30, 5), "Entrada as 07:30:05"},
                  {QTime(12, 0, 0), "Saída as 12:00:00"},
                  {QTime(13, 0, 0), "Já registrado 07:30:05 h. a entrada e 12:00:00 h. a saída."}};
    for (const auto &p : passos) {
        // The date matches the fixture's date, so each press writes to day 15 of the March table.
        ui::Relogio::fixa(QDateTime(QDate(2024, 3, 15), p.hora));
        QTest::keyClicks(f().txtmatrícula, u("a2024-00001"));   // typed in lower case
        // Typing is expected to clear the message label to a single space and to upper-case the
        // number.
        EXPECT_EQ(f().lblmensagem->text(), u(" "));
        EXPECT_EQ(f().txtmatrícula->text(), u("A2024-00001"));
        f().sscmdok_Click();
        EXPECT_EQ(f().lblnome->text(), u("ANA"));
        EXPECT_EQ(f().lblmensagem->text(), u(p.mensagem));
        // After each recording the box is emptied and keeps the focus, ready for the next person.
        EXPECT_EQ(f().txtmatrícula->text(), QString());
        EXPECT_EQ(QApplication::focusWidget(), f().txtmatrícula);
        EXPECT_TRUE(f().isVisible());
    }
    // The third press, at 13:00, only reports; the exit stays 12:00:00.
    EXPECT_EQ(campo(u("marco"), u("A2024-00001"), u("15saida")).toDateTime(), hora(12, 0, 0));
    // Moving on with Tab types nothing: the result stays to be read.
    QTest::keyClick(f().txtmatrícula, Qt::Key_Tab);
    EXPECT_EQ(f().lblmensagem->text(), u(passos[2].mensagem));
    f().txtmatrícula->setFocus();
    // The next person's first key clears the last result.
    QTest::keyClick(f().txtmatrícula, Qt::Key_F);
    // The first key resets both the name and the message to a single space.
    EXPECT_EQ(f().lblnome->text(), u(" "));
    EXPECT_EQ(f().lblmensagem->text(), u(" "));
}

// A long name is shown whole on one line above the recording's result: its text stays inside the
// label and clear of the message below it; the next, short name gets the label's own face back.
TEST_F(Localizar, NomeLongoInteiroSemInvadirAMensagem)
{
    const QString longo = u("MARIA APARECIDA DA CONCEIÇÃO GONÇALVES DE ASSUNÇÃO");
    pessoaComMeses(u("A2024-00001"), longo);
    pessoaComMeses(u("A2024-00002"), u("ANA"));
    abre("SIM");
    const QFont proprio = f().lblnome->font();
    for (const QString &numero : {u("A2024-00001"), u("A2024-00002")}) {
        confirma(numero);
        const QLabel *l = f().lblnome;
        SCOPED_TRACE(l->text().toStdString());
        EXPECT_EQ(l->text(), numero == u("A2024-00001") ? longo : u("ANA"));
        // The word-wrap flag is passed only when the label wraps, so the measured rectangle
        // follows the label's own layout.
        const int quebra = l->wordWrap() ? int(Qt::TextWordWrap) : 0;
        const QRect texto =
            QFontMetrics(l->font()).boundingRect(l->contentsRect(), int(l->alignment()) | quebra, l->text());
        // The text is measured inside contentsRect; containment there means none of the name is
        // clipped.
        EXPECT_TRUE(l->contentsRect().contains(texto)) << texto.width() << "x" << texto.height();
        // The text rectangle is shifted by the label's position so it can be compared with
        // lblmensagem's geometry.
        EXPECT_FALSE(texto.translated(l->pos()).intersects(f().lblmensagem->geometry()));
        EXPECT_TRUE(l->font().bold());
    }
    // After the short name, the font equals the one read at opening, so any change made for the
    // long name does not stay.
    EXPECT_EQ(f().lblnome->font(), proprio);
}

TEST_F(Localizar, ContagemDePessoasNaoVemDoQueOutraJanelaDeixou)
{
    pessoaComMeses(u("A2024-00001"), u("ANA"));
    abre("SIM");
    // A window left the people recordset on a query without rows.
    g.rspessoal = db().openQuery(u("pessoal"), u("0 = 1"));
    confirma(u("A2024-00001"));
    EXPECT_EQ(f().lblmensagem->text(), u("Entrada as 12:00:00"));
}

TEST_F(Localizar, AdmissaoFuturaMostraDuasMensagensENadaGrava)
{
    // Admission is dated 01/04/2024, after the system date of 15/03/2024.
    pessoaComMeses(u("A2024-00001"), u("ANA"), QDate(2024, 4, 1));
    abre("SIM");
    f().lblmensagem->setText(u("antes"));
    caixas->espera(u("Data do sistema errada ou data deste cadastro."));
    caixas->espera(u("A2024-00001 cadastrado em: 01/04/2024 a data do sistema é: 15/03/2024"));
    // The March row is saved before the press, so the test can check afterwards that it was not
    // changed.
    const QStringList antes = linha(u("marco"), u("A2024-00001"));
    confirma(u("A2024-00001"));
    EXPECT_EQ(f().lblnome->text(), u("ANA"));
    // The name is shown, but the message label keeps its earlier text and the number stays in the
    // box.
    EXPECT_EQ(f().lblmensagem->text(), u("antes"));
    EXPECT_EQ(f().txtmatrícula->text(), u("A2024-00001"));
    EXPECT_EQ(linha(u("marco"), u("A2024-00001")), antes);
}

TEST_F(Localizar, FalhaDoBancoMostraOErroEAJanelaSegue)
{
    pessoaComMeses(u("A2024-00001"), u("ANA"));
    pessoaComMeses(u("A2024-00002"), u("BIA"));
    // Without the 15saida column, the recording is expected to fail with a critical error.
    db().dropField(u("marco"), u("15saida"));
    abre("SIM");
    caixas->espera(u("Item não encontrado nesta coleção: '15saida'. 3265"));
    confirma(u("A2024-00001"));
    ASSERT_CAIXAS_OK(*caixas);
    EXPECT_EQ(caixas->vistas()[0].icone, vbCritical);
    // The entry stays null and no transaction is left open, so the failure writes nothing.
    EXPECT_TRUE(campo(u("marco"), u("A2024-00001"), u("15entrada")).isNull());
    EXPECT_EQ(db().transactionLevel(), 0);
    EXPECT_TRUE(f().isVisible());
    EXPECT_EQ(f().txtmatrícula->text(), u("A2024-00001"));
}

TEST_F(Localizar, ConsultaMostraAPessoaNoCadastroEFechaSemTocarOsMeses)
{
    pessoaComMeses(u("A2024-00001"), u("ANA"));
    pessoaComMeses(u("A2024-00002"), u("BIA"));
    // The registration form is loaded first, because a successful lookup fills it.
    Form<frmcadastraaluno>();
    abre("NÃO");
    caixas->espera(u("Matrícula ou cadastro A2024-00009 não encontrado"));
    confirma(u("A2024-00009"));
    // An unknown number leaves this window open with the number kept.
    EXPECT_TRUE(IsLoaded<frmlocalizar>());
    EXPECT_EQ(f().txtmatrícula->text(), u("A2024-00009"));

    const QStringList antes = linha(u("marco"), u("A2024-00002"));
    confirma(u("A2024-00002"));
    EXPECT_FALSE(IsLoaded<frmlocalizar>());
    // The name is compared after trimming the text the registration form holds.
    EXPECT_EQ(Form<frmcadastraaluno>().txtnome->text().trimmed(), u("BIA"));
    EXPECT_EQ(Form<frmcadastraaluno>().txtmatrícula->text(), u("A2024-00002"));
    EXPECT_EQ(linha(u("marco"), u("A2024-00002")), antes);
}

TEST_F(Localizar, CancelarPoeNaoNoModoEFecha)
{
    // Either opening mode ends as "NÃO" after Cancel, with the window unloaded.
    for (const char *modo : {"SIM", "NÃO"}) {
        abre(modo);
        f().sscmdcancelar->click();
        EXPECT_TRUE(g.modofrequencia == Variant(u("NÃO")));
        EXPECT_FALSE(IsLoaded<frmlocalizar>());
    }
}

TEST_F(Localizar, EnterLevaAoOkEOSegundoConfirma)
{
    pessoaComMeses(u("A2024-00001"), u("ANA"));
    abre("SIM");
    QTest::keyClicks(f().txtmatrícula, u("A2024-00001"));
    // The first Return only moves the focus to OK; the second, on the button, records the entry.
    QTest::keyClick(f().txtmatrícula, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f().sscmdok);
    QTest::keyClick(f().sscmdok, Qt::Key_Return);
    EXPECT_EQ(f().lblmensagem->text(), u("Entrada as 12:00:00"));
}

} // namespace

namespace {

// Pictures of the time clock for a look by eye (KVD_CAPTURAS set, under a real X server).
TEST_F(Localizar, Capturas)
{
    if (qEnvironmentVariableIsEmpty("KVD_CAPTURAS")) GTEST_SKIP();
    pessoaComMeses(u("A2024-00001"), u("ANA MARIA DA CONCEIÇÃO"));
    abre("SIM");
    const QString pasta = qEnvironmentVariable("KVD_CAPTURAS");
    f().grab().save(pasta + u("/frmlocalizar_aberta.png"));
    for (const char *nome : {"entrada", "saida", "ja_registrado"}) {
        confirma(u("A2024-00001"));
        f().grab().save(pasta + u("/frmlocalizar_") + u(nome) + u(".png"));
    }
    pessoaComMeses(u("A2024-00002"), u("MARIA APARECIDA DA CONCEIÇÃO GONÇALVES DE ASSUNÇÃO"));
    confirma(u("A2024-00002"));
    f().grab().save(pasta + u("/frmlocalizar_nome_longo.png"));
}

} // namespace
