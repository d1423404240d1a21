// How the program comes up: the hooks between modules, then the first opening of the database.
#pragma once

// Connects the modules that reach each other through hooks (the database closes when the
// program ends at once; a missing database file leads to the backup window).
void LigaModulos();

// Runs the start-up of the program and returns the process exit code.
int IniciaPrograma();
