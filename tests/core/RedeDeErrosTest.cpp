// An error that escapes a handler is shown with its number and the program goes on; a handler wired
// through LigaTratador keeps the old trap (message, then the program ends).
#include "core/ExecutaTratador.h"
#include "platform/dao/DaoError.h"
#include "platform/ui/ErroNumerado.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ProgramaEncerrado.h"
#include "tests/support/Ambiente.h"

#include <QPushButton>
#include <QTest>

namespace {

// The fixture gives each test the prepared environment and the message-box recorder, caixas.
class RedeDeErros : public AmbienteTeste {};

TEST_F(RedeDeErros, ErroQueEscapaDeUmTratadorLigadoDiretoEhMostradoEOProgramaSegue)
{
    struct Caso {
        std::function<void()> lanca;
        QString mensagem;
    };
    // Each error's number is appended to its text: 3022 for errDuplicate, ErroNumerado's own 482,
    // and 7 for std::bad_alloc.
    const Caso casos[] = {
        {[] { throw dao::DaoError(dao::errDuplicate, QStringLiteral("Valor duplicado")); },
         QStringLiteral("Valor duplicado 3022")},
        {[] { throw ui::ErroNumerado(482, QStringLiteral("Erro de impressora")); },
         QStringLiteral("Erro de impressora 482")},
        {[] { throw std::bad_alloc(); }, QStringLiteral("Memória insuficiente 7")},
    };
    for (const auto &caso : casos) {
        QPushButton falha, segue;
        falha.show();
        segue.show();
        // A plain connect, not LigaTratador, so the throw escapes to the program's general catch.
        QObject::connect(&falha, &QPushButton::clicked, caso.lanca);
        int cliques = 0;
        QObject::connect(&segue, &QPushButton::clicked, [&] { ++cliques; });
        caixas->espera(caso.mensagem);
        QTest::mouseClick(&falha, Qt::LeftButton);
        // The second button still answers after the exception, which shows the event loop kept
        // running.
        QTest::mouseClick(&segue, Qt::LeftButton);
        EXPECT_EQ(cliques, 1);
        ASSERT_CAIXAS_OK(*caixas);
        EXPECT_EQ(caixas->vistas().last().icone, vbCritical);
        caixas->limpa();
    }
    // No case ends the program.
    EXPECT_EQ(ui::Encerramento::vezes(), 0);
}

TEST_F(RedeDeErros, TratadorLigadoPeloTrapDoProgramaMostraEEncerra)
{
    QWidget janela;
    auto *botao = new QPushButton(&janela);
    // A handler wired through LigaTratador shows the message and then ends the program. Here that
    // shows as ProgramaEncerrado leaving the click and Encerramento being counted once.
    LigaTratador(botao, &QPushButton::clicked, &janela,
                 [] { throw dao::DaoError(dao::errDiskFull, QStringLiteral("Disco cheio")); });
    caixas->espera(QStringLiteral("Disco cheio 3026"));
    EXPECT_THROW(QTest::mouseClick(botao, Qt::LeftButton), ui::ProgramaEncerrado);
    EXPECT_EQ(ui::Encerramento::vezes(), 1);
    EXPECT_CAIXAS_OK(*caixas);
}

} // namespace
