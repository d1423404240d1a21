// The program's title, shown by windows and message boxes that carry none of their own.
#pragma once

#include <QString>

namespace ui {

class Programa {
public:
    // "KORVANDILE / 2017" until the program sets another one.
    static QString titulo();
    static void defineTitulo(const QString &titulo);
};

} // namespace ui
