#include "TextoLimpo.h"

#include <QList>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace ui {

bool ehControle(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

bool ehInvisivel(char32_t c) { return QChar::category(c) == QChar::Other_Format; }

QString semControles(const QString &s)
{
    // The characters of `s` one by one, with their length; a half of a pair whose other half is
    // missing (a cut made by a count of places) is -1: it is no character at all and leaves too.
    const auto caractere = [&s](qsizetype i, qsizetype &tamanho) -> qint64 {
        const QChar c = s.at(i);
        tamanho = 1;
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            tamanho = 2;
            return QChar::surrogateToUcs4(c, s.at(i + 1));
        }
        return c.isSurrogate() ? -1 : c.unicode();
    };
    const auto limpo = [](qint64 c) { return c >= 0 && !ehControle(char32_t(c)) && !ehInvisivel(char32_t(c)); };
    // A text without any (nearly every one) is handed back shared, not copied.
    qsizetype i = 0, tamanho = 0;
    while (i < s.size() && limpo(caractere(i, tamanho))) i += tamanho;
    // One form for the letters: an accent typed or pasted apart from its letter ("E" and U+0301) is
    // joined to it, as the letter made in one key is stored, or the two spellings of one name
    // would be told apart by every search.
    if (i == s.size()) return s.normalized(QString::NormalizationForm_C);
    QString r = s.left(i);
    r.reserve(s.size());
    for (; i < s.size(); i += tamanho) {
        const qint64 c = caractere(i, tamanho);
        if (c >= 0 && ehControle(char32_t(c)))
            r += u' ';
        else if (limpo(c))
            r += QStringView(s).mid(i, tamanho);
    }
    return r.normalized(QString::NormalizationForm_C);
}

bool temLetraOuDigito(const QString &s)
{
    const auto c = s.toUcs4();
    return std::any_of(c.cbegin(), c.cend(), [](char32_t u) { return QChar::isLetterOrNumber(u); });
}

QString inicioQueCabe(const QString &s, qsizetype lugares)
{
    if (s.size() <= lugares) return s;
    if (lugares <= 0) return {};
    QTextBoundaryFinder letras(QTextBoundaryFinder::Grapheme, s);
    letras.setPosition(lugares);
    if (!letras.isAtBoundary()) letras.toPreviousBoundary();
    return s.left(qMax<qsizetype>(letras.position(), 0));
}

QString valorImpresso(const QString &s)
{
    bool letra = false, digito = false;
    for (QChar c : s) {
        letra = letra || c.isLetter();
        digito = digito || c.isDigit();
    }
    if (!letra && !digito) return {};
    if (letra || !s.contains(u'_')) return s;
    return QString(s).remove(u'_');
}

} // namespace ui
