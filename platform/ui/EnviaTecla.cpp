/*
 * Works out the text a key would type and posts a press and then a release carrying it to one
 * control. Both events are queued, so they arrive in that order once the event loop runs.
 */
#include "EnviaTecla.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

// The text a key types, as the keyboard would give it.
QString textoDaTecla(int tecla, Qt::KeyboardModifiers mod)
{
    switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("\r");
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Backspace: return QStringLiteral("\b");
    case Qt::Key_Escape: return QStringLiteral("\x1b");
    default: break;
    }
    // With Ctrl or Alt held, a key types no text, except the four keys above, which are answered
    // first.
    if (mod & (Qt::ControlModifier | Qt::AltModifier))
        return {};
    // Printable ASCII and Latin-1 keys (Qt::Key_Ccedilla ...) type their own character.
    if ((tecla >= 0x20 && tecla < 0x7f) || (tecla >= 0xa0 && tecla <= 0xff)) {
        const QChar c(tecla);
        // Letter keys come as uppercase codes: Key_A (0x41) types "a", and "A" only with Shift
        // held.
        return c.isLetter() && !(mod & Qt::ShiftModifier) ? QString(c.toLower()) : QString(c);
    }
    return {};
}

} // namespace

void EnviaTecla(QWidget *alvo, int tecla, Qt::KeyboardModifiers modificadores)
{
    if (!alvo)
        return;
    const QString texto = textoDaTecla(tecla, modificadores);
    QCoreApplication::postEvent(alvo, new QKeyEvent(QEvent::KeyPress, tecla, modificadores, texto));
    QCoreApplication::postEvent(alvo, new QKeyEvent(QEvent::KeyRelease, tecla, modificadores, texto));
}
