// The rights check that the windows run before including, altering, excluding or viewing.
#pragma once

#include <QString>

// The kinds of work of the "Cadastro" group (people, courses, classes).
constexpr int acessoInclui = 0;
constexpr int acessoAltera = 1;
constexpr int acessoExclui = 13;
// The financial group's right to exclude.
constexpr int acessoExcluiFinanceiro = 15;
// The financial group's "Acesso" right, which opens the payment desk and the financial settings.
constexpr int acessoFinanceiro = 17;
// Putting a backup in place of the school's data: its operators and their rights go with it, so only
// an operator who may change everything (OperadorAdministrador) restores, or anyone while no operator
// is registered (the first access).
constexpr int acessoRecuperaBackup = 18;

// Whether the logged-in operator may do the kind of work `tipo` names (0 include, 1 alter and
// 13 exclude people, 12 closing, 14 alter, 15 exclude and 16 view financial work, 17 the financial group's access,
// 18 restoring a backup; any other kind is allowed). When not, shows the denial message with the caller's buttons and
// title first. Only a right that holds True allows: no login yet, or the first access, denies (but the
// restore, while no operator is registered).
bool VerificaAcesso(int tipo, int botoes = 0, const QString &titulo = {});

// Whether no one can log in yet: no operator is registered (a new installation's first access, or a
// school whose operators were never made). What the program lets anyone do before a login holds only
// then.
bool NenhumOperadorCadastrado();

// Whether the logged-in operator may change everything: the post "ADMINISTRADOR", or "SUPERVISOR" as
// the master password logs in, in capitals or not. The first access is neither.
bool OperadorAdministrador();
