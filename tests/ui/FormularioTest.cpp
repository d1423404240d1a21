// The window lifecycle: loaded once on the first touch, hidden but loaded, fresh after Unload.
#include "platform/ui/Form.h"
#include "platform/ui/Programa.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class frmteste : public ui::Formulario {
public:
    static inline int cargas = 0;
    static inline int descargas = 0;
    QLineEdit *txtnome;
    QPushButton *cmdsair;

    frmteste()
    {
        resize(300, 200);
        txtnome = new QLineEdit(this);
        txtnome->setObjectName("txtnome");
        cmdsair = new QPushButton("Sai&r", this);
        QObject::connect(cmdsair, &QPushButton::clicked, this, [this] {
            Unload(this);
            txtnome->setText("depois do Unload");   // the window lives until the event loop
        });
    }
    void Form_Load() override
    {
        ++cargas;
        // Load touching its own window gets the same one, not a second load.
        Form<frmteste>().txtnome->setText("carregado");
    }
    void Form_Unload() override { ++descargas; }
};

class frmprincipal : public ui::FormularioPrincipal {
public:
    static inline int cargas = 0;
    frmprincipal() { setWindowTitle("Principal"); }
    void Form_Load() override { ++cargas; }
};

class Formularios : public ::testing::Test {
protected:
    void SetUp() override
    {
        frmteste::cargas = frmteste::descargas = 0;
        frmprincipal::cargas = 0;
    }
    void TearDown() override { UnloadAll(); }
};

} // namespace

TEST_F(Formularios, FirstTouchLoadsOnceWithoutShowingAndUnloadGivesAFreshOne)
{
    EXPECT_FALSE(IsLoaded<frmteste>());
    frmteste &f = Form<frmteste>();
    EXPECT_TRUE(IsLoaded<frmteste>());
    EXPECT_EQ(frmteste::cargas, 1);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.txtnome->text(), "carregado");
    EXPECT_EQ(f.windowTitle(), ui::Programa::titulo());
    const QRect tela = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((f.geometry().center() - tela.center()).manhattanLength(), 2);

    f.txtnome->setText("JOSÉ");
    EXPECT_EQ(&Form<frmteste>(), &f);
    f.Show();
    f.Hide();
    EXPECT_TRUE(IsLoaded<frmteste>());
    EXPECT_EQ(Form<frmteste>().txtnome->text(), "JOSÉ");
    EXPECT_EQ(frmteste::cargas, 1);

    Unload<frmteste>();
    EXPECT_FALSE(IsLoaded<frmteste>());
    EXPECT_EQ(frmteste::descargas, 1);
    EXPECT_EQ(Form<frmteste>().txtnome->text(), "carregado");
    EXPECT_EQ(frmteste::cargas, 2);

    Unload<frmprincipal>();   // not loaded: nothing happens
    EXPECT_EQ(Form<frmprincipal>().windowTitle(), "Principal");
    EXPECT_EQ(frmprincipal::cargas, 1);
}

TEST_F(Formularios, HandlerMayUnloadItsOwnWindow)
{
    Form<frmteste>().cmdsair->click();
    EXPECT_FALSE(IsLoaded<frmteste>());
    EXPECT_EQ(frmteste::descargas, 1);
    Unload<frmteste>();   // already gone: the hook does not run twice
    EXPECT_EQ(frmteste::descargas, 1);
}

TEST_F(Formularios, ModalShowEndsWhenTheWindowIsHiddenOrUnloaded)
{
    QTimer::singleShot(0, [] {
        EXPECT_TRUE(Form<frmteste>().isVisible());
        Form<frmteste>().Hide();
    });
    Form<frmteste>().ShowModal();
    EXPECT_TRUE(IsLoaded<frmteste>());

    QTimer::singleShot(0, [] { Form<frmteste>().cmdsair->click(); });
    Form<frmteste>().ShowModal();
    EXPECT_FALSE(IsLoaded<frmteste>());
    EXPECT_EQ(frmteste::cargas, 1);
}
