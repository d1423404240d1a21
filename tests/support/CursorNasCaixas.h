// The pointer the window's thread shows: now, and when each message box comes up (the box then
// answered by the test's script), for the windows that work under the hourglass and must give the
// pointer back before they ask or tell anything.
#pragma once

#include "platform/ui/RespondeCaixas.h"

#include <QApplication>
#include <QCursor>
#include <QList>

// The pointer's shape now; -1 for the default pointer.
inline int cursorAgora() { return QApplication::overrideCursor() ? int(QApplication::overrideCursor()->shape()) : -1; }

// While it lives, the pointer shown when each box comes up is kept in `cursores`.
class CursorNasCaixas : public ui::RespondeCaixas {
public:
    CursorNasCaixas() : script_(ui::RespondeCaixas::instala(this)) {}
    ~CursorNasCaixas() override { ui::RespondeCaixas::instala(script_); }
    CursorNasCaixas(const CursorNasCaixas &) = delete;
    CursorNasCaixas &operator=(const CursorNasCaixas &) = delete;
    void responde(ui::CaixaVista &c) override
    {
        cursores << cursorAgora();
        script_->responde(c);
    }
    QList<int> cursores;

private:
    ui::RespondeCaixas *script_;
};
