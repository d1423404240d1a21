// The small workbook browser that nothing opens: the worksheet "Plan1" of the workbook named in
// korvandile.conf ([planilhas] navegador=...), three columns of one row at a time.
#pragma once

#include "platform/sheet/Planilha.h"
#include "platform/ui/Formulario.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class frmexcel2 : public ui::Formulario {
public:
    frmexcel2();

    // The workbook it opens: the setting, else planilha.xls in the program folder.
    static QString arquivoPlanilha();

    QPushButton *Command1, *Command2, *Command3;
    QLineEdit *Text1, *Text2, *Text3;
    QLabel *lbl;

    void Command1_Click();
    void Command2_Click();   // "<"
    void Command3_Click();   // ">"
    void MostraLinha();

private:
    std::optional<sheet::Planilha> planilha_;
};
