// The courses-and-classes benchmarks' program: the large school copied into a temporary program
// folder, and the windows' platform (offscreen unless one is set).
#include "bench/courses/EscolaPreparada.h"
#include "bench/schema/EscolaGrande.h"
#include "core/AbreBanco.h"
#include "core/Globais.h"

#include <benchmark/benchmark.h>
#include <cstdio>

void preparaEscolaGrande()
{
    if (!bench::instalaEscolaGrande(QStringLiteral(KVD_BENCH_DADOS))) return;
    AbreBanco();   // the first call of a run probes the schema
    if (g.rspessoal.recordCount() == 0) std::fprintf(stderr, "escola vazia?\n");
}

int main(int argc, char **argv) { return bench::rodaBenchmarksComJanelas(argc, argv); }
