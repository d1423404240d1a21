/*
 * Holds the one shared g; reiniciaGlobais resets it to a default-built Globais.
 */
#include "startup/Globais.h"

Globais g;

void reiniciaGlobais()
{
    g = Globais{};
}
