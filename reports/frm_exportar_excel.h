// The export window that nothing opens: a drive, a month and a year, and "E&xportar", which after
// the rights check finds nothing authorised to export. CopiaParaPlanilha writes a table into an
// .xlsx workbook.
#pragma once

#include "platform/dao/Database.h"
#include "platform/ui/Formulario.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// Writes `dados` into the first worksheet of a new .xlsx at `caminho`: the field names in the first
// row, then every record, from the cell (linha, coluna), counted from 1. The file is written through
// ui::Gravacao, whole or not at all. False when it was not written (refused or not to be replaced,
// which a box has said, or a file that cannot be written).
bool CopiaParaPlanilha(const dao::QueryResult &dados, const QString &caminho, int linha = 1, int coluna = 1);

class frm_exportar_excel : public ui::Formulario {
public:
    frm_exportar_excel();
    void Form_Load() override;

    QLabel *Label1, *lblmensagem;
    QGroupBox *Frame1;
    QComboBox *Drive1, *cbomês, *cboano;
    QWidget *Pnl_Reletorio, *PBar;   // VexaPanel and VexaProgressBar when the control library loads
    QLabel *Lbl_Campos, *Lbl_Pct;
    QPushButton *Command1, *cmdsair;

    void Command1_Click();
    void cmdsair_Click();
};
