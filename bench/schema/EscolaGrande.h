// A large school for the benchmarks: 20,000 people with their documents and twelve month rows,
// 100 classes, and ten years of grades, payments and transcript rows for every student, each paid
// month also in the cash book.
#pragma once

#include <benchmark/benchmark.h>

#include <QString>

namespace bench {

struct TamanhoEscola {
    int pessoas = 20000;
    int turmas = 100;
    int cursos = 10;
    int anos = 10;        // years of grades, payments and transcript rows per student
    int primeiroAno = 2015;
};

// Writes the database file `arquivo` (replacing it) at the latest layout, filled as above,
// encrypted with `senha`. The program-wide connection must not be open.
void geraEscolaGrande(const QString &arquivo, const QString &senha, const TamanhoEscola &t = {});

// The file under `pasta` named for the size, generated the first time it is asked for and kept
// for later runs. Returns its path.
QString escolaGrandeEmCache(const QString &pasta, const QString &senha, const TamanhoEscola &t = {});

// Points the program at a temporary program folder (KORVANDILE_HOME, XDG_CONFIG_HOME) holding a
// copy of the cached large school under `pastaCache`; the folder lasts until the process ends.
// Later calls do nothing. Returns false when it was already in place.
bool instalaEscolaGrande(const QString &pastaCache, const TamanhoEscola &t = {});

// The same, for benchmarks that only need the folder's path.
QString programaComEscolaGrande(const QString &pastaDados);

// The body of every benchmark program's main(): runs the registered benchmarks under a
// QCoreApplication.
int rodaBenchmarks(int argc, char **argv);
// The same under a QApplication on the offscreen platform (unless another is set), for benchmarks
// that open windows.
int rodaBenchmarksComJanelas(int argc, char **argv);

// The budget of a benchmark, in milliseconds per iteration, printed beside its figure as the
// counter "alvo_ms" (a sheet of labels: per 1,000 labels).
inline void alvo(benchmark::State &state, double ms) { state.counters["alvo_ms"] = ms; }

} // namespace bench
