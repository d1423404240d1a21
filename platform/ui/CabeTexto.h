// Texts shown whole in controls sized for the layouts' fonts: the free faces that stand in for them
// run a little wider, so a caption or a text the program writes may need a narrower face to fit.
#pragma once

#include <QFont>
#include <QStringList>
#include <functional>
#include <limits>

class QLabel;
class QWidget;

namespace ui {

// The pixels a control gives a line of its text: a label its width; a text box the room inside its
// frame and text margins, less the 2-px side margins it keeps and a pixel for the caret; a
// drop-down list the same room in its edit field.
int larguraParaTexto(const QWidget *w);

// Narrows the face of `w` just enough that the widest of `textos` fits its room (down to half its
// width, then a smaller size); where they fit already the face stays as it is.
void estreitaParaCaber(QWidget *w, const QStringList &textos);

// The rule of estreitaParaCaber on any device: `f` narrowed just enough that what `precisa` measures
// in a face is no wider than `largura` (down to half its width, then a smaller size); `f` itself
// where it fits already.
QFont faceQueCabe(QFont f, double largura, const std::function<double(const QFont &)> &precisa);

// `texto` broken at blanks into lines no wider than `largura` as `mede` measures them (a word wider
// than that stands alone on its line): the one rule of the printouts and the printed windows. With
// `maximo`, the breaking stops at the line past it (maximo + 1 lines): a room of `maximo` lines does
// not hold the text, and what follows is not measured.
QStringList quebraEmLinhas(const QString &texto, double largura, const std::function<double(const QString &)> &mede,
                           qsizetype maximo = std::numeric_limits<qsizetype>::max());

// A label of a filled window that is printed (the card) shows its text whole, as the reports do:
// on one line in a smaller size of its own face, just small enough, down to 6 points; else broken
// at blanks on as many lines as its height holds, in the largest size that lets them fit; only
// where neither does it end with "…".
void cabeNoRotulo(QLabel *rotulo);

} // namespace ui
