// The pictures of the main window's toolbar buttons and the program icon, drawn by the program.
#pragma once

#include <QIcon>

// The picture of toolbar button 1 to 9 (Cadastrar, Pesquisar, Turma, Pagamentos, Backup, Notas,
// Boleto, Logoff, Cadastros).
QIcon IconeBotaoPrincipal(int indice);

// The program icon.
QIcon IconePrograma();
