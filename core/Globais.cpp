/*
 * Holds the one shared block that reiniciaGlobais resets wholesale to its defaults.
 */
#include "core/Globais.h"

Globais g;

void reiniciaGlobais()
{
    g = Globais{};
}
