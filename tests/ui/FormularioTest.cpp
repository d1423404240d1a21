// The window lifecycle: loaded once on the first touch, hidden but loaded, fresh after Unload.
#include "platform/ui/Aparencia.h"
#include "platform/ui/CaixaInesperada.h"
#include "platform/ui/CaixasRoteiro.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/Form.h"
#include "platform/ui/Janelas.h"
#include "platform/ui/Programa.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ProgramaEncerrado.h"
#include "tests/support/CaixasReaisComTecla.h"
#include "tests/support/EventosReais.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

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

namespace {

// A window another one shows.
class frmdentro : public ui::Formulario {};

}   // namespace

// A box the test did not expect, or the program ended, in a handler run inside a window's modal
// loop (a timer, a click on a window the code under test opened) does not cross Qt's loop, which no
// exception may cross (a window's loop crossed so left the window on the screen, tied to a loop gone):
// the window on top is hidden, which ends its loop, and the test's device goes on up from where the
// window was shown, through the handler that showed it, window by window, to the test; nothing after
// it runs. The windows' loops work as before after it.
TEST_F(Formularios, DispositivoDoTesteNoLacoDaJanelaChegaAoTeste)
{
    ui::CaixasRoteiro caixas;
    ui::Encerramento::modoTeste(true);
    bool depois = false;
    const std::vector<std::pair<const char *, std::function<void()>>> dispositivos = {
        {"caixa inesperada", [] { MsgBox("Inesperada"); }},
        {"programa encerrado", [] { EncerraPrograma(); }},
    };
    for (const auto &[nome, dispositivo] : dispositivos) {
        SCOPED_TRACE(nome);
        QTimer::singleShot(0, [&depois, dispositivo = dispositivo] {
            QTimer::singleShot(0, [&depois, dispositivo] {
                dispositivo();
                depois = true;
            });
            Form<frmdentro>().ShowModal();
            depois = true;
        });
        try {
            Form<frmteste>().ShowModal();
            ADD_FAILURE() << "chegou ao fim";
        } catch (const ui::CaixaInesperada &) {
        } catch (const ui::ProgramaEncerrado &) {
        }
        EXPECT_FALSE(depois);
        EXPECT_FALSE(Form<frmdentro>().isVisible());
        EXPECT_FALSE(Form<frmteste>().isVisible());
    }
    ui::Encerramento::modoTeste(false);
    ui::Encerramento::limpa();
    caixas.limpa();
    QTimer::singleShot(0, [] { Form<frmteste>().Hide(); });
    Form<frmteste>().ShowModal();
    EXPECT_FALSE(Form<frmteste>().isVisible());
}

// ----- How the windows stand among themselves and on the screen -----

namespace {

// A fixed window without close box whose "Sai&r" is its way out.
class frmfixa : public ui::Formulario {
public:
    static inline int saidas = 0;
    QPushButton *cmdsair;
    frmfixa()
    {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setFixedSize(300, 200);
        cmdsair = new QPushButton("Sai&r", this);
        QObject::connect(cmdsair, &QPushButton::clicked, this, [this] {
            ++saidas;
            Unload(this);
        });
        defineSaida(cmdsair);
    }
};

// A fixed window with no way out of its own.
class frmsemsaida : public ui::Formulario {
public:
    frmsemsaida()
    {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setFixedSize(300, 200);
    }
};

// A fixed window wider and taller than the 800 x 600 test screen, with controls at its far ends.
class frmgrande : public ui::Formulario {
public:
    QPushButton *cmdcanto, *cmdoposto;
    frmgrande()
    {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setFixedSize(1018, 645);
        cmdcanto = new QPushButton("Canto", this);
        cmdcanto->setGeometry(8, 8, 90, 25);
        cmdoposto = new QPushButton("Sai&r", this);
        cmdoposto->setGeometry(920, 610, 90, 25);
        cmdoposto->hide();
        cmdoposto->show();
    }
};

class Janelas : public Formularios {
protected:
    void SetUp() override
    {
        Formularios::SetUp();
        frmfixa::saidas = 0;
    }
    static bool espera(const std::function<bool()> &condicao) { return QTest::qWaitFor(condicao, 2000); }
    static QWindow *transitoria(QWidget &w) { return w.windowHandle() ? w.windowHandle()->transientParent() : nullptr; }
    // The main window, and a modeless window opened from it holding the keyboard.
    static frmteste &modelessSobrePrincipal()
    {
        ativaJanela(Form<frmprincipal>());
        frmteste &f = Form<frmteste>();
        f.Show();
        EXPECT_TRUE(espera([&] { return QApplication::activeWindow() == &f; }));
        return f;
    }
};

} // namespace

