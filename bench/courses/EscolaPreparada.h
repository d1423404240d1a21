// The large school in a temporary program folder, opened by AbreBanco once, for every benchmark of
// the courses and classes.
#pragma once

// Prepares it on the first call; later calls do nothing.
void preparaEscolaGrande();
