// A large school for the benchmarks: 20,000 people with their documents and twelve month rows,
// 100 classes, and ten years of grades, payments and transcript rows for every student, each paid
// month also in the cash book.
#pragma once

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QString>
#include <QWidget>

#include <functional>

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

// A file named `nome` for a benchmark to write as the operator would: outside the program folder
// (where the program writes nothing an operator chooses), and not there yet, so that nothing asks
// before replacing it. The folder lasts until the process ends.
QString arquivoNovoDoOperador(const QString &nome);

// The school sizes of the benchmarks that grow with it, as their argument: 2,000 and 20,000 people,
// and 100,000 when KVD_BENCH_100000 is set in the environment. That file takes about two minutes
// and 2.5 GB to generate the first time (kept under build/bench-dados), so it is opt-in:
//   KVD_BENCH_100000=1 build/bin/bench_grades --benchmark_filter=Abre
void tamanhosEscola(benchmark::internal::Benchmark *b);
// The same without the small school: 20,000 people, and 100,000 when asked for.
void tamanhosGrandes(benchmark::internal::Benchmark *b);

// The school of `pessoas` people in a temporary program folder of its own (copied from the cache
// under `pastaCache` the first time), opened as the program opens it; the windows are unloaded
// when another size was open. Nothing happens when it is already the open one. In a fresh process
// of emProcessosNovos or primeiraAbertura, the school is the one its parent process has open, and
// it is opened through the program's start-up (iniciaComoPrograma).
void abreEscola(const QString &pastaCache, int pessoas);

// Runs `acao` and returns once `alvo` has been painted after it; with `depoisDe`, once it has been
// painted after that became true (what the user waits to see, not an earlier repaint).
void esperaPintura(QWidget *alvo, const std::function<void()> &acao, const std::function<bool()> &depoisDe = {});

// Shows `janela` as the program shows its windows (their Show()) and returns once its first paint is
// done: what the user waits for between the click and the window on the screen.
void mostraPintada(QWidget *janela);

// The program's start-up as the user sees it, on the open school's folder, up to the main window
// painted: the splash opens the database, the entry and login windows are shown and the main window
// comes up (the operator's password is not typed).
void iniciaComoPrograma();

// What a user does between the main window on the screen and the first window asked for: a look
// at the screen and a reach for the menu, a second or so, while the program's event loop turns,
// then the key that asks for the window (a Shift pressed here, which asks for nothing).
constexpr int pausaDoUsuarioMs = 1000;
void esperaOUsuario();

// Runs this benchmark (`nome`, at the size of its argument) again in fresh processes, one per
// iteration, each started from nothing on the same school and taken through the program's start-up
// (abreEscola does that in such a process); `medida` then gives that process's figure in ms, which
// becomes the iteration's time (the benchmark uses manual time); `antes`, when given, runs here,
// untimed, before each fresh process. Returns true in the fresh process itself, which ends once
// `medida` has run.
bool emProcessosNovos(benchmark::State &state, const char *nome, const std::function<double()> &medida,
                      const std::function<void()> &antes = {});
// The ms since the process that runs emProcessosNovos' `medida` was started.
double msDesdeOInicioDoProcesso();
// One figure of `medida` (in whatever unit it gives) in a fresh process, as emProcessosNovos takes it,
// for a figure that is not the iteration's time; negative when the process gave none. The fresh
// process runs the benchmark again and ends at its first call of this, once `medida` has run: one
// such figure per benchmark.
double figuraDeUmProcessoNovo(benchmark::State &state, const char *nome, const std::function<double()> &medida);

// Times per iteration `abre()` (the window made and loaded; it returns the window), its showing and
// its first paint, and runs `fecha()` untimed after it, with the deferred deletes run at once: the
// benchmark loop has no event loop, so a closed window would otherwise stay in memory. Prints beside
// the figure the resident memory after the last close (mem_MiB), the widgets still alive then
// (widgets), and, at 100,000 people, the figure as a multiple of the same window's at 20,000
// (vezes_20000, budget alvo_vezes). `nome` is the benchmark's own name (__func__): the first
// opening after the program's start-up and the user's pause (esperaOUsuario), in a fresh process, is
// timed by running it again there (primeira_ms, the median of three processes; the budget is the
// same alvo_ms).
void registraAbertura(benchmark::State &state, const char *nome, double msPorAbertura);
double primeiraAbertura(benchmark::State &state, const char *nome, const std::function<double()> &abreUmaVez);
template <class Abre, class Fecha>
void aberturas(benchmark::State &state, const char *nome, Abre abre, Fecha fecha)
{
    const auto abreEPinta = [&abre] {
        QElapsedTimer t;
        t.start();
        mostraPintada(abre());
        return t.nsecsElapsed() / 1e6;
    };
    const double primeira = primeiraAbertura(state, nome, abreEPinta);
    double ms = 0;
    for (auto _ : state) {
        ms += abreEPinta();
        state.PauseTiming();
        fecha();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    registraAbertura(state, nome, state.iterations() ? ms / double(state.iterations()) : 0);
    if (primeira >= 0) state.counters["primeira_ms"] = primeira;
}

// Takes the file `arquivo` and its log of saves out of the system's cache (what of them is still to
// be written goes to the disk first): their next reads come from the disk, as on a file just
// restored or read by nobody since the machine started.
void tiraDoCacheDoSistema(const QString &arquivo);

// `origem` copied to `copia` and the copy synced to its disk: the milliseconds it took, the plain
// copy a backup or a restore is held against.
double copiaSincronizadaMs(const QString &origem, const QString &copia);

// Resident memory of the process now, in MiB.
double memoriaResidenteMiB();

// Disk syncs (fsync and fdatasync calls) the process has made so far: the benchmark programs that
// link this library count them, whatever file they are made on.
long sincronias();
// Prints the syncs per iteration since `antes` (syncs) beside their budget (alvo_syncs).
void registraSincronias(benchmark::State &state, long antes, double alvo = 1);

// The body of every benchmark program's main(): runs the registered benchmarks under a
// QCoreApplication. No benchmark waits on a box: one that comes up is answered with its default
// button (input boxes and choosers as cancelled) and fails the benchmark, its text given as the
// error; the program then ends with 1.
int rodaBenchmarks(int argc, char **argv);
// The same under a QApplication on the offscreen platform (unless another is set), for benchmarks
// that open windows.
int rodaBenchmarksComJanelas(int argc, char **argv);

// The budget of a benchmark, in milliseconds per iteration, printed beside its figure as the
// counter "alvo_ms" (a sheet of labels: per 1,000 labels).
inline void alvo(benchmark::State &state, double ms) { state.counters["alvo_ms"] = ms; }

} // namespace bench
