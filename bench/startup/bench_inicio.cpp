// The program's start-up on the large school (2,000 and 20,000 people, and 100,000 with
// KVD_BENCH_100000=1, see bench/schema/EscolaGrande.h): from the process started to the main window
// painted, each iteration a fresh process (the splash's opening of the database, the entry and
// login windows, the main window; the password is not typed). Whatever a window leaves for the
// program's start must not make this grow by more than it saves the window.
#include "bench/schema/EscolaGrande.h"

#include "platform/dao/Database.h"

#include <benchmark/benchmark.h>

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
void BM_InicioSemEstatisticas(benchmark::State &state)
{
    bench::alvo(state, 1000);
    bench::abreEscola(QStringLiteral(KVD_BENCH_DADOS), int(state.range(0)));
    bench::emProcessosNovos(
        state, __func__, [] { return bench::msDesdeOInicioDoProcesso(); },
        [] {
            auto &db = dao::Database::instance();
            db.execute(QStringLiteral("DROP TABLE IF EXISTS sqlite_stat1"));
            db.checkpoint();
        });
}
BENCHMARK(BM_InicioSemEstatisticas)
    ->Apply(bench::tamanhosEscola)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}   // namespace

int main(int argc, char **argv) { return bench::rodaBenchmarksComJanelas(argc, argv); }
