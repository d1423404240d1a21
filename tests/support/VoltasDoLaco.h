// The event loop's turns while long work runs off the window's thread: a timer that wants to run
// every millisecond, whose turns are counted and timed while the work is under way; and the stalls
// of a disk that last until the loop has turned, which a frozen window never ends.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <unistd.h>

// The time the thread that made it has waited for a processor, as the system counts it for each
// thread: ready to run while other work ran in its place (the second field of its schedstat, in ns).
// A busy machine makes a thread wait so however little it has to do; a thread that stalls (blocked
// on the disk or on a lock, or computing) does not wait so. Where the system keeps no such count,
// it reads 0 all along.
class EsperaPorProcessador {
public:
    EsperaPorProcessador() : fd_(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {}
    ~EsperaPorProcessador()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    EsperaPorProcessador(const EsperaPorProcessador &) = delete;
    EsperaPorProcessador &operator=(const EsperaPorProcessador &) = delete;

    qint64 ns() const
    {
        char texto[96];
        const ssize_t lidos = fd_ >= 0 ? ::pread(fd_, texto, sizeof texto - 1, 0) : -1;
        if (lidos <= 0) return 0;
        texto[lidos] = '\0';
        unsigned long long rodando = 0, esperando = 0;
        return std::sscanf(texto, "%llu %llu", &rodando, &esperando) == 2 ? qint64(esperando) : 0;
    }

private:
    int fd_;
};

class VoltasDoLaco {
public:
    // `sobAObra` tells, at each turn, whether the work is under way (turns outside it do not count);
    // `aCada` runs at each turn that counts. Made on the thread whose loop it watches.
    explicit VoltasDoLaco(std::function<bool()> sobAObra, std::function<void()> aCada = {})
            : sobAObra_(std::move(sobAObra)), aCada_(std::move(aCada))
    {
        paradas_->laco = this;
        tique_.setTimerType(Qt::PreciseTimer);
        tique_.setInterval(1);
        QObject::connect(&tique_, &QTimer::timeout, [this] {
            if (!sobAObra_()) return;
            if (ultima_.ns < 0) {
                desdeAPrimeira_.start();
                ultima_ = agora();
            } else {
                nota();
            }
            volta();
        });
    }
    ~VoltasDoLaco()
    {
        std::lock_guard trava(paradas_->mutex);
        paradas_->laco = nullptr;   // a stall waiting for the loop ends now
        paradas_->respondeu.notify_all();
    }
    VoltasDoLaco(const VoltasDoLaco &) = delete;
    VoltasDoLaco &operator=(const VoltasDoLaco &) = delete;

    // The turns a stall waits for, in a row.
    static constexpr int kVoltasNaParada = 3;
    // A window that answers turns its loop at once, however busy the machine: this only ends the stall
    // of a window that never will.
    static constexpr std::chrono::seconds kSemResposta{30};

    // What the stand-in for a disk runs where the work stalls on it (DiscoComFalhas::paraNaLeitura,
    // paraNaSincronia): the work waits there until the window's event loop has turned kVoltasNaParada
    // times in a row, each turn running `aCada` (whether or not the timer runs). A window that goes on
    // answering while the work waits for the disk ends the stall; one frozen by it never does, whatever
    // the machine's load: the stall made on the window's thread itself ends at once, one the window
    // waits for ends after kSemResposta, and neither counts as answered. A stall before comeca() or
    // after para() ends at once, uncounted, as one after the count is gone.
    std::function<void()> parada()
    {
        return [p = paradas_] {
            const bool naJanela = QThread::currentThread() == QCoreApplication::instance()->thread();
            std::unique_lock trava(p->mutex);
            if (!p->laco || !p->contando) return;
            ++p->paradas;
            if (naJanela) {
                ++p->naJanela;
                return;
            }
            for (int i = 0; i < kVoltasNaParada; ++i) {
                const qint64 pedida = ++p->pedidas;
                VoltasDoLaco *laco = p->laco;
                // Given to the loop's thread with the timer, which goes with the count.
                QMetaObject::invokeMethod(
                    &laco->tique_,
                    [p, laco] {
                        laco->volta();
                        std::lock_guard t(p->mutex);
                        ++p->respostas;
                        p->respondeu.notify_all();
                    },
                    Qt::QueuedConnection);
                p->respondeu.wait_for(trava, kSemResposta, [&] { return p->respostas >= pedida || !p->laco; });
                if (p->respostas < pedida) return;
            }
            ++p->respondidas;
        };
    }
    // The stalls met so far, those the loop turned through, and those made on the window's thread.
    int paradas() const { return contagem(&Paradas::paradas); }
    int respondidas() const { return contagem(&Paradas::respondidas); }
    int paradasNaJanela() const { return contagem(&Paradas::naJanela); }

