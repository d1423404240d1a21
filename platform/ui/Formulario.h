// Base of the program's dialog windows: a QDialog that takes part in the form registry.
//
//     class frmlogin : public ui::Formulario {
//         Q_OBJECT
//     public:
//         frmlogin();                      // builds the controls, in twips (Geometria.h)
//         void Form_Load() override;       // runs on the first touch, not shown yet
//     };
//     Form<frmlogin>().txtsenha->setText("");   // first touch loads it
//     Form<frmlogin>().ShowModal();             // waits until it is hidden or unloaded
//     Unload<frmlogin>();                       // the next touch makes a fresh one
//
// Windows are made only through Form<F>(); never with new or on the stack.
#pragma once

#include "CicloDeVida.h"

#include <QDialog>
#include <QPointer>

namespace ui {

class Formulario : public QDialog, public CicloDeVida {
    Q_OBJECT
public:
    explicit Formulario(QWidget *parent = nullptr);

    // Shows the window without waiting.
    void Show();
    // Shows the window and waits until it is hidden or unloaded.
    void ShowModal();
    // Hides it; it stays loaded with everything typed in it.
    void Hide();

    // The window's own way out: its exit or cancel button (or a plugin button with a Click, or a
    // menu entry). A close the window manager asks for (close box, Alt+F4) presses it, questions
    // included, and is refused while it is disabled or hidden. A window that names none unloads by
    // such a close when it was designed with a close box, and refuses it otherwise.
    void defineSaida(QObject *botao);

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    // Esc does not close a window by itself; a window that wants it handles it.
    void keyPressEvent(QKeyEvent *e) override;

private:
    // Each show ties the window to the window that opened it: the window manager keeps it above
    // that one, and it gets the keyboard back when this one goes.
    void preparaParaMostrar();

    QPointer<QObject> saida_;
    QPointer<QWidget> abridor_;
};

} // namespace ui
