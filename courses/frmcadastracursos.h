// The course window: adds a course (code, name, fee) and changes the name and fee of the course
// that the course picker loaded into it.
#pragma once

#include "platform/ui/Formulario.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmcadastracursos : public ui::Formulario {
    Q_OBJECT
public:
    frmcadastracursos();
    void Form_Load() override;

    QGroupBox *frmcad_curso;
    QLabel *lblcódigo, *lblnome, *lblvalor;
    QLineEdit *TxtCód_Curso, *TxtNome_Curso, *txtvalor;
    QPushButton *cmdconfirma, *cmdcancela, *cmdsair;

    void cmdconfirma_Click();
    void cmdcancela_Click();
    void cmdsair_Click();

    // Set when the operator asked to change another course after a change: the opener shows the
    // picker again.
    bool continuaAlterando = false;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void limpaCaixas();
    void foca(const QString &nome);
};
