#include "startup/frmlogin.h"

frmlogin::frmlogin() = default;

void frmlogin::Form_Load() {}
