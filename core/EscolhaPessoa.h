// The first checks of a "&Localizar" that takes a person by name or by registration number.
#pragma once

class QComboBox;
class QLineEdit;

// Something chosen and a whole registration number typed; otherwise the message is shown, the
// focus goes to the box to fill, and false is returned.
bool ConfereNomeOuMatricula(QComboBox *cbonome, QLineEdit *txtmatricula);
