// Texts shown whole in controls sized for the layouts' fonts: the free faces that stand in for them
// run a little wider, so a caption or a text the program writes may need a narrower face to fit.
#pragma once

#include <QStringList>

class QWidget;

namespace ui {

// The pixels a control gives a line of its text: a label its width; a text box the room inside its
// frame and text margins, less the 2-px side margins it keeps and a pixel for the caret; a
// drop-down list the same room in its edit field.
int larguraParaTexto(const QWidget *w);

// Narrows the face of `w` just enough that the widest of `textos` fits its room (down to half its
// width, then a smaller size); where they fit already the face stays as it is.
void estreitaParaCaber(QWidget *w, const QStringList &textos);

} // namespace ui
