#include "core/EscolhaPessoa.h"

#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QLineEdit>

bool ConfereNomeOuMatricula(QComboBox *cbonome, QLineEdit *txtmatricula)
{
    if (cbonome->currentText().trimmed().isEmpty() && txtmatricula->text().trimmed().isEmpty()) {
        MsgBox(QString::fromUtf8("Você deve escolher um nome ou digitar uma matrícula."));
        cbonome->setFocus();
        return false;
    }
    if (txtmatricula->text().trimmed().size() < 11) {
        MsgBox(QString::fromUtf8("Faltando caracter."), vbCritical);
        txtmatricula->setFocus();
        return false;
    }
    return true;
}
