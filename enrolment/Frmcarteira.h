// The identity card of the person the registration window shows, front and back side by side,
// laid out to be printed as a window image.
#pragma once

#include "platform/ui/Formulario.h"

#include <QString>

class QFrame;
class QLabel;
class QLineEdit;

class Frmcarteira : public ui::Formulario {
public:
    Frmcarteira();
    // Fills the card; false (with the school-settings message) when the school is not configured.
    bool Preenche();

    QFrame *Frame1, *Frame2;
    QLabel *Image1, *Image2, *Image3, *pctfoto;
    QLabel *lblfirma, *lblendempresa, *lblend2empresa, *lbltelempresa, *lblcnpj, *lblcargo, *Label4, *lblempregado,
        *lblvalidade, *Label27, *lblmatrícula;
    QLineEdit *txtvalidade, *txtcursoserie;
    QFrame *Shape10, *Shape8, *Shape14, *Shape30;
    QLabel *lblidentidade, *lblsangue, *lblnascimento, *Label10, *lblcpf, *lblnaturalidade, *lbldesde, *lbladmissão,
        *Label9, *lblpai, *lblmãe, *Label13, *lblassinatura, *Label15;
    QFrame *Line12, *Line6;
    QLabel *marcadaguaSUPER, *marcadaguaAUTOR, *marcadaguaSECRET, *marcadaguaSUBSE;
};
