#include "startup/frmsobre2.h"

frmsobre2::frmsobre2() = default;

void frmsobre2::Form_Load() {}
