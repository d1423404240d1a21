// The main window's report entries: each one guards, asks for its subject and runs its template
// through LancaRelatorio.
#pragma once

// "Notas": "&Geral" and "&Por turma".
void NotasGeral();
void NotasPorTurma();
// "Relação Geral de Alunos e Funcionários", "Relação de Turmas / Vagas", "&Tabela de Preço".
void RelacaoGeral();
void RelacaoTurmas();
void TabelaDePreco();
// "&Aniversariantes": "&Do dia" and "Do &mês".
void AniversariantesDoDia();
void AniversariantesDoMes();
// "&Folha de Freqüência".
void FolhaDeFrequencia();
// "&Carteiras": "Todos os alunos", "Um aluno", "Uma Turma".
void CarteirasTodas();
void CarteiraUmAluno();
void CarteirasTurma();
// "Eti&queta de endereço": "Todas as etiquetas", "Uma etiqueta", "De uma turma".
void EtiquetasTodas();
void EtiquetaUma();
void EtiquetasTurma();
// "&Ficha Individual (Pessoal)" and "Folha de fo&tos para scanear".
void FichaIndividual();
void FolhaDeFotos();

// "Importar alunos Listagem em Excel" once the access prompt is passed: the import window.
void AbreImportacao();

// The recount of every class's headcount from the people table: a person counts for the class
// whose name equals the person's class with blanks around it removed, letter case counting.
// Writes only the counts that differ, in one transaction; returns how many it wrote.
int RecontaTurmas();
// How many people were born on `dia` of `mes` (dia 0: anywhere in the month).
int ContaAniversariantes(int dia, int mes);
