#pragma once

#include "platform/ui/Formulario.h"

class frmsenha : public ui::Formulario {
    Q_OBJECT
public:
    frmsenha();
    void Form_Load() override;
};