TEST_F(Janelas, WindowManagerCloseActsAsTheWindowsOwnExit)
{
    struct Caso {
        const char *nome;
        std::function<QWidget &()> abre;
        bool fica;        // still loaded after the close
        int saidas;       // times the exit button ran
    };
    const std::vector<Caso> casos = {
        {"exit button enabled", [] () -> QWidget & { return Form<frmfixa>(); }, false, 1},
        {"exit button disabled", [] () -> QWidget & { Form<frmfixa>().cmdsair->setEnabled(false); return Form<frmfixa>(); }, true, 0},
        {"exit button hidden", [] () -> QWidget & { Form<frmfixa>().cmdsair->hide(); return Form<frmfixa>(); }, true, 0},
        {"no exit, no close box", [] () -> QWidget & { return Form<frmsemsaida>(); }, true, 0},
        {"no exit, designed close box", [] () -> QWidget & { return Form<frmteste>(); }, false, 0},
    };
    for (const Caso &c : casos) {
        frmfixa::saidas = 0;
        QWidget &w = c.abre();
        static_cast<ui::Formulario &>(w).Show();
        const std::type_info &tipo = typeid(w);
        fechaPeloGerenciador(w);
        QCoreApplication::processEvents();
        EXPECT_EQ(ui::RegistroFormularios::carregado(tipo) != nullptr, c.fica) << c.nome;
        if (c.fica) {
            EXPECT_TRUE(w.isVisible()) << c.nome;
        }
        EXPECT_EQ(frmfixa::saidas, c.saidas) << c.nome;
        UnloadAll();
    }

    // A close from code is no close box: the window stays loaded, hidden.
    Form<frmfixa>().Show();
    Form<frmfixa>().close();
    EXPECT_TRUE(IsLoaded<frmfixa>());
    EXPECT_EQ(frmfixa::saidas, 0);
}

TEST_F(Janelas, ModalFromModalComesOnTopWithTheKeyboardAndGivesItBack)
{
    frmprincipal &principal = Form<frmprincipal>();
    ativaJanela(principal);

    bool dentro = false;
    QTimer::singleShot(0, [&] {
        frmteste &a = Form<frmteste>();
        EXPECT_TRUE(espera([&] { return QApplication::activeWindow() == &a; }));
        EXPECT_EQ(transitoria(a), principal.windowHandle());
        QTimer::singleShot(0, [&] {
            frmfixa &b = Form<frmfixa>();
            EXPECT_TRUE(espera([&] { return QApplication::activeWindow() == &b; }));
            EXPECT_TRUE(b.cmdsair->window() == &b);
            EXPECT_EQ(transitoria(b), a.windowHandle());
            dentro = true;
            b.cmdsair->click();
        });
        Form<frmfixa>().ShowModal();
        // The window that opened the closed one has the keyboard again.
        EXPECT_TRUE(espera([&] { return QApplication::activeWindow() == &a; }));
        Unload(&a);
    });
    Form<frmteste>().ShowModal();
    EXPECT_TRUE(dentro);
    EXPECT_TRUE(espera([&] { return QApplication::activeWindow() == &principal; }));

    // A modeless window is tied to its opener too.
    Form<frmfixa>().Show();
    EXPECT_EQ(transitoria(Form<frmfixa>()), principal.windowHandle());
}

