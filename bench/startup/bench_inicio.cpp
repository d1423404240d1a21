// The program's start-up on the large school (2,000 and 20,000 people, and 100,000 with
// KVD_BENCH_100000=1, see bench/schema/EscolaGrande.h): from the process started to the main window
// painted, each iteration a fresh process (the splash's opening of the database, the entry and
// login windows, the main window; the password is not typed). Whatever a window leaves for the
// program's start must not make this grow by more than it saves the window.
//
// Then what the program does while it waits for the user: the index of names read ahead
// (AntecipaIndiceDeNomes), on a connection opened anew (its page cache holds nothing), timed from
// its start to its end while the event loop turns, its wait after the main window's paint included.
// The first windows' figures (primeira_ms) count on it being done within the user's pause before
// them (the budget, bench::pausaDoUsuarioMs). Beside it: the longest the loop went without turning
// meanwhile, the median over the runs of each run's longest (parada_ms; the longest of all in
// parada_max_ms), against the same for the program's way of working by pieces (ui::AosPoucos) with
// pieces as long of plain reading of the file, over twice as long right after each run
// (parada_referencia_ms: what the machine alone lets such pieces keep the loop; budget
// alvo_parada_ms, one frame beyond that): a stall once in a run is the machine's, one in every run
// the reading's. Then the pages it read from the file (paginas), and a whole list of everybody by
// name read after it: the pages that list still had to read from the file (faltas, the most of any
// run: 0 when the cache kept the whole index) and its time (lista_ms), beside the same list read on
// a connection opened anew (lista_fria_ms), medians.
#include "bench/schema/EscolaGrande.h"
#include "bench/schema/Paradas.h"
#include "core/AbreBanco.h"
#include "core/ListaPessoas.h"
#include "platform/dao/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace {

void BM_Inicio(benchmark::State &state)
{
    bench::alvo(state, 1000);
    bench::abreEscola(QStringLiteral(KVD_BENCH_DADOS), int(state.range(0)));
    bench::emProcessosNovos(state, __func__, [] { return bench::msDesdeOInicioDoProcesso(); });
}
BENCHMARK(BM_Inicio)->Apply(bench::tamanhosEscola)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The same start-up on a file that holds no planner statistics (a restore of a file written
// elsewhere, say): every iteration starts on the school with its statistics dropped.
void semEstatisticas()
{
    auto &db = dao::Database::instance();
    db.execute(QStringLiteral("DROP TABLE IF EXISTS sqlite_stat1"));
    db.checkpoint();
}

void BM_InicioSemEstatisticas(benchmark::State &state)
{
    bench::alvo(state, 1000);
    bench::abreEscola(QStringLiteral(KVD_BENCH_DADOS), int(state.range(0)));
    bench::emProcessosNovos(
        state, __func__, [] { return bench::msDesdeOInicioDoProcesso(); }, semEstatisticas);
}
BENCHMARK(BM_InicioSemEstatisticas)
    ->Apply(bench::tamanhosEscola)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The first start after an upgrade, on a file of the previous version: the school with the index of
// the transcripts' names dropped before each iteration, which the start builds again (seconds at
// 100,000 people). BM_PrimeiraJanelaSemIndice is timed from the process started to its first window
// painted, whatever it is (the splash, saying that the file is being brought up to date): budget
// half a second, past which a user who double-clicked and sees nothing starts the program again.
// BM_InicioSemIndice is the whole start, to the main window painted.
void semIndiceDosNomes()
{
    auto &db = dao::Database::instance();
    db.execute(QStringLiteral("DROP INDEX IF EXISTS \"historico_nome\""));
    db.checkpoint();
}

// The ms from the process started to the first paint of any of its windows.
double primeiraPinturaMs = -1;
struct PrimeiraPintura : QObject {
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && primeiraPinturaMs < 0) primeiraPinturaMs = bench::msDesdeOInicioDoProcesso();
        return false;
    }
};

