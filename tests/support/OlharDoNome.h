// The look at a file's name (stat) that the program makes before it opens a file from outside: a
// test may act at that moment, as another program could between the look and the open (put a pipe
// in the file's place), or see what the window showed then (its pointer). Every other look goes
// to the system's own.
#pragma once

#include <QString>
#include <functional>

namespace olhar {

// `acao` runs right after every look at `caminho` from now on; an empty `caminho` stops it.
void aoOlhar(const QString &caminho, std::function<void()> acao);
// How many times the name has been looked at since.
int vezes();
// Look number `vez` at `caminho` from now on, by this thread, fails with `erro`, as a disk that refuses
// it would; how many looks at it this thread made since, and whether the one armed failed.
void falhaAoOlhar(const QString &caminho, int erro, int vez = 1);
int olhadas();
bool recusou();

}   // namespace olhar
