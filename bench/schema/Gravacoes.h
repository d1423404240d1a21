// Saves timed as the user meets them: with the program's event loop running afterwards, so that the
// log's deferred copy into the file (the checkpoint) happens as it does in the program, and is seen.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>

namespace bench {

// Runs the event loop, as the program's runs between a save and the next, until the log of the open
// database has been copied into the file (its idle checkpoint, seen by its two syncs), and gives the
// longest time the loop went without turning from a little before the checkpoint was due, in
// milliseconds (and in `contadoMs`, for how long that was counted). Negative when that had not
// happened after 30 s.
double esperaCheckpoint(double *contadoMs = nullptr);

// Times `grava()` per iteration (the save: the figure), then waits untimed for its checkpoint as
// above, after one save and checkpoint made first untimed. Prints beside the figure:
// - referencia_ms: as many plain syncs as the save made, of a page in a file beside the database,
//   measured after each save, outside the timing: what the disk asks for them now. The budget (alvo_ms) is
//   `alvoMs`, the save's own work, and that: a disk kept busy by other work slows a save by its
//   syncs alone, and fails it no more;
// - the disk syncs per save counting its checkpoint's (syncs, budget alvo_syncs: `alvoSyncs`);
// - the longest stall of the loop during a checkpoint, the median over the saves (parada_ms; the
//   longest of all in parada_max_ms), beside the same for a loop with nothing to do over as long,
//   right after each (parada_ociosa_ms, see Paradas.h); the budget (alvo_parada_ms) is one frame
//   beyond that.
// The syncs of one save with its checkpoint. A save after a checkpoint starts the log over: the
// record of the log's header beside the file (see platform/dao/LogRecord.h), the fresh mark in the
// file's first page, the log's header and the save itself are synced, and the checkpoint syncs the
// log and the file: 6 in all. The record and the mark must both be on the disk before the log's
// header, and they lie in two files: a sync makes one file's writes durable, so each takes its own.
constexpr double syncsPorGravacao = 6;

void gravacoesComCheckpoint(benchmark::State &state, const std::function<void()> &grava, double alvoMs,
                            double alvoSyncs);

}   // namespace bench
