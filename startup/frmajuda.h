#pragma once

#include "platform/ui/Formulario.h"

class frmajuda : public ui::Formulario {
    Q_OBJECT
public:
    frmajuda();
    void Form_Load() override;
};
