#include "startup/frmempresa.h"

frmempresa::frmempresa() = default;

void frmempresa::Form_Load() {}
