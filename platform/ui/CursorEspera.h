// The hourglass while a long piece of work runs: on from construction until restaura() or the
// end of the scope, whichever comes first. Also the "no drop" pointer of drag targets.
#pragma once

#include <QCursor>

namespace ui {

class CursorEspera {
public:
    CursorEspera();
    ~CursorEspera();
    CursorEspera(const CursorEspera &) = delete;
    CursorEspera &operator=(const CursorEspera &) = delete;

    // Puts the default pointer back now (for a message shown before the work ends).
    void restaura();

    // The pointer a control shows where nothing can be dropped.
    static QCursor proibido();

private:
    bool ativo_ = true;
};

} // namespace ui
