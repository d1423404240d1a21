// The attendance viewer: one person's entry and exit times of one month, in 31 day rows.
#pragma once

#include "platform/ui/Formulario.h"

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmfrequencia : public ui::Formulario {
    Q_OBJECT
public:
    frmfrequencia();
    void Form_Load() override;

    QGroupBox *Frame2;
    QLabel *Label34, *Label35, *lblcurso;
    QComboBox *cbonome;     // the person box
    QLineEdit *txtmatrícula;
    QComboBox *cbomes;      // the month list
    QPushButton *cmdlocalizar, *cmdimprimir, *Command3, *Command1;
    QGroupBox *Frame1;      // the day grid
    std::array<QLineEdit *, 32> txtentrada{};   // indexes 1 to 31
    std::array<QLineEdit *, 32> txtsaida{};
    QLabel *lbldia29, *lbldia30, *lbldia31;

    void cbonome_LostFocus();
    void cmdlocalizar_Click();
    void cbomes_Click();
    void Command1_Click();

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;
};
