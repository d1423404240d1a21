#include "core/Dinheiro.h"

#include <QRegularExpression>

namespace dinheiro {

namespace {

// Rounds the four decimals of an amount to whole cents, halves away from zero.
std::int64_t centavos(const dao::Currency &v)
{
    const std::int64_t s = v.scaled;
    return s >= 0 ? (s + 50) / 100 : -((-s + 50) / 100);
}

QString formata(const dao::Currency &valor, bool zeroInteiro)
{
    const std::int64_t c = centavos(valor);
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

QString formataValor(const dao::Currency &valor) { return formata(valor, true); }
QString formataValorCurto(const dao::Currency &valor) { return formata(valor, false); }

} // namespace dinheiro
