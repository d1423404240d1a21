// The photo window: the save chooser it opens, that nothing is written, and what it hands back.
#include "FixtureMatricula.h"

#include "enrolment/frmcamara.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Geometria.h"
#include "registration/frmcadastraaluno.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

class JanelaFoto : public FixtureMatricula {
protected:
    // Every test reaches the window only through f(), which hands back Form<frmcamara>().
    frmcamara &f() { return Form<frmcamara>(); }
};

// For a cancelled chooser (empty answer) and a chosen path alike, Save closes the window, resets
// g.modoescolha to 0 and g.caminhoimagem to a blank, and offers the trimmed number as
// A2024-00001.bmp in the program folder under a bitmap filter. The last two checks show that no
// file was written.
TEST_F(JanelaFoto, SalvarPerguntaENadaGrava)
{
    Form<frmcadastraaluno>().txtmatrícula->setText(u(" A2024-00001 "));
    for (const char *resposta : {"", "/tmp/qualquer.bmp"}) {
        // Both are set again each round because the click in the round before reset them.
        g.modoescolha = 1;
        g.caminhoimagem = u("x");
        EXPECT_EQ(f().lblStatusCode->text(), u("Status Panel"));
        caixas->esperaSalvar(u("Salvar a Fotografia em:"), u(resposta));
        f().cmdSaveDIB->click();
        EXPECT_FALSE(IsLoaded<frmcamara>());
        EXPECT_EQ(g.modoescolha, Variant(0));
        EXPECT_EQ(g.caminhoimagem, Variant(u(" ")));
        const auto &v = caixas->vistas().last();
        EXPECT_EQ(v.padrao, QDir(pastaPrograma()).filePath(u("A2024-00001.bmp")));
        EXPECT_EQ(v.filtro, u("Bitmap files (*.bmp)"));
    }
    EXPECT_FALSE(QFile::exists(u("/tmp/qualquer.bmp")));
    EXPECT_FALSE(QFile::exists(QDir(pastaPrograma()).filePath(u("A2024-00001.bmp"))));
}

// Cancel closes the window and leaves both globals as they were; with modoescolha 7, Save only
// shows Programar Tipo and still closes.
TEST_F(JanelaFoto, CancelarNadaMuda)
{
    g.modoescolha = 1;
    g.caminhoimagem = u("x");
    f().cmdcancelar->click();
    EXPECT_FALSE(IsLoaded<frmcamara>());
    EXPECT_EQ(g.modoescolha, Variant(1));
    EXPECT_EQ(g.caminhoimagem, Variant(u("x")));
    g.modoescolha = 7;
    caixas->espera(u("Programar Tipo"));
    f().cmdSaveDIB->click();
    EXPECT_FALSE(IsLoaded<frmcamara>());
}

TEST_F(JanelaFoto, FaixaDeEstadoUmParaTres)
{
    // Resizing to its own size and then showing lays out the strip: with w = 400, the code label
    // takes 100 and the string label starts at 100 with a width of 300.
    f().resize(f().width(), f().height());
    f().Show();
    const int w = f().picStatus->width();
    EXPECT_EQ(w, f().width());
    EXPECT_EQ(f().lblStatusCode->width(), w / 4);
    EXPECT_EQ(f().lblStatusString->x(), w / 4);
    EXPECT_EQ(f().lblStatusString->width(), w - w / 4);
    EXPECT_EQ(f().cbDriver->count(), 0);
}

} // namespace

namespace {

TEST_F(JanelaFoto, FotoQueNaoSeLeEAvisadaEOsPassosSeguem)
{
    // A photo file of the person that does not decode: told once, then the steps go on.
    QDir(pastaPrograma()).mkpath(u("FOTOS"));
    QFile foto(QDir(pastaPrograma()).filePath(u("FOTOS/A2024-00001.JPG")));
    ASSERT_TRUE(foto.open(QIODevice::WriteOnly));
    foto.write("isto nao e uma imagem");
    foto.close();
    Form<frmcadastraaluno>().txtmatrícula->setText(u("A2024-00001"));
    g.modoescolha = 1;
    g.caminhoimagem = u("x");
    // The chooser is answered empty and the photo message is expected next; verificaFim being
    // empty shows that no expected box was left unseen.
    caixas->esperaSalvar(u("Salvar a Fotografia em:"), QString());
    caixas->espera(u("Esta imagem não pode ser anexada. Favor substituí.la."));
    f().cmdSaveDIB->click();
    EXPECT_TRUE(caixas->verificaFim().isEmpty()) << caixas->verificaFim().join(u'\n').toStdString();
    EXPECT_FALSE(IsLoaded<frmcamara>());
    EXPECT_EQ(g.modoescolha, Variant(0));
    EXPECT_EQ(g.caminhoimagem, Variant(u(" ")));
    // The type box still gets JPG, the photo file's extension, and the globals reset as after a
    // plain save.
    EXPECT_EQ(Form<frmcadastraaluno>().txttipofoto->text(), u("JPG"));
}

// The listed device and capture controls stay hidden after Show. The six in desligados are also
// disabled while the others stay enabled, the size boxes hold 240 and 120, and Save is the default
// button.
TEST_F(JanelaFoto, ControlesDeCapturaNuncaAparecemEOsDoDispositivoDesligados)
{
    f().Show();
    const QStringList desligados{u("cmdAudioDlg"),  u("cmdFormatDlg"), u("cmdDisplayDlg"),
                                 u("cmdSourceDlg"), u("cmdCapture"),   u("cmdCompDlg")};
    const QStringList nomes =
        desligados + QStringList{u("cmdSaveAs"),  u("cmdWidth"),       u("cmdHeight"),  u("chkFrameCallback"),
                                 u("chkPreview"), u("chkUserConfirm"), u("chkPreRoll"), u("chkStretch"),
                                 u("chkCenter"),  u("chkAutoSize"),    u("chkAudio"),   u("txtWidth"),
                                 u("txtHeight")};
    for (const QString &nome : nomes) {
        auto *w = f().findChild<QWidget *>(nome);
        ASSERT_TRUE(w) << nome.toStdString();
        EXPECT_FALSE(w->isVisible()) << nome.toStdString();
        EXPECT_EQ(w->isEnabled(), !desligados.contains(nome)) << nome.toStdString();
    }
    EXPECT_EQ(f().findChild<QLineEdit *>(u("txtWidth"))->text(), u("240"));
    EXPECT_EQ(f().findChild<QLineEdit *>(u("txtHeight"))->text(), u("120"));
    EXPECT_TRUE(f().cmdSaveDIB->isDefault());
}

TEST_F(JanelaFoto, CentradaNaLarguraDaTelaNoAltoDoDesenho)
{
    // The window is centred across the available width, and its top sits ui::twips(1770) below the
    // top of the available area.
    const QRect area = f().screen()->availableGeometry();
    EXPECT_EQ(f().x(), area.x() + (area.width() - f().width()) / 2);
    EXPECT_EQ(f().y(), area.y() + ui::twips(1770));
}

} // namespace
