// "Outras dívidas": sample other debts in a grid with their total, handed to the payment window's
// other amounts. No command opens it.
#pragma once

#include "platform/ui/Formulario.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

class frmdividas : public ui::Formulario {
    Q_OBJECT
public:
    frmdividas();
    void Form_Load() override;

    QTableWidget *grade;
    QLineEdit *txtselecionado;
    QPushButton *cmdtotal, *cmdvoltar;

    void soma();
    void cmdvoltar_Click();
};
