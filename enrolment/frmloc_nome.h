// The person finder: one person picked by name, for the registration window (mode 1), a report for
// one student (mode 2) or the recovery from the archive (mode 5).
#pragma once

#include "platform/ui/Formulario.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class frmloc_nome : public ui::Formulario {
public:
    frmloc_nome();
    void Form_Load() override;

    QGroupBox *Frame1;
    QLabel *Label1;
    QComboBox *cbonome;
    QPushButton *cmdok, *cmdsair;

    void cmdok_Click();
    void cmdsair_Click();
};
