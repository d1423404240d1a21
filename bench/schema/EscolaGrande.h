// A large school for the benchmarks: 20,000 people with their documents and twelve month rows,
// 100 classes, and ten years of grades, payments and transcript rows for every student, each paid
// month also in the cash book.
#pragma once

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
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

// The school sizes of the benchmarks that grow with it, as their argument: 2,000 and 20,000 people,
// and 100,000 when KVD_BENCH_100000 is set in the environment. That file takes about two minutes
// and 2.5 GB to generate the first time (kept under build/bench-dados), so it is opt-in:
//   KVD_BENCH_100000=1 build/bin/bench_grades --benchmark_filter=Abre
void tamanhosEscola(benchmark::internal::Benchmark *b);

// The school of `pessoas` people in a temporary program folder of its own (copied from the cache
// under `pastaCache` the first time), opened as the program opens it; the windows are unloaded
// when another size was open. Nothing happens when it is already the open one.
void abreEscola(const QString &pastaCache, int pessoas);

// Times `abre()` per iteration and runs `fecha()` untimed after it, with the deferred deletes run
// at once: the benchmark loop has no event loop, so a closed window would otherwise stay in memory.
// Prints beside the figure the resident memory after the last close (mem_MiB), the widgets still
// alive then (widgets), and, at 100,000 people, the figure as a multiple of the same window's at
// 20,000 (vezes_20000, budget alvo_vezes).
void registraAbertura(benchmark::State &state, const char *janela, double msPorAbertura);
template<class Abre, class Fecha>
void aberturas(benchmark::State &state, const char *janela, Abre abre, Fecha fecha)
{
    qint64 ns = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        abre();
        ns += t.nsecsElapsed();
        state.PauseTiming();
        fecha();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    registraAbertura(state, janela, state.iterations() ? ns / 1e6 / double(state.iterations()) : 0);
}

// Resident memory of the process now, in MiB.
double memoriaResidenteMiB();

// Disk syncs (fsync and fdatasync calls) the process has made so far: the benchmark programs that
// link this library count them, whatever file they are made on.
long sincronias();
// Prints the syncs per iteration since `antes` (syncs) beside their budget (alvo_syncs).
void registraSincronias(benchmark::State &state, long antes, double alvo = 1);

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
