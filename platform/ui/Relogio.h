// Today and now for the whole program; a test fixes them so that dates in results are known.
#pragma once

#include <QDate>
#include <QDateTime>

namespace ui {

class Relogio {
public:
    static QDate hoje();
    static QDateTime agora();

    // From now on hoje() and agora() give this moment (it does not advance).
    static void fixa(const QDateTime &momento);
    static void fixa(const QDate &dia) { fixa(QDateTime(dia, QTime(12, 0))); }
    // Back to the system clock.
    static void solta();
};

} // namespace ui
