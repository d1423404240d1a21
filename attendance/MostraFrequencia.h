// The month grids: copy the current row of a month recordset into the viewer's day boxes and fit
// rows 29 to 31 to the month. One fill serves the twelve months.
#pragma once

#include "attendance/Frequencia.h"

// Fills the viewer's grid from the current row of `mes`'s recordset. The row is read in full
// before any box changes, so a storage error (raised to the caller) leaves the grid as it was.
void MostraFrequencia(const frequencia::Mes &mes);

void MostraFrequenciaJaneiro();
void MostraFrequenciaFevereiro();
void MostraFrequenciaMarco();
void MostraFrequenciaAbril();
void MostraFrequenciaMaio();
void MostraFrequenciaJunho();
void MostraFrequenciaJulho();
void MostraFrequenciaAgosto();
void MostraFrequenciaSetembro();
void MostraFrequenciaOutubro();
void MostraFrequenciaNovembro();
void MostraFrequenciaDezembro();
