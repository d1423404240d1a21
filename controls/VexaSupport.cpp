// Shared helpers of the control library.
#include "VexaSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QMessageBox>
#include <QPalette>
#include <QFileInfo>
#include <dlfcn.h>
#include <limits>

namespace Vexa {

namespace {
// Function-local statics, built on first use, hold the host's message sink and cursor source;
// setMessageSink and setCursorSource replace them, and showMessage and cursorPos consult them.
VexaMessageSink &sinkRef()
{
    static VexaMessageSink sink;
    return sink;
}
VexaCursorSource &cursorRef()
{
    static VexaCursorSource src;
    return src;
}
} // namespace

QColor toQColor(quint32 ole)
{
    // A set top bit marks a system colour whose low byte picks a palette role, so SysButtonFace
    // (0x8000000F) gives the Button colour and indexes not listed fall back to Window.
    if (ole & 0x80000000u) {
        const QPalette pal = QApplication::palette();
        switch (ole & 0xFFu) {
        case 5: return pal.color(QPalette::Base);
        case 8: return pal.color(QPalette::Text);
        case 0x0E: return pal.color(QPalette::HighlightedText);
        case 0x0D: return pal.color(QPalette::Highlight);
        case 0x0F: return pal.color(QPalette::Button);
        case 0x10: return pal.color(QPalette::Dark);
        case 0x12: return pal.color(QPalette::ButtonText);
        case 0x14: return pal.color(QPalette::Light);
        case 0x11: return pal.color(QPalette::Disabled, QPalette::Text);
        default: return pal.color(QPalette::Window);
        }
    }
    // Otherwise the low three bytes are red, green and blue, the order rgb() packs: 0x800000 gives
    // red 0, green 0, blue 128.
    return QColor(int(ole & 0xFF), int((ole >> 8) & 0xFF), int((ole >> 16) & 0xFF));
}

QFont designFont()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    return f;
}

// The part's whole palette is copied, one role changed and set back, so the other roles keep what
// the part had.
void setPaletteColor(QWidget *part, QPalette::ColorRole role, quint32 ole)
{
    QPalette pal = part->palette();
    pal.setColor(role, toQColor(ole));
    part->setPalette(pal);
}

Qt::Alignment horizontalAlignment(short alignment)
{
    // Any value other than 1 or 2, out-of-range ones included, gives left alignment.
    return alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
}

short vbButton(Qt::MouseButtons b)
{
    // Each pressed button adds its bit, so left and right together give 3.
    short r = 0;
    if (b & Qt::LeftButton) r |= 1;
    if (b & Qt::RightButton) r |= 2;
    if (b & Qt::MiddleButton) r |= 4;
    return r;
}

short vbShift(Qt::KeyboardModifiers m)
{
    // Shift with Ctrl gives 3; the Meta key has no bit.
    short r = 0;
    if (m & Qt::ShiftModifier) r |= 1;
    if (m & Qt::ControlModifier) r |= 2;
    if (m & Qt::AltModifier) r |= 4;
    return r;
}

