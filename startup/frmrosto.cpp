#include "startup/frmrosto.h"

frmrosto::frmrosto() = default;

void frmrosto::Form_Load() {}
