/*
 * Reads the number a grade text begins with, after turning its first comma into a decimal point,
 * keeping an optional leading sign and at most one dot.
 */
#include "core/LeNota.h"

double leNumeroPonto(const QString &texto)
{
    QString numero;
    bool temDigito = false, temPonto = false;
    for (const QChar c : texto) {
        if (c == QLatin1Char(' ')) continue;
        // A sign counts only before anything else: "-3" reads -3, while "3-" stops at the dash and
        // reads 3.
        if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && numero.isEmpty()) {
            numero += c;
        } else if (c.unicode() >= '0' && c.unicode() <= '9') {
            numero += c;
            temDigito = true;
        } else if (c == QLatin1Char('.') && !temPonto) {
            numero += c;
            temPonto = true;
        } else {
            break;
        }
    }
    // A text with no digit, such as "-.", reads 0.
    return temDigito ? numero.toDouble() : 0;
}

double leNota(const QString &texto)
{
    QString t = texto;
    const int virgula = t.indexOf(QLatin1Char(','));
    if (virgula >= 0) t[virgula] = QLatin1Char('.');
    return leNumeroPonto(t);
}
