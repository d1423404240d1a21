// Key filters, case conversion and date rules of the control library.
#include "VexaKeyRoutines.h"

#include <QChar>
#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace Vexa {

namespace {

// Besides A-Z and a-z, the two Latin-1 codes 170 and 186 also count as base letters, even when
// accents are off.
bool isBaseLetter(short k) { return (k >= 65 && k <= 90) || (k >= 97 && k <= 122) || k == 170 || k == 186; }
bool isDigit(short k) { return k >= 48 && k <= 57; }

// Backspace (8) and space (32) pass every letter filter, so the user can always erase and separate
// words. Accented letters pass only when acentos is set.
bool letterSet(short k, bool acentos)
{
    return k == 8 || k == 32 || isBaseLetter(k) || (acentos && isAccentedLetter(k));
}

// Swallows a refused key by setting it to 0, and returns the resulting code so that callers can
// test it against 0.
short keep(short &KeyAscii, bool ok)
{
    if (!ok)
        KeyAscii = 0;
    return KeyAscii;
}

// Reads "1.234,5", "R$ 12,50", "-3" with Brazilian separators; nullopt when it is no number,
// or a number beyond the currency range, whose cents would not fit in 64 bits.
std::optional<double> readNumber(QString t)
{
    t = t.trimmed();
    bool negative = false;
    if (t.startsWith(u'-')) {
        negative = true;
        t = t.mid(1).trimmed();
    }
    if (t.startsWith(QStringLiteral("R$")))
        t = t.mid(2).trimmed();
    // The minus may also follow the currency sign, as in "R$ -12,50". A second minus is not
    // stripped, so "-R$ -3" fails the pattern.
    if (!negative && t.startsWith(u'-')) {
        negative = true;
        t = t.mid(1).trimmed();
    }
    // The integer part is either 1-3 digits followed by dot-separated groups of three, or plain
    // digits, with an optional comma part. "1.234,5" matches, and "1.23" fails because ".23" is no
    // group of three. The digit check below refuses a lone ",".
    static const QRegularExpression re(QStringLiteral("^(\\d{1,3}(\\.\\d{3})*|\\d+)?(,\\d*)?$"));
    if (t.isEmpty() || !re.match(t).hasMatch() || !t.contains(QRegularExpression(QStringLiteral("\\d"))))
        return std::nullopt;
    t.remove(u'.');
    t.replace(u',', u'.');
    bool ok = false;
    const double d = t.toDouble(&ok);
    // The bound is checked on the magnitude before the sign is applied, so it covers negative
    // values too.
    if (!ok || d > 922337203685477.0)
        return std::nullopt;
    return negative ? -d : d;
}

// Integer part with "." every three digits and at least minDigits digits, two decimals after ",".
QString grouped(double v, int minDigits)
{
    const bool negative = v < 0;
    // Example: 1234.5 gives 123450 cents, a whole part of "1234" and cents%100 = 50.
    const qint64 cents = qint64(std::llround(std::fabs(v) * 100.0));
    QString whole = QString::number(cents / 100);
    // Percentages pass 2, so 5 gives "05" here and "05,00" in the end.
    while (whole.size() < minDigits)
        whole.prepend(u'0');
    // Dots go in from the right. "1234567" gets one at 4 and then at 1, giving "1.234.567".
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u'.');
    return (negative ? QStringLiteral("-") : QString()) + whole + u','
        + QStringLiteral("%1").arg(cents % 100, 2, 10, QChar(u'0'));
}

} // namespace

bool isAccentedLetter(short key)
{
    static const QString letters = QStringLiteral("áéíóúâêôãõàçÁÉÍÓÚÂÊÔÃÕÀÇ");
    // Codes at or below 127 never count. Each code is compared as a UTF-16 unit, which equals the
    // Latin-1 code for these letters.
    return key > 127 && letters.contains(QChar(char16_t(key)));
}

short FiltraAlfabetico(short &KeyAscii, bool acentos)
{
    return keep(KeyAscii, letterSet(KeyAscii, acentos));
}

short FiltraAlfabeticoEspecial(short &KeyAscii, bool acentos)
{
    // The special variants additionally let codes 42 and 63 through.
    return keep(KeyAscii, letterSet(KeyAscii, acentos) || KeyAscii == 42 || KeyAscii == 63);
}

short FiltraAlfaNumerico(short &KeyAscii, bool acentos)
{
    return keep(KeyAscii, letterSet(KeyAscii, acentos) || isDigit(KeyAscii));
}

short FiltraAlfaNumericoEspecial(short &KeyAscii, bool acentos)
{
    return keep(KeyAscii, letterSet(KeyAscii, acentos) || isDigit(KeyAscii) || KeyAscii == 42 || KeyAscii == 63);
}

short FiltraNumerico(short &KeyAscii, bool somenteInteiros)
{
    // Backspace always passes. The comma (44) passes only when decimals are allowed. No minus sign
    // passes.
    return keep(KeyAscii, isDigit(KeyAscii) || KeyAscii == 8 || (!somenteInteiros && KeyAscii == 44));
}

