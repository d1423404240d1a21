#pragma once

#include "platform/ui/FormularioPrincipal.h"

class frmtrabalho : public ui::FormularioPrincipal {
    Q_OBJECT
public:
    frmtrabalho();
    void Form_Load() override;
};
