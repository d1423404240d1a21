#include "core/Dinheiro.h"

#include <QRegularExpression>

#include <charconv>
#include <climits>
#include <cmath>

namespace dinheiro {

namespace {

// Rounds the four decimals of an amount to whole cents, halves away from zero.
std::int64_t centavos(const dao::Currency &v)
{
    // Quotient and remainder rather than s + 50, which the largest amounts would take past 64 bits.
    const std::int64_t q = v.scaled / 100, r = v.scaled % 100;
    return r >= 50 ? q + 1 : r <= -50 ? q - 1 : q;
}

// Rounds an amount computed in floating point to whole cents, halves away from zero, as the mask
// of a currency amount does. The amount is first read at the fifteen significant digits a double
// holds reliably: 10,75 % of 1.366,00 is the half cent 146,845, which the double keeps as
// 146,844999…, and it must show 146,85 as the decimal computation gives.
std::int64_t centavos(double v)
{
    if (!std::isfinite(v)) return 0;
    char texto[32];
    const auto fim = std::to_chars(texto, texto + sizeof texto, std::fabs(v), std::chars_format::scientific, 14).ptr;
    // d.dddddddddddddde±x: fifteen digits D and the exponent x give D × 10^(x − 14) units, so
    // D × 10^(x − 12) cents.
    std::int64_t digitos = 0;
    const char *c = texto;
    for (; c < fim && *c != 'e'; ++c)
        if (*c >= '0' && *c <= '9') digitos = digitos * 10 + (*c - '0');
    int expoente = 0;
    std::from_chars(c + 1 + (c[1] == '+' ? 1 : 0), fim, expoente);
    const int desloca = expoente - 12;
    std::int64_t c100 = 0;
    if (desloca >= 0) {
        c100 = digitos;
        for (int i = 0; i < desloca && c100 < INT64_MAX / 10; ++i) c100 *= 10;
    } else if (desloca >= -15) {   // further down the amount is below a tenth of a cent
        std::int64_t divisor = 1;
        for (int i = 0; i < -desloca; ++i) divisor *= 10;
        c100 = digitos / divisor + (2 * (digitos % divisor) >= divisor ? 1 : 0);
    }
    return v < 0 ? -c100 : c100;
}

QString formata(std::int64_t c, bool zeroInteiro)
{
    const std::uint64_t a = c < 0 ? std::uint64_t(0) - std::uint64_t(c) : std::uint64_t(c);
    QString inteiro = (a >= 100 || zeroInteiro) ? QString::number(a / 100) : QString();
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, u'.');
    return (c < 0 ? QStringLiteral("-") : QString()) + inteiro + u','
        + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

double numeroInicial(const QString &texto)
{
    QString s;
    for (QChar c : texto)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') s += c;
    static const QRegularExpression inicio(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eEdD][+-]?\\d+)?"));
    const auto m = inicio.match(s);
    if (!m.hasMatch()) return 0;
    QString numero = m.captured(0);
    numero.replace(u'd', u'e').replace(u'D', u'e');
    return numero.toDouble();
}

bool valorBR(const QString &texto, dao::Currency &valor)
{
    // Groups of three after the first, or none at all; "," is the only decimal separator.
    static const QRegularExpression br(
        QStringLiteral("^(?:R\\$\\s*)?[+-]?(?:(?:\\d{1,3}(?:\\.\\d{3})+|\\d+)(?:,\\d{0,4})?|,\\d{1,4})$"));
    const QString s = texto.trimmed();
    if (!br.match(s).hasMatch()) return false;
    return dao::Currency::parse(s, valor);
}

dao::Currency leValor(const QString &texto)
{
    dao::Currency v;
    if (!valorBR(texto, v)) return {};
    return v;
}

QString formataValor(const dao::Currency &valor) { return formata(centavos(valor), true); }
QString formataValor(double valor) { return formata(centavos(valor), true); }
QString formataValorCurto(const dao::Currency &valor) { return formata(centavos(valor), false); }

} // namespace dinheiro
