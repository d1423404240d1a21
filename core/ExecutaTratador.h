// Runs a window's event handler under the program's last-resort error trap.
#pragma once

#include <functional>

// Runs a window's handler. A database error that the handler does not trap itself is shown with
// its number and ends the program, as an untrapped error always did; it never reaches Qt's loop.
void ExecutaTratador(const std::function<void()> &tratador);
