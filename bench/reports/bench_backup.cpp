// The backup of the large school: the online copy, its integrity check and the zip, against zipping
// the raw file as the backup did when it closed the database first. The backup by online copy must
// stay within twice the raw zip's time.
#include "bench/schema/EscolaGrande.h"
#include "platform/archive/ArquivoZip.h"
#include "platform/dao/CopiaOnline.h"
#include "platform/dao/Database.h"
#include "platform/ui/Configuracao.h"
#include "reports/modAddZip.h"
#include "core/AbreBanco.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString pastaPrograma;
QTemporaryDir *drive = nullptr;

QString noPrograma(const QString &nome) { return QDir(pastaPrograma).filePath(nome); }

void preparaEscola()
{
    if (drive) return;
    drive = new QTemporaryDir;
    pastaPrograma = bench::programaComEscolaGrande(QStringLiteral(KVD_BENCH_DADOS));
    AbreBanco();
}

QString arquivoBackup() { return QDir(drive->path()).filePath(QStringLiteral("kvd_bck.qbk")); }

// The file as it lies on disk, zipped: what the backup did once it had closed the connection.
void BM_BackupZipDoArquivo(benchmark::State &state)
{
    preparaEscola();
    auto &db = dao::Database::instance();
    const QString banco = db.path();
    for (auto _ : state) {
        db.close();
        archive::compacta(arquivoBackup(), {banco}, 3);
        AbreBanco();
    }
}
BENCHMARK(BM_BackupZipDoArquivo)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the backup does now: the online copy into a temporary folder, the integrity check on it
// beside the zip, the archive replaced once both are done.
void BM_BackupCopiaOnline(benchmark::State &state)
{
    preparaEscola();
    auto &db = dao::Database::instance();
    for (auto _ : state) {
        if (!CompactaBanco(arquivoBackup(), db, QStringLiteral("escola.mdb"))) state.SkipWithError("cópia danificada");
        AbreBanco();
    }
}
BENCHMARK(BM_BackupCopiaOnline)->Unit(benchmark::kMillisecond)->Iterations(3);

// Its parts alone: the copy, and the check on the open database.
void BM_CopiaOnlineSo(benchmark::State &state)
{
    preparaEscola();
    auto &db = dao::Database::instance();
    const QString senha = ui::Configuracao::senhaBanco();
    for (auto _ : state) {
        QTemporaryDir copia(noPrograma(QStringLiteral(".copia-XXXXXX")));
        dao::copiaOnline(db, QDir(copia.path()).filePath(QStringLiteral("escola.mdb")), senha);
    }
}
BENCHMARK(BM_CopiaOnlineSo)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_VerificaIntegridade(benchmark::State &state)
{
    preparaEscola();
    auto &db = dao::Database::instance();
    for (auto _ : state) benchmark::DoNotOptimize(dao::verificaIntegridade(db));
}
BENCHMARK(BM_VerificaIntegridade)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    const int r = bench::rodaBenchmarks(argc, argv);
    delete drive;
    return r;
}
