// The entry window: the school's name over the program's title, and the way in (login or first
// access), out, or to the time clock.
#pragma once

#include "platform/ui/Formulario.h"

#include <QDate>
#include <QSize>
#include <QString>
#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;

class frmentradatormelan : public ui::Formulario {
    Q_OBJECT
public:
    frmentradatormelan();
    void Form_Load() override;
    void Form_Activate() override;

    QLabel *lblescola;
    QLabel *lblescola2;          // hidden grey copy of lblescola
    QGroupBox *Frame1;
    QLabel *Label1;              // the program's title
    QPushButton *cmdsair;        // "Sai&r"
    QPushButton *Command2;       // "A&brir"
    QPushButton *cmdfrequência;  // "Fre&qüência"

    void cmdsair_Click();
    void Command2_Click();
    void cmdfrequência_Click();
};

// What the entry window does with a screen of this many pixels: exactly 800 x 600 worth maximises
// the entry and main windows, more shows a hint and leaves them normal, fewer ends the program.
// Pixels are counted, not sides: 1024 x 400 is refused, 640 x 800 passes.
enum class AvaliacaoTela { Maximiza, Normal, Recusa };
AvaliacaoTela AvaliaTela(const QSize &pixels);

// Whether a date written in the system's short format can be worked with: its third character
// must be "/" (dd/MM/yy, dd/MM/yyyy, MM/dd/yy ...).
bool FormatoDataAceito(const QString &dataCurta);

// Keeps the school name typed at the entry window's question as the trade name, and as the legal
// name while there is none, in the settings and in the program-wide values.
void GuardaNomeEstabelecimento(const QString &nome);

// The system facts the entry window checks; tests put others in their place.
class SistemaEntrada {
public:
    // The primary screen in pixels, or the size a test fixed.
    static QSize tela();
    static void fixaTela(const QSize &pixels);            // an invalid size: the real screen again
    // `dia` written in the system's short-date format, or in the Qt date format a test fixed.
    static QString dataCurta(const QDate &dia);
    static void fixaFormatoData(const QString &formato);  // "": the system's format again
};

// What the entry window calls on windows of other modules.
struct GanchosEntrada {
    // Shows the time clock (frmlocalizar) modally with today's date in its date label, and
    // clears that label afterwards. Set by the attendance module; does nothing until then.
    static std::function<void(const QString &hoje)> &relogioPonto();
};