// A modeless window opened from the main window keeps standing over it: its own dialog closing
// with the main window brought to the front ("Cancela&r" of the enrolment dialog does so) leaves
// the keyboard with it, not with the main window under it.
TEST_F(Janelas, AWindowStaysOverItsOpenerWhenTheOpenerIsBroughtToTheFront)
{
    frmprincipal &principal = Form<frmprincipal>();
    frmteste &cadastro = modelessSobrePrincipal();
    ASSERT_EQ(transitoria(cadastro), principal.windowHandle());

    QTimer::singleShot(0, [&] {
        frmfixa &dialogo = Form<frmfixa>();
        EXPECT_TRUE(espera([&] { return QApplication::activeWindow() == &dialogo; }));
        Unload(&dialogo);
        principal.Show();
    });
    Form<frmfixa>().ShowModal();
    EXPECT_TRUE(espera([&] { return QApplication::activeWindow() == &cadastro; }));
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeWindow(), &cadastro);

    // Brought to the front itself, the main window takes the keyboard when nothing stands over it.
    cadastro.Hide();
    principal.Show();
    EXPECT_TRUE(espera([&] { return QApplication::activeWindow() == &principal; }));
}

// A message comes while no window holds the keyboard (between two messages of a series, say):
// it stands over the window active last and gives that window the keyboard back.
TEST_F(Janelas, MessageWithNoActiveWindowGivesTheKeyboardBackToTheLastOne)
{
    frmteste &cadastro = modelessSobrePrincipal();
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);

    CaixasReaisComTecla caixas;
    QWidget *dono = nullptr;
    QTimer::singleShot(0, [&] {
        if (QWidget *caixa = QApplication::activeModalWidget()) dono = caixa->parentWidget();
    });
    MsgBox(QStringLiteral("Faltou a naturalidade da mãe."));
    EXPECT_EQ(caixas.textos.size(), 1);
    EXPECT_EQ(dono, &cadastro);
    EXPECT_TRUE(espera([&] { return QApplication::activeWindow() == &cadastro; }));
}

// Without a window manager nobody else gives the keyboard back when one of the toolkit's own
// dialogs closes: after the print dialog, the PDF save dialog and the file and folder choosers the
// window they stood over has it again, and its access key (Alt+R on "Sai&r") works at once.
TEST_F(Janelas, TheToolkitsDialogsGiveTheKeyboardBackToTheirWindow)
{
    const std::pair<const char *, std::function<void(QWidget *)>> dialogos[] = {
        {"print dialog",
         [](QWidget *janela) {
             QPrinter impressora;
             QPrintDialog dialogo(&impressora, janela);
             dialogo.exec();
         }},
        {"PDF save dialog", [](QWidget *) { EscolheArquivoSalvar("Salvar como PDF", {}, "PDF (*.pdf)"); }},
        {"file chooser", [](QWidget *) { EscolheArquivo("Escolha a planilha", {}, "Planilhas (*.xls)"); }},
        {"folder chooser", [](QWidget *) { EscolhePasta("Pasta do backup"); }},
    };
    for (const auto &[nome, abre] : dialogos) {
        SCOPED_TRACE(nome);
        frmfixa::saidas = 0;
        frmfixa &f = Form<frmfixa>();
        ativaJanela(f);
        bool fechou = false;
        QTimer::singleShot(0, [&] {
            if (QWidget *dialogo = QApplication::activeModalWidget(); dialogo && dialogo != &f) {
                QTest::keyClick(dialogo, Qt::Key_Escape);
                fechou = true;
            }
        });
        abre(&f);
        deixaCorrer();
        EXPECT_TRUE(fechou);
        EXPECT_TRUE(espera([&] { return QApplication::activeWindow() == &f; }));
        if (QWindow *teclado = QGuiApplication::focusWindow()) QTest::keyClick(teclado, Qt::Key_R, Qt::AltModifier);
        EXPECT_EQ(frmfixa::saidas, 1);
        UnloadAll();
    }
}

