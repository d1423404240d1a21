// File names in the program's folders: names that Windows compared without letter case are
// looked up without case, and a name from a user, a row or a file never leaves its folder.
#pragma once

#include <QString>

namespace ui {

// True for a plain name of one file in one folder: not empty, not "." or "..", no "/" or "\",
// not absolute, no drive letter, no NUL.
bool nomeSimples(const QString &nome);

// The full path of the entry of `pasta` whose name is `nome` without regard to letter case
// (an exact spelling wins); "" when there is none or `nome` is not a plain name.
QString achaSemCaixa(const QString &pasta, const QString &nome);

// `pasta`/`nome` when `nome` is a plain name, else "": for files the program is about to write.
QString caminhoDentro(const QString &pasta, const QString &nome);

} // namespace ui
