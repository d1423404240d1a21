// How every window of the program looks, set once where the application starts (and in the tests'
// main): the fonts the windows name stand in as free fonts of the same widths, the windows' default
// font, and the program's style.
#pragma once

class QLineEdit;
class QWidget;

namespace ui {

// Call once, right after the QApplication is made.
void PreparaAparencia();

// A text the program puts into a one-line box shows from its start: the caret at the start (a whole
// text selected stays selected, the caret at its start) and the box's view at the text's first
// letter. Applied by itself to every box of the program whenever the program gives it a text (and
// to a box that is not the one the keyboard is in, whenever it is drawn with a text the user has
// not just typed); called where the program selects a box's text for the user.
void mostraDoInicio(QLineEdit *caixa);

// What the user typed into the one-line boxes of `janela` has been saved: each box's text is the
// stored one now, not the user's unsaved typing, and shows from its start as the program's texts do.
void mostraGravadas(QWidget *janela);

// A disabled box looks disabled (the platform's disabled colours, whatever colours the window gave
// it) unless it is marked here: a box disabled only to take no typing, whose value is read.
void mantemTinta(QWidget *caixa);

} // namespace ui
