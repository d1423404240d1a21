// The event loop's stalls as the user meets them, and what this machine alone costs the loop: the
// reference a stall is held against. A timer asks for a turn every millisecond; the gap between two
// of its turns is how long the loop was kept from them.
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace bench {

// One frame at 60 Hz: the longest the program may keep the loop from turning, beyond what the
// machine alone keeps it.
constexpr double kQuadroMs = 16;

// Runs the event loop until `termina()` (asked at each turn) or `limiteMs` passed, and returns the
// longest gap between two turns, in ms, counting only the turns at which `conta()` holds (every one
// when it is not given).
double maiorParada(const std::function<bool()> &termina, int limiteMs, const std::function<bool()> &conta = {});

// The middle one of `v` (the upper of the two middle ones), 0 for none: the stall of a run in five that
// a busy machine made longer does not move it, one the program makes in every run does.
double mediana(std::vector<double> v);

// The longest gap over `ms` of a loop with nothing to do but the timer's turns: the stalls a busy
// machine alone makes (the process made to wait for a processor, or paged out), which a stall of the
// program meets as well. Measured beside the stall it is the reference of, over at least as long a
// span.
double paradaOciosa(double ms);

// The same with work done in the program's way meanwhile (ui::AosPoucos): pieces of `pedacoNs`,
// each reading the pages of `arquivo` one after the other from where the last ended, looking at the
// clock every few pages (what the system keeps of the file in memory, as the program's reading
// meets it). Work by pieces keeps the loop from turning for as long as the machine lets a piece run
// past its end: this is what plain work in the same pieces meets, for a reading of the file in them.
double paradaComPedacos(double ms, qint64 pedacoNs, const QString &arquivo);

}   // namespace bench
