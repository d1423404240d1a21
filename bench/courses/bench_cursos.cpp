// Renaming a course that a tenth of the large school's people hold: the course row, the people and
// the classes, in one transaction.
#include "bench/schema/EscolaGrande.h"
#include "courses/Cursos.h"
#include "platform/dao/Database.h"
#include "platform/ui/Configuracao.h"
#include "core/AbreBanco.h"
#include "core/Globais.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The large school copied into a program folder of its own, opened once for every benchmark here.
void preparaEscolaCursos()
{
    static std::unique_ptr<QTemporaryDir> pasta;
    if (pasta) return;
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char nome[] = "bench_courses";
        static char *argv[] = {nome, nullptr};
        new QCoreApplication(argc, argv);
    }
    pasta = std::make_unique<QTemporaryDir>();
    qputenv("KORVANDILE_HOME", pasta->path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (pasta->path() + QStringLiteral("/config")).toUtf8());
    const QString senha = ui::Configuracao::senhaBanco();
    const QString origem = bench::escolaGrandeEmCache(QStringLiteral(KVD_BENCH_DADOS), senha);
    QFile::copy(origem, QDir(pasta->path()).filePath(QStringLiteral("escola.mdb")));
    AbreBanco();
}

void BM_RenomeiaCurso(benchmark::State &state)
{
    preparaEscolaCursos();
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
