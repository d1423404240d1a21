// The school-settings window: the school record's address, phones, logo, directors, secretaries
// and type; the school's identity is shown and written back, never typed here.
#pragma once

#include "platform/ui/Formulario.h"

#include <QString>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class frmempresa : public ui::Formulario {
    Q_OBJECT
public:
    frmempresa();
    void Form_Load() override;

    QGroupBox *quadroEmpresa;   // the upper frame, objectName "frmempresa"
    QLineEdit *txtFirma, *txtfantasia;
    QLineEdit *txtendereço, *txtbairro, *txtcidade;
    QListWidget *lstestado;
    QLineEdit *mskcep, *msktel1, *msktel2, *mskcnpj, *mskinsc_estadual;
    QRadioButton *optpublico, *Optprivado;
    QLabel *lbllogo;            // "Logmarca ..." under the picture
    QLabel *Foto;
    QPushButton *cmdlocalizar, *cmdnenhuma;

    QGroupBox *frmresp;
    QLineEdit *txtdiretor[4];
    QLineEdit *txtsecretário[4];

    QPushButton *cmdalterar, *Cmdconfirma, *cmdcancelar;

    void cmdalterar_Click();
    void Cmdconfirma_Click();
    void cmdcancelar_Click();
    void cmdlocalizar_Click();
    void cmdnenhuma_Click();

    // Shows the picture file in the logo box; "" or a file that is no picture leaves it empty.
    // False when the file exists but could not be read as a picture.
    bool mostraLogo(const QString &caminho);

    // The entry window's request at the program's start, before any login, when the school has no
    // name: shown modally; while the school has no record either, that showing lets the school fill
    // it in without an operator's right, as the first access does. Every other showing asks for the
    // right to alter.
    static void ShowModalNoPrimeiroInicio();

    // Run after every save, so that the main window's financial menus follow the saved type:
    // the main window sets it to its AjustaMenusFinanceiros.
    static std::function<void()> &ajustaMenusFinanceiros();

private:
    // The stored values into the boxes; run when the window loads, never on a repaint, so that
    // nothing the user is typing is overwritten.
    void mostraEmpresa();
    // The school's record (its type among it, which hides the financial module) changes only with
    // the right to alter; says so when not.
    static bool podeAlterar();
    void recusa(const QString &texto, QWidget *foco);
};
