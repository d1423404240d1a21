// How the enrolment windows are reached from the main window and the registration window.
#pragma once

// "&Aluno ou Funcionário" and the toolbar's "Cadastrar" (which first wants a course): the
// enrolment dialog, after the right to include.
void AbreMatricula();
void AbreMatriculaBarra();
// Going on enrolling after a save: the dialog emptied, after the right to include.
void ContinuaMatriculando();
// The main window's bar-code label sheets: "Todas" and "De uma turma".
void EtiquetasDeTodos();
void EtiquetasDeUmaTurma();
// The hooks of the registration window that lead here.
void LigaMatricula();
