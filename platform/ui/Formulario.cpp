#include "Formulario.h"

#include "Aplicacao.h"
#include "Janelas.h"
#include "RegistroFormularios.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>

namespace ui {

Formulario::Formulario(QWidget *parent) : QDialog(parent) {}

void Formulario::preparaParaMostrar()
{
    if (isVisible())
        return;
    abridor_ = janelas::abridor(this);
    janelas::preparaParaMostrar(this, abridor_);
}

void Formulario::Show()
{
    preparaParaMostrar();
    show();
    rolaSeMaior(this);
    janelas::trazAFrente(this);
}

void Formulario::ShowModal()
{
    preparaParaMostrar();
    // Without a window manager a dialog opened from another one can come up behind it, and the
    // keyboard stays where it was: once it is on the screen it is raised and takes the keyboard.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible())
            return;
        rolaSeMaior(this);
        janelas::trazAFrente(this);
    });
    exec();
    // A test's device held while the window's loop ran goes on up from here.
    Aplicacao::relancaRetido();
}

void Formulario::defineSaida(QObject *botao) { saida_ = botao; }

void Formulario::Hide() { hide(); }

bool Formulario::event(QEvent *e)
{
    const bool r = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate) {
        janelas::aoAtivar(this, e);
        Form_Activate();
    } else if (e->type() == QEvent::WindowStateChange) {
        janelas::aoAtivar(this, e);
    } else if (e->type() == QEvent::Move) {
        janelas::aoMover(this, e);
    } else if (e->type() == QEvent::Hide && !e->spontaneous()) {
        janelas::aoEsconder(this, abridor_);
    }
    return r;
}

void Formulario::closeEvent(QCloseEvent *e)
{
    // done()/close() from code keep the window loaded.
    if (e->spontaneous()) {
        janelas::fechaPeloGerenciador(this, saida_, e);
        return;
    }
    QDialog::closeEvent(e);
}

void Formulario::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->ignore();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace ui
