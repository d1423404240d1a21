// How the time clock, the registration-number lookup and the attendance viewer are opened.
#pragma once

#include <QString>

// Shows the registration-number window modally in the mode `modofrequencia` holds, with
// `data` in its date label, and puts " " there when it closes (the time clock's openers).
void AbreRelogioPonto(const QString &data);

// The main window's "Re&gistrar Frequência": today's date in a box, then the time clock, modally.
void RegistraFrequencia();

// The registration window's "Localizar &Matricula": the same window, modally, in lookup mode.
void AbreLocalizaMatricula();

// The main window's "Verificar Frequência": the viewer, modally, when anybody is registered.
void AbreVerificaFrequencia();
