// Every test binary runs inside the program's own application object (with its net under the
// handlers), on the offscreen platform unless told otherwise, with the fonts and style the program has.
#include "platform/ui/Aparencia.h"
#include "platform/ui/Aplicacao.h"
#include "platform/ui/CaixaInesperada.h"
#include "platform/ui/ProgramaEncerrado.h"
#include "platform/ui/Traducoes.h"
#include "tests/support/Modal.h"

#include <gtest/gtest.h>

namespace {

// What a test leaves behind goes no further than the test. A box the test did not expect, or the
// program ended, inside an event loop whose end never brought it back up to the test (a loop of
// the test's own, say), fails the test; the windows it still waited for are waited for no more.
class FimDoTeste : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        esqueceEsperasDeJanelas();
        try {
            ui::Aplicacao::relancaRetido();
        } catch (const ui::CaixaInesperada &e) {
            ADD_FAILURE() << "num laço de eventos: " << e.mensagem().toStdString();
        } catch (const ui::ProgramaEncerrado &) {
            ADD_FAILURE() << "num laço de eventos: o programa foi encerrado";
        }
    }
};

}   // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Aplicacao app(argc, argv);
    ui::PreparaAparencia();
    ui::CarregaTraducoes();
    ::testing::InitGoogleTest(&argc, argv);
    // Ahead of the printer, so that the test's line says it failed.
    auto &ouvintes = ::testing::UnitTest::GetInstance()->listeners();
    ::testing::TestEventListener *impressora = ouvintes.Release(ouvintes.default_result_printer());
    ouvintes.Append(new FimDoTeste);
    if (impressora) ouvintes.Append(impressora);
    return RUN_ALL_TESTS();
}
