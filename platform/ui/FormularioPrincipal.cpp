#include "FormularioPrincipal.h"

#include "RegistroFormularios.h"

#include <QCloseEvent>

namespace ui {

FormularioPrincipal::FormularioPrincipal(QWidget *parent) : QMainWindow(parent) {}

void FormularioPrincipal::Show()
{
    show();
    raise();
    activateWindow();
}

void FormularioPrincipal::Hide() { hide(); }

bool FormularioPrincipal::event(QEvent *e)
{
    const bool r = QMainWindow::event(e);
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return r;
}

void FormularioPrincipal::closeEvent(QCloseEvent *e)
{
    if (e->spontaneous()) {
        e->accept();
        RegistroFormularios::descarrega(this);
        return;
    }
    QMainWindow::closeEvent(e);
}

} // namespace ui
