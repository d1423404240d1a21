// The rules of the operators table that need no window: codes, the rights fields, the posts and
// the administrator that must remain.
#pragma once

#include "platform/dao/Recordset.h"

#include <QString>
#include <QStringList>

// The code of operator n: "01" ... "09", "10" ... "100".
QString CodigoOperador(int n);

// The twelve rights the operators window keeps, in the order it shows and writes them:
// inclui_ A, B, C, altera_ A, B, C, exclui_ A, B, C, visualiza_ A, B, C.
const QStringList &CamposDireitosOperador();

// The posts the window offers, in the order of its list. "SUPERVISOR" is never offered: only a
// login with the master password receives it.
const QStringList &CargosOperador();

// The most operators the table keeps.
constexpr int maximoOperadores = 50;

// The smallest code among "01" to "100" that no row of `rs` holds; "" when every one is taken.
// Leaves `rs` on its Primarykey index.
QString ProximoCodigoOperador(dao::Recordset &rs);

// True when a row other than the operator with code `codigo` holds the post "ADMINISTRADOR"
// (both trimmed). Rows are told apart by code, not by login, so that an administrator who
// changes his own login in the same edit is still counted as himself. Walks the table from its
// first row and leaves `rs` past its last row.
bool OutroAdministrador(dao::Recordset &rs, const QString &codigo);

// True when a row other than the operator with code `codigo` has the login `login` (trimmed, found
// the way the login window finds it: by the IndLogin index). Leaves `rs` on that index.
bool LoginDeOutroOperador(dao::Recordset &rs, const QString &login, const QString &codigo);

// Kept for the login, which calls them after loading an operator: neither changes anything.
void VerificaAdministrador();
void FazNada();
