/*
 * Shows a photo window for the registration: a capture frame, save and cancel buttons, a driver
 * box and a status strip split a quarter to three quarters. The capture controls are created
 * hidden, and Form_Load disables the driver-dependent ones. Saving reads the shared choice mode:
 * mode 1 suggests a .bmp named by the registration number in the program folder, and mode 2
 * suggests no name. It then reloads the registration's photo, resets the shared mode and image
 * path, and closes the window. Errors that carry a number and database errors are reported and
 * close the window.
 */
#include "enrolment/frmcamara.h"

#include "core/Globais.h"
#include "platform/dao/DaoError.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/ErroNumerado.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Programa.h"
#include "registration/AbreCadastro.h"
#include "platform/Texto.h"
#include "core/ExecutaTratador.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// The widget is parented to `pai`, so it is deleted with the window, and it is hidden at once.
template <class W>
W *oculto(QWidget *pai, const char *nome)
{
    auto *w = new W(pai);
    w->setObjectName(n(nome));
    w->hide();
    return w;
}

}   // namespace

frmcamara::frmcamara()
{
    setObjectName(n("frmcamara"));
    setWindowTitle(n("Fotografia"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(ui::twips(6225), ui::twips(6240));
    move(ui::twips(975), ui::twips(1770));
    setFont(ui::fonteVB(n("MS Sans Serif"), 8.25));

    cmdSaveDIB = ui::cria<QPushButton>(this, n("cmdSaveDIB"), 3120, 4560, 1575, 540);
    cmdSaveDIB->setText(n("&Salvar Imagem"));
    cmdSaveDIB->setDefault(true);
    cmdcancelar = ui::cria<QPushButton>(this, n("cmdcancelar"), 1320, 4560, 1590, 540);
    cmdcancelar->setText(n("Cancela&r"));
    picCaptura = ui::cria<QLabel>(this, n("picCaptura"), 1200, 240, 4155, 3915);
    picCaptura->setFrameShape(QFrame::Box);
    // The negative offsets are inside the frame, so the image's top and left edges fall outside it
    // and are clipped.
    picImagem = ui::cria<QLabel>(picCaptura, n("picImagem"), -720, -120, 2400, 1800);
    cbDriver = ui::cria<QComboBox>(this, n("cbDriver"), 1800, 5280, 2610, 315);
    // The status strip is 465 twips high at y = 6240 - 465 = 5775, the bottom of the window's
    // fixed height.
    picStatus = ui::cria<QWidget>(this, n("picStatus"), 0, 6240 - 465, 6225, 465);
    lblStatusCode = ui::cria<QLabel>(picStatus, n("lblStatusCode"), 0, 0, 6225 / 4, 465);
    lblStatusString = ui::cria<QLabel>(picStatus, n("lblStatusString"), 6225 / 4, 0, 6225 * 3 / 4, 465);
    for (QLabel *l : {lblStatusCode, lblStatusString}) {
        l->setFont(ui::fonteVB(n("Arial"), 9));
        l->setAlignment(Qt::AlignCenter);
    }
    lblStatusString->setWordWrap(true);
    lblStatusString->setText(n("status label"));
    QPalette vermelho = lblStatusCode->palette();
    vermelho.setColor(QPalette::WindowText, ui::corVB(0x000000FF));
    lblStatusCode->setPalette(vermelho);

    chkFrameCallback = oculto<QCheckBox>(this, "chkFrameCallback");
    chkPreview = oculto<QCheckBox>(this, "chkPreview");
    chkUserConfirm = oculto<QCheckBox>(this, "chkUserConfirm");
    chkPreRoll = oculto<QCheckBox>(this, "chkPreRoll");
    chkStretch = oculto<QCheckBox>(this, "chkStretch");
    chkCenter = oculto<QCheckBox>(this, "chkCenter");
    chkAutoSize = oculto<QCheckBox>(this, "chkAutoSize");
    chkAudio = oculto<QCheckBox>(this, "chkAudio");
    cmdSaveAs = oculto<QPushButton>(this, "cmdSaveAs");
    cmdWidth = oculto<QPushButton>(this, "cmdWidth");
    cmdHeight = oculto<QPushButton>(this, "cmdHeight");
    cmdAudioDlg = oculto<QPushButton>(this, "cmdAudioDlg");
    cmdCompDlg = oculto<QPushButton>(this, "cmdCompDlg");
    cmdSourceDlg = oculto<QPushButton>(this, "cmdSourceDlg");
    cmdDisplayDlg = oculto<QPushButton>(this, "cmdDisplayDlg");
    cmdFormatDlg = oculto<QPushButton>(this, "cmdFormatDlg");
    cmdCapture = oculto<QPushButton>(this, "cmdCapture");
    txtWidth = oculto<QLineEdit>(this, "txtWidth");
    txtWidth->setText(n("240"));
    txtHeight = oculto<QLineEdit>(this, "txtHeight");
    txtHeight->setText(n("120"));

    LigaTratador(cmdSaveDIB, &QPushButton::clicked, this, &frmcamara::cmdSaveDIB_Click);
    LigaTratador(cmdcancelar, &QPushButton::clicked, this, &frmcamara::cmdcancelar_Click);
}

void frmcamara::Form_Load()
{
    // Across the middle of the screen; the window keeps its own top.
    if (const QScreen *tela = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect area = tela->availableGeometry();
        // Only x is centred. For an area 1920 pixels wide and a window 420 wide, x = area.x() +
        // 750, while y stays 1770 twips below the area's top.
        move(area.x() + (area.width() - width()) / 2, area.y() + ui::twips(1770));
    }
    // The driver's own dialogs and the capture wait for a driver, which is never chosen.
    for (QPushButton *b : {cmdAudioDlg, cmdFormatDlg, cmdDisplayDlg, cmdSourceDlg, cmdCapture, cmdCompDlg})
        b->setEnabled(false);
    update();
    lblStatusCode->setText(n("Status Panel"));
}

void frmcamara::resizeEvent(QResizeEvent *e)
{
    ui::Formulario::resizeEvent(e);
    // The status strip is re-laid on every resize so it stays at the bottom at full width.
    divideStatus();
}

void frmcamara::divideStatus()
{
    // The code label takes w / 4 and the text label the rest, so together they fill the strip. For
    // w = 415, that is 103 and 312.
    picStatus->setGeometry(0, height() - picStatus->height(), width(), picStatus->height());
    const int w = picStatus->width(), h = picStatus->height();
    lblStatusCode->setGeometry(0, 0, w / 4, h);
    lblStatusString->setGeometry(w / 4, 0, w - w / 4, h);
}

void frmcamara::cmdSaveDIB_Click()
{
    // The window's trap: a photo that does not decode is told and the steps go on after the reload;
    // any other error is told by its description and the window closes.
    auto outroErro = [this](const QString &descricao) {
        MsgBox(descricao, vbInformation, ui::Programa::titulo());
        Unload(this);
    };
    try {
        QString nome;
        // Mode 1 takes the number of the person being registered. Mode 2 leaves the name empty, so
        // the suggestion gets no ".bmp".
        if (g.modoescolha == Variant(1)) {
            nome = LePessoaDoCadastro().matricula.trimmed();
        } else if (g.modoescolha != Variant(2)) {
            MsgBox(n("Programar Tipo"));
            Unload(this);
            return;
        }
        const QString sugestao = QDir(ui::Configuracao::pastaPrograma()).filePath(nome.isEmpty() ? nome : nome + n(".bmp"));
        // Whatever is answered, nothing is written: the photo shown comes from the photo files.
        EscolheArquivoSalvar(n("Salvar a Fotografia em:"), sugestao, n("Bitmap files (*.bmp)"));
        Hide();
        try {
            RecarregaFotoDoCadastro();
        } catch (const ui::ErroNumerado &e) {
            // Any other numbered error goes on to the outer handler, which reports it and closes
            // the window.
            if (e.number() != errImagemInvalida)
                throw;
            MsgBox(n("Esta imagem não pode ser anexada. Favor substituí.la."));
        }
        // Mode 0 is neither 1 nor 2, so the next save without a new mode gets "Programar Tipo".
        g.caminhoimagem = n(" ");
        g.modoescolha = 0;
        Unload(this);
    } catch (const ui::ErroNumerado &e) {
        // Both error kinds are shown with the program's title and then the window is unloaded,
        // skipping the state reset.
        outroErro(e.description());
    } catch (const dao::DaoError &e) {
        outroErro(e.description());
    }
}

// Cancel closes the window without resetting the shared mode or image path.
void frmcamara::cmdcancelar_Click() { Unload(this); }
