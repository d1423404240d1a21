// The large school in a temporary program folder, opened by AbreBanco, for every benchmark of the
// courses and classes.
#pragma once

// Opens the school of `pessoas` people, unless it is the one open (see bench::abreEscola).
void preparaEscolaGrande(int pessoas = 20000);