TEST_F(Janelas, ActivatingTheMainWindowBringsAMinimisedModalDialogBack)
{
    frmprincipal &principal = Form<frmprincipal>();
    ativaJanela(principal);
    bool voltou = false;
    QTimer::singleShot(0, [&] {
        frmfixa &d = Form<frmfixa>();
        EXPECT_TRUE(espera([&] { return QApplication::activeWindow() == &d; }));
        d.showMinimized();
        QCoreApplication::processEvents();
        principal.activateWindow();
        voltou = espera([&] { return !d.isMinimized() && QApplication::activeWindow() == &d; });
        Unload(&d);
    });
    Form<frmfixa>().ShowModal();
    EXPECT_TRUE(voltou);
}

// The title bar a window asks the window manager for has the buttons it was designed with and no
// others: none on a fixed window without control box, the close box alone on a dialog that has
// one. A maximised window without a maximise button that the window manager gives back its size
// (a window manager that draws the button anyway) is maximised again; the program's own change of
// state and a window with the button keep what they asked for.
TEST_F(Janelas, WindowsAskForTheTitleBarButtonsTheyWereDesignedWith)
{
    const Qt::WindowFlags botoes =
        Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    Form<frmfixa>().Show();
    Form<frmteste>().Show();
    EXPECT_EQ(Form<frmfixa>().windowFlags() & botoes, Qt::WindowFlags());
    EXPECT_EQ(Form<frmteste>().windowFlags() & botoes, Qt::WindowCloseButtonHint);

    // What the window system's restore would do; under no window manager nobody else does.
    auto restaura = [](QWidget &w) {
        w.windowHandle()->setWindowStates(Qt::WindowNoState);
        QCoreApplication::processEvents();
        QTest::qWait(20);
    };
    frmprincipal &p = Form<frmprincipal>();
    p.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    p.setWindowState(Qt::WindowMaximized);
    p.Show();
    ASSERT_TRUE(espera([&p] { return p.isMaximized(); }));
    restaura(p);
    EXPECT_TRUE(espera([&p] { return p.isMaximized(); }));
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(p.frameGeometry()));
    p.setWindowState(Qt::WindowNoState);
    QTest::qWait(20);
    EXPECT_FALSE(p.isMaximized());

    p.setWindowFlags(p.windowFlags() | Qt::WindowMaximizeButtonHint);
    p.setWindowState(Qt::WindowMaximized);
    p.Show();
    ASSERT_TRUE(espera([&p] { return p.isMaximized(); }));
    restaura(p);
    EXPECT_FALSE(p.isMaximized());
}

TEST_F(Janelas, WindowLargerThanTheScreenScrollsAndOneThatFitsStaysAsDesigned)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_TRUE(area.width() < 1018 || area.height() < 645);

    frmgrande &g = Form<frmgrande>();
    g.Show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(area.contains(g.frameGeometry()));
    auto *rolagem = g.findChild<QScrollArea *>("kvd_rolagem");
    ASSERT_NE(rolagem, nullptr);
    EXPECT_EQ(rolagem->widget()->size(), QSize(1018, 645));
    for (QPushButton *b : {g.cmdcanto, g.cmdoposto}) {
        // Same place in the layout, reachable by scrolling, still shown.
        EXPECT_EQ(b->parentWidget(), rolagem->widget());
        EXPECT_TRUE(b->isVisible());
        rolagem->ensureWidgetVisible(b, 0, 0);
        QCoreApplication::processEvents();
        const QRect visivel(rolagem->viewport()->mapToGlobal(QPoint()), rolagem->viewport()->size());
        EXPECT_TRUE(visivel.contains(QRect(b->mapToGlobal(QPoint()), b->size()))) << b->text().toStdString();
    }
    EXPECT_EQ(g.cmdcanto->geometry(), QRect(8, 8, 90, 25));
    // Shown again, it is not wrapped twice.
    g.Hide();
    g.Show();
    EXPECT_EQ(g.findChildren<QScrollArea *>().size(), 1);

    Form<frmfixa>().Show();
    EXPECT_EQ(Form<frmfixa>().findChild<QScrollArea *>(), nullptr);
    EXPECT_EQ(Form<frmfixa>().size(), QSize(300, 200));
}

