// What the main window and the registration window open of the grade subsystem.
#pragma once

#include <QString>

// "&Notas" of the main window: the grade window, modally, unless there is nobody registered.
void AbreNotas();
// The grade window for one student (the registration window's button): the student chosen and
// looked up at once.
void AbreNotasPara(const QString &item, const QString &matricula);
// "Confi&guração" > "&Situação": the grade rules window, modally.
void AbreSituacao();
