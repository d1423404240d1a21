// Small helpers every control of the library shares: OLE colours, twips, rounding, the message
// sink and cursor source the host installs, and a bag reader that falls back on bad entries.
#pragma once

#include "VexaControlsInterface.h"
#include "VexaPropertyBag.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdint>

namespace Vexa {

constexpr quint32 SysWindowBackground = 0x80000005;
constexpr quint32 SysWindowText = 0x80000008;
constexpr quint32 SysHighlightText = 0x8000000E;
constexpr quint32 SysButtonFace = 0x8000000F;
constexpr quint32 SysButtonShadow = 0x80000010;
constexpr quint32 SysButtonText = 0x80000012;
constexpr quint32 Sys3DHighlight = 0x80000014;

constexpr quint32 rgb(int r, int g, int b) { return quint32(r) | (quint32(g) << 8) | (quint32(b) << 16); }

// An OLE colour as the screen shows it; system colours come from the application palette.
QColor toQColor(quint32 ole);

// Tahoma 8.25 points bold: the font the library's text parts are designed in.
QFont designFont();

// Sets one colour role of a part's palette from an OLE colour.
void setPaletteColor(QWidget *part, QPalette::ColorRole role, quint32 ole);

// Alignment property: 0 left, 1 right, 2 centre.
inline bool isAlignment(int value) { return value >= 0 && value <= 2; }
Qt::Alignment horizontalAlignment(short alignment);

// The largest font size, in points, that a control accepts.
constexpr int MaxFontSize = 2160;

// A picture as a bag value: none when there is no picture.
inline QVariant pictureValue(const QPixmap &p) { return p.isNull() ? QVariant() : QVariant::fromValue(p); }

// Nearest integer, an exact half to the even neighbour.
inline long roundEven(double v) { return std::lrint(v); }
inline int px(double twips) { return int(std::lrint(twips / 15.0)); }
inline int twips(int pixels) { return pixels * 15; }

// Left-mouse = 1, right = 2, middle = 4; shift = 1, ctrl = 2, alt = 4.
short vbButton(Qt::MouseButtons b);
short vbShift(Qt::KeyboardModifiers m);

// Virtual key code of a key (65 for A, 13 Enter, 27 Esc, 37-40 arrows ...); 0 when it has none.
short vbKeyCode(int qtKey);

void setMessageSink(VexaMessageSink sink);
void showMessage(const QString &text, const QString &title, int icon = 16);
void setCursorSource(VexaCursorSource source);
QPoint cursorPos();

// The folder that holds the library file (the program's folder when linked in).
QString libraryFolder();

// Title of the library's error boxes.
inline QString errorTitle() { return QStringLiteral("VexaControls"); }

// Error descriptions, as the runtime words them.
inline QString errOverflow() { return QStringLiteral("Estouro"); }
inline QString errDivisionByZero() { return QStringLiteral("Divisão por zero"); }
inline QString errInvalidValue() { return QStringLiteral("Valor de propriedade inválido"); }
inline QString errNoObject() { return QStringLiteral("Variável de objeto ou variável de bloco With não definida"); }

// Reads one control's keys; a value of the wrong kind or out of range gives the default and is
// noted in problems().
class BagReader
{
public:
    explicit BagReader(const VexaPropertyBag &bag) : bag_(bag) {}
    qint16 int16(const QString &key, qint16 def);
    qint32 int32(const QString &key, qint32 def);
    quint8 byte(const QString &key, quint8 def);
    quint32 color(const QString &key, quint32 def);
    bool boolean(const QString &key, bool def);
    float single(const QString &key, float def);
    double currency(const QString &key, double def);
    QString text(const QString &key, const QString &def);
    QFont font(const QString &key, const QFont &def);
    QPixmap picture(const QString &key);
    const QStringList &problems() const { return problems_; }
    // Notes a value that was read but cannot be used.
    void bad(const QString &key) { problems_ << QStringLiteral("%1: valor inválido").arg(key); }

private:
    bool number(const QString &key, double &out);
    const VexaPropertyBag &bag_;
    QStringList problems_;
};

// The font of a text part as the keys Font, FontBold, FontItalic, FontName, FontSize,
// FontStrikethru and FontUnderline give it, read in that order; current is the Font key's
// default. A FontSize outside the accepted sizes leaves the size as Font gave it.
QFont readFontKeys(BagReader &r, const QFont &current, const QString &ambientFamily);
// The six attribute keys (not Font itself) against their read defaults.
void writeFontKeys(VexaPropertyBag &bag, const QFont &f, const QString &ambientFamily);

} // namespace Vexa
