// The library's keyboard and text rules: key filters by input style, Enter/Esc as focus moves,
// forced letter case, the automatic "/" of dates, the date check and the number formats used
// when a money or percentage field is left. No state; key codes are character codes (Latin-1
// for the Portuguese letters), 0 meaning the key is swallowed.
#pragma once

#include <QString>
#include <optional>

class QLineEdit;

namespace Vexa {

// Letters with accents that a Portuguese text may hold, small and capital.
bool isAccentedLetter(short key);

short FiltraAlfabetico(short &KeyAscii, bool acentos);
short FiltraAlfabeticoEspecial(short &KeyAscii, bool acentos);
short FiltraAlfaNumerico(short &KeyAscii, bool acentos);
short FiltraAlfaNumericoEspecial(short &KeyAscii, bool acentos);
short FiltraNumerico(short &KeyAscii, bool somenteInteiros);
// texto: the whole current text of the box (whatever is selected).
short FiltraDecimal(short &KeyAscii, bool somenteInteiros, const QString &texto, bool ponto, bool letraF);

enum class MovimentoFoco { Nenhum, Proximo, Anterior };
// Enter -> 0 and a move to the next control; Esc -> 0 and a move to the previous one.
MovimentoFoco TrocaEnterPorTab(short &KeyAscii);

// A small letter becomes 0; returns the capital to be sent again as a new key (0: nothing to send).
short ConverteMaiuscula(short &KeyAscii);
// A capital becomes 0; returns the small letter to be sent again (0: nothing to send).
short ConverteMinuscula(short &KeyAscii);

// Appends "/" to a text of 2 or 5 characters unless the key is Backspace; caret to the end.
void InsereBarraData(QLineEdit *box, short KeyAscii);
void SelecionaTexto(QLineEdit *box);

// The date check. nullopt: nothing to do (empty once "/" are removed). Otherwise valida tells
// whether the date stands, and texto holds it as "DD/MM/YYYY".
struct ResultadoData {
    bool valida = false;
    QString texto; // normalised text when valida
};
std::optional<ResultadoData> ValidaData(const QString &texto);
// The rule of ValidaData applied to a box: rewrites a valid date; an invalid one empties the box
// and returns false. Shows nothing: the caller reports.
bool ValidaData(QLineEdit *box);

// Number formats on leaving a field ("R$ #,##0.00" and "##,##00.00" on a Brazilian system).
// A text that does not read as a number, or whose number lies beyond the currency range
// (about 922 trillion), comes back unchanged (money: from its first "R" on, when one follows
// other characters).
QString FormataMoeda(const QString &texto);
QString FormataPorcentagem(const QString &texto);

} // namespace Vexa
