// The help window: the program's help pages, installed with it, in a browser of their own.
#pragma once

#include "platform/ui/Formulario.h"

#include <QString>

class QPushButton;
class QTextBrowser;

class frmajuda : public ui::Formulario {
    Q_OBJECT
public:
    frmajuda();
    void Form_Load() override;

    QTextBrowser *txtajuda;
    QPushButton *cmdok;      // "O&k"

    void cmdok_Click();
};

// The first page of the help: help/index.html in the installed resources.
QString ArquivoAjuda();

// What "A&juda" does: shows the help window without waiting, or says which file is missing.
void AbreAjuda();
