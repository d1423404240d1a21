#pragma once

#include "platform/ui/Formulario.h"

class frmsobre2 : public ui::Formulario {
    Q_OBJECT
public:
    frmsobre2();
    void Form_Load() override;
};
