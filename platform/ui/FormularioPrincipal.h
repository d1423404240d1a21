// Base of a main window (menus, toolbar, status bar): a QMainWindow that takes part in the
// form registry like Formulario does.
#pragma once

#include "CicloDeVida.h"

#include <QMainWindow>

namespace ui {

class FormularioPrincipal : public QMainWindow, public CicloDeVida {
    Q_OBJECT
public:
    explicit FormularioPrincipal(QWidget *parent = nullptr);

    void Show();
    void Hide();

protected:
    bool event(QEvent *e) override;
    // The close box unloads the window.
    void closeEvent(QCloseEvent *e) override;
};

} // namespace ui
