#include "startup/frmtrabalho.h"

frmtrabalho::frmtrabalho() = default;

void frmtrabalho::Form_Load() {}
