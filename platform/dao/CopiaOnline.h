// A copy of the open database taken while other programs may be writing to it, and the engine's
// integrity check.
#pragma once

#include "Database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace dao {

// Copies the database open on `db` into the new file `destino` as it stood at one moment, with every
// save up to then and never a mix of before and after someone's save. When the log can be emptied
// into the file at once, the file is copied as it lies on disk while the engine keeps every writer
// out: the same key and the same pages, nothing decrypted and encrypted again. Otherwise (another
// program reading or saving) the engine's online backup copies it page by page, in one step under a
// read lock, encrypting the copy with `senha`, which must be the key `db` was opened with. Raises
// DaoError: 3045 while `db` has a transaction of its own open or another program keeps the file
// locked for long, 3026 when the disk of `destino` is full, 3051 (or the disk's error) when
// `destino` cannot be written, DaoError::readFailure naming the database's file when the system
// refuses a read of it (or its log, when it refuses the look that tells whether a save is there), 91
// when `db` is closed.
//
// A copy of gigabytes takes seconds: `como` may run its long part elsewhere. Its `longe` is given
// that part (the file's bytes copied, or the engine's pages on a connection of the part's own) and
// returns once it has ended, having run it on a thread of its own while the caller's thread turns
// its event loop, say; the part touches nothing of `db`, whose connection stays open, and whose
// hold on the file keeps every writer out while the file's bytes are copied. Without `longe` it
// runs where it is called. `andamento` hears, on the thread that runs the part, how far the copy
// has come in whole percents.
struct ComoCopiar {
    Longe longe;
    std::function<void(int)> andamento;
};
void copiaOnline(Database &db, const QString &destino, const QString &senha, const ComoCopiar &como = {});
// The same copy of the database file `arquivo`, made on a connection of its own (it may run on another
// thread while the program's connection stays open on the file): opened with `senha`, its key.
void copiaOnline(const QString &arquivo, const QString &destino, const QString &senha);

// Copies the file `de` as it lies to the new file `para` (nothing may be there yet), made for its owner
// alone before a byte is in it, telling `andamento` how far it has come in whole percents; 0, or the
// system's error on `para`, what was written left for the caller. Nothing is synced. An opening or a
// read of `de` that the system refuses raises DaoError::readFailure naming `de` (3051 when it is not
// there), what was written of `para` left for the caller too.
int copiaArquivo(const QString &de, const QString &para, const std::function<void(int)> &andamento = {});

// PRAGMA integrity_check on the database open on `db`: the problems found, empty when it is whole.
// A file too damaged to be read at all gives the engine's error as its one problem.
QStringList verificaIntegridade(Database &db);

// The same check on the database file `arquivo`, opened with `senha` on a connection of its own, so
// that it may run on another thread; a file that does not open gives that as its one problem. An
// opening or a read of it that the system refuses says nothing of what it holds: it raises
// DaoError::readFailure (or the refused opening's DaoError), never a problem of the file's.
QStringList verificaIntegridade(const QString &arquivo, const QString &senha);

// The same full check, for a file about to take the school's place, on connections of its own (it
// may run on another thread), several at once: one reads every page and checks the structure of
// every table and index (PRAGMA quick_check) while the others look every row up in each index of its
// table, as the engine's full check does. Tells `progresso`, on the thread that calls it, how far it
// has come in whole percents (1 to 99, the return being the end). A file that does not open with
// `senha` raises DaoError: 3343 when the engine finds no database there with that key (another
// password, another page size, or no database at all), 3051 when it cannot be opened; a read the system
// refuses, on any of its connections, raises DaoError::readFailure, never a problem of the file's.
QStringList verificaIntegridade(const QString &arquivo, const QString &senha,
                                const std::function<void(int)> &progresso);

// Cuts the database file `arquivo` (nobody has it open) to the pages its first page says it has, as
// the engine reads it with `senha`: what lies past them is no part of the database, and would be
// copied by every backup of it. Gives the bytes cut (0 when none, or when it does not open: the check
// tells why). Raises DaoError as verificaIntegridade does (a read the system refuses among them), and
// 3051 when the file cannot be cut.
qint64 cortaAlemDasPaginas(const QString &arquivo, const QString &senha);

// The page size, other than the program's, at which `senha` decrypts the first page of the file
// `arquivo` (a database another program wrote with the same password); 0 when at none. The program
// looks at the page itself: the engine is not given the file. A read the system refuses raises
// DaoError::readFailure.
int paginaQueAbre(const QString &arquivo, const QString &senha);

// What a database file holds of its own layout: every object of its schema (tables, indexes,
// triggers, views) with the statement that made it, and each table's fields as Database::fields()
// gives them, by the table's name as the file spells it.
struct EsquemaDoArquivo {
    struct Objeto {
        QString tipo, nome, tabela, sql;
    };
    QList<Objeto> objetos;
    QHash<QString, QList<FieldDef>> campos;
};
// The layout of the database open on `db`.
EsquemaDoArquivo leEsquema(Database &db);
// The layout of the database file `arquivo`, read with `senha` on a connection of its own (it may
// run on another thread), without a row of it read: nothing of the layout is run, so it is for a
// look at a file before anything else reads it (an index on an expression is computed by whatever
// reads the index). Raises DaoError: 3049 when the key reads the file but its header is not the
// program's or the engine cannot follow its table list (the engine's words), 3343 when the key does
// not read it, 3051 (or the disk's error) when it cannot be read.
EsquemaDoArquivo leEsquema(const QString &arquivo, const QString &senha);

// A look at the structure of the encrypted database open on `db` that reads the interior pages of
// its trees, not its leaves (structureDamage): each table and index begins on a page of its own within
// the file; no page is named twice, by two trees, by a tree and the chain of free pages (from which a
// save takes its new pages), or twice by one (a loop); the chain of free pages stays within the file
// and holds as many as the header counts. What is wrong, in words; empty when nothing seen is. What
// the leaves hold and the chains of long values are the full check's, verificaIntegridade, which
// reads every page. A page the disk would not give raises DaoError::readFailure.
QStringList olhaEstrutura(Database &db);

// The check of a copy (PRAGMA quick_check), as the one above: every page read once and the structure
// of every table and index checked, which is what a torn or damaged copy breaks, without comparing
// each index with its table again (the full check sorts them all, and takes three times as long). A
// read the system refuses raises as it does there.
QStringList verificaEstrutura(const QString &arquivo, const QString &senha);

}   // namespace dao
