// The subject grid: the eighteen subject slots (name, workload, active) of one course, loaded by
// its code, unlocked by a first press of the confirm button and saved by the second.
#pragma once

#include "courses/Materias.h"
#include "platform/ui/Formulario.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// (No Q_OBJECT: the class name is not one moc reads, and the window needs no signals of its own.)
class frmmatérias : public ui::Formulario {
public:
    frmmatérias();
    void Form_Load() override;

    QPushButton *CmdVoltar, *cmdconfirma, *cmdok;
    QGroupBox *Frame1, *frammatérias;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    QLineEdit *txtcurso;
    QComboBox *cbocursos;
    // Row k (1 to 18) is index k; index 0 is not used.
    std::array<QCheckBox *, materias::totalSlots + 1> chk{};
    std::array<QLineEdit *, materias::totalSlots + 1> txtmatéria{}, txtcarga{};

    void cbocursos_GotFocus();
    void cmdok_Click();
    void CmdVoltar_Click();
    void cmdconfirma_Click();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void limpaGrade();
    void mostra(const materias::Grade &grade);
    materias::Grade leGrade() const;
};
