// How the program reads a grade or a grading setting written as text.
#pragma once

#include <QString>

// The leading number of a text with '.' as its only decimal point; blanks are skipped, anything else
// that cannot continue the number ends it, and a text without leading digits reads 0.
double leNumeroPonto(const QString &texto);

// A grade text as a number: its first comma is the decimal point, then as leNumeroPonto.
double leNota(const QString &texto);
