#include "startup/frmajuda.h"

frmajuda::frmajuda() = default;

void frmajuda::Form_Load() {}
