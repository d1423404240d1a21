// The splash window: the first window of every run; loading it opens the database.
#pragma once

#include "platform/ui/Formulario.h"

#include <QMap>

class QGroupBox;
class QLabel;
class QProgressBar;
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
    // While the database is brought up to date for this version of the program: what is going on,
    // and how far it has come. Hidden otherwise.
    QLabel *lblAtualizacao;
    QProgressBar *barAtualizacao;

    // Opens the entry window, once: the splash may become active more than once while the entry
    // window's Load asks its questions.
    void AbreEntrada();

    // The database being brought up to date, `percentual` done: the splash is shown at once, with
    // the line and its progress, while its Load still runs.
    void mostraAtualizacao(int percentual);

private:
    void poeTitulo(const QString &titulo);

    bool entradaAberta_ = false;
    bool carregando_ = false;   // in its Load: the database is not open yet for the entry window
};
