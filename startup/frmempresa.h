#pragma once

#include "platform/ui/Formulario.h"

class frmempresa : public ui::Formulario {
    Q_OBJECT
public:
    frmempresa();
    void Form_Load() override;
};
