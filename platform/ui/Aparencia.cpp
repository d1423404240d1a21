#include "Aparencia.h"

#include "Geometria.h"

#include <QApplication>
#include <QFont>
#include <QProxyStyle>

namespace ui {

namespace {

// The windows were laid out for these fonts, which a Linux desktop does not have. The usual
// fallback, DejaVu, is wider and cuts captions and values; free fonts with the same character
// widths (Debian's fonts-liberation2, and fonts-liberation for the narrow face) keep them inside
// their controls. "MS Sans Serif", the windows' default, has no metric twin: Liberation Sans, with
// the widths of Arial, is the closest.
struct Substituta {
    const char *nome;
    const char *livre;
};
constexpr Substituta substitutas[] = {
    {"MS Sans Serif", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Times New Roman", "Liberation Serif"},
    {"MS Serif", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
};

// Password boxes show "*", as the windows always did, not the platform's round dot.
class EstiloPrograma : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *opcao, const QWidget *widget,
                  QStyleHintReturn *retorno) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return u'*';
        return QProxyStyle::styleHint(hint, opcao, widget, retorno);
    }
};

} // namespace

void PreparaAparencia()
{
    for (const Substituta &s : substitutas)
        QFont::insertSubstitution(QLatin1String(s.nome), QLatin1String(s.livre));
    QApplication::setStyle(new EstiloPrograma);
    // A control whose layout names no font has the windows' default one.
    QApplication::setFont(fonteVB(QStringLiteral("MS Sans Serif"), 8.25));
}

} // namespace ui
