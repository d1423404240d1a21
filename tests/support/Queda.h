// The program ended by a crash or a power cut after a save or in the middle of one: what the engine
// kept beside the database file stays there, as it would for the next start.
#pragma once

#include "platform/dao/Database.h"

#include <QString>
#include <QStringList>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs `corpo` in a process of its own, which is killed once it returns (or sooner, by `corpo`
// itself), as by a crash or a power cut: what the engine kept beside the file stays there.
template <class Corpo>
void quedaEmProcessoProprio(Corpo corpo)
{
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        try {
            if (dao::Database::instance().isOpen()) std::_Exit(2);
            corpo(dao::Database::instance());
        } catch (...) {
            std::_Exit(1);
        }
        ::raise(SIGKILL);
    }
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    ASSERT_TRUE(WIFSIGNALED(estado)) << "o processo terminou sozinho: " << WEXITSTATUS(estado);
}

// Opens `arquivo` in a process of its own as the program does (its saves go into the log), runs
// `comandos` as one save and kills the process once the save is reported. The test's own connection
// must be closed.
inline void quedaDepoisDeSalvar(const QString &arquivo, const QString &senha, const QStringList &comandos)
{
    quedaEmProcessoProprio([&](dao::Database &db) {
        db.open(arquivo, senha);
        if (!db.useWriteAheadLog()) std::_Exit(3);
        dao::Transacao t(db);
        for (const QString &c : comandos) db.execute(c);
        t.commit();
    });
}

// Opens `arquivo` in a process of its own as a file is kept in rollback mode (before the program first
// switches it to its log, or by another program), runs `comandos` as one save whose pages overflow a
// small cache into the file before the save ends, and kills the process in the middle of it: the
// save's undo (the journal) stays beside the file, which holds part of the save.
inline void quedaNoMeioDaGravacao(const QString &arquivo, const QString &senha, const QStringList &comandos)
{
    quedaEmProcessoProprio([&](dao::Database &db) {
        db.open(arquivo, senha);
        db.execute(QStringLiteral("PRAGMA cache_size = 5"));
        dao::Transacao t(db);
        for (const QString &c : comandos) db.execute(c);
        ::raise(SIGKILL);   // with the save still open
    });
}
