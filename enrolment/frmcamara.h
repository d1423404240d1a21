// The photo window: drives no capture device; its save command asks where a bitmap named after
// the person's number would go, writes nothing, and reloads the registration window's photo.
#pragma once

#include "platform/ui/Formulario.h"

class QComboBox;
class QLabel;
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

    void cmdSaveDIB_Click();
    void cmdcancelar_Click();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void divideStatus();
};
