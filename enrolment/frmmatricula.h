// The enrolment dialog: the kind of person, the next free registration number of that kind for
// the year, the checks of "&Confirmar", and the hand-over to the registration window.
#pragma once

#include "platform/ui/Formulario.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

class frmmatrícula : public ui::Formulario {
public:
    frmmatrícula();
    void Form_Load() override;

    QLineEdit *txtanomatrícula, *mskmatrícula;
    QPushButton *cmdconfirma, *cmdcancelar;
    QRadioButton *Optalun, *Optfun;

    QString anoatual;
    bool anoclicado = false;
    QString matriculanova;

    // The proposal of the first free number of the kind (student or employee) for this year.
    void BuscaMatriculaLivre(bool aluno);
    // Empty options and boxes, as the registration window leaves it to go on enrolling.
    void LimpaParaNovaMatricula();

    void Optalun_Click();
    void Optfun_Click();
    void cmdconfirma_Click();
    void cmdcancelar_Click();
    void txtanomatricula_LostFocus();
    void mskmatricula_LostFocus();

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    // The new-record set-up of the registration window once the number has passed its checks.
    void NovoCadastro();
};
