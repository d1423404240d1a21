/*
 * Runs a long task in slices on the Qt event loop. inicia makes the object a child of the owner
 * and schedules the first turn with a single-shot timer tied to it, so destroying the owner
 * cancels any pending turn. Each turn gives the piece a deadline and queues the next turn at zero
 * delay while the piece reports work left; otherwise it calls termina. termina marks the end,
 * removes the application-wide filter if one was installed, and deletes the object later.
 */
#include "platform/ui/AosPoucos.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <chrono>

namespace ui {

qint64 agoraNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

AosPoucos::AosPoucos(QObject *dono, qint64 duracaoNs, Pedaco pedaco)
        : QObject(dono), duracaoNs_(duracaoNs), pedaco_(std::move(pedaco))
{}

AosPoucos *AosPoucos::inicia(QObject *dono, int esperaMs, qint64 duracaoNs, Pedaco pedaco)
{
    auto *a = new AosPoucos(dono, duracaoNs, std::move(pedaco));
    a->agenda(esperaMs);
    return a;
}

void AosPoucos::terminaQuandoOUsuarioAgir()
{
    if (vigiaUsuario_ || terminou_) return;
    vigiaUsuario_ = true;
    QCoreApplication::instance()->installEventFilter(this);
}

void AosPoucos::agenda(int ms) { QTimer::singleShot(ms, this, [this] { turno(); }); }

void AosPoucos::turno()
{
    if (terminou_) return;
    // The piece may take its owner, and this with it, away.
    const QPointer<AosPoucos> vivo(this);
    const bool resta = pedaco_(agoraNs() + duracaoNs_);
    // The piece may have ended the work itself, so a turn is never queued after termina.
    if (!vivo || terminou_) return;
    if (resta)
        agenda(0);
    else
        termina();
}

void AosPoucos::termina()
{
    terminou_ = true;
    if (vigiaUsuario_) QCoreApplication::instance()->removeEventFilter(this);
    deleteLater();
}

bool AosPoucos::eventFilter(QObject *, QEvent *e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::InputMethod:
        if (!terminou_) termina();
        break;
    default: break;
    }
    return false;
}

} // namespace ui
