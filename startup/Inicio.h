// How the program comes up: the hooks between modules, then splash, entry window, login and the
// main window.
#pragma once

#include "core/ExecutaTratador.h"

#include <functional>

// What the program sets up on its application object before anything else: database error
// numbers, the windows' look, Qt's translations, its name and the Brazilian locale.
void PreparaAplicacao();

// Connects the modules that reach each other through hooks (the database closes when the
// program ends at once; a missing database file leads to the backup window; every opening of the
// database sets the main window's menus).
void LigaModulos();

// One instance per program folder: a lock file there, held while the program runs (the system's flock
// on it, which a kill or a power cut lets go) and removed at the close, last of all that the close does
// (ui::Encerramento), while still held. False, after telling the user, when a live process holds it
// (another instance, or an earlier version's start taking it over), or when one cannot be made or one
// that nobody holds cannot be written anew in its place (a full disk: the box says so, where, and how
// much room the start needs; a disk that refuses the opening or the writing, and any other error, in
// the system's words; a look at the lock that the system refused, as a read it refused), with "Tentar
// de novo", which tries again, and "Sair"; nothing else is touched then. A folder where no lock can be
// made at all (a read-only disk, no right to make files there) does not stop the start (its saves say
// what fails).
bool TravaPastaPrograma();

// Runs the program (once TravaPastaPrograma() lets it): the splash (whose Load opens the database), which hands over to the entry
// window, which leads to the main window after a login or the first access. Returns the process
// exit code once the main window is gone.
int IniciaPrograma();
