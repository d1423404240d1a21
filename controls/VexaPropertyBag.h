// Design-time properties of one control instance, and the stored controls of one window.
//
// Stored window file (UTF-8 text, one file per window):
//
//   ; comment lines start with ';' or '#'; blank lines are ignored
//   [Txt_Campo(3)]                 one section per control instance: name, and (index) when it
//                                  belongs to a control array
//   @progid=VexaControls.VexaText  host settings start with '@': progid, left, top, width, height
//   @left=120                      (twips), tag, visible (-1/0)
//   _extentx=i:3598                control extent in hundredths of a millimetre (host keys)
//   controlstyle=i:0               bag entries: lower-case key '=' kind ':' value
//
// Kinds: h 16-bit integer, i 32-bit integer, y byte, b yes/no (-1 or 0), f single-precision number,
// c currency (decimal with '.'), s text (backslash escapes \\ \n \r \t), font (size;flags;face,
// flags from b i u s for bold, italic, underline, strikethru), pic (PNG in base64).
// Keys are found without regard to case. A line that cannot be read is kept as text, so the
// control that asks for it falls back to the key's default and reports it; it never stops the
// window from loading.
#pragma once

#include <QFont>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVariant>

class VexaPropertyBag
{
public:
    enum class Kind { Int16, Int32, Byte, Bool, Single, Currency, Text, Font, Picture };
    struct Entry {
        QString key;
        Kind kind = Kind::Text;
        QVariant value;
    };

    bool contains(const QString &key) const { return find(key) >= 0; }
    // The stored value, or def when the key is missing.
    QVariant read(const QString &key, const QVariant &def = {}) const;
    const Entry *entry(const QString &key) const;
    // Stores value under key unless it equals def (numbers by value, texts by text, none == empty).
    // A key written again replaces its value and keeps its place.
    void write(const QString &key, const QVariant &value, const QVariant &def, Kind kind);
    // Stores value under key without comparing it with a default (object defaults).
    void put(const QString &key, const QVariant &value, Kind kind);
    void remove(const QString &key);
    const QList<Entry> &entries() const { return entries_; }
    bool isEmpty() const { return entries_.isEmpty(); }

    // One "key=kind:value" line per entry, keys in lower case.
    QStringList toLines() const;
    // Adds one line; returns false (and keeps the raw value as text) when the kind or value is bad.
    bool addLine(const QString &line);

    static bool sameValue(const QVariant &a, const QVariant &b);

private:
    int find(const QString &key) const;
    QList<Entry> entries_;
};

// The stored controls of one window.
class VexaFormBag
{
public:
    struct Instance {
        QString name;
        int index = -1;                 // -1: not part of a control array
        QString progId;                 // "VexaControls.VexaText"
        QMap<QString, QString> host;    // left, top, width, height, tag, visible
        VexaPropertyBag bag;            // control keys and the host's _extentx/_extenty
    };

    QList<Instance> instances;
    // Lines that could not be read on loading ("line 12: ...").
    QStringList problems;

    QString toText() const;
    static VexaFormBag fromText(const QString &text);
    bool save(const QString &path, QString *error = nullptr) const;
    static VexaFormBag load(const QString &path, bool *ok = nullptr);
};
