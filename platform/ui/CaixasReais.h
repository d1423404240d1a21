// The real dialogs behind MsgBox, InputBox and the choosers, with Portuguese captions.
#pragma once

#include "RespondeCaixas.h"

namespace ui {

class CaixasReais : public RespondeCaixas {
public:
    void responde(CaixaVista &c) override;
};

} // namespace ui
