// The start-up upgrade steps that bring an older database to the current layout, one change per
// start, and the creators of the scratch, cash-book and operators tables.
#pragma once

void AtualizaBoletoOutros();
void AtualizaCursosMaterias();
void AtualizaNotasMaterias();
void AtualizaHistoricoMaterias();
void AtualizaHistoricoConclusao();
void AtualizaHistoricoOperador();
void CriaTabelaAtempSempgt();
void CriaTabelaCaixa();
void AtualizaCaixaLancamento();
void AtualizaSituacaoTexto4();
void AtualizaEmpresaPublico();
void AtualizaDocumentosObs();
void CriaTabelaOpusua();
void AtualizaOpusuaSenha();        // widens `senha` and hashes the clear passwords of an older file
void AtualizaPessoalNascimento();
void AtualizaPessoalDiario();
void AtualizaColunasJanelas();     // payer, recovery-grade, rate and payment-key columns, silently
void AtualizaFinanceiraTaxas();   // the three rates as currency, keeping their values, silently
void AtualizaPagamentosChaves();  // fills a missing payment key of the rows of a real year, silently
void AtualizaMesesAno();           // the year of the month tables' times, silently
void AtualizaCamposAlargados();    // the fields later layouts made wider, in place, silently
