// Draws the start-up windows into PNG files, to compare them by eye with their layouts:
// KVD_RETRATOS=/some/folder ./startup_inicio_retratos (default /tmp).
#include "platform/ui/Configuracao.h"
#include "platform/ui/Form.h"
#include "core/Globais.h"
#include "startup/frmajuda.h"
#include "startup/frmentradatormelan.h"
#include "startup/frmlogin.h"
#include "startup/frmrosto.h"
#include "startup/frmsenha.h"
#include "startup/frmsenha2.h"
#include "startup/frmsobre2.h"
#include "startup/frmtrabalho.h"
#include "tests/support/Ambiente.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>

namespace {

class Retratos : public AmbienteTeste {
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        criaBancoVazio();
        // A screen larger than 800 x 600 leaves the windows at their own size, after a hint.
        SistemaEntrada::fixaTela(QSize(1024, 768));
        caixas->espera(u("O Programa ficará melhor com a resolução do monitor em 800 x 600"));
        SistemaEntrada::fixaFormatoData(u("dd/MM/yyyy"));
        ui::Configuracao::defineNomeFantasia(u("COLÉGIO SANTA LUZIA"));
        LigaMenusPrincipais();
        abreBanco();
    }
    void TearDown() override
    {
        UnloadAll();
        SistemaEntrada::fixaTela(QSize());
        SistemaEntrada::fixaFormatoData(QString());
        AmbienteTeste::TearDown();
    }

    static void grava(QWidget &w, const char *nome)
    {
        const QString pasta = qEnvironmentVariableIsEmpty("KVD_RETRATOS") ? u("/tmp") : qEnvironmentVariable("KVD_RETRATOS");
        w.show();
        QCoreApplication::processEvents();
        const QString arquivo = QDir(pasta).filePath(u(nome) + u(".png"));
        EXPECT_TRUE(w.grab().save(arquivo)) << arquivo.toStdString();
    }
};

TEST_F(Retratos, JanelasDoInicio)
{
    grava(Form<frmrosto>(), "frmrosto");
    Form<frmrosto>().mostraAtualizacao(40);   // a file of the previous version being brought up to date
    grava(Form<frmrosto>(), "frmrosto-atualizando");
    grava(Form<frmentradatormelan>(), "frmentradatormelan");
    auto &login = Form<frmlogin>();
    login.cbologin->addItem(u("ANA"));
    login.txtsenha->setText(u("SENHA"));
    grava(login, "frmlogin");
    Form<frmsenha>().txtsenha->setText(u("8047"));
    grava(Form<frmsenha>(), "frmsenha");
    grava(Form<frmsenha2>(), "frmsenha2");
    grava(Form<frmsobre2>(), "frmsobre2");
    ui::Configuracao::definePastaRecursos(u(KVD_RECURSOS_FONTE));
    grava(Form<frmajuda>(), "frmajuda");
    ui::Configuracao::definePastaRecursos(QString());
}

} // namespace
