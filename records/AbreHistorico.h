// What the main window opens of the transcripts: the transcript window in its two modes.
#pragma once

// Makes sure the transcript table exists, then shows the transcript window modally: the
// transcript mode ("Histórico"), or with `declaracao` the declaration mode ("Declaração").
void AbreHistorico(bool declaracao);
