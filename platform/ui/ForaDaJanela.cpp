#include "platform/ui/ForaDaJanela.h"

namespace ui {

namespace {
bool girando = false;
}

bool lacoGirando() { return girando; }

detalhe::Girando::Girando() : antes(girando) { girando = true; }

detalhe::Girando::~Girando() { girando = antes; }

}   // namespace ui
