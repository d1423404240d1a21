// The program's copy of the log of saves into the database file once saves pause held off, for a test
// whose saves must still be in the log when something later comes to them.
#pragma once

#include "platform/dao/Database.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

// While it lives, the connection's copy of the log into the file once saves pause
// (dao::Database::idleCheckpointMs after the last one) does not run, however long the event loop
// turns meanwhile (a restore waiting for the disk on a busy machine): the saves made before stay in
// the log until a checkpoint is asked for or the file is closed. That copy is started by a single-shot
// timer of the connection's own, with no owner; its turns are held back here before they reach it.
class SemCopiaOciosa : public QObject {
public:
    SemCopiaOciosa() { QCoreApplication::instance()->installEventFilter(this); }
    ~SemCopiaOciosa() override { QCoreApplication::instance()->removeEventFilter(this); }
    SemCopiaOciosa(const SemCopiaOciosa &) = delete;
    SemCopiaOciosa &operator=(const SemCopiaOciosa &) = delete;

protected:
    bool eventFilter(QObject *alvo, QEvent *e) override
    {
        if (e->type() != QEvent::Timer) return false;
        const auto *t = qobject_cast<const QTimer *>(alvo);
        return t && !t->parent() && t->isSingleShot() && t->interval() == dao::Database::idleCheckpointMs;
    }
};
