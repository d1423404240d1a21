// What every grade box does with its events, in the grade window and in the grade rules window:
// the key filter (Enter moves on to the next field), and the rewrite when the focus leaves.
#pragma once

class QEvent;
class QKeyEvent;
class QLineEdit;
class QWidget;

namespace notas {

// Applies the grade box rules to one event of `caixa`; true when the event is consumed.
bool trataEventoCaixaNota(QLineEdit *caixa, QEvent *e);

// Leaves the box that has the focus in `janela`, as a click on a button would: its rewrite runs
// before the action that a button's key started without moving the focus.
void saiDaCaixaAtual(QWidget *janela);

// Enter's move to the next field, queued as a typed Tab would be.
void proximoCampoDepois(QWidget *w);

} // namespace notas
