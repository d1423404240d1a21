// The workbook browser: the workbook named in the settings, three columns of a row, and the edges.
#include "platform/ui/Configuracao.h"
#include "platform/ui/Form.h"
#include "reports/frmexcel2.h"
#include "tests/reports/AmbienteRelatorio.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QSettings>

TEST_F(AmbienteRelatorio, BrowserStepsThroughTheConfiguredWorkbook)
{
    EXPECT_EQ(frmexcel2::arquivoPlanilha(), QDir(ui::Configuracao::pastaPrograma()).filePath(u("planilha.xls")));
    frmexcel2 &f = Form<frmexcel2>();
    caixas->espera(u("Favor abrir o arquivo."));
    f.Command3->click();
    {
        QSettings s(ui::Configuracao::arquivo(), QSettings::IniFormat);
        s.setValue(u("planilhas/navegador"), QStringLiteral(KVD_PLANILHAS "/varias.xls"));
    }
    f.Command1->click();
    EXPECT_EQ(f.Text3->text(), u("Ana Souza"));
    EXPECT_EQ(f.Text2->text(), u("15/03/2010"));
    f.Command2->click();
    EXPECT_EQ(f.lbl->text(), u("6"));
    caixas->espera(u("Início de arquivo."));
    f.Command2->click();
    // Back on the first row, then five rows on and one past the last: the last row stays shown.
    for (int i = 0; i < 7; ++i)
        f.Command3->click();
    EXPECT_EQ(f.Text3->text(), u("Érica Müller"));
    caixas->espera(u("Fim de arquivo."));
    f.Command3->click();
    EXPECT_TRUE(caixas->verificaFim().isEmpty()) << caixas->verificaFim().join(u("; ")).toStdString();
}
