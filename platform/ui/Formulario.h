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

protected:
    bool event(QEvent *e) override;
    // The close box unloads the window, as it always did.
    void closeEvent(QCloseEvent *e) override;
    // Esc does not close a window by itself; a window that wants it handles it.
    void keyPressEvent(QKeyEvent *e) override;
};

} // namespace ui