short vbKeyCode(int k)
{
    // Qt's codes for A to Z and 0 to 9 equal their ASCII codes, which the virtual key codes use
    // too, so they pass through: A is 65, 7 is 55.
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return short(k);
    // F1 maps to 112 and each following key adds one, so F12 is 123; function keys above F12 fall
    // to the switch and give 0.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return short(112 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Backspace: return 8;
    // Backtab (Shift+Tab) and the keypad Enter share the codes of Tab and Return.
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

void setMessageSink(VexaMessageSink sink) { sinkRef() = std::move(sink); }

void showMessage(const QString &text, const QString &title, int icon)
{
    // An installed sink takes every message in place of a box; without one, icon 16 gives a
    // critical box, 48 a warning and any other value an information box.
    if (sinkRef()) {
        sinkRef()(VexaMessage{text, title, icon});
        return;
    }
    // Never modal: these messages come from focus and key handlers.
    auto *box = new QMessageBox(icon == 16 ? QMessageBox::Critical : icon == 48 ? QMessageBox::Warning
                                                                                 : QMessageBox::Information,
                                title, text, QMessageBox::Ok, QApplication::activeWindow());
    // The box deletes itself when closed, since nothing keeps the pointer after show().
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

QString libraryFolder()
{
    // dladdr on this function's own address finds the shared object that holds it; when the lookup
    // fails or yields no file name the application folder is used.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&libraryFolder), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QCoreApplication::applicationDirPath();
}

void setCursorSource(VexaCursorSource source) { cursorRef() = std::move(source); }

// When the host has installed a cursor source, its position replaces the system pointer's.
QPoint cursorPos() { return cursorRef() ? cursorRef()() : QCursor::pos(); }

// Shared by every numeric reader: false with no problem when the key is missing, false with a
// problem when the value cannot serve as a finite number.
bool BagReader::number(const QString &key, double &out)
{
    const VexaPropertyBag::Entry *e = bag_.entry(key);
    if (!e)
        return false;
    const QVariant &v = e->value;
    bool ok = false;
    // Yes/no values count as -1 or 0, the stored form of b entries.
    if (v.typeId() == QMetaType::Bool) {
        out = v.toBool() ? -1 : 0;
        return true;
    }
    // Text is refused even when it reads as a number, because a line that failed to parse is kept
    // as text.
    if (v.typeId() == QMetaType::QString || !v.canConvert<double>()) {
        bad(key);
        return false;
    }
    out = v.toDouble(&ok);
    // NaN and infinities are reported and refused.
    if (!ok || !std::isfinite(out)) {
        bad(key);
        return false;
    }
    return true;
}

qint16 BagReader::int16(const QString &key, qint16 def)
{
    double d;
    if (!number(key, d))
        return def;
    // nearbyint uses the current rounding mode, by default a half to the even neighbour: 2.5 gives
    // 2, 3.5 gives 4; the range check is made on the rounded value.
    const double r = std::nearbyint(d);
    // 32767.4 rounds to 32767 and passes; 32767.6 rounds to 32768 and gives the default.
    if (r < -32768 || r > 32767) {
        bad(key);
        return def;
    }
    return qint16(r);
}

qint32 BagReader::int32(const QString &key, qint32 def)
{
    double d;
    if (!number(key, d))
        return def;
    const double r = std::nearbyint(d);
    if (r < double(std::numeric_limits<qint32>::min()) || r > double(std::numeric_limits<qint32>::max())) {
        bad(key);
        return def;
    }
    return qint32(r);
}

quint8 BagReader::byte(const QString &key, quint8 def)
{
    double d;
    if (!number(key, d))
        return def;
    const double r = std::nearbyint(d);
    if (r < 0 || r > 255) {
        bad(key);
        return def;
    }
    return quint8(r);
}

quint32 BagReader::color(const QString &key, quint32 def)
{
    double d;
    if (!number(key, d))
        return def;
    const double r = std::nearbyint(d);
    // Colours are stored as signed 32-bit numbers by some writers (system colours negative).
    if (r < double(std::numeric_limits<qint32>::min()) || r > double(std::numeric_limits<quint32>::max())) {
        bad(key);
        return def;
    }
    // Both forms give the same colour: -2147483643 masked to 32 bits is 0x80000005, the same as
    // storing 2147483653.
    return quint32(qint64(r) & 0xFFFFFFFF);
}

bool BagReader::boolean(const QString &key, bool def)
{
    double d;
    if (!number(key, d))
        return def;
    // Any non-zero number is true, so 1 and -1 both give true.
    return d != 0;
}

float BagReader::single(const QString &key, float def)
{
    double d;
    if (!number(key, d))
        return def;
    // beyond the single-precision range the number would turn into infinity
    if (std::fabs(d) > double(std::numeric_limits<float>::max())) {
        bad(key);
        return def;
    }
    // Within range, digits finer than single precision are rounded away by the conversion without
    // a report.
    return float(d);
}

double BagReader::currency(const QString &key, double def)
{
    double d;
    if (!number(key, d))
        return def;
    if (std::fabs(d) > 922337203685477.0) {
        bad(key);
        return def;
    }
    // Rounded to four decimals: 1.23456 times 10000 is 12345.6, rounded 12346, which gives 1.2346.
    return std::nearbyint(d * 10000.0) / 10000.0;
}

QString BagReader::text(const QString &key, const QString &def)
{
    const VexaPropertyBag::Entry *e = bag_.entry(key);
    if (!e)
        return def;
    // Numbers come back in their text form; fonts and pictures are refused.
    if (e->kind == VexaPropertyBag::Kind::Font || e->kind == VexaPropertyBag::Kind::Picture) {
        bad(key);
        return def;
    }
    if (e->kind == VexaPropertyBag::Kind::Bool)
        return e->value.toBool() ? QStringLiteral("Verdadeiro") : QStringLiteral("Falso");
    return e->value.toString();
}

QFont BagReader::font(const QString &key, const QFont &def)
{
    const VexaPropertyBag::Entry *e = bag_.entry(key);
    if (!e)
        return def;
    // Only a value parsed into a QFont is accepted; a font line kept as text gives the default and
    // a problem.
    if (e->value.typeId() != QMetaType::QFont) {
        bad(key);
        return def;
    }
    return e->value.value<QFont>();
}

QPixmap BagReader::picture(const QString &key)
{
    const VexaPropertyBag::Entry *e = bag_.entry(key);
    if (!e)
        return {};
    // A missing key gives a null pixmap with no problem; a value of another type gives one with a
    // problem.
    if (e->value.typeId() != QMetaType::QPixmap) {
        bad(key);
        return {};
    }
    return e->value.value<QPixmap>();
}

QFont readFontKeys(BagReader &r, const QFont &current, const QString &ambientFamily)
{
    // Every read goes through r, so each refused key ends up in r.problems().
    QFont f = r.font(QStringLiteral("Font"), current);
    f.setBold(r.boolean(QStringLiteral("FontBold"), true));
    f.setItalic(r.boolean(QStringLiteral("FontItalic"), false));
    // The family always comes from FontName or, when that is missing, from ambientFamily,
    // replacing the one Font gave.
    f.setFamily(r.text(QStringLiteral("FontName"), ambientFamily));
    // A missing or unreadable FontSize reads as 8 and is applied; only a readable size of 0 or
    // less, or above MaxFontSize, keeps Font's size and is noted.
    const float size = r.single(QStringLiteral("FontSize"), 8);
    if (size > 0 && size <= MaxFontSize)
        f.setPointSizeF(size);
    else
        r.bad(QStringLiteral("FontSize"));
    f.setStrikeOut(r.boolean(QStringLiteral("FontStrikethru"), false));
    f.setUnderline(r.boolean(QStringLiteral("FontUnderline"), false));
    return f;
}

void writeFontKeys(VexaPropertyBag &bag, const QFont &f, const QString &ambientFamily)
{
    using K = VexaPropertyBag::Kind;
    // Each default matches the one readFontKeys reads with, so a key is stored only when leaving
    // it out would read back differently: a bold font stores no FontBold.
    bag.write(QStringLiteral("FontBold"), f.bold(), true, K::Bool);
    bag.write(QStringLiteral("FontItalic"), f.italic(), false, K::Bool);
    bag.write(QStringLiteral("FontName"), f.family(), ambientFamily, K::Text);
    // The size is compared as a single, so 8.25 points stores FontSize while 8 does not.
    bag.write(QStringLiteral("FontSize"), float(f.pointSizeF()), 8, K::Single);
    bag.write(QStringLiteral("FontStrikethru"), f.strikeOut(), false, K::Bool);
    bag.write(QStringLiteral("FontUnderline"), f.underline(), false, K::Bool);
}

} // namespace Vexa
