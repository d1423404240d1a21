// A command button whose caption wraps onto as many lines as its height holds, as the windows'
// tall buttons ("Localizar &Matricula", "Imprimir Cód.barra") show theirs; an icon stands left of
// the caption, or alone in the middle.
#pragma once

#include <QPushButton>

namespace ui {

class BotaoComando : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    // Where the caption is laid out, word-wrapped and centred.
    QRect areaLegenda() const;

protected:
    void paintEvent(QPaintEvent *) override;
};

} // namespace ui
