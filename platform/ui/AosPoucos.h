// Work the program does while it waits for the user: a piece on each turn of the event loop, each
// piece a few milliseconds long, so that a key or a paint never waits longer than one piece.
#pragma once

#include <QObject>
#include <functional>

namespace ui {

// The steady clock, in nanoseconds: the times the pieces are given.
qint64 agoraNs();

class AosPoucos : public QObject {
public:
    // A piece of the work, to end by `ate` (agoraNs); true while some is left.
    using Pedaco = std::function<bool(qint64 ate)>;

    // Runs `pedaco` on the event loop's turns: the first time `esperaMs` from now, then once a
    // turn for as long as it returns true and `dono` lives, each run given `duracaoNs` from its
    // start. The object goes with the work.
    static AosPoucos *inicia(QObject *dono, int esperaMs, qint64 duracaoNs, Pedaco pedaco);

    // For work nobody asked for: it ends for good at the user's first key, click, wheel turn or
    // touch, before its next piece, so that what the user asked for never waits behind it.
    void terminaQuandoOUsuarioAgir();

    // Done, or ended by the user.
    bool terminou() const { return terminou_; }

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    AosPoucos(QObject *dono, qint64 duracaoNs, Pedaco pedaco);
    void agenda(int ms);
    void turno();
    void termina();

    qint64 duracaoNs_;
    Pedaco pedaco_;
    bool terminou_ = false;
    bool vigiaUsuario_ = false;
};

} // namespace ui
