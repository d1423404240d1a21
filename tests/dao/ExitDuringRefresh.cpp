// A process that returns from main while a refresh of the planner statistics runs. Its exit handlers
// run last registered first, and the encryption library's, registered at the first key, frees what
// the refresh's thread uses to derive its key and decrypt its pages (that thread then crashed, in
// some runs of the benchmarks). The refresh is stopped and its thread joined before any handler
// registered ahead of it runs: here one registered after the first key and before the refresh stands
// for them, and ends the process with status 1 if that thread is still there.
//
// Another connection holds the file in a save, so the refresh waits for it at its own save (for the
// engine's busy timeout, seconds): it is under way when main returns.
#include "platform/dao/Database.h"
#include "platform/dao/Statistics.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <sqlcipher/sqlite3.h>

namespace {

void confereQueParou()
{
    if (dao::StatisticsRefresher::threads() == 0) return;
    std::fputs("o fio das estatísticas ainda rodava quando os tratadores da saída começaram\n", stderr);
    std::_Exit(1);
}

}   // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    if (!pasta.isValid()) return 2;
    const QString arquivo = pasta.filePath(QStringLiteral("escola.mdb"));
    const QByteArray senha = "segredo";
    auto &db = dao::Database::instance();
    db.open(arquivo, QString::fromLatin1(senha), true);
    db.execute(QStringLiteral("CREATE TABLE pessoal (nome TEXT, n INTEGER)"));
    db.execute(QStringLiteral("CREATE INDEX pessoal_nome ON pessoal (nome)"));
    db.execute(QStringLiteral("INSERT INTO pessoal VALUES ('ANA', 1)"));

    sqlite3 *outra = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &outra, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_key(outra, senha.constData(), int(senha.size())) != SQLITE_OK ||
        sqlite3_exec(outra, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return 2;

    std::atexit(confereQueParou);
    db.refreshStatistics({QStringLiteral("pessoal")}, false);
    return dao::StatisticsRefresher::threads() == 1 ? 0 : 2;
}
