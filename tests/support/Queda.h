// The program ended by a crash or a power cut right after a save: what the engine kept beside the
// database file stays there, as it would for the next start.
#pragma once

#include "platform/dao/Database.h"

#include <QString>
#include <QStringList>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

// Opens `arquivo` in a process of its own as the program does (its saves go into the log), runs
// `comandos` as one save and kills the process once the save is reported. The test's own connection
// must be closed.
inline void quedaDepoisDeSalvar(const QString &arquivo, const QString &senha, const QStringList &comandos)
{
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        try {
            auto &db = dao::Database::instance();
            if (db.isOpen()) std::_Exit(2);
            db.open(arquivo, senha);
            if (!db.useWriteAheadLog()) std::_Exit(3);
            dao::Transacao t(db);
            for (const QString &c : comandos) db.execute(c);
            t.commit();
        } catch (...) {
            std::_Exit(1);
        }
        ::raise(SIGKILL);
    }
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    ASSERT_TRUE(WIFSIGNALED(estado)) << "o processo terminou sozinho: " << WEXITSTATUS(estado);
}
