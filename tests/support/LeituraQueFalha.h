// A disk that refuses one read, or one opening, or gives one read short: the system's calls that read a file (read,
// pread, copy_file_range, and the C library's fread) and open one (open, open64) stand in for the C library's in the
// test programs that link it, and pass
// every call through to it, but the one a test arms.
#pragma once

#include <QString>

#include <cerrno>
#include <ostream>

namespace leitura {

// Read number `vez` (from 1, counted from now) of the file whose path ends with `fim`, by anyone (the
// program's own reads and the engine's, on any thread but those of the work nobody waits for: the
// refresh of the statistics and the idle copy of the log, which are neither counted nor refused), fails
// with the system's error `erro`; so do the `seguidas` - 1 reads of the file after it, and the reads after
// those go through. With `posicao` (0 or more), only the reads from that byte of the file count (a
// page's). A copy the kernel makes from the file (copy_file_range) is one read of it. Another call
// replaces what was armed.
void falhaNaLeitura(const QString &fim, int vez = 1, int erro = EIO, qint64 posicao = -1, int seguidas = 1);
// The same read instead comes back short, with no error: it gives `bytes` bytes at most (0: none, as
// at the file's end) though the file holds more, as the system may (a read interrupted by a signal
// after it began, a file system over the network); so do the `seguidas` - 1 reads of the file after
// it, and the reads after those go through whole.
void curtaNaLeitura(const QString &fim, int vez = 1, qint64 bytes = 0, int seguidas = 1);
// The reads of such a file since it was armed, and whether the armed one has struck.
int lidas();
bool falhou();
// The same for the reads of such a file through the C library's streams (fread, as the archive library
// reads), counted apart from the system's calls.
void falhaNaLeituraDoFluxo(const QString &fim, int vez = 1, int erro = EIO);
int lidasDoFluxo();
bool falhouFluxo();
// The same for the openings of a file whose path ends with `fim`, counted apart from the reads.
void falhaNaAbertura(const QString &fim, int vez = 1, int erro = EIO);
int abertas();
bool falhouAbertura();
// Nothing armed any more, reads or openings.
void desarma();

// A walk of refused calls, spread over several tests: the reads, or the openings, of the files whose path
// ends with `fim`, those whose number (from 1) leaves `resto` when divided by `passo`; `nome` names the
// test. With `nada`, a read is not refused but gives nothing, as at the file's end, though the file holds
// more.
struct Golpes {
    const char *nome;
    const char *fim;
    bool aberturas;
    int passo = 1;
    int resto = 0;
    bool nada = false;
};

inline std::ostream &operator<<(std::ostream &o, const Golpes &g) { return o << g.nome; }

// Call number `vez` of those `g` walks fails (falhaNaLeitura or falhaNaAbertura); how many of them were
// made since, and whether the armed one struck.
void arma(const Golpes &g, int vez);
int feitas(const Golpes &g);
bool golpeou(const Golpes &g);

}   // namespace leitura
