// The looks at a file's name that the program makes: a test may act right after one (stat, as before it
// opens a file from outside), as another program could between the look and the open (put a pipe in the
// file's place), or see what the window showed then (its pointer); or make one fail, as a disk that
// refuses it would. Every other look goes to the system's own.
#pragma once

#include <QString>
#include <functional>

namespace olhar {

// `acao` runs right after every look (stat) at `caminho` from now on; an empty `caminho` stops it.
void aoOlhar(const QString &caminho, std::function<void()> acao);
// How many times the name has been looked at since.
int vezes();
// Look number `vez` by stat at a path that ends with `fim` from now on, by this thread (the start's own
// looks at the school's file), fails with `erro`, as a disk that refuses it would; how many such looks
// this thread made since, and whether the one armed failed. An empty `fim` arms nothing.
void falhaAoOlhar(const QString &fim, int erro, int vez = 1);
// The same for every look (stat, lstat, statx: the program's own and Qt's) by every thread whose name
// begins with `fio`, counted together: the program's own threads (the statistics' kvd-fundo-estat, the
// log's checkpoints' kvd-fundo-log, the parallel check's kvd-verifica, the page walks' kvd-paginas); with
// "", every thread but the work nobody waits for (kvd-fundo-*), which runs when the machine lets it, as
// the refused reads count.
void falhaAoOlharNosFios(const QString &fim, const char *fio, int erro, int vez = 1);
int olhadas();
bool recusou();

}   // namespace olhar
