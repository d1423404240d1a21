// How the main window opens the course windows: add, change and delete a course, and the
// subject grid. Each reopens the tables first.
#pragma once

// "C&urso" / "&Incluir": the course window, modal, taking new courses.
void AbreInclusaoCurso();
// "C&urso" / "&Alterar": the course picker, then the course window for the chosen course, again
// and again while the operator asks to go on.
void AbreAlteracaoCurso();
// "C&urso" / "&Excluir": the course picker in delete mode, again after each deletion while
// courses are left.
void AbreExclusaoCurso();
// "&Matérias": the subject grid, modal, when there is a course.
void AbreMaterias();
