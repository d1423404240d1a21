// How every window of the program looks, set once where the application starts (and in the tests'
// main): the fonts the windows name stand in as free fonts of the same widths, the windows' default
// font, and the program's style.
#pragma once

namespace ui {

// Call once, right after the QApplication is made.
void PreparaAparencia();

} // namespace ui
