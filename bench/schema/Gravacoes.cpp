#include "bench/schema/Gravacoes.h"

#include "bench/schema/EscolaGrande.h"
#include "platform/dao/Database.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace bench {

namespace {

// What the window may be held up for: one frame at 60 Hz.
constexpr double kParadaMaximaMs = 16;
constexpr int kEsperaMaximaMs = 30000;
// The stalls are counted from a little before the checkpoint is due: what comes earlier is the rest
// of this machine, not the save.
constexpr int kFolgaMs = 200;
constexpr int kCaudaMs = 20;

}   // namespace

double esperaCheckpoint()
{
    // A checkpoint syncs the log, copies it into the file and syncs the file: two syncs.
    const long antes = sincronias();
    // A timer that wants to run every millisecond: the gap between two of its turns is how long the
    // loop was kept from them.
    QEventLoop laco;
    QTimer tique;
    tique.setTimerType(Qt::PreciseTimer);
    tique.setInterval(1);
    QElapsedTimer relogio, total, fim;
    relogio.start();
    total.start();
    double paradaMax = 0;
    bool feito = false;
    QObject::connect(&tique, &QTimer::timeout, [&] {
        if (total.elapsed() > dao::Database::idleCheckpointMs - kFolgaMs)
            paradaMax = std::max(paradaMax, double(relogio.nsecsElapsed()) / 1e6);
        relogio.restart();
        if (!feito && sincronias() - antes >= 2) {
            feito = true;
            fim.start();
        }
        // A few turns more: the checkpoint ends its work once the file's sync returns.
        if ((feito && fim.elapsed() >= kCaudaMs) || total.elapsed() > kEsperaMaximaMs) laco.quit();
    });
    tique.start();
    laco.exec();
    return feito ? paradaMax : -1;
}

void gravacoesComCheckpoint(benchmark::State &state, const std::function<void()> &grava, double alvoMs,
                            double alvoSyncs)
{
    alvo(state, alvoMs);
    // What earlier benchmarks left in the log goes into the file now, not after the first save; and
    // one save and its checkpoint go first untimed: the first save may find the log not yet started
    // over (two syncs fewer), or make the log's header record and sync its folder (one more).
    dao::Database::instance().checkpoint();
    grava();
    if (esperaCheckpoint() < 0) state.SkipWithError("o log não foi copiado para o arquivo");
    double paradaMax = 0;
    const long syncs = sincronias();
    for (auto _ : state) {
        grava();
        state.PauseTiming();
        const double parada = esperaCheckpoint();
        if (parada < 0) state.SkipWithError("o log não foi copiado para o arquivo");
        paradaMax = std::max(paradaMax, parada);
        state.ResumeTiming();
    }
    registraSincronias(state, syncs, alvoSyncs);
    state.counters["parada_max_ms"] = paradaMax;
    state.counters["alvo_parada_ms"] = kParadaMaximaMs;
}

}   // namespace bench
