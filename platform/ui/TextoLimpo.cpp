#include "TextoLimpo.h"

#include <algorithm>

namespace ui {

bool ehControle(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

QString semControles(const QString &s)
{
    // A text without any (nearly every one) is handed back shared, not copied.
    if (std::none_of(s.cbegin(), s.cend(), [](QChar c) { return ehControle(c.unicode()); }))
        return s;
    QString r = s;
    for (QChar &c : r)
        if (ehControle(c.unicode()))
            c = u' ';
    return r;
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
