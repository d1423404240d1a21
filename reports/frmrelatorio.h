// The report window: every preview of the program is shown inside it. Its two menu entries are its
// only controls; "Sai&r" is the only way out.
#pragma once

#include "platform/ui/Formulario.h"

class QAction;
class QMenuBar;

class frmrelatório : public ui::Formulario {
public:
    frmrelatório();
    void Form_Load() override;

    QMenuBar *barraMenus;
    QAction *mnusair;       // "Sai&r"
    QAction *mnuimprimir;   // "Im&primir"

    void mnusair_Click();
    void mnuimprimir_Click();
};
