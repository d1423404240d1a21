// The event loop's turns while long work runs off the window's thread: a timer that wants to run
// every millisecond, whose turns are counted and timed while the work is under way.
#pragma once

#include "bench/schema/Paradas.h"

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

class VoltasDoLaco {
public:
    // `sobAObra` tells, at each turn, whether the work is under way (turns outside it do not count);
    // `aCada` runs at each turn that counts.
    explicit VoltasDoLaco(std::function<bool()> sobAObra, std::function<void()> aCada = {})
            : sobAObra_(std::move(sobAObra)), aCada_(std::move(aCada))
    {
        tique_.setTimerType(Qt::PreciseTimer);
        tique_.setInterval(1);
        QObject::connect(&tique_, &QTimer::timeout, [this] {
            if (!sobAObra_()) return;
            const qint64 agora = relogio_.elapsed();
            if (ultima_ >= 0)
                maiorParada = qMax(maiorParada, agora - ultima_);
            else
                desdeAPrimeira_.start();
            ultima_ = agora;
            ++voltas;
            if (aCada_) aCada_();
        });
    }

    void comeca()
    {
        relogio_.start();
        tique_.start();
    }
    void para() { tique_.stop(); }
    // Stops as at a turn that counts now: the time since the last one is a pause too (work that ends in
    // a box, which stops the count before the loop turns again).
    void paraAqui()
    {
        if (ultima_ >= 0 && sobAObra_()) maiorParada = qMax(maiorParada, relogio_.elapsed() - ultima_);
        para();
    }
    // The ms since the first turn that counted; -1 when none did.
    qint64 msDesdeAPrimeira() const { return desdeAPrimeira_.isValid() ? desdeAPrimeira_.elapsed() : -1; }

    qint64 voltas = 0;        // the turns that counted
    qint64 maiorParada = 0;   // the longest gap between two of them, in ms

private:
    std::function<bool()> sobAObra_;
    std::function<void()> aCada_;
    QTimer tique_;
    QElapsedTimer relogio_, desdeAPrimeira_;
    qint64 ultima_ = -1;
};

// The longest gap a loop may show while work of `msTrabalhando` ran off the window's thread through
// a stall of the disk of `paradaDoDiscoMs`: a window frozen by the stall stops its loop for the
// whole of it, but a machine busy with other work stops a loop too, even one with nothing to do.
// So the gap is held against an idle loop's longest over as long a span, measured now (as the
// benchmarks hold theirs, bench/schema/Paradas.h), with half the stall to spare.
inline double paradaAceitavelMs(qint64 msTrabalhando, int paradaDoDiscoMs)
{
    return bench::paradaOciosa(double(msTrabalhando)) + paradaDoDiscoMs / 2.0;
}
