// The archiver backup window: the database files and the photos of the program folder into two
// archives (korv_bck, ftos_bck) on a chosen drive, by the system's arj. Nothing in the main window
// opens it but MostraBackupArj.
#pragma once

#include "platform/ui/Formulario.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// Runs `arj a -va` for the program folder's .mdb files into <destino>/korv_bck and for its .jpg
// files into <destino>/ftos_bck, one after the other, each waited for. The school's database goes in
// as its CopiaDoBanco, checked first, never as the file alone; it stays open (AbreBanco opens it
// when it was not). The archives are written readable by their owner only. "" when both went well,
// else what went wrong (a full disk in the words of mensagemDiscoCheioNoBackup, naming which).
QString ArquivaComArj(const QString &destino);

class frmbackup : public ui::Formulario {
public:
    frmbackup();

    QGroupBox *Frame1, *Frame2, *Frame3;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
    QComboBox *A1;   // the drives (mounted volumes)
    QPushButton *cmdbackup, *cmdrecuperar, *cmdvoltar;

    void cmdbackup_Click();
    void cmdrecuperar_Click();
    void cmdvoltar_Click();
};

// The main window's routine that shows frmbackup modally.
void MostraBackupArj();
