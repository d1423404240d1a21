// Typing as the keyboard types: key by key, accented letters as the keys that give them.
#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

// Types the text key by key into `w`, accented letters included.
inline void digita(QWidget *w, const QString &texto)
{
    for (QChar c : texto) {
        const Qt::Key k = c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, w, k, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, k, QString(c), Qt::NoModifier);
    }
}
