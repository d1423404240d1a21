// Property bags and their text form.
#include "VexaPropertyBag.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <cmath>

namespace {

// Bool counts as a number here, so a stored true and -1 compare equal in sameValue.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float: case QMetaType::Short:
    case QMetaType::UShort: case QMetaType::UChar: case QMetaType::Char: case QMetaType::SChar:
        return true;
    default:
        return false;
    }
}

double numberOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    return v.toDouble();
}

// Escapes backslash, newline, carriage return and tab, so every value stays on one line of the
// text form; unescapeText reverses it.
QString escapeText(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        if (c == u'\\') out += QStringLiteral("\\\\");
        else if (c == u'\n') out += QStringLiteral("\\n");
        else if (c == u'\r') out += QStringLiteral("\\r");
        else if (c == u'\t') out += QStringLiteral("\\t");
        else out += c;
    }
    return out;
}

QString unescapeText(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        // A trailing lone backslash is kept as is, and an unknown escape such as a backslash
        // before 'x' yields just 'x'.
        if (c == u'\\' && i + 1 < s.size()) {
            QChar n = s[++i];
            out += n == u'n' ? QChar(u'\n') : n == u'r' ? QChar(u'\r') : n == u't' ? QChar(u'\t') : n;
        } else {
            out += c;
        }
    }
    return out;
}

// One code per kind goes between the '=' and ':' of each stored line; addLine maps the same codes
// back.
QString kindCode(VexaPropertyBag::Kind k)
{
    switch (k) {
    case VexaPropertyBag::Kind::Int16: return QStringLiteral("h");
    case VexaPropertyBag::Kind::Int32: return QStringLiteral("i");
    case VexaPropertyBag::Kind::Byte: return QStringLiteral("y");
    case VexaPropertyBag::Kind::Bool: return QStringLiteral("b");
    case VexaPropertyBag::Kind::Single: return QStringLiteral("f");
    case VexaPropertyBag::Kind::Currency: return QStringLiteral("c");
    case VexaPropertyBag::Kind::Text: return QStringLiteral("s");
    case VexaPropertyBag::Kind::Font: return QStringLiteral("font");
    case VexaPropertyBag::Kind::Picture: return QStringLiteral("pic");
    }
    return QStringLiteral("s");
}

// Writes size, flags and family separated by semicolons: a bold italic 10 point font gives
// "10;bi;" followed by its escaped family name.
QString fontText(const QFont &f)
{
    QString flags;
    if (f.bold()) flags += u'b';
    if (f.italic()) flags += u'i';
    if (f.underline()) flags += u'u';
    if (f.strikeOut()) flags += u's';
    return QString::number(f.pointSizeF(), 'g', 6) + u';' + flags + u';' + escapeText(f.family());
}

// Only the first two semicolons split the text, so the family may itself contain semicolons; a
// size that is not a positive number rejects the whole font and leaves out unchanged.
bool parseFont(const QString &s, QFont &out)
{
    const int a = s.indexOf(u';');
    const int b = a < 0 ? -1 : s.indexOf(u';', a + 1);
    if (b < 0)
        return false;
    bool ok = false;
    const double size = s.left(a).toDouble(&ok);
    if (!ok || size <= 0)
        return false;
    const QString flags = s.mid(a + 1, b - a - 1);
    QFont f(unescapeText(s.mid(b + 1)));
    f.setPointSizeF(size);
    f.setBold(flags.contains(u'b'));
    f.setItalic(flags.contains(u'i'));
    f.setUnderline(flags.contains(u'u'));
    f.setStrikeOut(flags.contains(u's'));
    out = f;
    return true;
}

} // namespace

