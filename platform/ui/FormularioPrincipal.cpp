/*
 * Main window that raises itself when shown and reports its activation to the window bookkeeping
 * and to its own Form_Activate. A close asked for by the window manager is handed to the window's
 * exit control.
 */
#include "FormularioPrincipal.h"

#include "Janelas.h"

#include <QCloseEvent>

namespace ui {

FormularioPrincipal::FormularioPrincipal(QWidget *parent) : QMainWindow(parent) {}

void FormularioPrincipal::Show()
{
    show();
    janelas::trazAFrente(this);
}

void FormularioPrincipal::Hide() { hide(); }

void FormularioPrincipal::defineSaida(QObject *botao) { saida_ = botao; }

bool FormularioPrincipal::event(QEvent *e)
{
    // The base class handles the event first, so the activation hooks see the window already
    // active.
    const bool r = QMainWindow::event(e);
    if (e->type() == QEvent::WindowActivate) {
        janelas::aoAtivar(this, e);
        Form_Activate();
    } else if (e->type() == QEvent::WindowStateChange) {
        janelas::aoAtivar(this, e);
    }
    return r;
}

void FormularioPrincipal::closeEvent(QCloseEvent *e)
{
    if (e->spontaneous()) {
        janelas::fechaPeloGerenciador(this, saida_, e);
        return;
    }
    QMainWindow::closeEvent(e);
}

} // namespace ui
