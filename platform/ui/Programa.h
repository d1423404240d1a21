// The program's title, shown by windows and message boxes that carry none of their own, and what every
// program of the installation does first.
#pragma once

#include <QString>

namespace ui {

class Programa {
public:
    // "KORVANDILE / 2017" until the program sets another one.
    static QString titulo();
    static void defineTitulo(const QString &titulo);

    // A process that holds a database key (typed, drawn or read) or the school's rows in memory calls
    // this on its first line: a crash writes no core file of them (the limit cannot be raised again, by
    // this process or a program it starts), and no other process of the same user reads that memory
    // through the debugging interface.
    static void semDespejoDeMemoria();
};

} // namespace ui
