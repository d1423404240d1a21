// The photo window: drives no capture device; its save command asks where a bitmap named after
// the person's number would go, writes nothing, and reloads the registration window's photo.
#pragma once

#include "platform/ui/Formulario.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmcamara : public ui::Formulario {
public:
    frmcamara();
    void Form_Load() override;

    QPushButton *cmdSaveDIB, *cmdcancelar;
    QLabel *picCaptura, *picImagem;
    QComboBox *cbDriver;
    QWidget *picStatus;
    QLabel *lblStatusCode, *lblStatusString;
    // A capture driver's settings and dialogs, never shown and doing nothing: there is no camera.
    QCheckBox *chkFrameCallback, *chkPreview, *chkUserConfirm, *chkPreRoll, *chkStretch, *chkCenter, *chkAutoSize,
        *chkAudio;
    QPushButton *cmdSaveAs, *cmdWidth, *cmdHeight, *cmdAudioDlg, *cmdCompDlg, *cmdSourceDlg, *cmdDisplayDlg,
        *cmdFormatDlg, *cmdCapture;
    QLineEdit *txtWidth, *txtHeight;

    void cmdSaveDIB_Click();
    void cmdcancelar_Click();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void divideStatus();
};
