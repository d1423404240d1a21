// The zip backup of the large school through the backup window ("&Fazer Backup"), from the click to
// the window gone, beside a plain copy of its file with the copy's sync, the least any backup of that
// file costs: the backup must stay within ten times the copy (alvo_ms, printed with the copy's own
// time, copia_ms, and the ratio, vezes_copia). Beside it, the longest time the window's event loop
// went without turning meanwhile (parada_max_ms, budget alvo_parada_ms: 100 ms, past which the
// window is seen to freeze). At 20,000 people, and at 100,000 with KVD_BENCH_100000=1. Its parts
// alone follow: the engine's copy and the check of the copy.
#include "bench/schema/EscolaGrande.h"
#include "bench/schema/Paradas.h"
#include "platform/dao/CopiaOnline.h"
#include "platform/dao/Database.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Form.h"
#include "reports/frmCompactador.h"
#include "reports/modAddZip.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QComboBox>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr double kVezesACopia = 10;
constexpr double kParadaMaximaMs = 100;

QTemporaryDir *drive = nullptr;

void preparaEscola(int pessoas)
{
    if (!drive) drive = new QTemporaryDir;
    bench::abreEscola(QStringLiteral(KVD_BENCH_DADOS), pessoas);
}

QString noDrive(const QString &nome) { return QDir(drive->path()).filePath(nome); }

// The school's file copied to the drive and synced there, in milliseconds; the copy is removed after.
double copiaSimplesMs(dao::Database &db)
{
    db.checkpoint();   // the file alone is then the whole database
    const QString copia = noDrive(QStringLiteral("copia.mdb"));
    QFile::remove(copia);
    const double ms = bench::copiaSincronizadaMs(db.path(), copia);
    QFile::remove(copia);
    return ms;
}

void tamanhos(benchmark::internal::Benchmark *b)
{
    b->Arg(20000);
    if (!qEnvironmentVariableIsEmpty("KVD_BENCH_100000")) b->Arg(100000);
}

void BM_BackupZip(benchmark::State &state)
{
    preparaEscola(int(state.range(0)));
    auto &db = dao::Database::instance();
    double backupMs = 0, copiaMs = 0, paradaMax = 0;
    for (auto _ : state) {
        state.PauseTiming();
        copiaMs += copiaSimplesMs(db);
        auto &janela = Form<frmCompactador>();
        janela.d1->addItem(drive->path(), drive->path());
        janela.d1->setCurrentIndex(janela.d1->count() - 1);
        bench::mostraPintada(&janela);
        bench::VigiaDoLaco parada;
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        parada.comeca();
        janela.cmdCompactar_Click();   // closes the window once the archive is in place
        parada.para();
        paradaMax = std::max(paradaMax, parada.maior());
        backupMs += double(t.nsecsElapsed()) / 1e6;

        state.PauseTiming();
        const bool fechou = !IsLoaded<frmCompactador>();
        UnloadAll();
        state.ResumeTiming();
        if (!fechou) {
            state.SkipWithError("o backup não terminou");
            break;
        }
    }
    const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["copia_ms"] = copiaMs / n;
    state.counters["vezes_copia"] = backupMs / std::max(copiaMs, 1e-9);
    bench::alvo(state, kVezesACopia * copiaMs / n);
    state.counters["parada_max_ms"] = paradaMax;
    state.counters["alvo_parada_ms"] = kParadaMaximaMs;
    // What the machine alone keeps an idle loop from turning over as long as one backup: a longest
    // pause near it is the machine's, one well above it the program's.
    state.counters["parada_ociosa_ms"] = bench::paradaOciosa(backupMs / n);
    state.counters["MiB"] = double(QFileInfo(db.path()).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_BackupZip)->Apply(tamanhos)->Unit(benchmark::kMillisecond)->Iterations(3);

// The engine's copy of the open database alone.
void BM_CopiaOnline(benchmark::State &state)
{
    preparaEscola(int(state.range(0)));
    auto &db = dao::Database::instance();
    const QString senha = ui::Configuracao::senhaBanco();
    for (auto _ : state) {
        QTemporaryDir copia(QDir(qEnvironmentVariable("KORVANDILE_HOME")).filePath(QStringLiteral(".copia-XXXXXX")));
        dao::copiaOnline(db, QDir(copia.path()).filePath(QStringLiteral("escola.mdb")), senha);
    }
}
BENCHMARK(BM_CopiaOnline)->Apply(tamanhos)->Unit(benchmark::kMillisecond)->Iterations(3);

// The check of a copy (every page read once), and the full check with every index sorted again
// that the backup ran before.
void BM_VerificaCopia(benchmark::State &state)
{
    preparaEscola(20000);
    auto &db = dao::Database::instance();
    const QString senha = ui::Configuracao::senhaBanco();
    const QString copia = noDrive(QStringLiteral("verificada.mdb"));
    QFile::remove(copia);
    dao::copiaOnline(db, copia, senha);
    for (auto _ : state)
        benchmark::DoNotOptimize(state.range(0) ? dao::verificaIntegridade(copia, senha)
                                                : dao::verificaEstrutura(copia, senha));
    QFile::remove(copia);
}
BENCHMARK(BM_VerificaCopia)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    const int r = bench::rodaBenchmarksComJanelas(argc, argv);
    delete drive;
    return r;
}
