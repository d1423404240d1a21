#pragma once

#include "platform/ui/Formulario.h"

class frmlogin : public ui::Formulario {
    Q_OBJECT
public:
    frmlogin();
    void Form_Load() override;
};
