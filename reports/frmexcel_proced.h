// The import of a class list from a workbook: the class, the workbook through the file chooser,
// its rows stepped through, and "Gravar no BD".
#pragma once

#include "platform/sheet/Planilha.h"
#include "platform/ui/Formulario.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The workbook last opened for the import; it outlives the window.
sheet::Planilha &rsplanilha();

class frmexcel_proced : public ui::Formulario {
public:
    frmexcel_proced();
    void Form_Load() override;

    QGroupBox *Frame1, *Frame2, *Frame3;
    QLabel *Label1, *Label4, *Label6, *Label7, *Label8, *Label9;
    QComboBox *Cbo_turma;
    QLineEdit *Text2, *Text4, *Text6, *txtturno, *txtsérie, *txtcurso;
    QLabel *lbl, *Lbl_Total;
    QPushButton *Command4, *Command5, *Command6, *Command7;
    QPushButton *cmdimportar, *cmdgravarBD, *cmdsair;

    void cmdimportar_Click();
    void cmdgravarBD_Click();
    void cmdsair_Click();
    void Command4_Click();   // "<<"
    void Command5_Click();   // "<"
    void Command6_Click();   // ">"
    void Command7_Click();   // ">>"
};

// Shows the open sheet's current row and its counts in the import window (loaded, not shown,
// when it is not open).
void MostraRegistroPlanilha();
