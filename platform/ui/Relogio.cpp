/*
 * A file-scope moment, invalid until a test fixes it, replaces the system clock while it is set,
 * and hoje takes its date from agora.
 */
#include "Relogio.h"

namespace ui {

namespace {
QDateTime momentoFixo;   // invalid: the system clock
} // namespace

QDate Relogio::hoje() { return agora().date(); }

QDateTime Relogio::agora()
{
    return momentoFixo.isValid() ? momentoFixo : QDateTime::currentDateTime();
}

void Relogio::fixa(const QDateTime &momento) { momentoFixo = momento; }

void Relogio::solta() { momentoFixo = QDateTime(); }

} // namespace ui
