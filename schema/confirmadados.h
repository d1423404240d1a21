// Creators of the archive, transcript, declaration and bank-slip tables, and the two routines
// that open the archive and complete the financial settings table.
#pragma once

// Each makes sure its table exists; a table that exists is left as it is.
void CriaTabelaMorto();
void CriaTabelaHistorico();
void CriaTabelaDeclaraDiploma();
void CriaTabelaBoleto();

// Opens the archive table and lets it go; raises the engine's error (3078) when it is missing.
void AbreMorto();

// Gives `financeira` the rate fields tx_juros2, tx_multa2 and tx_desconto2 that it lacks, then
// re-runs the database-opening routine (schema::reabreBanco()).
void AtualizaTabelaFinanceira();
