// Posts a synthetic key press and release to one given control; it arrives once control
// returns to the event loop, as a typed key would. Never sent to "whatever is active".
#pragma once

#include <Qt>

class QWidget;

void EnviaTecla(QWidget *alvo, int tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier);
