#include "startup/frmsenha.h"

frmsenha::frmsenha() = default;

void frmsenha::Form_Load() {}
