#include "startup/frmoperador.h"

frmoperador::frmoperador() = default;

void frmoperador::Form_Load() {}
