// A fresh school opened for the report tests, with the installed templates, a printer, and the
// report layer's hooks put back afterwards.
#pragma once

#include "platform/report/Controle.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Form.h"
#include "reports/AbreRelatorio.h"
#include "tests/support/Ambiente.h"

class AmbienteRelatorio : public AmbienteTeste {
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        ui::Configuracao::definePastaRecursos(QStringLiteral(KVD_FONTE_RECURSOS));
        criaBancoVazio();
        abreBanco();
        report::Controle::pedidos().clear();
        report::Controle::haImpressora() = [] { return true; };
    }
    void TearDown() override
    {
        UnloadAll();
        report::Controle::haImpressora() = [] { return false; };
        report::Controle::verificaNome() = nullptr;
        report::Controle::empresaFixa() = nullptr;
        GanchosRelatorio::empresa() = nullptr;
        ui::Configuracao::definePastaRecursos({});
        AmbienteTeste::TearDown();
    }
};
