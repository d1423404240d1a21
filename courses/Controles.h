// Small pieces the course windows build their controls and report storage failures with.
#pragma once

#include "platform/ui/Controles.h"

namespace cursos {

using ui::botao;
using ui::mostraErroBanco;
using ui::preparaJanela;
using ui::rotulo;

} // namespace cursos
