// "Capa de &Boleto": the cover runs without the school-record guard, in the report window.
#include "platform/report/Controle.h"
#include "platform/report/Visualizacao.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Form.h"
#include "reports/frmrelatorio.h"
#include "startup/frmtrabalho.h"
#include "tests/support/Ambiente.h"
#include "tests/support/Modal.h"

#include <QAction>

class CapaBoletoTest : public AmbienteTeste {
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        // Unloads every form left from an earlier test, and TearDown does so again, so
        // Form<frmtrabalho>() and IsLoaded<frmrelatório>() start from no loaded windows.
        UnloadAll();
        ui::Configuracao::definePastaRecursos(QStringLiteral(KVD_FONTE_RECURSOS));
        criaBancoVazio();
        // Clears the recorded report requests, so the count of exactly one further down comes only
        // from the menu click.
        report::Controle::pedidos().clear();
    }
    void TearDown() override
    {
        EXPECT_TRUE(caixas->verificaFim().isEmpty());
        UnloadAll();
        ui::Configuracao::definePastaRecursos({});
        AmbienteTeste::TearDown();
    }
};

TEST_F(CapaBoletoTest, RunsEvenWithoutTheSchoolRecord)
{
    ASSERT_FALSE(abreBanco());
    QString legenda, titulo;
    bool modal = false;
    // Runs while the report window is open: it reads the caption, modality and preview title while
    // they exist, then triggers "mnusair" so that the modal window closes and the trigger below
    // returns.
    quandoAbrir<frmrelatório>([&](frmrelatório &j) {
        legenda = j.windowTitle();
        modal = j.isModal();
        if (auto *v = j.findChild<report::Visualizacao *>())
            titulo = v->titulo();
        j.mnusair->trigger();
    });
    Form<frmtrabalho>().mnucapaboleto->trigger();
    EXPECT_EQ(legenda, u("Korvandile - Capa de Boleto"));
    EXPECT_EQ(titulo, u("Korvandile - Capa de Boleto"));
    EXPECT_TRUE(modal);
    EXPECT_FALSE(IsLoaded<frmrelatório>());
    ASSERT_EQ(report::Controle::pedidos().size(), 1);
    EXPECT_EQ(report::Controle::pedidos()[0].modelo, u("capaboleto.rpt"));
    // The cover is requested with a selection of a single space.
    EXPECT_EQ(report::Controle::pedidos()[0].selecao, u(" "));
}
