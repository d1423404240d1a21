/*
 * Puts the wait pointer on at construction and takes it off exactly once, by restaura() or by the
 * destructor.
 */
#include "CursorEspera.h"

#include <QApplication>

namespace ui {

CursorEspera::CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }

CursorEspera::~CursorEspera() { restaura(); }

void CursorEspera::restaura()
{
    if (!ativo_)
        return;
    ativo_ = false;
    QApplication::restoreOverrideCursor();
}

QCursor CursorEspera::proibido() { return QCursor(Qt::ForbiddenCursor); }

} // namespace ui