// Digits and Backspace always pass. With somenteInteiros, only F/f on an empty box with letraF
// passes. On an empty box, a comma or F passes. Once the box holds the chosen separator, every
// other key is swallowed. Otherwise a comma or dot becomes that separator: with ponto on, text
// "12" and key 44 turns the key into 46.
short FiltraDecimal(short &KeyAscii, bool somenteInteiros, const QString &texto, bool ponto, bool letraF)
{
    const short k = KeyAscii;
    const bool isF = k == 70 || k == 102;
    if (isDigit(k) || k == 8)
        return KeyAscii;
    if (somenteInteiros)
        return keep(KeyAscii, isF && texto.isEmpty() && letraF);
    if (texto.isEmpty())
        return keep(KeyAscii, k == 44 || (isF && letraF));
    const QChar separador = ponto ? u'.' : u',';
    // Only the configured separator is looked for, and the whole text is checked, selection or
    // not.
    if (texto.contains(separador)) {
        KeyAscii = 0;
        return KeyAscii;
    }
    if (k == 44 || k == 46) {
        KeyAscii = ponto ? 46 : 44;
        return KeyAscii;
    }
    KeyAscii = 0;
    return KeyAscii;
}

MovimentoFoco TrocaEnterPorTab(short &KeyAscii)
{
    if (KeyAscii == 13) {
        KeyAscii = 0;
        return MovimentoFoco::Proximo;
    }
    if (KeyAscii == 27) {
        KeyAscii = 0;
        return MovimentoFoco::Anterior;
    }
    return MovimentoFoco::Nenhum;
}

// Only letters change case: the division and multiplication signs lie in the ranges but pass.
short ConverteMaiuscula(short &KeyAscii)
{
    const short k = KeyAscii;
    // Codes 224-253 become 192-221; for example, 225 gives 193. When nothing converts, KeyAscii is
    // left as typed and 0 means nothing is re-sent.
    if ((k >= 97 && k <= 122) || (k >= 224 && k <= 253 && k != 247)) {
        KeyAscii = 0;
        return short(k - 32);
    }
    return 0;
}

short ConverteMinuscula(short &KeyAscii)
{
    const short k = KeyAscii;
    if ((k >= 65 && k <= 90) || (k >= 192 && k <= 221 && k != 215)) {
        KeyAscii = 0;
        // The small letter comes from the Unicode lower-case mapping rather than from adding 32.
        return short(QChar(char16_t(k)).toLower().unicode());
    }
    return 0;
}

void InsereBarraData(QLineEdit *box, short KeyAscii)
{
    if (!box)
        return;
    const qsizetype n = box->text().size();
    // "12" becomes "12/" and "12/03" becomes "12/03/". Any other length, or Backspace, leaves the
    // text alone.
    if ((n == 2 || n == 5) && KeyAscii != 8) {
        box->setText(box->text() + u'/');
        box->setCursorPosition(int(box->text().size()));
    }
}

void SelecionaTexto(QLineEdit *box)
{
    if (!box)
        return;
    box->setSelection(0, int(box->text().size()));
}

std::optional<ResultadoData> ValidaData(const QString &texto)
{
    QString t = texto;
    // With the slashes removed, "01/03/24" and "010324" read alike.
    t.remove(u'/');
    if (t.isEmpty())
        return std::nullopt;
    ResultadoData invalida;
    // Only digits make a date; anything else that a program put into the box is refused.
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return invalida;
    // Only DDMMYY or DDMMYYYY are accepted.
    if (t.size() != 6 && t.size() != 8)
        return invalida;
    const QString dia = t.mid(0, 2), mes = t.mid(2, 2), ano = t.mid(4);
    const int d = dia.toInt(), m = mes.toInt(), a = ano.toInt();
    if (d == 0 || m == 0 || m >= 13)
        return invalida;
    if (QStringList{"01", "03", "05", "07", "08", "10", "12"}.contains(mes) && d > 31)
        return invalida;
    if (QStringList{"04", "06", "09", "11"}.contains(mes) && d > 30)
        return invalida;
    // The leap year is judged by a % 4 alone; QDate below catches the rest.
    if (m == 2 && (a % 4 == 0 ? d > 29 : d > 28))
        return invalida;
    // Two-digit years: 00-29 are this century, 30-99 the last one.
    const int anoCompleto = ano.size() == 2 ? (a < 30 ? 2000 + a : 1900 + a) : a;
    const QDate data(anoCompleto, m, d);
    if (!data.isValid()) // 29/02 of a century year that is no leap year
        return invalida;
    // "010324" comes back as "01/03/2024".
    return ResultadoData{true, data.toString(QStringLiteral("dd/MM/yyyy"))};
}

bool ValidaData(QLineEdit *box)
{
    // A missing box, and a text that is empty without its slashes, both count as valid and are
    // left untouched.
    if (!box)
        return true;
    const auto r = ValidaData(box->text());
    if (!r)
        return true;
    if (r->valida) {
        box->setText(r->texto);
        return true;
    }
    // An invalid date is erased, so the caller sees an empty box together with false.
    box->setText(QString());
    return false;
}

QString FormataMoeda(const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return QStringLiteral("R$ 0,00");
    // whatever stands before the first "R" is dropped, even when the rest is no number
    const qsizetype p = texto.indexOf(u'R');
    // "xR$ 5" becomes "R$ 5". Without any "R" (p = -1) or with "R" first, the whole text is kept.
    const QString parte = p > 0 ? texto.mid(p) : texto;
    const auto v = readNumber(parte);
    if (!v)
        return parte;
    QString s = grouped(*v, 1);
    // The sign moves before the symbol: -12.5 gives "-R$ 12,50".
    return s.startsWith(u'-') ? QStringLiteral("-R$ ") + s.mid(1) : QStringLiteral("R$ ") + s;
}

QString FormataPorcentagem(const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return QStringLiteral("00,00");
    const auto v = readNumber(texto);
    if (!v)
        return texto;
    // At least two integer digits are kept: "5" gives "05,00" and "1234" gives "1.234,00".
    return grouped(*v, 2);
}

} // namespace Vexa
