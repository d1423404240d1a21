// How the program's windows stand among themselves and on the screen, shared by Formulario and
// FormularioPrincipal: which window opened which, bringing a dialog to the front and giving the
// keyboard back to its opener when it closes, the window manager's close, and fitting the screen.
// Without a window manager nobody else does any of it.
#pragma once

#include <QPointer>
#include <QSize>

class QCloseEvent;
class QCoreApplication;
class QEvent;
class QWidget;

namespace ui {

// Centres the window on the screen's available area with the window manager's frame round it (its
// own once it has one, before that the widest one seen on the program's windows): a window's
// position is its frame's, and a window that fits with its frame asks for a place where it is
// whole from the first, before the window manager frames it.
void centraNaTela(QWidget *janela);

// Takes the screen's available area where the window's designed size, with the window manager's
// frame, does not fit it (maximised, its fixed size lifted) and keeps the designed size, centred
// with its frame, where it does.
void cabeNaTela(QWidget *janela);

// A window larger than the screen's available area (one that places its own controls and is not
// maximised) keeps its layout inside a scroll area that fits the area, so every control stays
// reachable; a window that fits is left alone. The controls keep their places, counted inside the
// scrolled area. The window manager's frame and title bar count: before the window has its own,
// `bordas` or the widest one seen on the program's windows stands in; called again once the
// window is shown and framed, it makes the window with the frame it got fit the area.
void rolaSeMaior(QWidget *janela, const QSize &bordas = QSize());

namespace janelas {

// The window that is opening `janela` now: the active window, or the shown window of the program
// that was active last (between one window closing and the next one getting the keyboard there
// may be no active window).
QWidget *abridor(QWidget *janela);

// Makes `janela` transient for `abridor` (the window manager keeps it above its opener instead of
// tying it to a hidden top-level window) and fits it to the screen; nothing while it is shown.
void preparaParaMostrar(QWidget *janela, QWidget *abridor);

// Raises and activates the window once it is on the screen, restoring it when it was minimised.
// The windows it opened that are still shown stay over it (the keyboard goes to the one on top):
// a window stands over its opener, with or without a window manager.
void trazAFrente(QWidget *janela);

// What the windows' event() does with the activation and window-state events: remembers the
// program's last active window; a window that a modal dialog blocks brings that dialog back to the
// front instead, a modal dialog minimised comes back at once, and a maximised window without a
// maximise button that the window manager gives back its size is maximised again.
void aoAtivar(QWidget *janela, QEvent *e);

// What the windows' event() does with a move the window system reports: the first one after a
// window is shown is the window manager framing and placing it, and a window whose frame then
// reaches past the screen's available area is fitted again (rolaSeMaior).
void aoMover(QWidget *janela, QEvent *e);

// A window that is hidden gives the activation back to the window that opened it when it held it.
void aoEsconder(QWidget *janela, QWidget *abridor);

// The toolkit's own dialogs (message and input boxes, the file and folder choosers, the print
// dialog and the dialogs they open) do the same: when one closes holding the keyboard, the window
// it stands over gets it back. Installed once on the application (ui::Aplicacao does it).
void devolveTecladoDosDialogos(QCoreApplication *app);

// A close the window manager asks for (close box, Alt+F4): it presses the window's exit button
// when the window names one (refused while the button is disabled or hidden); without one, a window
// designed with a close box unloads, and any other refuses the close.
void fechaPeloGerenciador(QWidget *janela, QObject *saida, QCloseEvent *e);

} // namespace janelas

} // namespace ui
