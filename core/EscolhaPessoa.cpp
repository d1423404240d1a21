/*
 * These are the checks before a person is looked up by name or registration number, and the
 * message shown when the lookup finds no one. Each failure moves the focus to the box the user
 * should correct.
 */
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
    // Runs even when a name is chosen, so a name with fewer than 11 trimmed characters in the
    // number box still fails.
    if (txtmatricula->text().trimmed().size() < 11) {
        MsgBox(QString::fromUtf8("Faltando caracter."), vbCritical);
        txtmatricula->setFocus();
        return false;
    }
    return true;
}

void AvisaPessoaNaoEncontrada(QComboBox *cbonome, QLineEdit *txtmatricula)
{
    if (!cbonome->currentText().trimmed().isEmpty()) {
        MsgBox(QString::fromUtf8("O nome ") + cbonome->currentText() + QString::fromUtf8(" não está cadastrado. Favor conferir."));
        txtmatricula->setFocus();
    } else {
        MsgBox(QString::fromUtf8("Matrícula  ") + txtmatricula->text() + QString::fromUtf8(" não encontrada"));
        cbonome->setFocus();
    }
}