TEST_F(Janelas, WindowSizedFromTheScreenTakesTheAreaOnlyWhereItsSizeDoesNotFit)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Caso {
        QSize desenho;
        bool maximizada;
    };
    const int l = area.width(), a = area.height();
    for (const Caso &c : {Caso{{1274, 912}, true}, Caso{{l + 1, a / 2}, true}, Caso{{l / 2, a + 1}, true},
                          Caso{{l - 8, a - 23}, false}, Caso{{600, 400}, false}}) {
        QWidget w;
        w.resize(c.desenho);
        ui::cabeNaTela(&w);
        w.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(bool(w.windowState() & Qt::WindowMaximized), c.maximizada) << c.desenho.width();
        EXPECT_TRUE(area.contains(w.frameGeometry())) << c.desenho.width();
        if (c.maximizada) {
            EXPECT_GE(w.width(), area.width() - 8) << c.desenho.width();
            EXPECT_GE(w.height(), area.height() - 8) << c.desenho.width();
        } else {
            EXPECT_EQ(w.size(), c.desenho);
            EXPECT_LE((w.frameGeometry().center() - area.center()).manhattanLength(), 4) << c.desenho.width();
        }
    }
}

TEST_F(Janelas, DisabledBoxesLookDisabledAndListsCutTheirRowsAtTheEnd)
{
    // Boxes painted in their window's colours, for every state at once, as the windows paint them.
    const QColor amarelo(255, 255, 192), azul(0, 0, 128);
    auto pinta = [&](QWidget *w) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, amarelo);
        p.setColor(QPalette::Text, azul);
        w->setPalette(p);
    };
    QWidget janela;
    auto *caixa = new QLineEdit(&janela);
    auto *lista = new QComboBox(&janela);
    lista->setEditable(true);
    auto *lida = new QLineEdit(&janela);
    for (QWidget *w : std::initializer_list<QWidget *>{caixa, lista, lida}) {
        pinta(w);
        w->setEnabled(false);
    }
    ui::mantemTinta(lida);
    janela.show();
    QCoreApplication::processEvents();

    const QPalette padrao = QApplication::palette(caixa);
    for (QWidget *w : std::initializer_list<QWidget *>{caixa, lista, lista->lineEdit()}) {
        EXPECT_EQ(w->palette().color(QPalette::Disabled, QPalette::Base), padrao.color(QPalette::Disabled, QPalette::Base));
        EXPECT_EQ(w->palette().color(QPalette::Disabled, QPalette::Text), padrao.color(QPalette::Disabled, QPalette::Text));
        // Enabled, they keep the window's colours.
        EXPECT_EQ(w->palette().color(QPalette::Active, QPalette::Base), amarelo);
        EXPECT_EQ(w->palette().color(QPalette::Active, QPalette::Text), azul);
    }
    // Colours given again once the box is up: still the disabled look.
    pinta(caixa);
    EXPECT_EQ(caixa->palette().color(QPalette::Disabled, QPalette::Text), padrao.color(QPalette::Disabled, QPalette::Text));
    // A box marked as read keeps its ink.
    EXPECT_EQ(lida->palette().color(QPalette::Disabled, QPalette::Text), azul);
    EXPECT_EQ(lida->palette().color(QPalette::Disabled, QPalette::Base), amarelo);

    // A person list's row, the name padded to 50 and the number, is cut at its end if at all.
    EXPECT_EQ(lista->view()->textElideMode(), Qt::ElideRight);
    QComboBox fixa;
    fixa.ensurePolished();
    EXPECT_EQ(fixa.view()->textElideMode(), Qt::ElideRight);
}
