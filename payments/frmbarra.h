// The bar-code preview: the Code 39 modules of the last encoding drawn on the screen under the class
// or post and the name of the person the registration window shows, with the registration number.
#pragma once

#include "platform/ui/Formulario.h"

class QLabel;
class QPushButton;

class frmbarra : public ui::Formulario {
    Q_OBJECT
public:
    frmbarra();

    QLabel *lblcargo, *lblnome, *lblmatricula;
    QPushButton *Command1;

    // The strokes of the last drawing: x across (0 to 320) and whether it was a bar.
    struct Traco {
        double x;
        bool barra;
    };
    QList<Traco> tracos() const;

protected:
    void paintEvent(QPaintEvent *e) override;
};
