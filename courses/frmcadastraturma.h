// The class form: adds a class, or changes the class the class chooser picked (edit mode, when the
// caller mode is 100). It shows the headcount and never writes it.
#pragma once

#include "platform/ui/Formulario.h"

#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmcadastraturma : public ui::Formulario {
    Q_OBJECT
public:
    frmcadastraturma();
    void Form_Load() override;

    QGroupBox *Frame1;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7;
    QLineEdit *txtturma, *txtturno;
    QComboBox *cbocod_curso, *CBOCURSO, *CBOSÉRIE;
    QLineEdit *txtmáximo, *txtmatriculado;
    QPushButton *cmdconfirma, *cmdcancela;

    // The 24 fixed entries of the grade list, in their order.
    static QStringList series();

    // Insert mode's fresh start: boxes enabled and blanked (the course name kept), headcount "0",
    // focus on the class name. Runs when the window is shown in insert mode and after an insert.
    void LimpaParaInclusao();

    void cbocod_curso_Click();
    void CBOCURSO_Click();
    void cbocod_curso_LostFocus();
    void CBOCURSO_LostFocus();
    void cmdconfirma_Click();
    void cmdcancela_Click();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    bool edicao() const;
    void foca(const QString &nome);
};
