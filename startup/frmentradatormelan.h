#pragma once

#include "platform/ui/Formulario.h"

class frmentradatormelan : public ui::Formulario {
    Q_OBJECT
public:
    frmentradatormelan();
    void Form_Load() override;
};
