// How the main window, the entry window and the registration window open the time clock, the
// lookup and the viewer.
#include "FixtureFrequencia.h"

#include "attendance/frmfrequencia.h"
#include "attendance/frmlocalizar.h"
#include "registration/frmcadastraaluno.h"
#include "core/AbreBanco.h"
#include "startup/Inicio.h"
#include "startup/frmentradatormelan.h"
#include "startup/frmtrabalho.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

// Each test starts from the base fixture's fresh, empty database and then runs LigaModulos before
// any window is touched.
class Aberturas : public FixtureFrequencia {
protected:
    void SetUp() override
    {
        FixtureFrequencia::SetUp();
        LigaModulos();
    }
    // Finds a QAction under the work window by object name; Qt's findChild gives null when no
    // child has that name.
    QAction *entrada(const char *nome) { return Form<frmtrabalho>().findChild<QAction *>(u(nome)); }
};

TEST_F(Aberturas, VerificarFrequenciaSoComPessoas)
{
    // With no rows in the database this message is expected, and the viewer must stay closed.
    caixas->espera(u("Não há registros no banco de dados."));
    COM_CAIXAS(Form<frmtrabalho>().mnu_Ver_freq_Click());
    EXPECT_FALSE(IsLoaded<frmfrequencia>());

    pessoaComMeses(u("A2024-00001"), u("ANA"));
    AbreBanco();
    bool modal = false;
    int itens = 0;
    // The menu click blocks while the modal viewer runs, so this zero-delay timer fires inside it,
    // records its state and closes it with Command1_Click.
    QTimer::singleShot(0, [&] {
        modal = Form<frmfrequencia>().isModal();
        itens = Form<frmfrequencia>().cbonome->count();
        Form<frmfrequencia>().Command1_Click();
    });
    COM_CAIXAS(Form<frmtrabalho>().mnu_Ver_freq_Click());
    EXPECT_TRUE(modal);
    EXPECT_EQ(itens, 1);
    EXPECT_FALSE(IsLoaded<frmfrequencia>());
}

TEST_F(Aberturas, RegistrarFrequenciaDoMenuEDaEntrada)
{
    pessoaComMeses(u("A2024-00001"), u("ANA"));
    AbreBanco();
    // Queues checks for the modal lookup window: the clock's date, the mode set to SIM, then a
    // matrícula typed, confirmed and the window cancelled.
    auto registra = [&] {
        QTimer::singleShot(0, [&] {
            frmlocalizar &f = Form<frmlocalizar>();
            EXPECT_TRUE(f.isModal());
            EXPECT_EQ(f.lbldata->text(), u("15/03/2024"));
            EXPECT_TRUE(g.modofrequencia == Variant(u("SIM")));
            f.txtmatrícula->setText(u("A2024-00001"));
            f.sscmdok_Click();
            f.sscmdcancelar_Click();
        });
    };
    caixas->espera(u("Data do sitema: 15/03/2024"));
    registra();
    COM_CAIXAS(Form<frmtrabalho>().mnuregistrafrequência_Click());
    // No agora call was made, so the clock reads 15/03/2024 at noon and the mark lands in
    // 15entrada; the mode is back to NÃO afterwards.
    EXPECT_TRUE(g.modofrequencia == Variant(u("NÃO")));
    EXPECT_EQ(campo(u("marco"), u("A2024-00001"), u("15entrada")).toDateTime(), hora(12, 0, 0));

    // The entry window's button shows the date and sets the mode itself, then calls its hook.
    agora(2024, 3, 15, 13, 0, 0);
    // The hook is called directly, so the mode the button would set is set here; the second mark
    // that day goes to 15saida.
    g.modofrequencia = u("SIM");
    registra();
    // Asserted so a missing hook ends the test instead of being called.
    ASSERT_TRUE(GanchosEntrada::relogioPonto());
    COM_CAIXAS(GanchosEntrada::relogioPonto()(u("15/03/2024")));
    EXPECT_EQ(campo(u("marco"), u("A2024-00001"), u("15saida")).toDateTime(), hora(13, 0, 0));
}

// The registration window opens the lookup as a query: the mode is forced to NÃO, the found name
// fills txtnome and no time is recorded.
TEST_F(Aberturas, LocalizarMatriculaDoCadastroEmModoDeConsulta)
{
    pessoaComMeses(u("A2024-00001"), u("ANA"));
    AbreBanco();
    g.modofrequencia = u("SIM");
    QTimer::singleShot(0, [&] {
        frmlocalizar &f = Form<frmlocalizar>();
        EXPECT_TRUE(f.isModal());
        EXPECT_TRUE(g.modofrequencia == Variant(u("NÃO")));
        f.txtmatrícula->setText(u("A2024-00001"));
        f.sscmdok_Click();
    });
    COM_CAIXAS(Form<frmcadastraaluno>().cmdlocalizar_Click());
    EXPECT_FALSE(IsLoaded<frmlocalizar>());
    EXPECT_EQ(Form<frmcadastraaluno>().txtnome->text().trimmed(), u("ANA"));
    EXPECT_TRUE(campo(u("marco"), u("A2024-00001"), u("15entrada")).isNull());
}

} // namespace
