// Renaming a course that a tenth of the large school's people hold: the course row, the people and
// the classes, in one transaction.
#include "bench/schema/EscolaGrande.h"
#include "bench/courses/EscolaPreparada.h"
#include "courses/Cursos.h"
#include "platform/dao/Database.h"

#include <benchmark/benchmark.h>

namespace {

void BM_RenomeiaCurso(benchmark::State &state)
{
    bench::alvo(state, 50);
    preparaEscolaGrande();
    // The course of one class in ten: about 1,800 students and ten classes follow each rename.
    dao::Recordset curso = cursos::cursoPorCodigo(QStringLiteral("C03"));
    const QString nomes[2] = {QStringLiteral("CURSO 3 NOVO"), QStringLiteral("CURSO 3")};
    int vez = 0;
    for (auto _ : state) {
        cursos::alteraCurso(curso, nomes[vez], dao::Currency::fromUnits(300));
        vez ^= 1;
    }
    if (vez) cursos::alteraCurso(curso, nomes[1], dao::Currency::fromUnits(300));
    state.counters["pessoas"] = double(dao::Database::instance()
                                           .scalar(QStringLiteral("SELECT COUNT(*) FROM \"pessoal\" WHERE \"curso\" = ?"),
                                                   {nomes[1]})
                                           .toLong());
}
BENCHMARK(BM_RenomeiaCurso)->Unit(benchmark::kMillisecond);

} // namespace
