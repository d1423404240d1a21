// The event loop's turns while long work runs off the window's thread: a timer that wants to run
// every millisecond, at whose turns a test looks at the window while the work is under way; and the
// stalls of a disk that last until the loop has turned, which a frozen window never ends.
#pragma once

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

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
            if (sobAObra_()) volta();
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
        tique_.start();
        contando(true);
    }
    void para()
    {
        tique_.stop();
        contando(false);
    }
    qint64 voltas = 0;   // the turns that counted

private:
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
    QTimer tique_;
};
