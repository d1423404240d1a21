#pragma once

#include "platform/ui/Formulario.h"

class frmrosto : public ui::Formulario {
    Q_OBJECT
public:
    frmrosto();
    void Form_Load() override;
};