void BM_PrimeiraJanelaSemIndice(benchmark::State &state)
{
    bench::alvo(state, 500);
    static PrimeiraPintura vigia;
    QCoreApplication::instance()->installEventFilter(&vigia);
    bench::abreEscola(QStringLiteral(KVD_BENCH_DADOS), int(state.range(0)));
    bench::emProcessosNovos(
        state, __func__, [] { return primeiraPinturaMs; }, semIndiceDosNomes);
}
BENCHMARK(BM_PrimeiraJanelaSemIndice)
    ->Apply(bench::tamanhosGrandes)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The first start of a day: from the process started to the first paint of its first window (the
// splash, once the database is open and looked at), on the school as the program left it when it was
// closed the day before, nobody else with it open (the parent process opens and closes it as the
// program does before each fresh one, which is ended once it has painted); with its file out of the
// system's cache (`fria`, the second argument: 1) as after a night, or in it. Budget: half a second
// warm, a second cold (on a quiet machine).
void BM_PrimeiraJanela(benchmark::State &state)
{
    const bool fria = state.range(1) != 0;
    bench::alvo(state, fria ? 1000 : 500);
    static PrimeiraPintura vigia;
    QCoreApplication::instance()->installEventFilter(&vigia);
    bench::abreEscola(QStringLiteral(KVD_BENCH_DADOS), int(state.range(0)));
    auto &db = dao::Database::instance();
    const QString arquivo = db.path();
    bench::emProcessosNovos(
        state, __func__, [] { return primeiraPinturaMs; },
        [&db, arquivo, fria] {
            if (!db.isOpen()) AbreBanco();
            db.close();
            if (fria) bench::tiraDoCacheDoSistema(arquivo);
        });
    // Open again for the benchmarks after this one.
    if (!db.isOpen()) AbreBanco();
}
BENCHMARK(BM_PrimeiraJanela)
    ->ArgsProduct({{2000, 20000}, {0, 1}})
    ->Apply([](benchmark::internal::Benchmark *b) {
        if (!qEnvironmentVariableIsEmpty("KVD_BENCH_100000")) b->Args({100000, 0})->Args({100000, 1});
    })
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void BM_InicioSemIndice(benchmark::State &state)
{
    bench::abreEscola(QStringLiteral(KVD_BENCH_DADOS), int(state.range(0)));
    bench::emProcessosNovos(
        state, __func__, [] { return bench::msDesdeOInicioDoProcesso(); }, semIndiceDosNomes);
}
BENCHMARK(BM_InicioSemIndice)
    ->Apply(bench::tamanhosGrandes)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The memory a first start on a school without planner statistics (after an upgrade, a file restored
// from elsewhere) keeps once the start's refresh of them has ended: what the process took on from the
// main window painted to the refresh ended (retida_MiB, the most of the fresh processes; budget
// alvo_retida_MiB), which is what the refresh's connection held. The refresh reads every index of
// the file; once it is done, its connection's memory is the process's no longer.
void BM_MemoriaDepoisDasEstatisticas(benchmark::State &state)
{
    bench::abreEscola(QStringLiteral(KVD_BENCH_DADOS), int(state.range(0)));
    double retida = 0;
    for (auto _ : state) {
        state.PauseTiming();
        semEstatisticas();
        state.ResumeTiming();
        retida = std::max(retida, bench::figuraDeUmProcessoNovo(state, __func__, [] {
                              const double antes = bench::memoriaResidenteMiB();
                              AtualizaEstatisticas();
                              return bench::memoriaResidenteMiB() - antes;
                          }));
    }
    state.counters["retida_MiB"] = retida;
    state.counters["alvo_retida_MiB"] = 4;
}
BENCHMARK(BM_MemoriaDepoisDasEstatisticas)->Apply(bench::tamanhosEscola)->Iterations(3)->Unit(benchmark::kMillisecond);

// The pages the connection has had to read from the file so far.
int paginasLidas()
{
    int atual = 0, maximo = 0;
    sqlite3_db_status(dao::Database::instance().handle(), SQLITE_DBSTATUS_CACHE_MISS, &atual, &maximo, 0);
    return atual;
}

// The connection closed and opened again as the program opens it: nothing in its page cache.
void reabre()
{
    dao::Database::instance().close();
    AbreBanco();
}

// What one whole list of everybody by name costs now: its ms, and the pages it read from the file.
std::pair<double, int> umaLista()
{
    const int antes = paginasLidas();
    QElapsedTimer t;
    t.start();
    benchmark::DoNotOptimize(PessoasPorNome(false).size());
    return {double(t.nsecsElapsed()) / 1e6, paginasLidas() - antes};
}

void BM_LeituraAntecipada(benchmark::State &state)
{
    constexpr qint64 pedacoNs = 4'000'000;   // the reading's pieces, as AntecipaIndiceDeNomes takes them
    bench::alvo(state, bench::pausaDoUsuarioMs);
    bench::abreEscola(QStringLiteral(KVD_BENCH_DADOS), int(state.range(0)));
    std::vector<double> paradas, referencias, listasFrias, listas;
    int paginas = 0, faltas = 0;
    for (auto _ : state) {
        reabre();
        listasFrias.push_back(umaLista().first);
        reabre();
        const int antes = paginasLidas();
        QObject dono;
        QElapsedTimer total;
        total.start();
        AntecipaIndiceDeNomes(&dono);
        paradas.push_back(bench::maiorParada([] { return !AntecipandoIndiceDeNomes(); }, 60000));
        const double ms = double(total.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        if (AntecipandoIndiceDeNomes()) state.SkipWithError("a leitura antecipada não terminou");
        paginas = paginasLidas() - antes;
        // Pieces as long of plain reading of the file, for twice as long, right after it.
        referencias.push_back(bench::paradaComPedacos(2 * ms, pedacoNs, dao::Database::instance().path()));
        const auto [lista, faltou] = umaLista();
        listas.push_back(lista);
        faltas = std::max(faltas, faltou);
    }
    state.counters["parada_ms"] = bench::mediana(paradas);
    state.counters["parada_max_ms"] = paradas.empty() ? 0 : *std::max_element(paradas.begin(), paradas.end());
    state.counters["parada_referencia_ms"] = bench::mediana(referencias);
    state.counters["alvo_parada_ms"] = bench::kQuadroMs + bench::mediana(referencias);
    state.counters["paginas"] = paginas;
    state.counters["faltas"] = faltas;
    state.counters["lista_ms"] = bench::mediana(listas);
    state.counters["lista_fria_ms"] = bench::mediana(listasFrias);
}
BENCHMARK(BM_LeituraAntecipada)
    ->Apply(bench::tamanhosEscola)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}   // namespace

int main(int argc, char **argv) { return bench::rodaBenchmarksComJanelas(argc, argv); }
