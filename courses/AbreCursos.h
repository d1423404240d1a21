// How the class windows are reached from the other parts of the program.
#pragma once

// Shows the class chooser modally. The caller sets modoescolha (1 enrolment, 3 and 65 class-scoped
// reports, 4 class change, 5 recovery from the archive, 100 class edit) and that mode's presets
// first, and reads the outcome from the program-wide variables afterwards.
void AbreEscolhaTurma();

// The main window's class entries.
// "&Alterar" under "&Turma" once the school record exists: the chooser in edit mode.
void AlteraTurma();
// "&Incluir" under "&Turma" and the toolbar's "Turma": the class form in insert mode.
void IncluiTurma();
// "&Excluir" under "&Turma": deletes classes, one after the other, while any is left.
void ExcluiTurma();
// "Todos Alunos da Turma..." under "Enviar para Arq. Morto".
void EnviaTurmaArquivoMorto();
// "Acertar Numeração do Diário".
void AjustaDiarioTurma();
