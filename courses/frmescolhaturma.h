// The class chooser: every operation that needs a class picks it here. What "O&k" does depends on
// the caller mode (modoescolha): enrolment (1), a class-scoped report (3, 65), a class change (4),
// recovery from the archive (5) or the class edit (100).
#pragma once

#include "platform/ui/Formulario.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class frmescolhaturma : public ui::Formulario {
    Q_OBJECT
public:
    frmescolhaturma();
    void Form_Load() override;

    QLabel *Lblturma, *lblturmaant;
    QComboBox *cboturma;
    QLabel *Label1, *Label2, *Label7, *Label3, *Label5, *Label6, *Label4;
    QLineEdit *TxtCód_Curso, *txtcurso, *txtsérie, *txtvalor, *txttotaldealunos, *txtmatriculados, *txtvagas;
    QLineEdit *txtturno;
    QFrame *Line1;
    QPushButton *cmdok, *cmdcancela;

    // The fee row for a private school, a blue line in its place for a public one.
    void AjustaTipoEscola();

    void cboturma_Click();
    void cmdok_Click();
    void cmdcancela_Click();

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void limpaDetalhes();
    void matricula();
    void alteraTurma();
    void trocaDeTurma();
    void recuperaDoArquivo();
    QString textoDaEntrada() const;
};
