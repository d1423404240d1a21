// The courses-and-classes benchmarks' program: the large school copied into a temporary program
// folder, and the windows' platform (offscreen unless one is set).
#include "bench/courses/EscolaPreparada.h"
#include "bench/schema/EscolaGrande.h"
#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "platform/ui/Configuracao.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
QTemporaryDir *pastaPrograma = nullptr;
}

void preparaEscolaGrande()
{
    if (pastaPrograma) return;
    pastaPrograma = new QTemporaryDir;
    qputenv("KORVANDILE_HOME", pastaPrograma->path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (pastaPrograma->path() + QStringLiteral("/config")).toUtf8());
    const QString senha = ui::Configuracao::senhaBanco();
    const QString origem = bench::escolaGrandeEmCache(QStringLiteral(KVD_BENCH_DADOS), senha);
    QFile::copy(origem, QDir(pastaPrograma->path()).filePath(QStringLiteral("escola.mdb")));
    QFile(QDir(pastaPrograma->path()).filePath(QStringLiteral("escola.mdb")))
        .setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    AbreBanco();   // the first call of a run probes the schema
    if (g.rspessoal.recordCount() == 0) std::fprintf(stderr, "escola vazia?\n");
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete pastaPrograma;
    return 0;
}
