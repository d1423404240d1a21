// Base of a main window (menus, toolbar, status bar): a QMainWindow that takes part in the
// form registry like Formulario does.
#pragma once

#include "CicloDeVida.h"

#include <QMainWindow>
#include <QPointer>

namespace ui {

class FormularioPrincipal : public QMainWindow, public CicloDeVida {
    Q_OBJECT
public:
    explicit FormularioPrincipal(QWidget *parent = nullptr);

    void Show();
    void Hide();

    // As Formulario::defineSaida: the button a close by the window manager presses.
    void defineSaida(QObject *botao);

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QPointer<QObject> saida_;
};

} // namespace ui
