// The program ended by a crash or a power cut after a save or in the middle of one, or at any step it
// takes on its files: what it left stays there, as it would for the next start.
#pragma once

#include "platform/dao/Database.h"
#include "tests/support/DiscoComFalhas.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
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

// Runs `corpo` in a process of its own with the failing disk standing in, for it to arm
// (morreNaOperacao: the process then dies at that step, as by a kill or a power cut) and to say which
// steps it took, into its second argument. Gives the process's exit status: 0 when `corpo` returned
// true, 3 when false, 1 when it raised; and in `operacoes` the steps it said.
template <class Corpo>
int morrendoNoPasso(Corpo corpo, QStringList *operacoes)
{
    int canal[2];
    if (::pipe(canal) != 0) return -1;
    const pid_t filho = ::fork();
    if (filho == 0) {
        ::close(canal[0]);
        int saida = 1;
        QStringList feitas;
        try {
            DiscoComFalhas disco;
            saida = corpo(disco, feitas) ? 0 : 3;
        } catch (...) {
            saida = 1;
        }
        const QByteArray texto = feitas.join(u'\n').toUtf8();
        if (::write(canal[1], texto.constData(), size_t(texto.size())) != texto.size()) saida = 2;
        std::_Exit(saida);
    }
    ::close(canal[1]);
    QByteArray texto;
    char b[4096];
    for (ssize_t n; (n = ::read(canal[0], b, sizeof b)) > 0;) texto.append(b, n);
    ::close(canal[0]);
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    if (operacoes) *operacoes = QString::fromUtf8(texto).split(u'\n', Qt::SkipEmptyParts);
    return estado;
}

// Opens `arquivo` (a new file, still in rollback mode) under `senha` in a process of its own and switches
// it to the log as the program's first opening does, the process killed once the switch has written the
// file's first page, before it ends: the undo of the switch (the journal) stays beside the file, which
// names the log. The test's own connection must be closed.
inline void quedaNaTrocaParaOLog(const QString &arquivo, const QString &senha)
{
    const QString nome = QFileInfo(arquivo).fileName();
    const auto troca = [&](const QString &qual, int passo, QStringList *operacoes) {
        return morrendoNoPasso(
            [&](DiscoComFalhas &disco, QStringList &feitas) {
                disco.morreNaOperacao(passo);
                dao::Database &db = dao::Database::instance();
                db.open(qual, senha);
                const bool trocou = db.useWriteAheadLog();
                feitas = disco.operacoes();
                return trocou;
            },
            operacoes);
    };
    // Where: at the sync of the file the switch wrote, as the switch of a copy of it shows.
    QTemporaryDir pasta;
    ASSERT_TRUE(QFile::copy(arquivo, pasta.filePath(nome)));
    QStringList operacoes;
    ASSERT_EQ(troca(pasta.filePath(nome), 0, &operacoes), 0);
    const qsizetype sincronia = operacoes.indexOf(QStringLiteral("sincronia ") + nome);
    ASSERT_GT(sincronia, 0) << operacoes.join(u' ').toStdString();
    ASSERT_EQ(operacoes[sincronia - 1], QStringLiteral("escrita ") + nome);
    const int estado = troca(arquivo, int(sincronia) + 1, nullptr);
    ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << estado;
}

// Where among `operacoes` (as DiscoComFalhas::operacoes gives them) a kill is worth trying, by number
// from 1: every step but a write, and the first and the last write of each run of writes to one file.
inline QList<int> passosParaMorrer(const QStringList &operacoes)
{
    QList<int> passos;
    for (qsizetype i = 0; i < operacoes.size(); ++i) {
        const bool primeira = i == 0 || operacoes[i - 1] != operacoes[i];
        const bool ultima = i + 1 == operacoes.size() || operacoes[i + 1] != operacoes[i];
        if (!operacoes[i].startsWith(QLatin1String("escrita ")) || primeira || ultima) passos << int(i + 1);
    }
    return passos;
}
