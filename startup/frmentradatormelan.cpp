#include "startup/frmentradatormelan.h"

frmentradatormelan::frmentradatormelan() = default;

void frmentradatormelan::Form_Load() {}
