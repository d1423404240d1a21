// Renaming a course that a tenth of the large school's people hold: the course row, the people and
// the classes, in one transaction; at 20,000 people (2,000 students follow the rename), and at
// 100,000 (10,000) with KVD_BENCH_100000=1. Its budget, 50 ms, holds at 20,000 people, not at
// 100,000: the new name goes into the row of every person of the course, and those rows lie on as
// many pages of the file, each read, encrypted again and written to the log (paginas, printed
// beside the figure); the course window shows the wait cursor while it writes.
#include "bench/schema/EscolaGrande.h"
#include "bench/schema/Gravacoes.h"
#include "bench/courses/EscolaPreparada.h"
#include "courses/Cursos.h"
#include "platform/dao/Database.h"

#include <QDir>
#include <QFileInfo>
#include <benchmark/benchmark.h>

namespace {

void BM_RenomeiaCurso(benchmark::State &state)
{
    bench::alvo(state, 50);
    preparaEscolaGrande(int(state.range(0)));
    // The course of one class in ten: a tenth of the students and ten classes follow each rename.
    dao::Recordset curso = cursos::cursoPorCodigo(QStringLiteral("C03"));
    const QString nomes[2] = {QStringLiteral("CURSO 3 NOVO"), QStringLiteral("CURSO 3")};
    // The pages one rename writes: the frames it adds to an emptied log.
    auto &db = dao::Database::instance();
    const QString log = QDir(qEnvironmentVariable("KORVANDILE_HOME")).filePath(QStringLiteral("escola.mdb-wal"));
    db.checkpoint();
    const qint64 antes = QFileInfo(log).size();
    cursos::alteraCurso(curso, nomes[0], dao::Currency::fromUnits(300));
    state.counters["paginas"] = double(QFileInfo(log).size() - antes) / double(dao::Database::pageSize + 24);
    int vez = 1;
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
BENCHMARK(BM_RenomeiaCurso)->Apply(bench::tamanhosGrandes)->Unit(benchmark::kMillisecond);

// The same rename with the event loop running after it, as in the program: its log then goes into the
// file while the window must go on answering.
void BM_RenomeiaCursoComCheckpoint(benchmark::State &state)
{
    preparaEscolaGrande(int(state.range(0)));
    dao::Recordset curso = cursos::cursoPorCodigo(QStringLiteral("C03"));
    const QString nomes[2] = {QStringLiteral("CURSO 3 NOVO"), QStringLiteral("CURSO 3")};
    int vez = 0;
    bench::gravacoesComCheckpoint(
        state,
        [&] {
            cursos::alteraCurso(curso, nomes[vez], dao::Currency::fromUnits(300));
            vez ^= 1;
        },
        50, bench::syncsPorGravacao);
    if (vez) cursos::alteraCurso(curso, nomes[1], dao::Currency::fromUnits(300));
}
BENCHMARK(BM_RenomeiaCursoComCheckpoint)->Apply(bench::tamanhosGrandes)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
