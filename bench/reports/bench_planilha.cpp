// The class-list workbook that declares a whole sheet: one name in A2 and one cell at row 65,536,
// column IV, 5.6 KB on disk. Reading it and checking its rows must cost what it holds, not what it
// declares: under 50 MiB of peak memory for the whole program and 1 s (alvo_MiB, alvo_ms).
#include "bench/schema/EscolaGrande.h"
#include "platform/sheet/Planilha.h"
#include "reports/Importacao.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

double picoMiB()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss / 1024.0;
}

void BM_PlanilhaDoCanto(benchmark::State &state)
{
    bench::alvo(state, 1000);
    for (auto _ : state) {
        const sheet::Planilha p = sheet::Planilha::abre(QStringLiteral(KVD_PLANILHAS "/canto.xls"), QStringLiteral("Plan1"));
        const QList<importacao::Recusa> recusas = importacao::confere(p);
        if (p.recordCount() != 1 || !recusas.isEmpty())
            state.SkipWithError("a planilha do canto deveria ter uma linha e nenhuma recusa");
        benchmark::DoNotOptimize(recusas);
    }
    state.counters["pico_MiB"] = picoMiB();
    state.counters["alvo_MiB"] = 50;
}
BENCHMARK(BM_PlanilhaDoCanto)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return bench::rodaBenchmarks(argc, argv); }
