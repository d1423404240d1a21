// How every window of the program looks, set once where the application starts (and in the tests'
// main): the fonts the windows name stand in as free fonts of the same widths, the windows' default
// font, and the program's style.
#pragma once

class QWidget;

namespace ui {

// Call once, right after the QApplication is made.
void PreparaAparencia();

// A disabled box looks disabled (the platform's disabled colours, whatever colours the window gave
// it) unless it is marked here: a box disabled only to take no typing, whose value is read.
void mantemTinta(QWidget *caixa);

} // namespace ui
