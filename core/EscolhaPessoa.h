// The person box of a "&Localizar" that takes a person by name or by registration number: its
// first checks, and the name shown in it.
#pragma once

#include <QString>

class QComboBox;
class QLineEdit;

// Something chosen and a whole registration number typed; otherwise the message is shown, the
// focus goes to the box to fill, and false is returned.
bool ConfereNomeOuMatricula(QComboBox *cbonome, QLineEdit *txtmatricula);

// The number typed is not in the people table: with a name chosen, "O nome … não está cadastrado.
// Favor conferir." and the focus to the number; without one, "Matrícula  … não encontrada" and
// the focus to the name box.
void AvisaPessoaNaoEncontrada(QComboBox *cbonome, QLineEdit *txtmatricula);
