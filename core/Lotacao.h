// The headcount of a class (turmas.totaldealuno): every writer that moves students moves it here.
#pragma once

#include <QString>

// Adds `delta` to the headcount of the class named `turma` (trimmed; names compare as the class
// index does), never going below 0. A name that no class carries changes nothing. Runs inside the
// caller's transaction when there is one.
void moveLotacao(const QString &turma, int delta);