    void comeca()
    {
        relogio_.start();
        tique_.start();
        contando(true);
    }
    void para()
    {
        tique_.stop();
        contando(false);
    }
    // Stops as at a turn that counts now: the time since the last one is a pause too (work that ends in
    // a box, which stops the count before the loop turns again).
    void paraAqui()
    {
        if (ultima_.ns >= 0 && sobAObra_()) nota();
        para();
    }
    // The ms since the first turn that counted; -1 when none did.
    qint64 msDesdeAPrimeira() const { return desdeAPrimeira_.isValid() ? desdeAPrimeira_.elapsed() : -1; }

    qint64 voltas = 0;        // the turns that counted
    double maiorParada = 0;   // the longest pause between two of them, in ms

private:
    struct Instante {
        qint64 ns = -1;        // on the clock
        qint64 esperaNs = 0;   // waited for a processor so far
    };
    Instante agora() const { return {relogio_.nsecsElapsed(), espera_.ns()}; }
    // A pause is the time between two turns less what the thread waited for a processor meanwhile:
    // what the program kept the loop from turning (the window's thread blocked or busy), which a busy
    // machine does not lengthen.
    void nota()
    {
        const Instante a = agora();
        maiorParada = qMax(maiorParada, double((a.ns - ultima_.ns) - (a.esperaNs - ultima_.esperaNs)) / 1e6);
        ultima_ = a;
    }

    // A turn that counts.
    void volta()
    {
        ++voltas;
        if (aCada_) aCada_();
    }

    struct Paradas {
        std::mutex mutex;
        std::condition_variable respondeu;
        VoltasDoLaco *laco = nullptr;   // none once it is gone
        bool contando = false;          // between comeca() and para()
        int paradas = 0, respondidas = 0, naJanela = 0;
        qint64 pedidas = 0, respostas = 0;   // turns asked of the loop, and turned
    };
    void contando(bool sim)
    {
        std::lock_guard trava(paradas_->mutex);
        paradas_->contando = sim;
    }
    int contagem(int Paradas::*qual) const
    {
        std::lock_guard trava(paradas_->mutex);
        return (*paradas_).*qual;
    }

    std::shared_ptr<Paradas> paradas_ = std::make_shared<Paradas>();
    std::function<bool()> sobAObra_;
    std::function<void()> aCada_;
    EsperaPorProcessador espera_;
    QTimer tique_;
    QElapsedTimer relogio_, desdeAPrimeira_;
    Instante ultima_;
};

// The longest pause of a loop with nothing to do but the timer's turns over `ms`, measured as
// VoltasDoLaco measures them: what the machine alone keeps a loop from turning beyond the wait for a
// processor (memory paged out, the timer's own slack).
inline double paradaOciosaMs(qint64 ms)
{
    QEventLoop ocioso;
    VoltasDoLaco laco([] { return true; });
    QTimer::singleShot(ms, Qt::PreciseTimer, &ocioso, &QEventLoop::quit);
    laco.comeca();
    ocioso.exec();
    laco.para();
    return laco.maiorParada;
}

// The longest pause a loop may show while work of `msTrabalhando` ran off the window's thread
// through a stall of the disk of `paradaDoDiscoMs`: a window frozen by the stall stops its loop for
// the whole of it, blocked, however busy the machine. So the pause is held against an idle loop's
// longest over as long a span, measured now the same way, with half the stall to spare.
inline double paradaAceitavelMs(qint64 msTrabalhando, int paradaDoDiscoMs)
{
    return paradaOciosaMs(msTrabalhando) + paradaDoDiscoMs / 2.0;
}