// Linear search that ignores case; the first matching entry wins.
int VexaPropertyBag::find(const QString &key) const
{
    for (int i = 0; i < entries_.size(); ++i)
        if (entries_[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const VexaPropertyBag::Entry *VexaPropertyBag::entry(const QString &key) const
{
    const int i = find(key);
    return i < 0 ? nullptr : &entries_[i];
}

QVariant VexaPropertyBag::read(const QString &key, const QVariant &def) const
{
    const int i = find(key);
    return i < 0 ? def : entries_[i].value;
}

// An invalid value equals another invalid one, an empty string or a null pixmap. Numbers of any
// type compare as doubles, strings exactly and pixmaps by cache key; every other pairing is
// unequal.
bool VexaPropertyBag::sameValue(const QVariant &a, const QVariant &b)
{
    if (!a.isValid() || !b.isValid()) {
        const QVariant &other = a.isValid() ? a : b;
        if (!other.isValid())
            return true;
        if (other.typeId() == QMetaType::QString)
            return other.toString().isEmpty();
        if (other.typeId() == QMetaType::QPixmap)
            return other.value<QPixmap>().isNull();
        return false;
    }
    if (isNumber(a) && isNumber(b))
        return numberOf(a) == numberOf(b);
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    if (a.typeId() == QMetaType::QPixmap && b.typeId() == QMetaType::QPixmap)
        return a.value<QPixmap>().cacheKey() == b.value<QPixmap>().cacheKey();
    return false;
}

// Leaving out values equal to their default keeps the bag to changed properties; a reader gives
// the same default back when the key is missing.
void VexaPropertyBag::write(const QString &key, const QVariant &value, const QVariant &def, Kind kind)
{
    if (sameValue(value, def))
        return;
    put(key, value, kind);
}

void VexaPropertyBag::put(const QString &key, const QVariant &value, Kind kind)
{
    const int i = find(key);
    if (i >= 0)
        entries_[i] = Entry{entries_[i].key, kind, value};
    else
        entries_.append(Entry{key, kind, value});
}

void VexaPropertyBag::remove(const QString &key)
{
    const int i = find(key);
    if (i >= 0)
        entries_.removeAt(i);
}

// Each entry becomes key=code:value with the key in lower case, so Enabled stored as false becomes
// "enabled=b:0". Single keeps 9 significant digits and Currency 4 decimals, pictures are PNG in
// base64, and kinds without their own case are written as whole numbers.
QStringList VexaPropertyBag::toLines() const
{
    QStringList lines;
    for (const Entry &e : entries_) {
        QString v;
        switch (e.kind) {
        case Kind::Bool: v = e.value.toBool() ? QStringLiteral("-1") : QStringLiteral("0"); break;
        case Kind::Single: v = QString::number(e.value.toFloat(), 'g', 9); break;
        case Kind::Currency: v = QString::number(e.value.toDouble(), 'f', 4); break;
        case Kind::Text: v = escapeText(e.value.toString()); break;
        case Kind::Font: v = fontText(e.value.value<QFont>()); break;
        case Kind::Picture: {
            QByteArray png;
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            e.value.value<QPixmap>().save(&buf, "PNG");
            v = QString::fromLatin1(png.toBase64());
            break;
        }
        default: v = QString::number(e.value.toLongLong()); break;
        }
        lines << e.key.toLower() + u'=' + kindCode(e.kind) + u':' + v;
    }
    return lines;
}

// Splits at the first '=' and then the first ':'; a line with no '=', or one starting with '=', is
// refused without storing anything. For "caption=s:Hi" the key is caption, the code s and the raw
// value Hi.
bool VexaPropertyBag::addLine(const QString &line)
{
    const int eq = line.indexOf(u'=');
    if (eq <= 0)
        return false;
    const QString key = line.left(eq).trimmed();
    const QString rest = line.mid(eq + 1);
    const int colon = rest.indexOf(u':');
    const QString kind = colon < 0 ? QString() : rest.left(colon);
    const QString raw = colon < 0 ? rest : rest.mid(colon + 1);
    bool ok = true;
    if (kind == u"h" || kind == u"i" || kind == u"y") {
        const qlonglong n = raw.trimmed().toLongLong(&ok);
        if (ok) put(key, QVariant(n), kind == u"h" ? Kind::Int16 : kind == u"i" ? Kind::Int32 : Kind::Byte);
    } else if (kind == u"b") {
        const int n = raw.trimmed().toInt(&ok);
        // Any nonzero number counts as true.
        if (ok) put(key, QVariant(n != 0), Kind::Bool);
    } else if (kind == u"f" || kind == u"c") {
        const double d = raw.trimmed().toDouble(&ok);
        // Infinite and NaN numbers are refused.
        ok = ok && std::isfinite(d);
        if (ok) put(key, QVariant(d), kind == u"f" ? Kind::Single : Kind::Currency);
    } else if (kind == u"s") {
        put(key, unescapeText(raw), Kind::Text);
    } else if (kind == u"font") {
        QFont f;
        ok = parseFont(raw, f);
        if (ok) put(key, QVariant::fromValue(f), Kind::Font);
    } else if (kind == u"pic") {
        QPixmap p;
        ok = p.loadFromData(QByteArray::fromBase64(raw.toLatin1()), "PNG");
        if (ok) put(key, QVariant::fromValue(p), Kind::Picture);
    } else {
        ok = false;
    }
    // On any failure, including a missing or unknown code, the whole text after '=' is kept as a
    // Text entry and false is returned.
    if (!ok)
        put(key, rest, Kind::Text); // the control reading it falls back to the default and says so
    return ok;
}

QString VexaFormBag::toText() const
{
    // The first line starts with ';', which fromText skips as a comment.
    QString out = QStringLiteral("; korvandile stored window controls\n");
    for (const Instance &in : instances) {
        // A section header is [name] or [name(index)], followed by the @progid line, the other
        // host values and the bag lines.
        out += QStringLiteral("\n[") + in.name
            + (in.index >= 0 ? QStringLiteral("(%1)").arg(in.index) : QString()) + QStringLiteral("]\n");
        out += QStringLiteral("@progid=") + in.progId + u'\n';
        for (auto it = in.host.cbegin(); it != in.host.cend(); ++it)
            out += QStringLiteral("@") + it.key() + u'=' + escapeText(it.value()) + u'\n';
        for (const QString &l : in.bag.toLines())
            out += l + u'\n';
    }
    return out;
}

VexaFormBag VexaFormBag::fromText(const QString &text)
{
    VexaFormBag form;
    Instance *cur = nullptr;
    const QStringList lines = text.split(u'\n');
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        // A CR left by CRLF line endings is dropped; each line is then trimmed, so spaces around a
        // value are not kept.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#'))
            continue;
        const QString where = QStringLiteral("linha %1: ").arg(n + 1);
        if (t.startsWith(u'[') && t.endsWith(u']')) {
            Instance in;
            QString name = t.mid(1, t.size() - 2).trimmed();
            // "[Text1(3)]" gives name Text1 and index 3; an index that is not a non-negative
            // number is recorded as a problem, and the parentheses stay in the name.
            if (name.endsWith(u')') && name.contains(u'(')) {
                const int p = name.indexOf(u'(');
                bool ok = false;
                const int idx = name.mid(p + 1, name.size() - p - 2).toInt(&ok);
                if (ok && idx >= 0) {
                    in.index = idx;
                    name = name.left(p);
                } else {
                    form.problems << where + t;
                }
            }
            in.name = name;
            form.instances.append(in);
            // cur is taken again after every append, since appending may move the stored
            // instances.
            cur = &form.instances.last();
            continue;
        }
        // Lines before the first section have no instance to go to and are only recorded as
        // problems.
        if (!cur) {
            form.problems << where + t;
            continue;
        }
        if (t.startsWith(u'@')) {
            const int eq = t.indexOf(u'=');
            if (eq < 0) {
                form.problems << where + t;
                continue;
            }
            // Host keys are lowercased; progid is kept apart from the other host values and
            // trimmed.
            const QString key = t.mid(1, eq - 1).trimmed().toLower();
            const QString value = unescapeText(t.mid(eq + 1));
            if (key == u"progid")
                cur->progId = value.trimmed();
            else
                cur->host.insert(key, value);
            continue;
        }
        // A line addLine refuses is recorded here; one with a valid key is still kept as a Text
        // entry.
        if (!cur->bag.addLine(t))
            form.problems << where + t;
    }
    return form;
}

bool VexaFormBag::save(const QString &path, QString *error) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the old file in place.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    f.write(toText().toUtf8());
    if (!f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

VexaFormBag VexaFormBag::load(const QString &path, bool *ok)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok) *ok = false;
        return {};
    }
    // ok reports only that the file opened; parse problems are in the returned form's problems
    // list.
    if (ok) *ok = true;
    return fromText(QString::fromUtf8(f.readAll()));
}
