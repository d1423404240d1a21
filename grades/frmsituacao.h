// The grade rules window: the pass mark, the recovery band, the minimum recovery grade, the three
// result texts and the rounding switch, the one row of the table situação.
#pragma once

#include "platform/ui/Formulario.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmsituação : public ui::Formulario {
public:
    frmsituação();
    void Form_Load() override;

    QGroupBox *Frame1, *Frame2, *Frame3, *Frame4;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    QLineEdit *txtnota1, *txtnota2, *txtnota3, *txtnotarec, *txtsituação1, *txtsituação2, *txtsituação3;
    QListWidget *lstarredondar;
    QPushButton *cmdalterar, *cmdsair;

    // The item in view of the rounding list (" ", "S" or "N").
    QString arredondar() const;
    void defineArredondar(const QString &texto);

    void cmdalterar_Click();
    void cmdsair_Click();

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    bool grava();
};
