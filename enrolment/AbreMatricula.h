// How the enrolment windows are reached from the main window and the registration window.
#pragma once

// "&Aluno ou Funcionário" and the toolbar's "Cadastrar" (which first wants a course): the
// enrolment dialog, after the right to include.
void AbreMatricula();
void AbreMatriculaBarra();
// Going on enrolling after a save: the dialog emptied, after the right to include.
void ContinuaMatriculando();
// The person finder, modal, in the mode the caller set in modoescolha (1, 2 or 5).
void AbreLocalizaNome();
// "&Recuperar do Arq. Morto": the finder over the archive, after the right to include.
void RecuperaDoArquivoMorto();
// The main window's bar-code label sheets: "Todas" and "De uma turma".
void EtiquetasDeTodos();
void EtiquetasDeUmaTurma();
// The hooks of the registration window that lead here.
void LigaMatricula();
