// The login dialog: picks a registered operator and checks the password; a correct one loads the
// operator, post and rights, and sets the main window's menus and status bar by them.
#pragma once

#include "platform/ui/Formulario.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class frmlogin : public ui::Formulario {
    Q_OBJECT
public:
    frmlogin();
    void Form_Load() override;
    void Form_Activate() override;

    QFrame *Shape1;
    QLabel *Label1;
    QLabel *Label2;          // "Usuário"
    QLabel *Label3;          // "Senha"
    QComboBox *cbologin;
    QLineEdit *txtsenha;
    QPushButton *cmdok;      // "O&K"
    QPushButton *cmdcancelar;

    void cmdok_Click();
    void cmdcancelar_Click();
};

// True when `digitada`, read from a password box that turns letters into capitals, is the master
// password: the setting is compared as such a box would give it. An empty setting matches nothing.
bool ConfereSenhaMestre(const QString &digitada);

// Panels 1 and 2 of the main window's status bar: the operator and the post.
void MostraOperadorNaBarra(const QString &operador, const QString &cargo);
