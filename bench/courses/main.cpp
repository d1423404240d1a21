// The courses-and-classes benchmarks' program: the large school copied into a temporary program
// folder and opened as the program opens it, and the windows' platform (offscreen unless one is
// set).
#include "bench/courses/EscolaPreparada.h"
#include "bench/schema/EscolaGrande.h"
#include "core/Globais.h"

#include <benchmark/benchmark.h>
#include <cstdio>

void preparaEscolaGrande(int pessoas)
{
    bench::abreEscola(QStringLiteral(KVD_BENCH_DADOS), pessoas);
    if (g.rspessoal.recordCount() == 0) std::fprintf(stderr, "escola vazia?\n");
}

int main(int argc, char **argv) { return bench::rodaBenchmarksComJanelas(argc, argv); }
