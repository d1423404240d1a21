// Every test binary runs inside the program's own application object (with its net under the
// handlers), on the offscreen platform unless told otherwise, with the fonts and style the program has.
#include "platform/ui/Aparencia.h"
#include "platform/ui/Aplicacao.h"
#include "platform/ui/CaixaInesperada.h"
#include "platform/ui/ProgramaEncerrado.h"
#include "platform/ui/Traducoes.h"
#include "tests/support/Modal.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <pthread.h>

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
    // Qt scales and converts large pictures on the threads of its pool, which a child does not
    // inherit: with them still about, a child that paints (a test that ends the program, a start
    // that is killed) would wait for them for good. Every fork of the tests lets them go first, as
    // the measures of tests/support/ArquivosHostis.h do for the binaries with a main of their own.
    ::pthread_atfork([] { QThreadPool::globalInstance()->waitForDone(); }, nullptr, nullptr);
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
