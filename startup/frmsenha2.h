#pragma once

#include "platform/ui/Formulario.h"

class frmsenha2 : public ui::Formulario {
    Q_OBJECT
public:
    frmsenha2();
    void Form_Load() override;
};
