#include "bench/schema/Gravacoes.h"

#include "bench/schema/EscolaGrande.h"
#include "bench/schema/Paradas.h"
#include "platform/dao/Database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace bench {

namespace {

constexpr int kEsperaMaximaMs = 30000;
// The stalls are counted from a little before the checkpoint is due: what comes earlier is the rest
// of this machine, not the save.
constexpr int kFolgaMs = 200;
constexpr int kCaudaMs = 20;

// What `n` syncs cost the disk now, in ms: a new file beside the database (its disk and file
// system) made `n` times a page longer and synced each time, as a save's log grows and is synced.
// The file goes afterwards.
double custoDeSincronias(long n)
{
    const QString arquivo =
        QFileInfo(dao::Database::instance().path()).dir().filePath(QStringLiteral("referencia.sync"));
    const int fd = ::open(QFile::encodeName(arquivo).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return 0;
    const std::vector<char> pagina(4096, 'x');
    QElapsedTimer t;
    t.start();
    for (long i = 0; i < n; ++i)
        if (::write(fd, pagina.data(), pagina.size()) < 0 || ::fdatasync(fd) != 0) break;
    const double ms = double(t.nsecsElapsed()) / 1e6;
    ::close(fd);
    QFile::remove(arquivo);
    return ms;
}

}   // namespace

double esperaCheckpoint(double *contadoMs)
{
    // A checkpoint syncs the log, copies it into the file and syncs the file: two syncs.
    const long antes = sincronias();
    QElapsedTimer total, fim;
    total.start();
    bool feito = false;
    const auto conta = [&total] { return total.elapsed() > dao::Database::idleCheckpointMs - kFolgaMs; };
    const double parada = maiorParada(
        [&] {
            if (!feito && sincronias() - antes >= 2) {
                feito = true;
                fim.start();
            }
            // A few turns more: the checkpoint ends its work once the file's sync returns.
            return feito && fim.elapsed() >= kCaudaMs;
        },
        kEsperaMaximaMs, conta);
    if (contadoMs) *contadoMs = double(total.elapsed()) - (dao::Database::idleCheckpointMs - kFolgaMs);
    return feito ? parada : -1;
}

void gravacoesComCheckpoint(benchmark::State &state, const std::function<void()> &grava, double alvoMs,
                            double alvoSyncs)
{
    // What earlier benchmarks left in the log goes into the file now, not after the first save; and
    // one save and its checkpoint go first untimed: the first save may find the log not yet started
    // over (two syncs fewer), or make the log's header record and sync its folder (one more).
    dao::Database::instance().checkpoint();
    grava();
    if (esperaCheckpoint() < 0) state.SkipWithError("o log não foi copiado para o arquivo");
    std::vector<double> paradas, ociosas;
    double referencia = 0;
    long syncs = sincronias();
    long feitas = long(alvoSyncs) - 2;   // a save's own, without its checkpoint's
    for (auto _ : state) {
        // Beside each save, untimed, so that they meet the load the disk has then: as many plain
        // syncs as a save makes, before it and after it, the more costly counting; and the loop's
        // stalls with nothing to do over as long as its checkpoint's were counted.
        state.PauseTiming();
        const double antesDela = custoDeSincronias(feitas);
        syncs += feitas;   // the reference's syncs are not the save's
        state.ResumeTiming();
        const long antes = sincronias();
        grava();
        state.PauseTiming();
        feitas = sincronias() - antes;
        referencia += std::max(antesDela, custoDeSincronias(feitas));
        syncs += feitas;   // the same
        double contado = 0;
        const double parada = esperaCheckpoint(&contado);
        if (parada < 0) state.SkipWithError("o log não foi copiado para o arquivo");
        paradas.push_back(parada);
        ociosas.push_back(paradaOciosa(contado));
        state.ResumeTiming();
    }
    const double vezes = std::max(1.0, double(state.iterations()));
    state.counters["referencia_ms"] = referencia / vezes;
    alvo(state, alvoMs + referencia / vezes);
    registraSincronias(state, syncs, alvoSyncs);
    state.counters["parada_ms"] = mediana(paradas);
    state.counters["parada_max_ms"] = paradas.empty() ? 0 : *std::max_element(paradas.begin(), paradas.end());
    state.counters["parada_ociosa_ms"] = mediana(ociosas);
    state.counters["alvo_parada_ms"] = kQuadroMs + mediana(ociosas);
}

}   // namespace bench
