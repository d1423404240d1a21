// The about box: the program's name and title, what it is for, and who makes it.
#pragma once

#include "platform/ui/Formulario.h"

#include <QMap>

class QGroupBox;
class QLabel;
class QPushButton;

class frmsobre2 : public ui::Formulario {
    Q_OBJECT
public:
    frmsobre2();
    void Form_Load() override;

    QMap<int, QLabel *> Label1;   // 0 long name, 1 title, 9 maker, 8 description, 3 contact
    QGroupBox *Frame1;
    QPushButton *Command1;        // "&Fechar"

    void Command1_Click();
};
