#pragma once

#include "platform/ui/Formulario.h"

class frmoperador : public ui::Formulario {
    Q_OBJECT
public:
    frmoperador();
    void Form_Load() override;
};
