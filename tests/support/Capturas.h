// Pictures of windows for a look by eye: taken only when KVD_CAPTURAS names a folder.
#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>

// The folder the pictures go to, ending in "/"; empty when none is asked for.
inline QString pastaCapturas()
{
    const QString pasta = qEnvironmentVariable("KVD_CAPTURAS");
    return pasta.isEmpty() ? pasta : pasta + QLatin1Char('/');
}

// Shows `w` and saves its picture as `arquivo` in the folder.
inline void salvaCaptura(QWidget &w, const QString &arquivo)
{
    w.show();
    QApplication::processEvents();
    w.grab().save(pastaCapturas() + arquivo);
}
