// Renaming a course that a tenth of the large school's people hold: the course row, the people and
// the classes, in one transaction.
#include "bench/schema/EscolaGrande.h"
#include "bench/schema/Gravacoes.h"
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

// The same rename with the event loop running after it, as in the program: its log then goes into the
// file (about 2,000 pages) while the window must go on answering.
void BM_RenomeiaCursoComCheckpoint(benchmark::State &state)
{
    preparaEscolaGrande();
    dao::Recordset curso = cursos::cursoPorCodigo(QStringLiteral("C03"));
    const QString nomes[2] = {QStringLiteral("CURSO 3 NOVO"), QStringLiteral("CURSO 3")};
    int vez = 0;
    bench::gravacoesComCheckpoint(
        state,
        [&] {
            cursos::alteraCurso(curso, nomes[vez], dao::Currency::fromUnits(300));
            vez ^= 1;
        },
        50, 4);
    if (vez) cursos::alteraCurso(curso, nomes[1], dao::Currency::fromUnits(300));
}
BENCHMARK(BM_RenomeiaCursoComCheckpoint)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
