// The main window on the screens schools have (800 x 600, 1024 x 768, a 1366 x 768 laptop, 1920 x
// 1080): it never stands off the screen, and keeps its designed size where that fits. The person
// search window, wider and taller than a small screen, keeps every control within reach.
#include "platform/ui/Configuracao.h"
#include "platform/ui/Form.h"
#include "core/Globais.h"
#include "enrolment/Frm_Pesq_Alunos.h"
#include "startup/frmentradatormelan.h"
#include "startup/frmtrabalho.h"
#include "tests/support/Ambiente.h"

#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>

namespace {

// The main window's designed size, 19110 x 13680 twips.
const QSize desenhoPrincipal(1274, 912);

class TelasTest : public AmbienteTeste {
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        criaBancoVazio();
        SistemaEntrada::fixaFormatoData(u("dd/MM/yyyy"));
        ui::Configuracao::defineNomeFantasia(u("COLÉGIO SANTA LUZIA"));
        ui::Configuracao::defineRazaoSocial(u("COLÉGIO SANTA LUZIA LTDA"));
        LigaMenusPrincipais();
        ASSERT_FALSE(abreBanco());
    }
    void TearDown() override
    {
        EXPECT_CAIXAS_OK(*caixas);
        UnloadAll();
        SistemaEntrada::fixaFormatoData(QString());
        AmbienteTeste::TearDown();
    }
    QRect area() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    static QRect naTela(const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }
};

TEST_F(TelasTest, MainWindowFitsTheScreenAndKeepsItsSizeWhereItFits)
{
    const QSize tela = QGuiApplication::primaryScreen()->size();
    if (tela != QSize(800, 600))
        caixas->espera(u("O Programa ficará melhor com a resolução do monitor em 800 x 600"));
    Form<frmentradatormelan>();
    frmtrabalho &principal = Form<frmtrabalho>();
    principal.Show();
    QCoreApplication::processEvents();

    const bool cabe = desenhoPrincipal.width() <= area().width() && desenhoPrincipal.height() <= area().height();
    if (cabe) {
        EXPECT_FALSE(principal.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(principal.size(), desenhoPrincipal);
        EXPECT_LE((principal.frameGeometry().center() - area().center()).manhattanLength(), 4);
    } else {
        // The available area, but for the frame the platform draws round a maximised window.
        EXPECT_TRUE(principal.windowState() & Qt::WindowMaximized);
        EXPECT_GE(principal.width(), area().width() - 8);
        EXPECT_GE(principal.height(), area().height() - 8);
    }
    EXPECT_TRUE(area().contains(principal.frameGeometry()));
    for (QWidget *parte : std::initializer_list<QWidget *>{principal.menuBar(), principal.statusBar(), principal.Toolbar1})
        EXPECT_TRUE(area().contains(naTela(parte))) << parte->objectName().toStdString();

    // "Sai&r" stands in the middle of the window, not of the screen.
    const QRect sair = naTela(principal.Command1);
    EXPECT_LE(std::abs(sair.center().x() - principal.geometry().center().x()), 1);
    EXPECT_TRUE(principal.geometry().contains(sair));

    // The entry window, smaller than every screen the program accepts, stays whole on it.
    frmentradatormelan &entrada = Form<frmentradatormelan>();
    entrada.Show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(area().contains(entrada.frameGeometry()));
}

TEST_F(TelasTest, SearchWindowKeepsEveryControlWithinReach)
{
    Frm_Pesq_Alunos &f = Form<Frm_Pesq_Alunos>();
    const QSize desenho = f.size();
    f.Show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(area().contains(f.frameGeometry()));

    auto *rolagem = f.findChild<QScrollArea *>(u("kvd_rolagem"));
    const bool cabe = desenho.width() <= area().width() && desenho.height() <= area().height();
    if (cabe) {
        // Nothing changes where the screen is large enough.
        EXPECT_EQ(rolagem, nullptr);
        EXPECT_EQ(f.size(), desenho);
        return;
    }
    ASSERT_NE(rolagem, nullptr);
    int controles = 0;
    for (const char *nome : {"Btn_Consultar", "Btn_Limpar", "Btn_Sair", "Btn_Imprimir", "Lbl_Total", "Tab_Beneficiarios"}) {
        QWidget *c = f.findChild<QWidget *>(QString::fromUtf8(nome));
        ASSERT_NE(c, nullptr) << nome;
        // Each control keeps its place in the layout, and each of its corners (the whole of it,
        // where it is smaller than the screen) can be scrolled onto the screen.
        EXPECT_TRUE(rolagem->widget()->isAncestorOf(c)) << nome;
        const QRect visivel = naTela(rolagem->viewport());
        const bool inteiro = c->width() <= visivel.width() && c->height() <= visivel.height();
        if (inteiro) {
            rolagem->ensureWidgetVisible(c, 0, 0);
            QCoreApplication::processEvents();
            EXPECT_TRUE(visivel.contains(naTela(c))) << nome;
        }
        for (const QPoint canto : {QPoint(0, 0), QPoint(c->width() - 1, 0), QPoint(0, c->height() - 1),
                                   QPoint(c->width() - 1, c->height() - 1)}) {
            const QPoint p = c->mapTo(rolagem->widget(), canto);
            rolagem->ensureVisible(p.x(), p.y(), 1, 1);   // a margin of 0 stops one pixel short
            QCoreApplication::processEvents();
            EXPECT_TRUE(visivel.contains(c->mapToGlobal(canto))) << nome << " " << canto.x() << "," << canto.y();
            EXPECT_TRUE(area().contains(c->mapToGlobal(canto))) << nome;
        }
        ++controles;
    }
    EXPECT_EQ(controles, 6);
}

} // namespace
