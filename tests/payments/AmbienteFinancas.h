// The finance tests' start: an opened empty school, the finance right, the installed templates and a
// printer, with the report requests recorded from nothing.
#pragma once

#include "core/Globais.h"
#include "platform/report/Controle.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Form.h"
#include "tests/support/Ambiente.h"

class AmbienteFinancas : public AmbienteTeste {
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        ui::Configuracao::definePastaRecursos(QStringLiteral(KVD_FONTE_RECURSOS));
        criaBancoVazio();
        ASSERT_FALSE(abreBanco());
        g.dirinclui_C = true;
        report::Controle::pedidos().clear();
        report::Controle::haImpressora() = [] { return true; };
    }
    void TearDown() override
    {
        UnloadAll();
        EXPECT_CAIXAS_OK(*caixas);
        report::Controle::haImpressora() = [] { return false; };
        ui::Configuracao::definePastaRecursos({});
        AmbienteTeste::TearDown();
    }
};
