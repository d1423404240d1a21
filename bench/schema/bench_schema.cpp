// AbreBanco on a large school once the schema is current, against a bare statement on the same
// connection; and the look every start takes at the school's file before it is used.
#include "bench/schema/EscolaGrande.h"
#include "platform/dao/CopiaOnline.h"
#include "platform/dao/Database.h"
#include "schema/BancoDaEscola.h"
#include "schema/Esquema.h"
#include "core/AbreBanco.h"
#include "core/Globais.h"

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

void preparaEscola()
{
    if (!bench::instalaEscolaGrande(QStringLiteral(KVD_BENCH_DADOS))) return;
    // The main window counts people, classes and courses on every call: keep that work in the figure.
    GanchosAbreBanco::menus() = [](bool p, bool t, bool c) { benchmark::DoNotOptimize(p + t + c); };
    AbreBanco();   // the first call of a run probes the schema
    if (g.rspessoal.recordCount() == 0) std::fprintf(stderr, "escola vazia?\n");
}

void BM_AbreBanco(benchmark::State &state)
{
    bench::alvo(state, 1);
    preparaEscola();
    for (auto _ : state) {
        AbreBanco();
        benchmark::DoNotOptimize(g.rspessoal);
    }
}
BENCHMARK(BM_AbreBanco)->Unit(benchmark::kMicrosecond);

// The bare statement beside AbreBanco, held to the same budget.
void BM_Select1(benchmark::State &state)
{
    bench::alvo(state, 1);
    preparaEscola();
    auto &db = dao::Database::instance();
    for (auto _ : state) benchmark::DoNotOptimize(db.scalar(QStringLiteral("SELECT 1")));
}
BENCHMARK(BM_Select1)->Unit(benchmark::kMicrosecond);

// The look every start takes at the school's file before it is used (schema::abreSeDaEscola, past
// the header, which the program decrypted itself before the engine was given the file): the schema
// as a restore judges it, where each table and index begins, the pages each names (their interior
// pages read, some 2% of the file's, on the machine's cores at once), the chain of free pages. The
// first window waits for it. Budget: a share of what that window's half second at 100,000 people
// leaves beside the rest of the start (some 210 ms there).
void BM_OlharDaPartida(benchmark::State &state)
{
    bench::alvo(state, 150);
    bench::abreEscola(QStringLiteral(KVD_BENCH_DADOS), int(state.range(0)));
    auto &db = dao::Database::instance();
    if (const QStringList danos = dao::olhaEstrutura(db); !danos.isEmpty())
        return state.SkipWithError(danos.join(QStringLiteral("; ")).toStdString().c_str());
    for (auto _ : state) {
        benchmark::DoNotOptimize(schema::examinaEsquema(dao::leEsquema(db)));
        benchmark::DoNotOptimize(dao::olhaEstrutura(db));
    }
}
BENCHMARK(BM_OlharDaPartida)->Apply(bench::tamanhosEscola)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return bench::rodaBenchmarks(argc, argv); }
