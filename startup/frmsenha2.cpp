#include "startup/frmsenha2.h"

frmsenha2::frmsenha2() = default;

void frmsenha2::Form_Load() {}
