// The splash window: the first window of every run; loading it opens the database.
#pragma once

#include "platform/ui/Formulario.h"

#include <QMap>

class QGroupBox;
class QLabel;
class QTimer;

class frmrosto : public ui::Formulario {
    Q_OBJECT
public:
    frmrosto();
    void Form_Load() override;
    void Form_Activate() override;

    QMap<int, QLabel *> Label1;   // 0 heading, 1 the program's title, 8 description
    QGroupBox *Frame1;
    QTimer *Timer1;               // never started: nothing is bound to it

    // Opens the entry window, once: the splash may become active more than once while the entry
    // window's Load asks its questions.
    void AbreEntrada();

private:
    bool entradaAberta_ = false;
};
